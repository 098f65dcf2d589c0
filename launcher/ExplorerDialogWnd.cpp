// ExplorerDialogWnd.cpp: the "Open" button of the folder picker and the move of the
// picker to a typed path (CExplorerDialogWnd), with the picker's message texts.
#include "ExplorerDialogWnd.h"

#include <imagehlp.h>

namespace PickerText {
const char szNotValidFolder[] = "\nThis is not a valid folder.";
const char szDriveInvalid[] = "\nThe drive is invalid.";
const char szFileNotDirectory[] = "\nThis is a file not a directory.";
const char szAskCreate[] = "\nThis folder does not exist.\n\nDo you want to create it?";
const char szCreateRemovable[] = "You cannot create this folder.\nThe medium may be write-protected.";
const char szCreateRemote[] = "You do not have permission to create\nthis folder on the network.";
const char szCreateCdrom[] = "You cannot create this folder\nas the CD ROM medium is read-only.";
const char szCreateOtherOpen[] = "You do not have permission\nto create this folder.";
const char szCreateOtherBox[] = "You do not have permission or\notherwise cannot create this folder.";
}

// Ids of the platform dialog's file-name box.
static const int kEdt1 = 1152;

CString PickerRootOf(const CString& strPath)
{
    CString strRoot = strPath.IsEmpty() ? CString("\\") : strPath.Left(1);
    strRoot += ":\\";
    return strRoot;
}

BOOL PickerCreateFolder(const CString& strPath, const char* pszOther)
{
    CString strWithSlash = strPath + "\\";
    if (MakeSureDirectoryPathExists(strWithSlash)) return TRUE;
    const char* pszText = pszOther;
    switch (GetDriveTypeA(PickerRootOf(strPath))) {
    case DRIVE_REMOVABLE: pszText = PickerText::szCreateRemovable; break;
    case DRIVE_REMOTE: pszText = PickerText::szCreateRemote; break;
    case DRIVE_CDROM: pszText = PickerText::szCreateCdrom; break;
    default: break;
    }
    AfxMessageBox(pszText, MB_OK, 0);
    return FALSE;
}

BEGIN_MESSAGE_MAP(CExplorerDialogWnd, CWnd)
    ON_BN_CLICKED(IDC_FOLDER_OPEN, OnOpen)
END_MESSAGE_MAP()

CExplorerDialogWnd::~CExplorerDialogWnd() {}

// Takes the highlight off every item of the dialog's list. With one folder
// highlighted, the platform's dialog (Wine's) moves into that folder when OK is
// clicked and leaves the text of its file-name box aside.
static void UnhighlightList(HWND hPicker)
{
    HWND hView = ::FindWindowExA(hPicker, NULL, "SHELLDLL_DefView", NULL);
    HWND hList = hView ? ::FindWindowExA(hView, NULL, "SysListView32", NULL) : NULL;
    if (hList == NULL) return;
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    ::SendMessageA(hList, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
}

// The dialog handles its file-name box when OK is clicked: a folder becomes the
// folder in view (and the picker rewrites the path box), a file is refused, a
// missing path is reported by the dialog. Afterwards the path box keeps the
// dialog's form of a path it reached; any other text is put back as typed.
void CExplorerDialogWnd::NavigateTo(const CString& strPath)
{
    CWnd* pBox = GetDlgItem(IDC_FOLDER_PATH);

    // 1. The path goes into the hidden file-name box; the dialog is to follow it,
    // not a folder highlighted in its list.
    UnhighlightList(m_hWnd);
    GetDlgItem(kEdt1)->SetWindowText(strPath);

    // 2. The path box as it is before the move.
    CString strOld;
    pBox->GetWindowText(strOld);
    DWORD dwSel = (DWORD)pBox->SendMessage(EM_GETSEL, 0, 0);

    // 3. Click the hidden OK button.
    CWnd* pOK = GetDlgItem(IDOK);
    pOK->SendMessage(WM_LBUTTONDOWN, 0, 0);
    pOK->SendMessage(WM_LBUTTONUP, 0, 0);

    // 4. The path box after the move.
    CString strNew;
    pBox->GetWindowText(strNew);

    // 5. A path the dialog reached stays in the dialog's form.
    if (strOld.IsEmpty() || strOld[0] == '.' || strNew.CompareNoCase(strOld) == 0 ||
        strNew.CompareNoCase(strOld + "\\") == 0) {
        pBox->SendMessage(EM_SETSEL, strNew.GetLength(), -1);
    } else {
        // 6. Anything else is shown again as typed.
        pBox->SetWindowText(strOld);
        pBox->SendMessage(EM_SETSEL, LOWORD(dwSel), HIWORD(dwSel));
    }

    // 7.
    pBox->SendMessage(EM_SCROLLCARET, 0, 0);
}

// Checks the typed path and ends the picker with the folder in view once the
// picker has moved there. Every message leaves the picker open, focus in the box.
void CExplorerDialogWnd::OnOpen()
{
    CWnd* pBox = GetDlgItem(IDC_FOLDER_PATH);
    CString T;
    pBox->GetWindowText(T);
    int n = T.GetLength();
    CString strMessage;
    BOOL bAccept = FALSE;

    if (n == 2 && T == "\\\\") {
        // 1. Two backslashes name nothing.
        strMessage = T + PickerText::szNotValidFolder;
    } else if ((n == 2 && T[1] == ':') || (n == 3 && T[1] == ':' && T[2] == '\\')) {
        // 2. A drive or its root.
        if (GetDriveTypeA(PickerRootOf(T)) <= DRIVE_NO_ROOT_DIR)
            strMessage = T + PickerText::szDriveInvalid;
        else
            bAccept = TRUE;
    } else if (n == 0 || T == "\\") {
        // 3. The folder in view, or the root of the current drive.
        bAccept = TRUE;
    } else {
        // 4. A path: one trailing backslash is not part of the tested name.
        if (T[n - 1] == '\\') {
            T = T.Left(n - 1);
            --n;
        }
        DWORD dwAttr = GetFileAttributesA(T);
        if (dwAttr != INVALID_FILE_ATTRIBUTES) {
            if (dwAttr & FILE_ATTRIBUTE_DIRECTORY) bAccept = TRUE;
            else strMessage = T + PickerText::szFileNotDirectory;
        } else if (n > 1 && T[1] == ':' && GetDriveTypeA(PickerRootOf(T)) <= DRIVE_NO_ROOT_DIR) {
            strMessage = T + PickerText::szDriveInvalid;
        } else if (n >= 2 && T[0] == '\\' && T[1] == '\\' &&
                   (T.Find('\\', 2) < 0 || T.Find('\\', T.Find('\\', 2) + 1) < 0)) {
            // A server, or a share without a folder below it.
            strMessage = T + PickerText::szNotValidFolder;
        } else if (AfxMessageBox(T + PickerText::szAskCreate, MB_YESNO, 0) == IDYES) {
            bAccept = PickerCreateFolder(T, PickerText::szCreateOtherOpen);
        }
    }

    // 6. Accept: move there and end the picker with that folder in view.
    if (bAccept) {
        NavigateTo(T);
        ::EndDialog(m_hWnd, IDOK);
        return;
    }

    // 5.
    if (!strMessage.IsEmpty()) AfxMessageBox(strMessage, MB_OK, 0);
    pBox->SetFocus();
}
