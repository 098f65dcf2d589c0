// picker_driver.h: works Pandrel's folder picker from another process, the way a
// user would, through window messages.
//
// Holds: Check helpers (failures are counted and printed), CPickerDriver (starts
// Pandrel.exe, opens the picker with the "Browse" button of the base folder, types
// into the path box, presses keys and buttons, finds and answers message boxes,
// reads the list of the picker, sets Pandrel's current folder), and fixture
// helpers for folders on C:.
//
// Keys and characters are posted, so they pass through the picker's own message
// loop and dialog manager as real key presses do. Sync() waits until everything
// posted so far has been handled: it posts a marker (a text limit) to the path box
// behind the keys and waits until the box reports it; two rounds, because a
// posted key press is turned into its character by the loop and posted again.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <string>
#include <vector>

// ---- checks

extern int g_nFailures;
std::string Shown(const std::string& str);   // the text with \n and quotes visible
void CheckTrue(bool bOk, const char* pszWhat, int nLine);
void CheckText(const std::string& strGot, const std::string& strWant, const char* pszWhat, int nLine);
void CheckNumber(long nGot, long nWant, const char* pszWhat, int nLine);

#define CHECK(cond) CheckTrue((cond), #cond, __LINE__)
#define CHECK_TEXT(got, want) CheckText((got), (want), #got, __LINE__)
#define CHECK_NUM(got, want) CheckNumber((long)(got), (long)(want), #got, __LINE__)

// ---- fixture folders and files (the driver runs in the same prefix as Pandrel)

void RemoveTree(const std::string& strRoot);
void MakeFolder(const std::string& strPath);   // every missing level
void MakeFile(const std::string& strPath);
bool IsFolder(const std::string& strPath);
bool Exists(const std::string& strPath);

// ---- the driver

class CPickerDriver {
public:
    // Control ids of the picker: the platform dialog's own and the two it adds.
    enum { ID_STC3 = 1090, ID_EDT1 = 1152, ID_CMB1 = 1136, ID_CMB2 = 1137, ID_PATH = 181, ID_OPEN = 182 };
    enum { ID_BASE_FOLDER = 1426, ID_BROWSE_BASE = 1427 };

    ~CPickerDriver();
    bool Start(const std::string& strExe, const std::string& strCurrentDir);
    void Stop();

    // Main dialog.
    HWND Main() const { return m_hMain; }
    std::string BaseText();
    void SetBaseText(const std::string& str);

    // Opens the picker from "Browse" with str in the base folder box; false when
    // it did not show.
    bool OpenPicker(const std::string& strBase);
    bool PickerOpen() const { return m_hPicker && IsWindow(m_hPicker); }
    bool WaitPickerClosed();
    HWND Picker() const { return m_hPicker; }
    HWND Item(int nId) const { return GetDlgItem(m_hPicker, nId); }
    HWND Path() const { return m_hPath; }

    // The path box.
    std::string PathText() { return TextOf(m_hPath); }
    DWORD PathSel();                          // MAKELONG(start, end)
    void SetPath(const std::string& str);     // as if selected and replaced: text, caret at end
    void SetPath(const std::string& str, int nSelStart, int nSelEnd);
    void Type(const std::string& str);        // one character at a time
    void Key(UINT vk);                        // key down and up; the loop makes its character
    void Click(int nId);                      // a button of the picker
    void Sync();

    // The folder in view, as the platform dialog reports it.
    std::string FolderInView();
    // Makes strPath Pandrel's current folder: a thread started in Pandrel runs
    // SetCurrentDirectoryA. The platform dialog makes every folder it shows the
    // current one, so a check that needs the two apart sets it after each move.
    bool SetCurrentFolder(const std::string& strPath);
    HWND Focus();

    // Message boxes of the program: top-level dialogs of its thread other than
    // the main dialog and the picker. Caption is "" for any.
    HWND FindBox(const std::string& strCaption);
    std::string BoxText(HWND hBox);
    void Answer(HWND hBox, int nId);

    // The list of the picker (the shell view's list control).
    std::vector<std::string> ListItems();
    bool ClickItem(const std::string& strName, bool bDouble);
    // Picks entry nIndex of a combo box of the picker: cmb1 the file types, cmb2 "Look in".
    void ChooseEntry(int nComboId, int nIndex);
    std::string EntryText(int nComboId, int nIndex);   // asked in Unicode, as the box is

    static std::string TextOf(HWND hWnd);
    static std::string CaptionOf(HWND hWnd);
    static std::string ClassOf(HWND hWnd);

private:
    std::vector<HWND> TopWindows();
    HWND FindTop(const std::string& strCaption, const std::string& strClass);
    HWND ListView();
    void* RemoteAlloc();

    PROCESS_INFORMATION m_pi = {};
    HWND m_hMain = nullptr;
    HWND m_hPicker = nullptr;
    HWND m_hPath = nullptr;
    void* m_pRemote = nullptr;   // a page in Pandrel's memory for messages with pointers
    UINT m_nMark = 0;
};

// Waits until fn() is true, polling; false after nMs milliseconds.
template <class F>
bool WaitFor(F fn, DWORD nMs = 10000)
{
    DWORD nStart = GetTickCount();
    for (;;) {
        if (fn()) return true;
        if (GetTickCount() - nStart > nMs) return false;
        Sleep(10);
    }
}
