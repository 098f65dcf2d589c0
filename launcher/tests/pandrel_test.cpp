// pandrel_test.cpp - Pandrel.exe driven from outside, as a user would drive it.
//
// The program runs from a test folder (with a blank in its name) beside a recording
// stand-in for kestrav.exe (recorder.cpp), so each launch leaves the exact command
// line and its split arguments in record.bin. The last test launches the real
// kestrav.exe on a sample tree.
//
// Environment: PANDREL_EXE, RECORDER_EXE, PANDREL_TESTBED (a folder to work in), and
// KESTRAV_EXE (the real program; that test is skipped without it).
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "../resource.h"
#include "dialog_template.h"
#include "driver_support.h"

using namespace driver;

namespace {

std::string g_strBed;     // the test folder, with a trailing backslash
std::string g_strPandrel; // the test copy of Pandrel.exe in it

std::string RecordPath() { return g_strBed + "record.bin"; }

bool FileExists(const std::string& strPath) { return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& strPath, const std::string& strText)
{
    std::ofstream out(strPath, std::ios::binary);
    out << strText;
}

void MakeFolders(const std::string& strPath)
{
    for (size_t n = strPath.find('\\', 3); n != std::string::npos; n = strPath.find('\\', n + 1)) {
        CreateDirectoryA(strPath.substr(0, n).c_str(), NULL);
    }
    CreateDirectoryA(strPath.c_str(), NULL);
}

// Copies Pandrel.exe and the recorder, as kestrav.exe, into the test folder.
class TestBed : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Without a window manager, Wine waits two seconds for one whenever a
        // managed window goes away; unmanaged windows go at once.
        HKEY hKey = NULL;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) == ERROR_SUCCESS) {
            RegSetValueExA(hKey, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
            RegCloseKey(hKey);
        }
        g_strBed = WinPath(Env("PANDREL_TESTBED")) + "\\bed with blank\\";
        MakeFolders(g_strBed.substr(0, g_strBed.size() - 1));
        g_strPandrel = g_strBed + "Pandrel.exe";
        ASSERT_TRUE(CopyFileA(WinPath(Env("PANDREL_EXE")).c_str(), g_strPandrel.c_str(), FALSE)) << g_strPandrel;
        ASSERT_TRUE(CopyFileA(WinPath(Env("RECORDER_EXE")).c_str(), (g_strBed + "kestrav.exe").c_str(), FALSE));
        DeleteFileA(RecordPath().c_str());
    }
};
::testing::Environment* const g_pBed = ::testing::AddGlobalTestEnvironment(new TestBed);

enum Page { kBoth, kScript, kSearch };

struct ControlSpec {
    int nID;
    const char* pszClass;
    const char* pszText;
    DWORD dwStyle;  // beyond WS_CHILD | WS_VISIBLE
    int x, y, cx, cy;
    Page page;
};

const DWORD kEditStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON;
const DWORD kCheckStyle = WS_TABSTOP | BS_AUTOCHECKBOX;
const DWORD kLabelStyle = WS_GROUP | SS_LEFT;

// The main dialog's controls in template order.
const ControlSpec kControls[] = {
    { IDC_BASE_FOLDER, "Edit", "", kEditStyle, 7, 94, 190, 13, kBoth },
    { IDC_BROWSE_BASE, "Button", "Browse", kButtonStyle, 202, 94, 43, 13, kBoth },
    { IDC_UNDO_FILE, "Edit", "", kEditStyle, 7, 117, 191, 13, kBoth },
    { IDC_BROWSE_UNDO, "Button", "Browse", kButtonStyle, 202, 117, 43, 13, kBoth },
    { IDC_MODE_TAB, "SysTabControl32", "", WS_TABSTOP, 7, 7, 238, 73, kBoth },
    { IDC_RENAME_FILES, "Button", "Rename &Files", kCheckStyle, 7, 132, 141, 9, kBoth },
    { IDC_RENAME_FOLDERS, "Button", "Rename F&olders", kCheckStyle, 7, 142, 139, 9, kBoth },
    { IDC_SUPPRESS_OUTPUT, "Button", "Suppress all Out&put", kCheckStyle, 7, 152, 197, 9, kBoth },
    { IDC_SUPPRESS_PROMPTS, "Button", "Suppress &Prompting for Confirmation of Changes", kCheckStyle, 7, 161, 237, 9, kBoth },
    { IDC_RECURSE, "Button", "Re&curse Sub-Folders", kCheckStyle, 7, 171, 205, 9, kBoth },
    { IDC_SYSTEM_FOLDERS, "Button", "&Allow Recursion into System Folders", kCheckStyle, 7, 181, 185, 9, kBoth },
    { IDC_DELETE_ON_MATCH, "Button", "&Delete Regular Expressions once a Match Found", kCheckStyle, 7, 191, 216, 9, kBoth },
    { IDC_ARCHIVE_ONLY, "Button", "&Search / Replace only Files and Folders with the Archive Flag Set", kCheckStyle, 7, 201, 230, 9, kBoth },
    { IDCANCEL, "Button", "Close", kButtonStyle, 7, 214, 43, 13, kBoth },
    { IDOK, "Button", "Launch Kestrav", WS_TABSTOP | BS_DEFPUSHBUTTON, 145, 214, 99, 13, kBoth },
    { IDC_REPLACE_LABEL, "Static", "Replace with :", kLabelStyle, 16, 46, 199, 8, kSearch },
    { IDC_SCRIPT_LABEL, "Static", "Script File : ", kLabelStyle, 16, 21, 114, 8, kScript },
    { IDC_SCRIPT_FILE, "Edit", "", kEditStyle, 16, 29, 175, 13, kScript },
    { IDC_FIND_EXPRESSION, "Edit", "", kEditStyle, 16, 32, 219, 12, kSearch },
    { IDC_BROWSE_SCRIPT, "Button", "Browse", kButtonStyle, 193, 29, 43, 13, kScript },
    { -1, "Static", "Base (Start) Folder :", kLabelStyle, 8, 86, 134, 8, kBoth },
    { -1, "Static", "Undo Batch File :", kLabelStyle, 7, 109, 141, 8, kBoth },
    { IDC_FIND_LABEL, "Static", "Find (Regular Expression) :", kLabelStyle, 16, 23, 188, 8, kSearch },
    { IDC_FORMAT_LABEL, "Static", "File Format <Find Regular Expression><TAB><Replace Text>", kLabelStyle, 16, 44, 217, 8, kScript },
    { IDC_REPLACE_TEXT, "Edit", "", kEditStyle, 16, 56, 219, 13, kSearch },
};

const int kEditBoxes[] = { IDC_SCRIPT_FILE, IDC_FIND_EXPRESSION, IDC_REPLACE_TEXT, IDC_BASE_FOLDER, IDC_UNDO_FILE };
const int kCheckBoxes[] = { IDC_RENAME_FILES, IDC_RENAME_FOLDERS, IDC_SUPPRESS_OUTPUT, IDC_SUPPRESS_PROMPTS,
                            IDC_RECURSE, IDC_SYSTEM_FOLDERS, IDC_DELETE_ON_MATCH, IDC_ARCHIVE_ONLY };

// Every control shows on its page and hides on the other one.
void ExpectPage(const Pandrel& app, Page page)
{
    for (const ControlSpec& expected : kControls) {
        if (expected.nID == -1) continue;
        bool bVisible = expected.page == kBoth || expected.page == page;
        EXPECT_EQ(IsWindowVisible(app.Item(expected.nID)) != 0, bVisible) << "control " << expected.nID;
    }
}

bool StartPandrel(Pandrel& app)
{
    DeleteFileA(RecordPath().c_str());
    return app.Start(g_strPandrel);
}

}  // namespace

// ---- The resources ------------------------------------------------------------------------

TEST(PandrelResources, MainDialogTemplateHoldsTheControlsInTheirOrder)
{
    DialogTemplate dlg;
    ASSERT_TRUE(LoadDialogTemplate(g_strPandrel, IDD_PANDREL_DIALOG, &dlg));
    ASSERT_TRUE(dlg.bExtended);
    EXPECT_EQ(dlg.dwStyle, DWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(dlg.dwExStyle, DWORD(WS_EX_APPWINDOW));
    EXPECT_EQ(dlg.x, 0);
    EXPECT_EQ(dlg.y, 0);
    EXPECT_EQ(dlg.cx, 251);
    EXPECT_EQ(dlg.cy, 234);
    EXPECT_EQ(dlg.strCaption, "Kestrav");
    EXPECT_EQ(dlg.nPointSize, 8);
    EXPECT_EQ(dlg.strFont, "MS Sans Serif");
    EXPECT_EQ(dlg.nWeight, 400);
    EXPECT_EQ(dlg.bItalic, 0);
    EXPECT_EQ(dlg.nCharSet, 0);
    ASSERT_EQ(dlg.vecItems.size(), 25u);
    for (size_t i = 0; i < dlg.vecItems.size(); ++i) {
        const TemplateItem& item = dlg.vecItems[i];
        const ControlSpec& expected = kControls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1));
        EXPECT_EQ(item.nID, expected.nID);
        EXPECT_STRCASEEQ(item.strClass.c_str(), expected.pszClass);
        EXPECT_EQ(item.strText, expected.pszText);
        EXPECT_EQ(item.dwStyle, WS_CHILD | WS_VISIBLE | expected.dwStyle);
        EXPECT_EQ(item.dwExStyle, 0u);
        EXPECT_EQ(item.x, expected.x);
        EXPECT_EQ(item.y, expected.y);
        EXPECT_EQ(item.cx, expected.cx);
        EXPECT_EQ(item.cy, expected.cy);
    }
}

TEST(PandrelResources, AboutBoxTemplate)
{
    DialogTemplate dlg;
    ASSERT_TRUE(LoadDialogTemplate(g_strPandrel, IDD_ABOUTBOX, &dlg));
    ASSERT_TRUE(dlg.bExtended);
    EXPECT_EQ(dlg.dwStyle, DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT));
    EXPECT_EQ(dlg.cx, 235);
    EXPECT_EQ(dlg.cy, 55);
    EXPECT_EQ(dlg.strCaption, "?? Pandrel");
    EXPECT_EQ(dlg.nPointSize, 9);
    EXPECT_EQ(dlg.strFont, "MS Shell Dlg");
    EXPECT_EQ(dlg.nCharSet, 1);
    ASSERT_EQ(dlg.vecItems.size(), 4u);
    struct {
        int nID;
        const char* pszText;
        DWORD dwStyle;
        int x, y, cx, cy;
    } const kItems[] = {
        { -1, "#128", SS_ICON, 11, 17, 20, 20 },
        { -1, "Kestrav Version 1.0", SS_LEFT | SS_NOPREFIX | WS_GROUP, 40, 10, 119, 8 },
        { -1, NULL, SS_LEFT | WS_GROUP, 40, 25, 119, 8 },
        { IDOK, "??", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 178, 7, 50, 16 },
    };
    for (size_t i = 0; i < 4; ++i) {
        const TemplateItem& item = dlg.vecItems[i];
        SCOPED_TRACE("about box control #" + std::to_string(i + 1));
        EXPECT_EQ(item.nID, kItems[i].nID);
        if (kItems[i].pszText) {
            EXPECT_EQ(item.strText, kItems[i].pszText);
        }
        EXPECT_EQ(item.dwStyle, WS_CHILD | WS_VISIBLE | kItems[i].dwStyle);
        EXPECT_EQ(item.x, kItems[i].x);
        EXPECT_EQ(item.y, kItems[i].y);
        EXPECT_EQ(item.cx, kItems[i].cx);
        EXPECT_EQ(item.cy, kItems[i].cy);
    }
    EXPECT_FALSE(dlg.vecItems[2].strText.empty());
}

TEST(PandrelResources, AboutTextIconAndVersion)
{
    HMODULE hModule = LoadLibraryExA(g_strPandrel.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hModule, (HMODULE)NULL);
    char szText[256] = "";
    LoadStringA(hModule, IDS_ABOUTBOX, szText, sizeof(szText));
    EXPECT_STREQ(szText, "?? Pandrel(&A)...");

    // The icon group: nine images, 48, 32 and 16 pixels at 4, 8 and 24 bits.
    HRSRC hGroup = FindResourceA(hModule, MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_NE(hGroup, (HRSRC)NULL);
    const BYTE* pGroup = static_cast<const BYTE*>(LockResource(LoadResource(hModule, hGroup)));
    WORD nImages;
    memcpy(&nImages, pGroup + 4, 2);
    ASSERT_EQ(nImages, 9);
    std::vector<std::pair<int, int>> vecImages;
    for (int i = 0; i < nImages; ++i) {
        const BYTE* pEntry = pGroup + 6 + 14 * i;  // width, height, colours, reserved, planes, bits, size, id
        WORD nBits;
        memcpy(&nBits, pEntry + 6, 2);
        vecImages.emplace_back(pEntry[0], nBits);
    }
    for (int nSize : { 48, 32, 16 }) {
        for (int nBits : { 4, 8, 24 }) {
            EXPECT_EQ(std::count(vecImages.begin(), vecImages.end(), std::make_pair(nSize, nBits)), 1)
                << nSize << " px at " << nBits << " bits";
        }
    }

    // The version: 1.0.0.1, and the file names.
    DWORD dwHandle = 0;
    DWORD nSize = GetFileVersionInfoSizeA(g_strPandrel.c_str(), &dwHandle);
    ASSERT_GT(nSize, 0u);
    std::vector<char> vecInfo(nSize);
    ASSERT_TRUE(GetFileVersionInfoA(g_strPandrel.c_str(), 0, nSize, vecInfo.data()));
    VS_FIXEDFILEINFO* pFixed = NULL;
    UINT nLen = 0;
    ASSERT_TRUE(VerQueryValueA(vecInfo.data(), "\\", reinterpret_cast<void**>(&pFixed), &nLen));
    EXPECT_EQ(pFixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(pFixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(pFixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(pFixed->dwProductVersionLS, 0x00000001u);
    for (const char* pszKey : { "InternalName", "OriginalFilename" }) {
        char* pszValue = NULL;
        std::string strQuery = std::string("\\StringFileInfo\\040904e4\\") + pszKey;
        ASSERT_TRUE(VerQueryValueA(vecInfo.data(), strQuery.c_str(), reinterpret_cast<void**>(&pszValue), &nLen)) << pszKey;
        EXPECT_STREQ(pszValue, "Pandrel.exe");
    }
    FreeLibrary(hModule);
}

// ---- The dialog as it opens ------------------------------------------------------------------

TEST(PandrelDialog, OpensOnTheScriptPageWithEmptyFields)
{
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    HWND hDlg = app.Dialog();
    EXPECT_EQ(TextOf(hDlg), "Kestrav");
    DWORD dwStyle = StyleOf(hDlg);
    EXPECT_TRUE(dwStyle & WS_SYSMENU);
    EXPECT_FALSE(dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(ExStyleOf(hDlg) & WS_EX_APPWINDOW);

    // Every control in template order (the z-order), with class, id and text.
    std::vector<HWND> vecChildren = Children(hDlg);
    ASSERT_EQ(vecChildren.size(), 25u);
    for (size_t i = 0; i < vecChildren.size(); ++i) {
        HWND hCtrl = vecChildren[i];
        const ControlSpec& expected = kControls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1));
        EXPECT_EQ(GetDlgCtrlID(hCtrl), expected.nID);
        EXPECT_STRCASEEQ(ClassOf(hCtrl).c_str(), expected.pszClass);
        EXPECT_EQ(TextOf(hCtrl), expected.pszText);
        DWORD dwCtrl = StyleOf(hCtrl);
        EXPECT_TRUE(dwCtrl & WS_CHILD);
        // The edit control trades WS_BORDER for the sunken client edge as it is made.
        DWORD dwExpected = expected.dwStyle;
        if (expected.pszClass == std::string("Edit")) {
            EXPECT_TRUE((dwCtrl & WS_BORDER) || (ExStyleOf(hCtrl) & WS_EX_CLIENTEDGE));
            dwExpected &= ~WS_BORDER;
            dwCtrl &= ~WS_BORDER;
        }
        // The tab control clips its siblings of its own accord.
        if (expected.nID == IDC_MODE_TAB) dwCtrl &= ~WS_CLIPSIBLINGS;
        EXPECT_EQ(dwCtrl & ~(WS_CHILD | WS_VISIBLE), dwExpected);
    }
    ExpectPage(app, kScript);

    std::vector<std::string> vecTabs = app.TabItems(IDC_MODE_TAB);
    EXPECT_EQ(vecTabs, (std::vector<std::string>{ "Batch File", "Search / Replace" }));
    EXPECT_EQ(SendMessageA(app.Item(IDC_MODE_TAB), TCM_GETCURSEL, 0, 0), 0);

    for (int nID : kEditBoxes) EXPECT_EQ(TextOf(app.Item(nID)), "") << nID;
    for (int nID : kCheckBoxes) EXPECT_EQ(app.Check(nID), BST_UNCHECKED) << nID;
    EXPECT_EQ(app.Focus(), app.Item(IDC_BASE_FOLDER));
}

TEST(PandrelDialog, TabKeyVisitsTheVisibleTabStopsInTemplateOrder)
{
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    const std::vector<int> vecShared = { IDC_BASE_FOLDER, IDC_BROWSE_BASE, IDC_UNDO_FILE, IDC_BROWSE_UNDO,
                                         IDC_MODE_TAB, IDC_RENAME_FILES, IDC_RENAME_FOLDERS,
                                         IDC_SUPPRESS_OUTPUT, IDC_SUPPRESS_PROMPTS, IDC_RECURSE,
                                         IDC_SYSTEM_FOLDERS, IDC_DELETE_ON_MATCH, IDC_ARCHIVE_ONLY,
                                         IDCANCEL, IDOK };
    // Each page's own tab stops close the round that the shared ones begin.
    struct PageCase {
        int nTab;
        std::vector<int> vecOwn;
    };
    const PageCase cases[] = {
        { 0, { IDC_SCRIPT_FILE, IDC_BROWSE_SCRIPT } },
        { 1, { IDC_FIND_EXPRESSION, IDC_REPLACE_TEXT } },
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.nTab));
        ASSERT_TRUE(app.ClickTab(IDC_MODE_TAB, c.nTab));
        std::vector<int> vecRound = vecShared;
        vecRound.insert(vecRound.end(), c.vecOwn.begin(), c.vecOwn.end());
        // One full round from wherever the focus is, ending where it began.
        int nFocus = GetDlgCtrlID(app.Focus());
        auto it = std::find(vecRound.begin(), vecRound.end(), nFocus);
        ASSERT_NE(it, vecRound.end()) << "focus on " << nFocus;
        size_t nStart = it - vecRound.begin();
        for (size_t i = 1; i <= vecRound.size(); ++i) {
            int nFrom = vecRound[(nStart + i - 1) % vecRound.size()];
            int nTo = vecRound[(nStart + i) % vecRound.size()];
            // The Tab key itself, through the dialog manager of the program.
            app.Key(app.Focus(), VK_TAB);
            EXPECT_TRUE(WaitFor([&] { return app.Focus() == app.Item(nTo); }, 2000))
                << "after " << nFrom << " expected " << nTo;
        }
    }
}

TEST(PandrelDialog, TabsSwitchThePagesAndKeepTheirText)
{
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    app.Type(IDC_SCRIPT_FILE, "C:\\rules.txt");
    ASSERT_TRUE(app.ClickTab(IDC_MODE_TAB, 1));
    ExpectPage(app, kSearch);
    app.Type(IDC_FIND_EXPRESSION, "IMG_[0-9]+");
    app.Type(IDC_REPLACE_TEXT, "photo.jpg");
    ASSERT_TRUE(app.ClickTab(IDC_MODE_TAB, 0));
    ExpectPage(app, kScript);
    EXPECT_EQ(TextOf(app.Item(IDC_SCRIPT_FILE)), "C:\\rules.txt");
    ASSERT_TRUE(app.ClickTab(IDC_MODE_TAB, 1));
    EXPECT_EQ(TextOf(app.Item(IDC_FIND_EXPRESSION)), "IMG_[0-9]+");
    EXPECT_EQ(TextOf(app.Item(IDC_REPLACE_TEXT)), "photo.jpg");
}

TEST(PandrelDialog, PageSwitchShowsAndHidesInItsOrder)
{
    // A hook DLL in Pandrel logs each ShowWindow of a control (spy.cpp).
    std::string strSpy = WinPath(Env("SPY_DLL"));
    std::string strLog = strSpy.substr(0, strSpy.rfind('\\') + 1) + "spy.log";
    HMODULE hSpy = LoadLibraryA(strSpy.c_str());
    ASSERT_NE(hSpy, (HMODULE)NULL) << strSpy;
    HOOKPROC pfnSpy = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(hSpy, "SpyCallWndProc")));
    ASSERT_NE(pfnSpy, (HOOKPROC)NULL);

    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    DeleteFileA(strLog.c_str());
    HHOOK hHook = SetWindowsHookExA(WH_CALLWNDPROC, pfnSpy, hSpy, app.ThreadId());
    ASSERT_NE(hHook, (HHOOK)NULL);
    EXPECT_TRUE(app.ClickTab(IDC_MODE_TAB, 1));
    EXPECT_TRUE(app.ClickTab(IDC_MODE_TAB, 0));
    UnhookWindowsHookEx(hHook);
    FreeLibrary(hSpy);

    // To the search/replace page its controls come up first; back to the script-file
    // page the search/replace controls go first.
    std::ostringstream expected;
    for (int nID : { IDC_FIND_LABEL, IDC_REPLACE_LABEL, IDC_FIND_EXPRESSION, IDC_REPLACE_TEXT }) expected << "show " << nID << "\n";
    for (int nID : { IDC_SCRIPT_FILE, IDC_SCRIPT_LABEL, IDC_BROWSE_SCRIPT, IDC_FORMAT_LABEL }) expected << "hide " << nID << "\n";
    for (int nID : { IDC_FIND_LABEL, IDC_REPLACE_LABEL, IDC_FIND_EXPRESSION, IDC_REPLACE_TEXT }) expected << "hide " << nID << "\n";
    for (int nID : { IDC_SCRIPT_FILE, IDC_SCRIPT_LABEL, IDC_BROWSE_SCRIPT, IDC_FORMAT_LABEL }) expected << "show " << nID << "\n";
    EXPECT_EQ(ReadFile(strLog), expected.str());
    DeleteFileA(strLog.c_str());
}

namespace {

// The about box is open: check it and end it with its OK button.
void ExpectAboutBoxAndClose(const Pandrel& app, HWND hAbout)
{
    ASSERT_NE(hAbout, (HWND)NULL);
    EXPECT_EQ(TextOf(hAbout), "?? Pandrel");
    EXPECT_EQ(TextOf(GetDlgItem(hAbout, IDOK)), "??");
    std::vector<HWND> vecChildren = Children(hAbout);
    ASSERT_EQ(vecChildren.size(), 4u);
    EXPECT_NE(SendMessageA(vecChildren[0], STM_GETICON, 0, 0), 0) << "the about box shows the icon";
    EXPECT_EQ(TextOf(vecChildren[1]), "Kestrav Version 1.0");
    PostMessageA(GetDlgItem(hAbout, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return app.Popups().empty(); }));
    EXPECT_TRUE(app.Running());
}

}  // namespace

TEST(PandrelDialog, SystemMenuEndsWithTheAboutItem)
{
    // Menus cannot be read from another process under Wine, so the system menu is
    // worked with the keyboard: Up from its first item wraps to the last one, which
    // must open the about box. (Wine's own "About Wine" item stands before ours.)
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    PostMessageA(app.Dialog(), WM_SYSCOMMAND, SC_KEYMENU, ' ');
    HWND hMenu = app.WaitPopup();
    ASSERT_NE(hMenu, (HWND)NULL);
    ASSERT_EQ(ClassOf(hMenu), "#32768") << "the system menu";
    app.Key(app.Dialog(), VK_UP);
    app.Key(app.Dialog(), VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(hMenu); }));
    HWND hAbout = NULL;
    WaitFor([&] {
        for (HWND h : app.Popups()) {
            if (ClassOf(h) == "#32770") hAbout = h;
        }
        return hAbout != NULL;
    });
    ExpectAboutBoxAndClose(app, hAbout);
}

TEST(PandrelDialog, SystemCommands16To31OpenTheAboutBox)
{
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    for (UINT nCommand : { 16u, 17u, 31u }) {
        SCOPED_TRACE(nCommand);
        PostMessageA(app.Dialog(), WM_SYSCOMMAND, nCommand, 0);
        ExpectAboutBoxAndClose(app, app.WaitPopup());
    }
    PostMessageA(app.Dialog(), WM_SYSCOMMAND, 32, 0);
    EXPECT_TRUE(app.NoPopupFor(500));
    EXPECT_TRUE(app.Running());
}

TEST(PandrelDialog, EscapeCloseAndTheCloseBoxEndTheProgram)
{
    enum How { kEscape, kCloseButton, kCloseBox };
    for (How how : { kEscape, kCloseButton, kCloseBox }) {
        Pandrel app;
        ASSERT_TRUE(StartPandrel(app));
        app.Type(IDC_BASE_FOLDER, "C:\\Photos");
        if (how == kEscape) app.Key(app.Item(IDC_BASE_FOLDER), VK_ESCAPE);
        if (how == kCloseButton) app.Click(IDCANCEL);
        if (how == kCloseBox) PostMessageA(app.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD dwExit = 1234;
        EXPECT_TRUE(app.WaitExit(5000, &dwExit)) << how;
        EXPECT_EQ(dwExit, 0u) << how;
    }
}

// ---- The launch ---------------------------------------------------------------------------

namespace {

struct Fields {
    Page page;
    const char* pszScript;
    const char* pszFind;
    const char* pszReplace;
    const char* pszBase;
    const char* pszUndo;
};

void FillIn(const Pandrel& app, const Fields& f)
{
    EXPECT_TRUE(app.ClickTab(IDC_MODE_TAB, f.page == kSearch ? 1 : 0));
    app.Retype(IDC_SCRIPT_FILE, f.pszScript);
    app.Retype(IDC_FIND_EXPRESSION, f.pszFind);
    app.Retype(IDC_REPLACE_TEXT, f.pszReplace);
    app.Retype(IDC_BASE_FOLDER, f.pszBase);
    app.Retype(IDC_UNDO_FILE, f.pszUndo);
}

void ExpectFields(const Pandrel& app, const Fields& f)
{
    EXPECT_EQ(TextOf(app.Item(IDC_SCRIPT_FILE)), f.pszScript);
    EXPECT_EQ(TextOf(app.Item(IDC_FIND_EXPRESSION)), f.pszFind);
    EXPECT_EQ(TextOf(app.Item(IDC_REPLACE_TEXT)), f.pszReplace);
    EXPECT_EQ(TextOf(app.Item(IDC_BASE_FOLDER)), f.pszBase);
    EXPECT_EQ(TextOf(app.Item(IDC_UNDO_FILE)), f.pszUndo);
    EXPECT_EQ(SendMessageA(app.Item(IDC_MODE_TAB), TCM_GETCURSEL, 0, 0), f.page == kSearch ? 1 : 0);
}

// The one message box of a launch: its caption and text; it is answered with OK.
std::string TakeMessageBox(const Pandrel& app)
{
    HWND hBox = app.WaitPopup();
    if (hBox == NULL) return "(no message box)";
    EXPECT_EQ(app.Popups().size(), 1u);
    EXPECT_EQ(TextOf(hBox), "Pandrel");
    EXPECT_NE(GetDlgItem(hBox, IDOK), (HWND)NULL);
    EXPECT_EQ(GetDlgItem(hBox, IDCANCEL), (HWND)NULL);
    std::string strText = MessageBoxText(hBox);
    PostMessageA(GetDlgItem(hBox, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return app.Popups().empty(); }));
    app.Sync();
    return strText;
}

}  // namespace

TEST(PandrelLaunch, EmptyFieldsAreReportedOneAtATimeAndNothingStarts)
{
    struct Case {
        Fields fields;
        const char* pszMessage;
    };
    const Case cases[] = {
        { { kScript, "", "", "", "", "" }, "Error: No Script File found." },
        // The other page's boxes do not count.
        { { kScript, "", "find", "replace", "C:\\Photos", "C:\\undo.bat" }, "Error: No Script File found." },
        { { kScript, "C:\\rules.txt", "", "", "", "C:\\undo.bat" }, "Error: No Base Folder selected." },
        { { kScript, "C:\\rules.txt", "", "", "C:\\Photos", "" }, "Error: No Undo Batch File defined." },
        { { kSearch, "", "", "", "", "" }, "Error: No Find Expression defined." },
        { { kSearch, "C:\\rules.txt", "", "x", "C:\\Photos", "C:\\undo.bat" }, "Error: No Find Expression defined." },
        { { kSearch, "C:\\rules.txt", "a", "", "C:\\Photos", "C:\\undo.bat" }, "Error: No Replace Text defined." },
        // Blanks are text.
        { { kSearch, "", " ", "  ", "", "C:\\undo.bat" }, "Error: No Base Folder selected." },
        { { kSearch, "", "a", "b", " ", "" }, "Error: No Undo Batch File defined." },
    };
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszMessage);
        FillIn(app, c.fields);
        app.Click(IDOK);
        EXPECT_EQ(TakeMessageBox(app), c.pszMessage);
        EXPECT_FALSE(WaitFor([] { return FileExists(RecordPath()); }, 300)) << "kestrav was started";
        EXPECT_TRUE(IsWindowVisible(app.Dialog()));
        ExpectFields(app, c.fields);
    }

    // Enter in the empty script box gives the script message alone.
    FillIn(app, { kScript, "", "", "", "", "" });
    app.Key(app.Item(IDC_SCRIPT_FILE), VK_RETURN);
    EXPECT_EQ(TakeMessageBox(app), "Error: No Script File found.");
    EXPECT_TRUE(app.NoPopupFor(300));
}

namespace {

// Launches and returns the recorded command line and arguments (argv[0] dropped).
bool LaunchAndRecord(const Pandrel& app, std::string* pCommandLine, std::vector<std::string>* pArgs, bool bEnter = false)
{
    DeleteFileA(RecordPath().c_str());
    if (bEnter) {
        app.Key(app.Item(IDC_BASE_FOLDER), VK_RETURN);
    } else {
        app.Click(IDOK);
    }
    // The record can be seen a moment before it can be read: the recorder's
    // rename holds the file open until it returns.
    std::vector<std::string> vecParts;
    auto Recorded = [&vecParts] {
        std::string strRecord = ReadFile(RecordPath());
        vecParts.clear();
        size_t nStart = 0;
        for (size_t n = strRecord.find('\0'); n != std::string::npos; n = strRecord.find('\0', nStart)) {
            vecParts.push_back(strRecord.substr(nStart, n - nStart));
            nStart = n + 1;
        }
        return vecParts.size() >= 2;
    };
    if (!WaitFor(Recorded, 15000)) return false;
    DeleteFileA(RecordPath().c_str());
    *pCommandLine = vecParts[0];
    pArgs->assign(vecParts.begin() + 2, vecParts.end());
    return true;
}

}  // namespace

TEST(PandrelLaunch, CommandLineReachesKestravByteForByte)
{
    const int kAll = 0xFF;
    struct Case {
        Fields fields;
        int nChecks;  // bit i ticks kCheckBoxes[i]
        const char* pszParams;
        std::vector<std::string> vecArgs;
    };
    const Case cases[] = {
        { { kScript, "C:\\rules.txt", "", "", "C:\\Photos", "C:\\undo.bat" }, 0,
          "\"C:\\rules.txt\" /B:\"C:\\Photos\" /U:\"C:\\undo.bat\" /P",
          { "C:\\rules.txt", "/B:C:\\Photos", "/U:C:\\undo.bat", "/P" } },
        { { kSearch, "", "a\"b", "x", "C:\\Photos", "C:\\undo.bat" }, 0x01 | 0x10,
          " /E:\"a\\\"b\" /T:\"x\" /B:\"C:\\Photos\" /U:\"C:\\undo.bat\" /P /F /R",
          { "/E:a\"b", "/T:x", "/B:C:\\Photos", "/U:C:\\undo.bat", "/P", "/F", "/R" } },
        // All eight: /A before /X although its box stands below.
        { { kScript, "r.txt", "", "", "C:\\", "u.bat" }, kAll,
          "\"r.txt\" /B:\"C:\\\\\" /U:\"u.bat\" /P /F /D /Q /Y /R /S /A /X",
          { "r.txt", "/B:C:\\", "/U:u.bat", "/P", "/F", "/D", "/Q", "/Y", "/R", "/S", "/A", "/X" } },
        { { kScript, "C:\\rules.txt", "", "", "C:\\Photos\\", "C:\\undo.bat" }, 0x01,
          "\"C:\\rules.txt\" /B:\"C:\\Photos\\\\\" /U:\"C:\\undo.bat\" /P /F",
          { "C:\\rules.txt", "/B:C:\\Photos\\", "/U:C:\\undo.bat", "/P", "/F" } },
        // Quotes after backslashes, backslashes at the end and in the middle.
        { { kSearch, "", "a\\\"b", "x\\\\", "\\\\server\\share", "C:\\a\\\\b.bat" }, 0x02 | 0x40,
          " /E:\"a\\\\\\\"b\" /T:\"x\\\\\\\\\" /B:\"\\\\server\\share\" /U:\"C:\\a\\\\b.bat\" /P /D /X",
          { "/E:a\\\"b", "/T:x\\\\", "/B:\\\\server\\share", "/U:C:\\a\\\\b.bat", "/P", "/D", "/X" } },
        // Blanks, alone and inside values; quotes at the ends.
        { { kSearch, "", " ", "\"quoted name\"", "C:\\Photo Album", "C:\\my undo.bat" }, 0x04 | 0x08 | 0x20 | 0x80,
          " /E:\" \" /T:\"\\\"quoted name\\\"\" /B:\"C:\\Photo Album\" /U:\"C:\\my undo.bat\" /P /Q /Y /S /A",
          { "/E: ", "/T:\"quoted name\"", "/B:C:\\Photo Album", "/U:C:\\my undo.bat", "/P", "/Q", "/Y", "/S", "/A" } },
        // The hidden page's text is left out.
        { { kScript, "C:\\My Rules\\r s.txt", "left out", "also", "D:\\", "C:\\u.bat" }, 0,
          "\"C:\\My Rules\\r s.txt\" /B:\"D:\\\\\" /U:\"C:\\u.bat\" /P",
          { "C:\\My Rules\\r s.txt", "/B:D:\\", "/U:C:\\u.bat", "/P" } },
    };
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    const std::string strProgram = "\"" + g_strBed + "kestrav.exe\"";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszParams);
        FillIn(app, c.fields);
        for (int i = 0; i < 8; ++i) app.SetCheck(kCheckBoxes[i], (c.nChecks >> i) & 1);
        std::string strCommandLine;
        std::vector<std::string> vecArgs;
        ASSERT_TRUE(LaunchAndRecord(app, &strCommandLine, &vecArgs));
        EXPECT_EQ(strCommandLine, strProgram + " " + c.pszParams);
        EXPECT_EQ(vecArgs, c.vecArgs);
        // The dialog stays as it was.
        EXPECT_TRUE(app.NoPopupFor(100));
        ExpectFields(app, c.fields);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(app.Check(kCheckBoxes[i]), (c.nChecks >> i) & 1);
    }
}

TEST(PandrelLaunch, EnterLaunchesAndTheDialogStaysOpen)
{
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    Fields fields = { kScript, "C:\\rules.txt", "", "", "C:\\Photos", "C:\\undo.bat" };
    FillIn(app, fields);
    for (int nRun = 0; nRun < 2; ++nRun) {
        std::string strCommandLine;
        std::vector<std::string> vecArgs;
        ASSERT_TRUE(LaunchAndRecord(app, &strCommandLine, &vecArgs, true));
        EXPECT_EQ(vecArgs, (std::vector<std::string>{ "C:\\rules.txt", "/B:C:\\Photos", "/U:C:\\undo.bat", "/P" }));
        EXPECT_TRUE(app.Running());
        EXPECT_TRUE(IsWindowVisible(app.Dialog()));
        ExpectFields(app, fields);
    }
}

// ---- The file choosers ------------------------------------------------------------------------

namespace {

// The open dialog of a Browse button: waits for it, types a path into its
// file-name box (the edit box edt1, or the combo box cmb13 of the newer layout) and
// presses Open, or presses Cancel when strPath is empty.
bool AnswerFileDialog(const Pandrel& app, const std::string& strPath, const std::vector<std::string>& vecFilters)
{
    HWND hDlg = app.WaitPopup();
    if (hDlg == NULL) return false;
    EXPECT_EQ(ClassOf(hDlg), "#32770");
    // The file-type list (cmb1) holds the chooser's filters; the read-only box (chx1)
    // shows, as the flags do not hide it.
    HWND hTypes = GetDlgItem(hDlg, 1136);
    std::vector<std::string> vecShown;
    for (int i = 0; i < SendMessageA(hTypes, CB_GETCOUNT, 0, 0); ++i) {
        WCHAR wsz[256] = L"";
        SendMessageW(hTypes, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wsz));
        vecShown.emplace_back(wsz, wsz + lstrlenW(wsz));
    }
    EXPECT_EQ(vecShown, vecFilters);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, 1040)));
    if (strPath.empty()) {
        PostMessageA(GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0);
    } else {
        HWND hName = GetDlgItem(hDlg, 1152);
        if (hName == NULL) hName = GetDlgItem(hDlg, 1148);
        SendMessageA(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strPath.c_str()));
        PostMessageA(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
    }
    bool bClosed = WaitFor([&] { return app.Popups().empty(); });
    app.Sync();
    return bClosed;
}

}  // namespace

TEST(PandrelFileDialogs, ChosenPathReplacesTheBoxCancelKeepsIt)
{
    Pandrel app;
    ASSERT_TRUE(StartPandrel(app));
    struct Case {
        int nButton;
        int nBox;
        std::string strTyped;  // "" cancels
        std::string strExpected;
    };
    const Case cases[] = {
        { IDC_BROWSE_SCRIPT, IDC_SCRIPT_FILE, "", "old text" },
        // A new name is accepted; the script chooser adds no extension.
        { IDC_BROWSE_SCRIPT, IDC_SCRIPT_FILE, g_strBed + "new rules", g_strBed + "new rules" },
        { IDC_BROWSE_SCRIPT, IDC_SCRIPT_FILE, g_strBed + "kestrav.exe", g_strBed + "kestrav.exe" },
        { IDC_BROWSE_UNDO, IDC_UNDO_FILE, "", "old text" },
        // The undo chooser adds .bat to a name without extension. (Wine's open
        // dialog takes it off again when no such file exists, so there is one.)
        { IDC_BROWSE_UNDO, IDC_UNDO_FILE, g_strBed + "undo", g_strBed + "undo.bat" },
        { IDC_BROWSE_UNDO, IDC_UNDO_FILE, g_strBed + "new undo.bat", g_strBed + "new undo.bat" },
    };
    WriteFile(g_strBed + "undo.bat", "@echo off\r\n");
    const std::vector<std::string> vecScriptFilters = { "Script File (*.txt)", "All Files (*.*)" };
    const std::vector<std::string> vecUndoFilters = { "Bat File (*.bat)", "All Files (*.*)" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strTyped);
        app.Retype(c.nBox, "old text");
        app.Click(c.nButton);
        ASSERT_TRUE(AnswerFileDialog(app, c.strTyped, c.nButton == IDC_BROWSE_UNDO ? vecUndoFilters : vecScriptFilters));
        EXPECT_EQ(TextOf(app.Item(c.nBox)), c.strExpected);
    }
}

// ---- The real kestrav ---------------------------------------------------------------------------

namespace {

// The kestrav processes that Pandrel started.
std::vector<DWORD> ChildProcesses(DWORD dwParent)
{
    std::vector<DWORD> vecChildren;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL b = Process32First(hSnap, &entry); b; b = Process32Next(hSnap, &entry)) {
        if (entry.th32ParentProcessID == dwParent && _stricmp(entry.szExeFile, "kestrav.exe") == 0) {
            vecChildren.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(hSnap);
    return vecChildren;
}

}  // namespace

TEST(PandrelRealKestrav, RenamesASampleTree)
{
    std::string strKestrav = WinPath(Env("KESTRAV_EXE"));
    if (strKestrav.empty() || !FileExists(strKestrav)) {
        GTEST_SKIP() << "kestrav.exe is not built (" << strKestrav << "); the launch of the real program is skipped";
    }
    // Pandrel and kestrav side by side, as in dist/, and a sample tree.
    std::string strBed = WinPath(Env("PANDREL_TESTBED")) + "\\real bed\\";
    MakeFolders(strBed + "tree\\sub");
    ASSERT_TRUE(CopyFileA(WinPath(Env("PANDREL_EXE")).c_str(), (strBed + "Pandrel.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(strKestrav.c_str(), (strBed + "kestrav.exe").c_str(), FALSE));
    for (const char* pszName : { "tree\\final.txt", "tree\\sub\\final.txt", "undo.bat" }) DeleteFileA((strBed + pszName).c_str());
    WriteFile(strBed + "tree\\draft1.txt", "one");
    WriteFile(strBed + "tree\\sub\\old draft.txt", "two");
    WriteFile(strBed + "tree\\keep.txt", "three");
    WriteFile(strBed + "rules.txt", "draft\tfinal.txt\r\n");

    Pandrel app;
    ASSERT_TRUE(app.Start(strBed + "Pandrel.exe"));
    app.Type(IDC_SCRIPT_FILE, strBed + "rules.txt");
    app.Type(IDC_BASE_FOLDER, strBed + "tree");
    app.Type(IDC_UNDO_FILE, strBed + "undo.bat");
    app.SetCheck(IDC_RENAME_FILES, true);
    app.SetCheck(IDC_RECURSE, true);
    app.SetCheck(IDC_SUPPRESS_PROMPTS, true);
    app.Click(IDOK);

    // kestrav renames and writes the undo batch file at the end of its run.
    bool bDone = WaitFor([&] {
        return FileExists(strBed + "tree\\final.txt") && FileExists(strBed + "tree\\sub\\final.txt") &&
               FileExists(strBed + "undo.bat") && ReadFile(strBed + "undo.bat").find("pause") != std::string::npos;
    }, 30000);
    // It then waits for a key (/P) in a console of its own; end it.
    for (DWORD dwChild : ChildProcesses(app.ProcessId())) {
        HANDLE hChild = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwChild);
        if (hChild != NULL) {
            TerminateProcess(hChild, 0);
            WaitForSingleObject(hChild, 5000);
            CloseHandle(hChild);
        }
    }
    ASSERT_TRUE(bDone) << "kestrav did not rename the sample tree";
    EXPECT_FALSE(FileExists(strBed + "tree\\draft1.txt"));
    EXPECT_FALSE(FileExists(strBed + "tree\\sub\\old draft.txt"));
    EXPECT_EQ(ReadFile(strBed + "tree\\final.txt"), "one");
    EXPECT_EQ(ReadFile(strBed + "tree\\sub\\final.txt"), "two");
    EXPECT_EQ(ReadFile(strBed + "tree\\keep.txt"), "three");
    EXPECT_TRUE(app.Running());
}
