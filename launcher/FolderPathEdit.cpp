// FolderPathEdit.cpp: the path box of the folder picker (CFolderPathEdit): the
// follow rule, inline completion of sub-folder names, Enter, Tab and Delete.
#include "FolderPathEdit.h"

#include "ExplorerDialogWnd.h"

#include <ctype.h>

BEGIN_MESSAGE_MAP(CFolderPathEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CFolderPathEdit::~CFolderPathEdit() {}

static BOOL IsDriveRoot(const CString& T)
{
    return T.GetLength() == 3 && T[1] == ':' && T[2] == '\\';
}

static BOOL EndsInBackslash(const CString& T)
{
    return !T.IsEmpty() && T[T.GetLength() - 1] == '\\';
}

// Enter, Tab and Escape belong to the box, not to the dialog manager.
UINT CFolderPathEdit::OnGetDlgCode()
{
    return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
}

void CFolderPathEdit::Follow(const CString& strPath)
{
    CExplorerDialogWnd* pExplorer = dynamic_cast<CExplorerDialogWnd*>(GetParent());
    if (pExplorer) pExplorer->NavigateTo(strPath);
}

// Moves the picker when T names a folder it can show at once: a single backslash,
// a drive root of an existing drive, or an existing folder with its backslash.
// Returns whether one of those forms fits T (moved or not).
BOOL CFolderPathEdit::FollowRule(const CString& T)
{
    if (T == "\\\\") return TRUE;
    if (T == "\\") {
        Follow(T);
        return TRUE;
    }
    if (IsDriveRoot(T)) {
        if (GetDriveTypeA(T) >= DRIVE_REMOVABLE) Follow(T);
        return TRUE;
    }
    if (EndsInBackslash(T)) {
        DWORD dwAttr = GetFileAttributesA(T);
        if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_DIRECTORY)) Follow(T);
        return TRUE;
    }
    return FALSE;
}

void CFolderPathEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter is the box's own: its character runs the Enter processing. The edit
    // control inside a dialog would also pass the key on to the default button,
    // and "Open" would end the picker; so the key going down stays here.
    if (nChar == VK_RETURN) return;

    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    if (nChar != VK_DELETE) return;
    CString T;
    GetWindowText(T);
    FollowRule(T);
    SetFocus();
}

void CFolderPathEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == '\t') {
        GetParent()->GetDlgItem(IDC_FOLDER_OPEN)->SetFocus();
        return;
    }
    if (nChar == '\r' || nChar == '\n') {
        OnEnter();
        return;
    }

    // 1. The control inserts the character or carries out its editing command.
    CEdit::OnChar(nChar, nRepCnt, nFlags);

    // 2.
    CString T;
    GetWindowText(T);
    int n = T.GetLength();
    int nSelStart = 0, nSelEnd = 0;
    GetSel(nSelStart, nSelEnd);

    // 3, 4. Complete only when typing at the end, never on Backspace.
    if (!FollowRule(T) && nSelStart == n && nChar != '\b') Complete(T, nSelStart, nSelEnd);

    // 5.
    SetFocus();
}

// Appends the rest of the name of the only sub-folder that begins with the typed
// characters of the last name, selected so that typing on replaces it.
void CFolderPathEdit::Complete(const CString& T, int nSelStart, int nSelEnd)
{
    // 1. The folders that match T*; the name of the last one is kept.
    CFileFind finder;
    int nFolders = 0;
    CString strName;
    BOOL bMore = finder.FindFile(T + "*");
    while (bMore) {
        bMore = finder.FindNextFile();
        if (finder.MatchesMask(FILE_ATTRIBUTE_DIRECTORY)) {
            ++nFolders;
            strName = finder.GetFileName();
        }
    }

    // 2.
    if (nFolders != 1) return;

    // 3. A name in capitals only (no blank) is shown as «Windows».
    int nLen = strName.GetLength();
    BOOL bCapitalsOnly = nLen > 0;
    for (int i = 0; i < nLen && bCapitalsOnly; ++i) {
        int c = (unsigned char)strName[i];
        if (isspace(c) || islower(c)) bCapitalsOnly = FALSE;
    }
    if (bCapitalsOnly) {
        CString strRest = strName.Mid(1);
        strRest.MakeLower();
        strName = strName.Left(1) + strRest;
    }

    // 4. g: how many characters of the last name are typed.
    int n = T.GetLength();
    int nSep = T.ReverseFind('\\');
    if (nSep < 0) nSep = T.ReverseFind('/');
    if (nSep < 0) nSep = T.ReverseFind(':');
    int g = nSep < 0 ? n : n - nSep - 1;

    // 5. The name follows the case of the last typed character. A name shorter
    // than the typed part (matched through its short name) has no character to
    // compare with and keeps its case.
    if (n > 0 && g > 0 && g <= nLen && T[n - 1] != strName[g - 1]) {
        if (isupper((unsigned char)T[n - 1])) strName.MakeUpper();
        else strName.MakeLower();
    }

    // 6. The typed characters stay; the appended part is selected.
    int nAdded = nLen > g ? nLen - g : 0;
    SetWindowText(nAdded > 0 ? T + strName.Mid(g) : T);
    SetSel(nSelStart, nSelEnd + nAdded);
}

// Enter: tests the typed path, offers to create a missing folder and moves the
// picker there; the picker stays open.
void CFolderPathEdit::OnEnter()
{
    // 1.
    CString T;
    GetWindowText(T);
    int n = T.GetLength();

    // 2. One trailing backslash is dropped, except from «\», «\\» and «X:\».
    if (!(T == "\\" || T == "\\\\" || IsDriveRoot(T)) && EndsInBackslash(T)) {
        T = T.Left(n - 1);
        --n;
    }

    // 3. Forms that are followed without a test.
    BOOL bServerOnly = n >= 2 && T[0] == '\\' && T[1] == '\\' && T.Find('\\', 2) < 0;
    if (n == 0 || T == "\\" || bServerOnly || (n == 2 && T[1] == ':') || IsDriveRoot(T)) {
        Follow(T);
        SetFocus();
        return;
    }

    // 4. Existing paths and paths on a missing drive are followed (the dialog
    // reports the latter); a missing folder is created first, when the user agrees.
    BOOL bFollow = FALSE;
    if (GetFileAttributesA(T) != INVALID_FILE_ATTRIBUTES) {
        bFollow = TRUE;
    } else if (n >= 2 && T[1] == ':' && GetDriveTypeA(PickerRootOf(T)) <= DRIVE_NO_ROOT_DIR) {
        bFollow = TRUE;
    } else if (AfxMessageBox(T + PickerText::szAskCreate, MB_YESNO, 0) == IDYES) {
        bFollow = PickerCreateFolder(T, PickerText::szCreateOtherBox);
    }
    if (!bFollow) return;

    // 5. Follow and finish: the box shows the folder reached with its backslash.
    Follow(T);
    CString U;
    GetWindowText(U);
    if (!U.IsEmpty() && !EndsInBackslash(U)) {
        U += "\\";
        SetWindowText(U);
    }
    SetSel(U.GetLength(), -1);
    SetFocus();
}
