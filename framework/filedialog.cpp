// filedialog.cpp - CFileDialog over GetOpenFileNameA / GetSaveFileNameA.
#include "afxlite.h"

#include <string.h>

namespace afxlite {

// The hook procedure of the hook's child dialog. WM_INITDIALOG carries the
// OPENFILENAME whose lCustData is the object, which then subclasses the child; the
// common dialog's notifications (WM_NOTIFY with CDN_ codes) become virtual calls.
UINT_PTR CALLBACK FileDialogHook(HWND hDlg, UINT nMessage, WPARAM, LPARAM lParam)
{
    if (nMessage == WM_INITDIALOG) {
        const OPENFILENAMEA* pOfn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        reinterpret_cast<CFileDialog*>(pOfn->lCustData)->SubclassWindow(hDlg);
        return TRUE;
    }
    if (nMessage != WM_NOTIFY) return FALSE;
    CFileDialog* pDlg = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(hDlg));
    if (pDlg == NULL) return FALSE;
    switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case CDN_INITDONE:
        pDlg->OnInitDone();
        return TRUE;
    case CDN_FOLDERCHANGE:
        pDlg->OnFolderChange();
        return TRUE;
    case CDN_FILEOK: {
        // A non-zero result refuses the name and keeps the dialog open.
        BOOL bRefuse = pDlg->OnFileNameOK();
        ::SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, bRefuse ? 1 : 0);
        return bRefuse;
    }
    default:
        return FALSE;
    }
}

}  // namespace afxlite

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : CDialog(0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    memset(&m_ofn, 0, sizeof(m_ofn));
    m_szFileName[0] = '\0';
    m_szFileTitle[0] = '\0';
    if (lpszFileName != NULL) lstrcpynA(m_szFileName, lpszFileName, MAX_PATH);

    m_ofn.lStructSize = dwSize != 0 ? dwSize : sizeof(OPENFILENAMEA);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.lpstrDefExt = lpszDefExt;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &afxlite::FileDialogHook;

    if (lpszFilter != NULL) {
        // "A|*.a|B|*.b||" becomes "A\0*.a\0B\0*.b\0\0": the platform's list.
        m_strFilter = lpszFilter;
        m_strFilter.Replace('|', '\0');
        m_ofn.lpstrFilter = m_strFilter;
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &afxlite::FileDialogHook;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : afxlite::GetSafeOwner();
    m_ofn.hInstance = AfxGetInstanceHandle();

    BOOL bChosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    if (m_hWnd != NULL) UnsubclassWindow();  // normally done when the child went
    return bChosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    if (m_hWnd != NULL) {
        CString strPath;
        LRESULT nLength = ::SendMessageA(::GetParent(m_hWnd), CDM_GETFILEPATH, MAX_PATH,
                                         reinterpret_cast<LPARAM>(strPath.GetBuffer(MAX_PATH)));
        strPath.ReleaseBuffer(nLength > 0 ? -1 : 0);
        return strPath;
    }
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    CString strPath = GetPathName();
    return strPath.Mid(strPath.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFolderPath() const
{
    CString strFolder;
    if (m_hWnd == NULL) return strFolder;
    LRESULT nLength = ::SendMessageA(::GetParent(m_hWnd), CDM_GETFOLDERPATH, MAX_PATH,
                                     reinterpret_cast<LPARAM>(strFolder.GetBuffer(MAX_PATH)));
    strFolder.ReleaseBuffer(nLength > 0 ? -1 : 0);
    // A place without a file-system path (My Computer) has none to give; Wine answers
    // with its parsing name, "::{...}", which no file-system path begins with.
    if (strFolder.Left(2) == "::") strFolder.Empty();
    return strFolder;
}

void CFileDialog::HideControl(int nID)
{
    ::SendMessageA(::GetParent(m_hWnd), CDM_HIDECONTROL, nID, 0);
}
