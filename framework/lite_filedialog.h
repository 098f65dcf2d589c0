// lite_filedialog.h - the Explorer-style common file dialog.
//
//   CFileDialog  GetOpenFileNameA / GetSaveFileNameA with the Explorer look and a hook
//                that turns the dialog's notifications into virtual calls
//
// The constructor fills m_ofn; a caller may change its fields before DoModal. The
// filter is given in the '|' form ("Text (*.txt)|*.txt|All Files (*.*)|*.*||") and
// kept, converted to the platform's NUL-separated list, in the object. The flags
// always include OFN_EXPLORER and OFN_ENABLEHOOK. Without a parent the owner is the
// active window of the application's main window.
//
// While the dialog is open the object's window (m_hWnd) is the hook's child dialog,
// which the platform creates inside the dialog window; GetParent() gives that
// dialog window, which holds the standard controls (stc3 the file-name label, edt1
// the file-name box, IDOK, IDCANCEL). The hook calls OnInitDone once the dialog has
// been laid out, OnFolderChange each time the folder in view changes (also for the
// first one), and OnFileNameOK before the dialog accepts a name: TRUE refuses it and
// keeps the dialog open.
//
// Tests: framework/tests/files_test.cpp.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "lite_dialog.h"

namespace afxlite {
UINT_PTR CALLBACK FileDialogHook(HWND hDlg, UINT nMessage, WPARAM wParam, LPARAM lParam);
}

class CFileDialog : public CDialog {
public:
    // dwSize 0 means sizeof(OPENFILENAMEA).
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = NULL, LPCSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0);

    // IDOK when the user chose a name, IDCANCEL when the dialog was cancelled or
    // could not open.
    INT_PTR DoModal() override;

    // The full path chosen (after DoModal), or the one the dialog holds now (while
    // it is open).
    CString GetPathName() const;
    // The file name part of GetPathName.
    CString GetFileName() const;
    // While the dialog is open: the folder in view, without a trailing backslash
    // unless it is a root; empty for a place without a file-system path.
    CString GetFolderPath() const;
    // While the dialog is open: hides a standard control of the dialog window.
    void HideControl(int nID);

    OPENFILENAMEA m_ofn;

protected:
    virtual BOOL OnFileNameOK() { return FALSE; }
    virtual void OnInitDone() {}
    virtual void OnFolderChange() {}

    BOOL m_bOpenFileDialog;
    CString m_strFilter;          // the constructor's filter with '|' made NUL
    char m_szFileName[MAX_PATH];  // m_ofn.lpstrFile
    char m_szFileTitle[MAX_PATH]; // m_ofn.lpstrFileTitle

private:
    friend UINT_PTR CALLBACK afxlite::FileDialogHook(HWND, UINT, WPARAM, LPARAM);
};
