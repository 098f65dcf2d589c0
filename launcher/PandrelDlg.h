// PandrelDlg.h - the main dialog and the about box of the dialog program.
//
//   CPandrelDlg  the main dialog: two pages on a tab control (a script file, or a
//                find expression and a replace text), the base folder, the undo
//                batch file, eight switches, and the button that starts kestrav
//   CAboutDlg    the about box, opened from the system menu
//
//   g_strProgramFolder  the folder of the running program file, with a trailing
//                       backslash; set when the main dialog opens
#pragma once

#include "afxlite.h"
#include "resource.h"

extern CString g_strProgramFolder;

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
    ~CAboutDlg() override = default;

    DECLARE_MESSAGE_MAP()
};

class CPandrelDlg : public CDialog {
public:
    explicit CPandrelDlg(CWnd* pParent = NULL);
    ~CPandrelDlg() override = default;

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // Message handlers.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBrowseScript();
    void OnBrowseBase();  // the folder picker's, in its own source file
    void OnBrowseUndo();
    void OnLaunch();      // PandrelLaunch.cpp
    void OnSelchangeModeTab(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSuppressPrompts();

    CString GetProgramFolder();

    HICON m_hIcon;
    CEdit m_editScript;
    CEdit m_editBase;
    CEdit m_editUndo;
    BOOL m_bRenameFiles;
    BOOL m_bRenameFolders;
    BOOL m_bSuppressOutput;
    BOOL m_bSuppressPrompts;
    BOOL m_bRecurse;
    BOOL m_bSystemFolders;
    CString m_strScript;
    CString m_strBase;
    CString m_strUndo;
    BOOL m_bDeleteOnMatch;
    BOOL m_bArchiveOnly;
    CStatic m_stcFind;
    CStatic m_stcReplace;
    CTabCtrl m_tabMode;
    CStatic m_stcScript;
    CEdit m_editFind;
    CEdit m_editReplace;
    CButton m_btnBrowseScript;
    CString m_strReplace;
    CString m_strFind;
    int m_nMode;
    CStatic m_stcFormat;
    CButton m_chkRenameFiles;
    CButton m_chkRenameFolders;
    CButton m_chkSuppressOutput;
    CButton m_chkSuppressPrompts;
    CButton m_chkRecurse;
    CButton m_chkSystemFolders;
    CButton m_chkDeleteOnMatch;
    CButton m_chkArchiveOnly;
};
