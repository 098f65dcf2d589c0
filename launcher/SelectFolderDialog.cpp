// SelectFolderDialog.cpp: the folder picker (CSelectFolderDialog) and the main
// dialog's "Browse" handler of the base folder, which runs it.
#include "SelectFolderDialog.h"

#include "PandrelDlg.h"

const char g_szAllFilesFilter[] = "All Files (*.*)|*.*||";

// Ids of the platform dialog's controls that the picker reuses or hides.
static const int kStc3 = 1090;
static const int kEdt1 = 1152;

CSelectFolderDialog::CSelectFolderDialog(LPCTSTR lpszInitialFolder, LPCTSTR lpszExtraFilter,
                                         CWnd* pParentWnd)
    : CFileDialog(TRUE, NULL, NULL, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, NULL,
                  pParentWnd, 0),
      m_strFolder(lpszInitialFolder)
{
    // The pattern "." matches no file, so the first entry lists folders only.
    m_strFilter = "Show Folders Only|.|";
    m_strFilter += lpszExtraFilter ? lpszExtraFilter : "All Files (*.*)|*.*||";

    // The platform wants description and pattern pairs closed by two NULs.
    int nLen = m_strFilter.GetLength();
    LPTSTR pBuf = m_strFilter.GetBuffer(nLen);
    for (int i = 0; i < nLen; ++i)
        if (pBuf[i] == '|') pBuf[i] = '\0';
    m_strFilter.ReleaseBuffer(nLen);

    m_ofn.lpstrFilter = m_strFilter;
    m_ofn.lpstrInitialDir = lpszInitialFolder;
    m_ofn.lpstrTitle = "Select Folder";
    m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
}

CSelectFolderDialog::~CSelectFolderDialog() {}

CString CSelectFolderDialog::GetSelectedFolder() const { return m_strFolder; }

// Refuses every name: the dialog never ends with a file.
BOOL CSelectFolderDialog::OnFileNameOK() { return TRUE; }

// Lays the path box and the "Open" button over the file-name box and OK button.
void CSelectFolderDialog::OnInitDone()
{
    // 1.
    CWnd* pPicker = GetParent();

    // 2.
    CWnd* pLabel = pPicker->GetDlgItem(kStc3);
    pLabel->SetWindowText("Folder:");

    // 3. The picker's commands go through m_wndExplorer from now on.
    m_wndExplorer.SubclassWindow(pPicker->m_hWnd);

    // 4. The path box, in edt1's place, font and tab position. It scrolls sideways:
    // without that the control takes no character past its width.
    CWnd* pEdt1 = m_wndExplorer.GetDlgItem(kEdt1);
    RECT rc;
    pEdt1->GetWindowRect(&rc);
    m_wndExplorer.ScreenToClient(&rc);
    m_editPath.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rc, &m_wndExplorer,
                      IDC_FOLDER_PATH);
    if (m_ofn.lpstrInitialDir) m_editPath.SetWindowText(m_ofn.lpstrInitialDir);
    m_editPath.SetFont(pEdt1->GetFont(), TRUE);
    m_editPath.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    m_editPath.SetWindowPos(pLabel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // 5. The "Open" button, in IDOK's place, after the box; Cancel after it.
    CWnd* pOK = m_wndExplorer.GetDlgItem(IDOK);
    pOK->GetWindowRect(&rc);
    m_wndExplorer.ScreenToClient(&rc);
    m_btnOpen.Create("Open", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, rc, &m_wndExplorer,
                     IDC_FOLDER_OPEN);
    m_btnOpen.SetFont(pOK->GetFont(), TRUE);
    m_btnOpen.SetWindowPos(&m_editPath, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_wndExplorer.GetDlgItem(IDCANCEL)->SetWindowPos(&m_btnOpen, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // 6. "Open" is the default button.
    pOK->ModifyStyle(BS_DEFPUSHBUTTON, 0);
    m_wndExplorer.SendMessage(DM_SETDEFID, IDC_FOLDER_OPEN, 0);

    // 7. OK and edt1 stay, hidden: NavigateTo works through them.
    HideControl(IDOK);
    HideControl(kEdt1);

    // 8.
    CFileDialog::OnInitDone();
}

// Shows the folder in view in the path box, caret at the end.
void CSelectFolderDialog::OnFolderChange()
{
    // 1.
    m_strFolder = GetFolderPath();
    if (!m_strFolder.IsEmpty() && m_strFolder[m_strFolder.GetLength() - 1] != '\\') m_strFolder += "\\";

    // 2.
    m_editPath.SetWindowText(m_strFolder);
    m_editPath.SetSel(m_strFolder.GetLength(), m_strFolder.GetLength());

    // 3.
    CFileDialog::OnFolderChange();

    // 4.
    m_editPath.SetFocus();
}

// The base folder's "Browse": the chosen folder goes into the base folder box
// without its trailing backslash («C:\Data\» gives «C:\Data», «C:\» gives «C:»).
void CPandrelDlg::OnBrowseBase()
{
    // 1.
    CString S;
    m_editBase.GetWindowText(S);
    if (S.IsEmpty()) S = "C:\\";

    // 2.
    CSelectFolderDialog dlg(S, g_szAllFilesFilter, this);
    if (dlg.DoModal() != IDOK) return;

    // 3. Cut at the last backslash after the first character.
    CString F = dlg.GetSelectedFolder();
    int k = F.GetLength() - 1;
    while (k >= 1 && F[k] != '\\') --k;
    F = k >= 1 ? F.Left(k) : CString();
    m_editBase.SetWindowText(F);
}
