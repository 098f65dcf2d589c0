// PandrelDlg.cpp - the main dialog: its data exchange, start-up, pages, system menu,
// minimised picture and the two file choosers; and the about box.
//
// The launch itself is in PandrelLaunch.cpp, the base folder's picker in the folder
// picker's sources. Tests: launcher/tests (the dialog driven from another process).
#include "PandrelDlg.h"

#include <stdlib.h>

#include "Pandrel.h"

CString g_strProgramFolder;

// ---- CAboutDlg ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

// ---- CPandrelDlg --------------------------------------------------------------------------

CPandrelDlg::CPandrelDlg(CWnd* pParent)
    : CDialog(IDD_PANDREL_DIALOG, pParent),
      m_bRenameFiles(FALSE),
      m_bRenameFolders(FALSE),
      m_bSuppressOutput(FALSE),
      m_bSuppressPrompts(FALSE),
      m_bRecurse(FALSE),
      m_bSystemFolders(FALSE),
      m_bDeleteOnMatch(FALSE),
      m_bArchiveOnly(FALSE),
      m_nMode(0)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CPandrelDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SCRIPT_FILE, m_editScript);
    DDX_Control(pDX, IDC_BASE_FOLDER, m_editBase);
    DDX_Control(pDX, IDC_UNDO_FILE, m_editUndo);
    DDX_Check(pDX, IDC_RENAME_FILES, m_bRenameFiles);
    DDX_Check(pDX, IDC_RENAME_FOLDERS, m_bRenameFolders);
    DDX_Check(pDX, IDC_SUPPRESS_OUTPUT, m_bSuppressOutput);
    DDX_Check(pDX, IDC_SUPPRESS_PROMPTS, m_bSuppressPrompts);
    DDX_Check(pDX, IDC_RECURSE, m_bRecurse);
    DDX_Check(pDX, IDC_SYSTEM_FOLDERS, m_bSystemFolders);
    DDX_Text(pDX, IDC_SCRIPT_FILE, m_strScript);
    DDX_Text(pDX, IDC_BASE_FOLDER, m_strBase);
    DDX_Text(pDX, IDC_UNDO_FILE, m_strUndo);
    DDX_Check(pDX, IDC_DELETE_ON_MATCH, m_bDeleteOnMatch);
    DDX_Check(pDX, IDC_ARCHIVE_ONLY, m_bArchiveOnly);
    DDX_Control(pDX, IDC_FIND_LABEL, m_stcFind);
    DDX_Control(pDX, IDC_REPLACE_LABEL, m_stcReplace);
    DDX_Control(pDX, IDC_MODE_TAB, m_tabMode);
    DDX_Control(pDX, IDC_SCRIPT_LABEL, m_stcScript);
    DDX_Control(pDX, IDC_FIND_EXPRESSION, m_editFind);
    DDX_Control(pDX, IDC_REPLACE_TEXT, m_editReplace);
    DDX_Control(pDX, IDC_BROWSE_SCRIPT, m_btnBrowseScript);
    DDX_Text(pDX, IDC_REPLACE_TEXT, m_strReplace);
    DDX_Text(pDX, IDC_FIND_EXPRESSION, m_strFind);
    DDX_Control(pDX, IDC_FORMAT_LABEL, m_stcFormat);
    DDX_Control(pDX, IDC_RENAME_FILES, m_chkRenameFiles);
    DDX_Control(pDX, IDC_RENAME_FOLDERS, m_chkRenameFolders);
    DDX_Control(pDX, IDC_SUPPRESS_OUTPUT, m_chkSuppressOutput);
    DDX_Control(pDX, IDC_SUPPRESS_PROMPTS, m_chkSuppressPrompts);
    DDX_Control(pDX, IDC_RECURSE, m_chkRecurse);
    DDX_Control(pDX, IDC_SYSTEM_FOLDERS, m_chkSystemFolders);
    DDX_Control(pDX, IDC_DELETE_ON_MATCH, m_chkDeleteOnMatch);
    DDX_Control(pDX, IDC_ARCHIVE_ONLY, m_chkArchiveOnly);
}

// IDOK goes to the launch, so neither the button nor Enter closes the dialog;
// IDCANCEL stays with the base, which ends it.
BEGIN_MESSAGE_MAP(CPandrelDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_BROWSE_SCRIPT, OnBrowseScript)
    ON_BN_CLICKED(IDC_BROWSE_BASE, OnBrowseBase)
    ON_BN_CLICKED(IDC_BROWSE_UNDO, OnBrowseUndo)
    ON_BN_CLICKED(IDOK, OnLaunch)
    ON_NOTIFY(TCN_SELCHANGE, IDC_MODE_TAB, OnSelchangeModeTab)
    ON_BN_CLICKED(IDC_SUPPRESS_PROMPTS, OnSuppressPrompts)
END_MESSAGE_MAP()

BOOL CPandrelDlg::OnInitDialog()
{
    // 1. The base loads the controls: members attached, boxes empty, checks cleared.
    CDialog::OnInitDialog();

    // 2. The about item, after a separator, at the end of the system menu.
    HMENU hSysMenu = GetSystemMenu(FALSE);
    if (hSysMenu != NULL) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            ::AppendMenuA(hSysMenu, MF_SEPARATOR, 0, NULL);
            ::AppendMenuA(hSysMenu, MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    // 3. The icon of the caption and of the task bar.
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // 4. Where kestrav is: beside this program.
    g_strProgramFolder = GetProgramFolder();

    // 5. The two pages' tabs, the first selected (which notifies nobody).
    m_tabMode.DeleteAllItems();
    m_tabMode.Invalidate(FALSE);
    m_tabMode.InsertItem(0, "Batch File");
    m_tabMode.InsertItem(1, "Search / Replace");
    m_tabMode.SetCurSel(0);

    // 6. The script-file page shows; the format label is visible from the template.
    m_stcFind.ShowWindow(SW_HIDE);
    m_stcReplace.ShowWindow(SW_HIDE);
    m_editFind.ShowWindow(SW_HIDE);
    m_editReplace.ShowWindow(SW_HIDE);
    m_editScript.ShowWindow(SW_SHOW);
    m_stcScript.ShowWindow(SW_SHOW);
    m_btnBrowseScript.ShowWindow(SW_SHOW);

    // 7. The dialog manager puts the focus on the first tab stop, the base folder.
    return TRUE;
}

CString CPandrelDlg::GetProgramFolder()
{
    // 1. The program file's full path.
    char szModule[MAX_PATH] = "";
    ::GetModuleFileNameA(AfxGetInstanceHandle(), szModule, MAX_PATH);

    // 2. Its drive and directory.
    char szDrive[_MAX_DRIVE], szDir[_MAX_DIR], szName[_MAX_FNAME], szExt[_MAX_EXT];
    _splitpath(szModule, szDrive, szDir, szName, szExt);
    CString strFolder = CString(szDrive) + szDir;

    // 3. With a trailing backslash.
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != '\\') strFolder += '\\';

    // 4. In long-name form; when that fails the folder as it is serves as well.
    char szFolder[MAX_PATH] = "";
    char szLong[MAX_PATH] = "";
    lstrcpynA(szFolder, strFolder, MAX_PATH);
    DWORD nLong = ::GetLongPathNameA(szFolder, szLong, MAX_PATH);
    if (nLong == 0 || nLong >= MAX_PATH) return strFolder;

    // 5. The long form.
    return CString(szLong);
}

void CPandrelDlg::OnSelchangeModeTab(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    switch (m_tabMode.GetCurSel()) {
    case 0:
        m_stcFind.ShowWindow(SW_HIDE);
        m_stcReplace.ShowWindow(SW_HIDE);
        m_editFind.ShowWindow(SW_HIDE);
        m_editReplace.ShowWindow(SW_HIDE);
        m_editScript.ShowWindow(SW_SHOW);
        m_stcScript.ShowWindow(SW_SHOW);
        m_btnBrowseScript.ShowWindow(SW_SHOW);
        m_stcFormat.ShowWindow(SW_SHOW);
        break;
    case 1:
        // The search/replace page comes up before the script-file page goes.
        m_stcFind.ShowWindow(SW_SHOW);
        m_stcReplace.ShowWindow(SW_SHOW);
        m_editFind.ShowWindow(SW_SHOW);
        m_editReplace.ShowWindow(SW_SHOW);
        m_editScript.ShowWindow(SW_HIDE);
        m_stcScript.ShowWindow(SW_HIDE);
        m_btnBrowseScript.ShowWindow(SW_HIDE);
        m_stcFormat.ShowWindow(SW_HIDE);
        break;
    default:
        break;
    }
    *pResult = 0;
}

void CPandrelDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Commands 16 to 31 all open the about box: the low four bits are the system's.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// A dialog has no class icon, so when minimised it paints its icon itself, centred.
void CPandrelDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

        int cxIcon = GetSystemMetrics(SM_CXICON);
        int cyIcon = GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        int x = (rect.right - rect.left - cxIcon + 1) / 2;
        int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CPandrelDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

// The file dialogs ask neither for an existing file nor for an existing path: a new
// name is welcome. Cancel leaves the box as it was.
void CPandrelDlg::OnBrowseScript()
{
    CFileDialog dlg(TRUE, NULL, NULL, OFN_LONGNAMES | OFN_OVERWRITEPROMPT,
                    "Script File (*.txt)|*.txt|All Files (*.*)|*.*||", NULL);
    if (dlg.DoModal() == IDOK) m_editScript.SetWindowText(dlg.GetPathName());
}

void CPandrelDlg::OnBrowseUndo()
{
    CFileDialog dlg(TRUE, "bat", NULL, OFN_LONGNAMES | OFN_OVERWRITEPROMPT,
                    "Bat File (*.bat)|*.bat|All Files (*.*)|*.*||", NULL);
    if (dlg.DoModal() == IDOK) m_editUndo.SetWindowText(dlg.GetPathName());
}

// The automatic check box keeps its own state; the map entry has nothing to add.
void CPandrelDlg::OnSuppressPrompts()
{
}
