// driver_support.h - starting Pandrel.exe and working its windows from another
// process, as a user would: typing characters into boxes, clicking buttons, pressing
// keys, clicking tabs, and reading back texts, styles, checks and focus.
//
// Messages that open a modal window (a click that shows a message box, Enter, a
// system command) are posted, and the driver then waits for the window; everything
// else is sent, so it has been handled when the call returns.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

// A Unix path of the build tree as Wine sees it (Z:\...); Windows paths pass through.
std::string WinPath(const std::string& strPath);
// An environment variable, or "" when unset.
std::string Env(const char* pszName);
// Polls pred every 20 ms for up to nMillis; true as soon as it holds.
bool WaitFor(const std::function<bool()>& pred, int nMillis = 5000);

std::string ClassOf(HWND hWnd);
std::string TextOf(HWND hWnd);  // WM_GETTEXT, which reaches across processes
DWORD StyleOf(HWND hWnd);
DWORD ExStyleOf(HWND hWnd);

// The children of hParent in z-order, which is the tab order of a dialog.
std::vector<HWND> Children(HWND hParent);

class Pandrel {
public:
    Pandrel() = default;
    ~Pandrel();
    Pandrel(const Pandrel&) = delete;
    Pandrel& operator=(const Pandrel&) = delete;

    // Starts the program and waits for its main dialog; false when it did not show.
    bool Start(const std::string& strExe);
    bool WaitExit(int nMillis, DWORD* pExitCode = NULL);
    bool Running() const;

    HWND Dialog() const { return m_hDlg; }
    HWND Item(int nID) const { return ::GetDlgItem(m_hDlg, nID); }
    DWORD ThreadId() const { return m_pi.dwThreadId; }
    DWORD ProcessId() const { return m_pi.dwProcessId; }

    // The top-level windows of the program's thread other than the main dialog,
    // visible ones only (message boxes, the about box, file dialogs).
    std::vector<HWND> Popups() const;
    HWND WaitPopup(int nMillis = 5000) const;
    bool NoPopupFor(int nMillis) const;
    // The focus window of the program's thread.
    HWND Focus() const;

    // Typing: one WM_CHAR per byte, at the caret of the box.
    void Type(int nID, const std::string& strText) const;
    // Replaces a box's whole text by typing: select all, then type.
    void Retype(int nID, const std::string& strText) const;
    void SetCheck(int nID, bool bChecked) const;
    int Check(int nID) const;
    void Click(int nID) const;  // posted BM_CLICK
    void Key(HWND hTarget, UINT nVirtualKey) const;  // posted WM_KEYDOWN and WM_KEYUP
    // Clicks the tab control's item nItem with the mouse (posted) and waits until
    // the tab control reports it selected.
    bool ClickTab(int nTabCtrlID, int nItem) const;
    // The texts of the tab control's items, read through memory in the program.
    std::vector<std::string> TabItems(int nTabCtrlID) const;
    // Waits until the program's thread is back in its message loop (a sent WM_NULL
    // round trip after a short pause).
    void Sync() const;

private:
    PROCESS_INFORMATION m_pi = {};
    HWND m_hDlg = NULL;
};

// The text of a message box (its one static that is not the icon).
std::string MessageBoxText(HWND hBox);

}  // namespace driver
