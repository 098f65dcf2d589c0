// SelectFolderDialog.h: CSelectFolderDialog, the folder picker: the platform's
// Explorer-style open dialog turned into a folder chooser.
//
// Its first filter entry matches no file, so the list shows folders only; a path
// box (CFolderPathEdit) and an "Open" button lie over the hidden file-name box and
// OK button; every file name is refused, so the dialog ends only through "Open"
// (which accepts a folder, see CExplorerDialogWnd) or Cancel.
#pragma once

#include "afxlite.h"

#include "ExplorerDialogWnd.h"
#include "FolderPathEdit.h"

class CSelectFolderDialog : public CFileDialog {
public:
    // lpszInitialFolder is handed to the platform as it is: the caller keeps the
    // text alive until DoModal returns. lpszExtraFilter, in the '|' form ending in
    // "||", follows the picker's own entry; NULL gives "All Files (*.*)".
    CSelectFolderDialog(LPCTSTR lpszInitialFolder, LPCTSTR lpszExtraFilter, CWnd* pParentWnd);
    ~CSelectFolderDialog() override;

    // The folder in view when the dialog ended, with its trailing backslash
    // (empty for a place without a file-system path).
    CString GetSelectedFolder() const;

protected:
    BOOL OnFileNameOK() override;
    void OnInitDone() override;
    void OnFolderChange() override;

private:
    CString m_strFolder;
    CString m_strFilter;   // m_ofn.lpstrFilter points into it
    CExplorerDialogWnd m_wndExplorer;
    CFolderPathEdit m_editPath;
    CButton m_btnOpen;
};
