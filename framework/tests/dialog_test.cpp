// dialog_test.cpp - modal dialogs from resources, both directions of the data
// exchange, the base's OK and Cancel, commands passed on to the application, and the
// caption and icon of AfxMessageBox.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "afxlite.h"
#include "test_resource.h"

namespace {

class CTestApp : public CWinApp {
public:
    int m_nHelp = 0;
    void OnAppCommand() { ++m_nHelp; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_HELP, OnAppCommand)
END_MESSAGE_MAP()

CTestApp g_app;

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(IDD_TEST) {}

    CEdit m_edit;
    CButton m_check;
    CString m_strText = "loaded";
    BOOL m_bChecked = TRUE;
    bool m_bWithMissing = false;
    std::function<void(CTestDlg&)> m_fnInit;  // runs inside OnInitDialog

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_fnInit) m_fnInit(*this);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TEST_EDIT, m_edit);
        DDX_Control(pDX, IDC_TEST_CHECK, m_check);
        DDX_Text(pDX, IDC_TEST_EDIT, m_strText);
        DDX_Check(pDX, IDC_TEST_CHECK, m_bChecked);
        if (m_bWithMissing) DDX_Text(pDX, IDC_MISSING, m_strText);
    }
};

}  // namespace

TEST(Dialog, LoadsTheControlsAttachesMembersAndSavesBack)
{
    CTestDlg dlg;
    bool bRan = false;
    dlg.m_fnInit = [&](CTestDlg& d) {
        bRan = true;
        // Loading direction, from OnInitDialog.
        EXPECT_EQ(d.GetDlgItem(IDC_TEST_EDIT), &d.m_edit);
        EXPECT_EQ(d.GetDlgItem(IDC_TEST_CHECK), &d.m_check);
        CString str;
        d.m_edit.GetWindowText(str);
        EXPECT_EQ(str, "loaded");
        EXPECT_EQ(d.m_check.SendMessage(BM_GETCHECK), BST_CHECKED);
        // Saving direction.
        d.m_edit.SetWindowText("typed");
        d.m_check.SendMessage(BM_SETCHECK, BST_UNCHECKED);
        EXPECT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.m_strText, "typed");
        EXPECT_EQ(d.m_bChecked, FALSE);
        // A second exchange leaves the attached members as they are.
        EXPECT_TRUE(d.UpdateData(FALSE));
        EXPECT_EQ(d.GetDlgItem(IDC_TEST_EDIT), &d.m_edit);
        d.m_bWithMissing = true;
        EXPECT_FALSE(d.UpdateData(TRUE));
        d.EndDialog(7);
    };
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_TRUE(bRan);
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
    EXPECT_EQ(dlg.m_edit.m_hWnd, (HWND)NULL);
}

TEST(Dialog, OkSavesAndEndsCancelEndsWithoutSaving)
{
    for (int nCommand : { IDOK, IDCANCEL }) {
        CTestDlg dlg;
        dlg.m_fnInit = [nCommand](CTestDlg& d) {
            d.m_edit.SetWindowText("changed");
            d.PostMessage(WM_COMMAND, MAKEWPARAM(nCommand, BN_CLICKED), 0);
        };
        EXPECT_EQ(dlg.DoModal(), nCommand);
        EXPECT_EQ(dlg.m_strText, nCommand == IDOK ? "changed" : "loaded");
    }
}

TEST(Dialog, CommandsTheDialogDoesNotHandleGoOnToTheApplication)
{
    CTestDlg dlg;
    g_app.m_nHelp = 0;
    dlg.m_fnInit = [](CTestDlg& d) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED), 0);  // nobody's
        d.EndDialog(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_EQ(g_app.m_nHelp, 1);
}

TEST(Dialog, TheApplicationIsNamedAfterItsProgramFile)
{
    EXPECT_EQ(AfxGetApp(), &g_app);
    EXPECT_STREQ(AfxGetAppName(), "afxlite_tests");
    EXPECT_EQ(CString(g_app.m_pszAppName), "afxlite_tests");
}

namespace {

// Finds the message box once it is up (a timer that fires inside its modal loop),
// notes its caption and icon, and answers it with the given button.
struct BoxSeen {
    std::string strCaption;
    HICON hIcon = NULL;
    int nAnswer = IDOK;
};
BoxSeen* g_pSeen = NULL;

BOOL CALLBACK FindIcon(HWND hChild, LPARAM)
{
    HICON hIcon = reinterpret_cast<HICON>(SendMessageA(hChild, STM_GETICON, 0, 0));
    if (hIcon != NULL) g_pSeen->hIcon = hIcon;
    return TRUE;
}

BOOL CALLBACK FindBox(HWND hWnd, LPARAM)
{
    char szClass[64] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (g_pSeen == NULL || !IsWindowVisible(hWnd) || std::string(szClass) != "#32770") return TRUE;
    char szCaption[256] = "";
    GetWindowTextA(hWnd, szCaption, sizeof(szCaption));
    g_pSeen->strCaption = szCaption;
    EnumChildWindows(hWnd, &FindIcon, 0);
    PostMessageA(hWnd, WM_COMMAND, g_pSeen->nAnswer, 0);
    g_pSeen = NULL;
    return FALSE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), &FindBox, 0);
}

}  // namespace

TEST(AfxMessageBoxTest, CaptionIsTheAppNameAndTheIconFollowsTheButtons)
{
    struct Case {
        UINT nType;
        int nAnswer;
        LPCSTR pszIcon;
    };
    const Case cases[] = {
        { MB_OK, IDOK, IDI_EXCLAMATION },
        { MB_YESNO, IDNO, IDI_QUESTION },
        { MB_OK | MB_ICONHAND, IDOK, IDI_HAND },
    };
    UINT_PTR nTimer = SetTimer(NULL, 0, 50, &OnTimer);
    for (const Case& c : cases) {
        BoxSeen seen;
        seen.nAnswer = c.nAnswer;
        g_pSeen = &seen;
        EXPECT_EQ(AfxMessageBox("Error: something.", c.nType), c.nAnswer);
        EXPECT_EQ(seen.strCaption, "afxlite_tests");
        EXPECT_EQ(seen.hIcon, LoadIconA(NULL, c.pszIcon)) << c.nType;
    }
    KillTimer(NULL, nTimer);
}
