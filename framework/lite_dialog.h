// lite_dialog.h - modal dialogs and data exchange.
//
//   CDialog        a modal dialog from a dialog template in the program's resources:
//                  DoModal, OnInitDialog, OnOK, OnCancel, EndDialog
//   CDataExchange  the context of one UpdateData: its direction and the dialog
//   DDX_Control    attaches (subclasses) a member window object to a control
//   DDX_Check      a check box's state <-> an int (BOOL) member
//   DDX_Text       an edit box's (any window's) text <-> a CString member
//
// DoModal creates the dialog; when the dialog gets WM_INITDIALOG the object
// subclasses it, runs OnInitDialog and centres the dialog over its owner (or the
// screen). Commands the dialog's map does not handle go on to the application's map.
// The base map sends IDOK to OnOK (saving exchange, then EndDialog(IDOK)) and
// IDCANCEL to OnCancel (EndDialog(IDCANCEL)); so Escape and the close box end a
// dialog unless its map says otherwise.
//
// Tests: framework/tests/dialog_test.cpp.
#pragma once

#include <windows.h>

#include "lite_wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control nIDC of the dialog; NULL (and the exchange marked failed) if the
    // dialog has none.
    HWND PrepareCtrl(int nIDC);

    BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

    // Runs the dialog until EndDialog; returns EndDialog's result, or -1 when the
    // dialog could not be created. Without a parent the owner is the active window
    // of the application's main window (AfxGetMainWnd).
    virtual INT_PTR DoModal();
    void EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

    // Loads the controls from the members (UpdateData(FALSE)); TRUE lets the
    // dialog manager put the focus on the first tab stop.
    virtual BOOL OnInitDialog() { UpdateData(FALSE); return TRUE; }
    virtual void OnOK() { if (UpdateData(TRUE)) EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()
};
