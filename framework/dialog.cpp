// dialog.cpp - modal dialogs and the data exchange routines.
#include "afxlite.h"

namespace {

// The dialog procedure behind every CDialog: it only takes WM_INITDIALOG, which
// carries the object; every other message reaches the object through its subclass
// before the dialog manager sees it.
INT_PTR CALLBACK DialogProc(HWND hDlg, UINT nMessage, WPARAM, LPARAM lParam)
{
    if (nMessage != WM_INITDIALOG) return FALSE;
    CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
    if (!pDlg->SubclassWindow(hDlg)) return TRUE;
    BOOL bSetFocus = pDlg->OnInitDialog();
    pDlg->CenterWindow();
    return bSetFocus;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal()
{
    HWND hOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : afxlite::GetSafeOwner();
    return ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), hOwner, &DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode)
{
    if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode);
}

// ---- Data exchange ----------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hCtrl == NULL) m_bFailed = TRUE;
    return hCtrl;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd != NULL) return;  // attached by an earlier exchange
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (hCtrl != NULL && !rControl.SubclassWindow(hCtrl)) pDX->m_bFailed = TRUE;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (hCtrl == NULL) return;
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(hCtrl, BM_GETCHECK, 0, 0));
    } else {
        ::SendMessageA(hCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (hCtrl == NULL) return;
    CWnd* pCtrl = CWnd::FromHandle(hCtrl);
    if (pDX->m_bSaveAndValidate) {
        pCtrl->GetWindowText(value);
    } else {
        pCtrl->SetWindowText(value);
    }
}
