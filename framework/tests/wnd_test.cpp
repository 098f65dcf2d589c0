// wnd_test.cpp - message routing through message maps and the handle map.
//
// The windows are of a test class whose procedure logs what reaches it, so a test
// sees whether a message was taken by a map entry or went on to the original
// procedure, and with which parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxlite.h"

namespace {

std::vector<std::string> g_vecOriginal;  // messages that reached the class procedure

LRESULT CALLBACK LoggingProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_USER + 1 || nMessage == WM_CHAR || nMessage == WM_COMMAND || nMessage == WM_NOTIFY) {
        g_vecOriginal.push_back(std::to_string(nMessage) + ":" + std::to_string(wParam) + ":" + std::to_string(lParam));
        return 1000 + wParam;
    }
    if (nMessage == WM_GETDLGCODE) return 1000;
    return DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

HWND MakeWindow()
{
    static bool s_bRegistered = false;
    if (!s_bRegistered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &LoggingProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "AfxLiteTestWnd";
        RegisterClassA(&wc);
        s_bRegistered = true;
    }
    return CreateWindowExA(0, "AfxLiteTestWnd", "test", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

class CBaseWnd : public CWnd {
public:
    std::vector<std::string> m_vecLog;

    void OnSave() { m_vecLog.push_back("base save"); }
    void OnBaseOnly() { m_vecLog.push_back("base only"); }
    void OnChanged() { m_vecLog.push_back("changed"); }
    void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_vecLog.push_back("notify " + std::to_string(pNMHDR->idFrom));
        *pResult = 42;
    }
    UINT OnGetDlgCode()
    {
        m_vecLog.push_back("dlgcode");
        return CWnd::OnGetDlgCode() + DLGC_WANTALLKEYS;  // the original's answer is 1000
    }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        m_vecLog.push_back("char " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags));
        // A message sent from inside a handler must not disturb Default().
        SendMessage(WM_USER + 1, 5, 6);
        CWnd::OnChar(nChar, nRepCnt, nFlags);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_COMMAND(100, OnSave)
    ON_COMMAND(101, OnBaseOnly)
    ON_CONTROL(EN_CHANGE, 102, OnChanged)
    ON_NOTIFY(TCN_SELCHANGE, 103, OnTabChange)
    ON_WM_GETDLGCODE()
    ON_WM_CHAR()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    void OnSave() { m_vecLog.push_back("derived save"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_COMMAND(100, OnSave)
END_MESSAGE_MAP()

class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_vecOriginal.clear();
        ASSERT_TRUE(m_wnd.SubclassWindow(MakeWindow()));
    }
    void TearDown() override
    {
        if (m_wnd.m_hWnd) ::DestroyWindow(m_wnd.m_hWnd);
    }
    CDerivedWnd m_wnd;
};

}  // namespace

TEST_F(RoutingTest, DerivedEntriesComeFirstThenTheBaseMap)
{
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), 0);
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);
    EXPECT_EQ(m_wnd.m_vecLog, (std::vector<std::string>{ "derived save", "base only" }));
    EXPECT_TRUE(g_vecOriginal.empty());
}

TEST_F(RoutingTest, CommandsMatchTheirIdAndNotificationCode)
{
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(102, EN_CHANGE), 0);
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), 0);  // no entry
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(999, BN_CLICKED), 0);  // no entry
    EXPECT_EQ(m_wnd.m_vecLog, (std::vector<std::string>{ "changed" }));
    ASSERT_EQ(g_vecOriginal.size(), 2u);
    EXPECT_EQ(g_vecOriginal[0], std::to_string(WM_COMMAND) + ":102:0");
}

TEST_F(RoutingTest, NotificationsMatchCodeAndSenderAndReturnTheHandlersResult)
{
    NMHDR nm = {};
    nm.code = TCN_SELCHANGE;
    nm.idFrom = 103;
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 103, reinterpret_cast<LPARAM>(&nm)), 42);
    nm.idFrom = 104;
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 104, reinterpret_cast<LPARAM>(&nm)), 1104);  // original procedure
    nm.idFrom = 103;
    nm.code = TCN_SELCHANGING;
    m_wnd.SendMessage(WM_NOTIFY, 103, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(m_wnd.m_vecLog, (std::vector<std::string>{ "notify 103" }));
    EXPECT_EQ(g_vecOriginal.size(), 2u);
}

TEST_F(RoutingTest, WindowMessagesAndDefaultWithTheOriginalParameters)
{
    EXPECT_EQ(m_wnd.SendMessage(WM_GETDLGCODE, 0, 0), 1000 + DLGC_WANTALLKEYS);
    EXPECT_EQ(m_wnd.SendMessage(WM_USER + 1, 4, 0), 1004);  // unmapped: the original procedure
    // WM_CHAR: the handler cracks repeat count and flags; its Default() hands the
    // original wParam and lParam on, also after a nested message.
    LPARAM lKey = MAKELPARAM(3, 0x1E);
    EXPECT_EQ(m_wnd.SendMessage(WM_CHAR, 'a', lKey), 0);
    ASSERT_EQ(m_wnd.m_vecLog.size(), 2u);
    EXPECT_EQ(m_wnd.m_vecLog[1], "char 97 3 30");
    EXPECT_EQ(g_vecOriginal, (std::vector<std::string>{ std::to_string(WM_USER + 1) + ":4:0",
                                                         std::to_string(WM_USER + 1) + ":5:6",
                                                         std::to_string(WM_CHAR) + ":97:" + std::to_string(lKey) }));
}

TEST(HandleMap, AttachedObjectsTemporaryObjectsAndTheirEnd)
{
    HWND hWnd = MakeWindow();
    HWND hOther = MakeWindow();
    WNDPROC pfnOriginal = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    {
        CBaseWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
        EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);

        // A second object cannot take the same window, nor one object two windows.
        CBaseWnd wndSecond;
        EXPECT_FALSE(wndSecond.SubclassWindow(hWnd));
        EXPECT_FALSE(wnd.SubclassWindow(hOther));

        // An unattached window gets one temporary object, reused.
        EXPECT_EQ(CWnd::FromHandlePermanent(hOther), (CWnd*)NULL);
        CWnd* pTemp = CWnd::FromHandle(hOther);
        ASSERT_NE(pTemp, (CWnd*)NULL);
        EXPECT_EQ(pTemp->m_hWnd, hOther);
        EXPECT_EQ(CWnd::FromHandle(hOther), pTemp);
        EXPECT_EQ(CWnd::FromHandle(NULL), (CWnd*)NULL);
    }
    // The object has gone first: the window has its own procedure back and works.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)), pfnOriginal);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), (CWnd*)NULL);
    EXPECT_EQ(SendMessageA(hWnd, WM_USER + 1, 1, 0), 1001);

    // The window goes first: the object lets go of it.
    CBaseWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hOther));
    DestroyWindow(hOther);
    EXPECT_EQ(wnd.m_hWnd, (HWND)NULL);
    EXPECT_EQ(CWnd::FromHandlePermanent(hOther), (CWnd*)NULL);
    DestroyWindow(hWnd);
}

TEST(HandleMap, CreateMakesASubclassedChild)
{
    HWND hParent = MakeWindow();
    CWnd* pParent = CWnd::FromHandle(hParent);
    CEdit edit;
    RECT rc = { 1, 2, 51, 22 };
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, rc, pParent, 181));
    EXPECT_EQ(CWnd::FromHandlePermanent(edit.m_hWnd), &edit);
    EXPECT_EQ(edit.GetDlgCtrlID(), 181);
    EXPECT_EQ(pParent->GetDlgItem(181), &edit);
    EXPECT_EQ(edit.GetParent()->m_hWnd, hParent);
    edit.SetWindowText("C:\\Data");
    edit.SetSel(3, 7);
    int nStart = 0, nEnd = 0;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 3);
    EXPECT_EQ(nEnd, 7);
    CString str;
    edit.GetWindowText(str);
    EXPECT_EQ(str, "C:\\Data");
    DestroyWindow(hParent);
    EXPECT_EQ(edit.m_hWnd, (HWND)NULL);
}
