// picker_test: the folder picker of Pandrel.exe, worked from the "Browse" button of
// the base folder as a user would, over folders made under C:\PickerTest.
//
//   picker_test.exe PANDREL_EXE GROUP
//
// Groups: layout (the picker as it opens, Escape, Tab, Cancel), follow (moving as
// the text names a folder, completion), enter (Enter in the path box), open (the
// "Open" button and the folder returned to the base folder box), list (the filter
// entries and double-clicks in the list), drives (failed creations on removable,
// network and CD-ROM drives; run by picker_drives.sh in a prefix that has them).
// Exit code 0 when every check passed.
// With PICKER_SHOT_PAUSE set (milliseconds) the follow group prints "SHOT name"
// and waits at two moments, so that a screenshot can be taken.
#include "picker_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace {

const char kAskCreate[] = "\nThis folder does not exist.\n\nDo you want to create it?";

std::string g_strRoot;      // C:\PickerTest\GROUP, made afresh by each group
std::string g_strCurrent;   // C:\PickerTest\GROUP-current: Pandrel's current folder

void Shot(const char* pszName)
{
    const char* pszPause = std::getenv("PICKER_SHOT_PAUSE");
    if (!pszPause) return;
    std::printf("SHOT %s\n", pszName);
    std::fflush(stdout);
    Sleep((DWORD)std::atoi(pszPause));
}

// Waits a little for a message box of the program; nullptr when none shows.
HWND WaitBox(CPickerDriver& d, const std::string& strCaption = "Pandrel", DWORD nMs = 3000)
{
    HWND hBox = nullptr;
    WaitFor([&] { return (hBox = d.FindBox(strCaption)) != nullptr; }, nMs);
    return hBox;
}

// Expects one message box captioned "Pandrel" with strText and answers it with nId.
void ExpectBox(CPickerDriver& d, const std::string& strText, int nId, int nLine)
{
    HWND hBox = WaitBox(d);
    CheckTrue(hBox != nullptr, ("a message box " + Shown(strText)).c_str(), nLine);
    if (!hBox) return;
    CheckText(d.BoxText(hBox), strText, "the message text", nLine);
    d.Answer(hBox, nId);
}

// Expects no message box at all.
void ExpectNoBox(CPickerDriver& d, int nLine)
{
    d.Sync();
    HWND hBox = d.FindBox("");
    CheckTrue(hBox == nullptr, ("no message box, got " + Shown(hBox ? d.BoxText(hBox) : "")).c_str(), nLine);
    if (hBox) d.Answer(hBox, IDOK);
}

// ---- layout

void TestLayout(CPickerDriver& d)
{
    // An empty base folder box opens the picker at the root of C:.
    if (!d.OpenPicker("")) return;
    HWND hPicker = d.Picker(), hPath = d.Path(), hOpen = d.Item(CPickerDriver::ID_OPEN);
    HWND hStc3 = d.Item(CPickerDriver::ID_STC3), hEdt1 = d.Item(CPickerDriver::ID_EDT1);
    HWND hOK = d.Item(IDOK), hCancel = d.Item(IDCANCEL);
    CHECK_TEXT(CPickerDriver::CaptionOf(hPicker), "Select Folder");
    CHECK_TEXT(d.PathText(), "C:\\");
    CHECK_TEXT(d.FolderInView(), "C:\\");
    CHECK_TEXT(CPickerDriver::TextOf(hStc3), "Folder:");
    CHECK_TEXT(CPickerDriver::TextOf(hOpen), "Open");
    CHECK(d.Focus() == hPath);

    // The box and "Open" lie where edt1 and OK lie, which stay but are hidden.
    RECT rcPath, rcEdt1, rcOpen, rcOK;
    GetWindowRect(hPath, &rcPath);
    GetWindowRect(hEdt1, &rcEdt1);
    GetWindowRect(hOpen, &rcOpen);
    GetWindowRect(hOK, &rcOK);
    CHECK(EqualRect(&rcPath, &rcEdt1));
    CHECK(EqualRect(&rcOpen, &rcOK));
    CHECK(IsWindowVisible(hPath) && IsWindowVisible(hOpen));
    CHECK(!IsWindowVisible(hEdt1) && !IsWindowVisible(hOK));

    // Tab order: the label, the box, "Open", Cancel.
    CHECK(GetWindow(hStc3, GW_HWNDNEXT) == hPath);
    CHECK(GetWindow(hPath, GW_HWNDNEXT) == hOpen);
    CHECK(GetWindow(hOpen, GW_HWNDNEXT) == hCancel);

    // Styles and fonts.
    LONG nStyle = GetWindowLongA(hPath, GWL_STYLE);
    CHECK_NUM(nStyle, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
    CHECK(GetWindowLongA(hPath, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    CHECK(SendMessageA(hPath, WM_GETFONT, 0, 0) == SendMessageA(hEdt1, WM_GETFONT, 0, 0));
    nStyle = GetWindowLongA(hOpen, GWL_STYLE);
    CHECK_NUM(nStyle & 0xFFFF0000, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    CHECK_NUM(nStyle & 0x0F, BS_DEFPUSHBUTTON);
    CHECK(SendMessageA(hOpen, WM_GETFONT, 0, 0) == SendMessageA(hOK, WM_GETFONT, 0, 0));
    CHECK_NUM(GetWindowLongA(hOK, GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    CHECK_NUM(SendMessageA(hPicker, DM_GETDEFID, 0, 0), MAKELONG(CPickerDriver::ID_OPEN, DC_HASDEFID));
    CHECK(SendMessageA(hPath, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);

    // The two filter entries.
    HWND hCombo = d.Item(CPickerDriver::ID_CMB1);
    CHECK_NUM(SendMessageA(hCombo, CB_GETCOUNT, 0, 0), 2);
    CHECK_TEXT(d.EntryText(CPickerDriver::ID_CMB1, 0), "Show Folders Only");
    CHECK_TEXT(d.EntryText(CPickerDriver::ID_CMB1, 1), "All Files (*.*)");
    CHECK_NUM(SendMessageA(hCombo, CB_GETCURSEL, 0, 0), 0);

    // Escape in the box is the box's: the picker stays.
    d.Key(VK_ESCAPE);
    CHECK(d.PickerOpen());
    CHECK_TEXT(d.PathText(), "C:\\");

    // Tab puts the focus on "Open" and inserts nothing.
    d.Key(VK_TAB);
    CHECK(d.Focus() == hOpen);
    CHECK_TEXT(d.PathText(), "C:\\");

    // Cancel leaves the base folder box as it was (empty).
    d.Click(IDCANCEL);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), "");

    // Enter on "Open" (the default button) presses it: the folder in view returns.
    if (!d.OpenPicker(g_strRoot)) return;
    d.Key(VK_TAB);
    d.Key(VK_RETURN);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), g_strRoot);

    // A base folder opens the picker there; Cancel keeps the box's text.
    if (!d.OpenPicker(g_strRoot)) return;
    CHECK_TEXT(d.PathText(), g_strRoot + "\\");
    CHECK_TEXT(d.FolderInView(), g_strRoot);
    d.Click(IDCANCEL);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), g_strRoot);
}

// ---- follow rule and completion

void TestFollow(CPickerDriver& d)
{
    const std::string B = g_strRoot + "\\";
    MakeFolder(B + "WINDOWS");
    MakeFile(B + "win.txt");   // files never count
    MakeFolder(B + "Program Files");
    MakeFolder(B + "MY DOCS");
    MakeFolder(B + "Two1");
    MakeFolder(B + "Two2");
    MakeFolder(B + "data\\inner");
    MakeFolder(B + "a b");
    const std::string strDeep =
        B + "a first level of folders\\and a second level of folders\\and a third level\\deep";
    MakeFolder(strDeep);
    if (!d.OpenPicker(g_strRoot)) return;
    Shot("opened");

    // Typed after B with the caret at the end: the text, and the selected part.
    struct Case { const char* pszTyped; const char* pszText; const char* pszSelected; };
    const Case aCases[] = {
        {"Win", "Windows", "dows"},          // capitalised «WINDOWS», typed part kept
        {"WIN", "WINDOWS", "DOWS"},          // an upper-case last character
        {"w", "windows", "indows"},          // a lower-case one
        {"W", "Windows", "indows"},
        {"Windows", "Windows", ""},          // typed to its end: nothing appended
        {"prog", "program Files", "ram Files"},   // a blank: no capitalisation
        {"M", "MY DOCS", "Y DOCS"},          // a blank keeps the capitals
        {"Tw", "Tw", ""},                    // two candidates
        {"Two", "Two", ""},
        {"x", "x", ""},                      // none
        {"dat", "data", "a"},
    };
    for (const Case& c : aCases) {
        d.SetPath(B);
        d.Type(c.pszTyped);
        std::string strWant = B + c.pszText;
        CheckText(d.PathText(), strWant, (std::string("typed ") + c.pszTyped).c_str(), __LINE__);
        DWORD dwSel = d.PathSel();
        CHECK_NUM(HIWORD(dwSel), strWant.size());
        CheckText(d.PathText().substr(LOWORD(dwSel)), c.pszSelected,
                  (std::string("selection after ") + c.pszTyped).c_str(), __LINE__);
        CHECK(d.Focus() == d.Path());
        CHECK_TEXT(d.FolderInView(), g_strRoot);
    }
    d.SetPath(B);
    d.Type("Wi");
    Shot("completed");

    // A path far longer than the box, typed into the empty box one character at a
    // time: after every character the typed text stands unchanged, anything after
    // it is the selected completion, and the last name completes as in a short path.
    const std::string strLong = strDeep + "\\";
    d.SetPath("");
    for (size_t i = 1; i <= strLong.size(); ++i) {
        d.Type(strLong.substr(i - 1, 1));
        std::string strTyped = strLong.substr(0, i), strText = d.PathText();
        DWORD dwSel = d.PathSel();
        bool bKept = strText.compare(0, i, strTyped) == 0 && LOWORD(dwSel) == (int)i &&
                     HIWORD(dwSel) == (int)strText.size();
        CheckTrue(bKept, ("typed " + Shown(strTyped) + ", the box " + Shown(strText)).c_str(), __LINE__);
        if (!bKept) break;
        if (i == strLong.size() - 3) {   // «...\de»
            CHECK_TEXT(strText, strDeep);
            CHECK_TEXT(strText.substr(LOWORD(dwSel)), "ep");
        }
    }
    CHECK_TEXT(d.PathText(), strLong);
    CHECK_TEXT(d.FolderInView(), strDeep);
    CHECK(d.Focus() == d.Path());
    // The box has scrolled: its first character lies left of its edge.
    CHECK((short)LOWORD(SendMessageA(d.Path(), EM_POSFROMCHAR, 0, 0)) < 0);

    // Backspace never completes; neither does a character typed before the end.
    d.SetPath(B + "Windows");
    d.Key(VK_BACK);
    CHECK_TEXT(d.PathText(), B + "Window");
    CHECK_NUM(d.PathSel(), MAKELONG(B.size() + 6, B.size() + 6));
    d.SetPath(B + "Wn", (int)B.size() + 1, (int)B.size() + 1);
    d.Type("i");
    CHECK_TEXT(d.PathText(), B + "Win");
    CHECK_NUM(d.PathSel(), MAKELONG(B.size() + 2, B.size() + 2));

    // A folder matched through its short name whose long name is shorter than
    // the typed part: nothing is appended.
    char szShort[MAX_PATH] = "";
    GetShortPathNameA((B + "a b").c_str(), szShort, MAX_PATH);
    std::string strShort = std::strrchr(szShort, '\\') ? std::strrchr(szShort, '\\') + 1 : "";
    if (strShort.size() > 3) {
        d.SetPath(B);
        d.Type(strShort.substr(0, 4));
        CHECK_TEXT(d.PathText(), B + strShort.substr(0, 4));
        CHECK(d.PickerOpen());
    } else {
        std::printf("note: no short name longer than «a b» (%s); case skipped\n", szShort);
    }

    // The backslash after an existing folder moves the picker into it; the box
    // shows the picker's form of the folder.
    d.SetPath(B);
    d.Type("dat");   // completes to «data» with «a» selected
    d.Type("a\\");
    CHECK_TEXT(d.FolderInView(), B + "data");
    CHECK_TEXT(d.PathText(), B + "data\\");
    CHECK(d.Focus() == d.Path());
    // After a missing one nothing happens.
    d.Type("nosuch\\");
    CHECK_TEXT(d.FolderInView(), B + "data");
    CHECK_TEXT(d.PathText(), B + "data\\nosuch\\");
    // The backslash of a drive root moves to the root at once; of a missing drive not.
    d.SetPath("Q:");
    d.Type("\\");
    CHECK_TEXT(d.FolderInView(), B + "data");
    CHECK_TEXT(d.PathText(), "Q:\\");
    d.SetPath("C:");
    d.Type("\\");
    CHECK_TEXT(d.FolderInView(), "C:\\");
    CHECK_TEXT(d.PathText(), "C:\\");
    // A single backslash moves to the root of the current drive; the box shows
    // the text as typed. A second one (two backslashes alone) does nothing.
    d.SetPath(B + "data");
    d.Type("\\");
    CHECK_TEXT(d.FolderInView(), B + "data");
    d.SetPath("");
    d.Type("\\");
    CHECK_TEXT(d.FolderInView(), "C:\\");
    CHECK_TEXT(d.PathText(), "\\");
    d.Type("\\");
    CHECK_TEXT(d.FolderInView(), "C:\\");
    CHECK_TEXT(d.PathText(), "\\\\");
    CHECK(d.PickerOpen());

    // Delete that leaves an existing folder with its backslash moves there.
    d.SetPath(B + "data\\innerX", (int)(B + "data\\").size(), (int)(B + "data\\").size());
    d.Key(VK_DELETE);
    CHECK_TEXT(d.PathText(), B + "data\\nnerX");
    CHECK_TEXT(d.FolderInView(), "C:\\");
    d.SetPath(B + "data\\x", (int)(B + "data\\").size(), (int)(B + "data\\").size());
    d.Key(VK_DELETE);
    CHECK_TEXT(d.FolderInView(), B + "data");
    CHECK_TEXT(d.PathText(), B + "data\\");
    CHECK(d.Focus() == d.Path());

    // Pasting (Ctrl+V reaches the box as a character) runs the follow rule.
    std::string strPaste = B + "data\\inner\\";
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE, strPaste.size() + 1);
        std::memcpy(GlobalLock(hMem), strPaste.c_str(), strPaste.size() + 1);
        GlobalUnlock(hMem);
        SetClipboardData(CF_TEXT, hMem);
        CloseClipboard();
        d.SetPath("");
        d.Type("\x16");
        CHECK_TEXT(d.FolderInView(), B + "data\\inner");
        CHECK_TEXT(d.PathText(), strPaste);
    } else {
        std::printf("note: no clipboard; paste case skipped\n");
    }
    ExpectNoBox(d, __LINE__);
    d.Click(IDCANCEL);
    CHECK(d.WaitPickerClosed());
}

// ---- Enter in the path box

void TestEnter(CPickerDriver& d)
{
    const std::string B = g_strRoot + "\\";
    MakeFolder(B + "exist");
    MakeFile(B + "a.txt");
    MakeFile(B + "blocker.txt");
    if (!d.OpenPicker(g_strRoot)) return;

    // A relative name is tested, and created, in Pandrel's current folder, here
    // not the folder in view: «exist» stands in the folder in view only, so it is
    // asked about; No makes nothing.
    CHECK(d.SetCurrentFolder(g_strCurrent));
    d.SetPath("exist");
    d.Key(VK_RETURN);
    ExpectBox(d, std::string("exist") + kAskCreate, IDNO, __LINE__);
    CHECK(!Exists(g_strCurrent + "\\exist"));
    CHECK_TEXT(d.FolderInView(), g_strRoot);
    CHECK_TEXT(d.PathText(), "exist");
    // Yes makes it in the current folder; the picker moves to the one in view.
    // The name is shown again as typed, with its backslash; a text that begins
    // with '.' gives way to the picker's form of the folder reached.
    d.Key(VK_RETURN);
    ExpectBox(d, std::string("exist") + kAskCreate, IDYES, __LINE__);
    ExpectNoBox(d, __LINE__);
    CHECK(IsFolder(g_strCurrent + "\\exist"));
    CHECK_TEXT(d.FolderInView(), B + "exist");
    CHECK_TEXT(d.PathText(), "exist\\");
    CHECK(d.SetCurrentFolder(g_strCurrent));
    d.SetPath("..");
    d.Key(VK_RETURN);
    ExpectNoBox(d, __LINE__);
    CHECK_TEXT(d.FolderInView(), g_strRoot);
    CHECK_TEXT(d.PathText(), B);

    // An existing folder: the picker moves there and stays open; the box shows
    // the picker's form of it («...\EXIST» typed) with the caret at the end.
    d.SetPath(B + "EXIST");
    d.Key(VK_RETURN);
    ExpectNoBox(d, __LINE__);
    CHECK(d.PickerOpen());
    CHECK_TEXT(d.FolderInView(), B + "exist");
    CHECK_TEXT(d.PathText(), B + "exist\\");
    CHECK_NUM(d.PathSel(), MAKELONG(B.size() + 6, B.size() + 6));
    CHECK(d.Focus() == d.Path());

    // An existing file: the picker refuses it, the box gains a backslash.
    d.SetPath(B + "a.txt");
    d.Key(VK_RETURN);
    ExpectNoBox(d, __LINE__);
    CHECK_TEXT(d.FolderInView(), B + "exist");
    CHECK_TEXT(d.PathText(), B + "a.txt\\");

    // A missing folder: No changes nothing; the trailing backslash is not part of
    // the name asked about.
    d.SetPath(B + "new1\\sub\\");
    d.Key(VK_RETURN);
    ExpectBox(d, B + "new1\\sub" + kAskCreate, IDNO, __LINE__);
    CHECK(!Exists(B + "new1"));
    CHECK_TEXT(d.PathText(), B + "new1\\sub\\");
    CHECK_TEXT(d.FolderInView(), B + "exist");
    CHECK(d.PickerOpen());
    CHECK(d.Focus() == d.Path());

    // Yes creates every missing level and moves there.
    d.SetPath(B + "new1\\sub");
    d.Key(VK_RETURN);
    ExpectBox(d, B + "new1\\sub" + kAskCreate, IDYES, __LINE__);
    ExpectNoBox(d, __LINE__);
    CHECK(IsFolder(B + "new1\\sub"));
    CHECK_TEXT(d.FolderInView(), B + "new1\\sub");
    CHECK_TEXT(d.PathText(), B + "new1\\sub\\");
    CHECK(d.PickerOpen());

    // A creation that fails (a file stands in the way) reports it in the box's words.
    d.SetPath(B + "blocker.txt\\x");
    d.Key(VK_RETURN);
    ExpectBox(d, B + "blocker.txt\\x" + kAskCreate, IDYES, __LINE__);
    ExpectBox(d, "You do not have permission or\notherwise cannot create this folder.", IDOK, __LINE__);
    CHECK_TEXT(d.PathText(), B + "blocker.txt\\x");
    CHECK_TEXT(d.FolderInView(), B + "new1\\sub");

    // A missing path on a missing drive: no question; the platform dialog reports
    // the path in its own words and the box gains a backslash.
    d.SetPath("Q:\\nothing");
    d.Key(VK_RETURN);
    CHECK(d.FindBox("Pandrel") == nullptr);
    HWND hBox = WaitBox(d, "", 3000);
    if (hBox) {
        std::printf("note: the platform dialog says %s\n", Shown(d.BoxText(hBox)).c_str());
        d.Answer(hBox, IDOK);
    }
    ExpectNoBox(d, __LINE__);
    CHECK_TEXT(d.PathText(), "Q:\\nothing\\");
    CHECK_TEXT(d.FolderInView(), B + "new1\\sub");

    // Forms followed without a test: the root, «\», «C:», an empty box, a server.
    d.SetPath("C:\\");
    d.Key(VK_RETURN);
    ExpectNoBox(d, __LINE__);
    CHECK_TEXT(d.FolderInView(), "C:\\");
    CHECK_TEXT(d.PathText(), "C:\\");
    d.SetPath(B + "exist\\");
    d.Key(VK_RETURN);
    CHECK_TEXT(d.FolderInView(), B + "exist");
    d.SetPath("\\");
    d.Key(VK_RETURN);
    ExpectNoBox(d, __LINE__);
    CHECK_TEXT(d.FolderInView(), "C:\\");
    d.SetPath("");
    d.Key(VK_RETURN);
    ExpectNoBox(d, __LINE__);
    CHECK_TEXT(d.FolderInView(), "C:\\");
    CHECK(d.PickerOpen());
    const char* apszUntested[] = {"Q:", "Q:\\", "\\\\", "\\\\nosuchserver", "\\\\nosuchserver\\"};
    for (const char* psz : apszUntested) {
        d.SetPath(psz);
        d.Key(VK_RETURN);
        CheckTrue(d.FindBox("Pandrel") == nullptr, (std::string("no question for ") + psz).c_str(), __LINE__);
        if (HWND h = WaitBox(d, "", 1000)) {
            std::printf("note: for %s the platform dialog says %s\n", psz, Shown(d.BoxText(h)).c_str());
            d.Answer(h, IDOK);
        }
        CHECK(d.PickerOpen());
        CHECK(d.Focus() == d.Path());
    }
    d.Click(IDCANCEL);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), g_strRoot);
}

// ---- the "Open" button and the folder returned

void TestOpen(CPickerDriver& d)
{
    const std::string B = g_strRoot + "\\";
    MakeFolder(B + "exist");
    MakeFile(B + "a.txt");
    MakeFile(B + "blocker.txt");

    // Texts that give a message and leave the picker open with the text unchanged.
    struct Case { const char* pszTyped; std::string strText; };
    const Case aMessages[] = {
        {"\\\\", "\\\\\nThis is not a valid folder."},
        {"Q:", "Q:\nThe drive is invalid."},
        {"Q:\\", "Q:\\\nThe drive is invalid."},
        {"Q:\\missing\\", "Q:\\missing\nThe drive is invalid."},
        {"\\\\nosuchserver", "\\\\nosuchserver\nThis is not a valid folder."},
        {"\\\\nosuchserver\\share\\", "\\\\nosuchserver\\share\nThis is not a valid folder."},
    };
    if (!d.OpenPicker(g_strRoot)) return;
    for (const Case& c : aMessages) {
        d.SetPath(c.pszTyped);
        d.Click(CPickerDriver::ID_OPEN);
        ExpectBox(d, c.strText, IDOK, __LINE__);
        CHECK(d.PickerOpen());
        CheckText(d.PathText(), c.pszTyped, "the box after the message", __LINE__);
        CHECK(d.Focus() == d.Path());
    }
    std::string strFile = B + "a.txt";
    d.SetPath(strFile);
    d.Click(CPickerDriver::ID_OPEN);
    ExpectBox(d, strFile + "\nThis is a file not a directory.", IDOK, __LINE__);
    CHECK(d.PickerOpen());

    // A missing folder: No leaves the picker open and creates nothing.
    d.SetPath(B + "new3\\");
    d.Click(CPickerDriver::ID_OPEN);
    ExpectBox(d, B + "new3" + kAskCreate, IDNO, __LINE__);
    CHECK(!Exists(B + "new3"));
    CHECK(d.PickerOpen());
    CHECK_TEXT(d.PathText(), B + "new3\\");
    CHECK(d.Focus() == d.Path());

    // Creation failures, in the button's words: a file in the way, and a folder
    // below a share that cannot be reached (its root is no drive).
    d.SetPath(B + "blocker.txt\\x");
    d.Click(CPickerDriver::ID_OPEN);
    ExpectBox(d, B + "blocker.txt\\x" + kAskCreate, IDYES, __LINE__);
    ExpectBox(d, "You do not have permission\nto create this folder.", IDOK, __LINE__);
    CHECK(d.PickerOpen());
    d.SetPath("\\\\nosuchserver\\share\\New");
    d.Click(CPickerDriver::ID_OPEN);
    ExpectBox(d, std::string("\\\\nosuchserver\\share\\New") + kAskCreate, IDYES, __LINE__);
    ExpectBox(d, "You do not have permission\nto create this folder.", IDOK, __LINE__);
    CHECK(d.PickerOpen());
    CHECK_TEXT(d.FolderInView(), g_strRoot);
    ExpectNoBox(d, __LINE__);
    d.Click(IDCANCEL);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), g_strRoot);

    // Accepted texts: the picker closes and the base folder box gets the folder in
    // view without its trailing backslash. Pandrel's current folder is not the
    // folder in view; a question is answered Yes and must make strMade.
    struct Accept { std::string strTyped; std::string strBase; std::string strAsked, strMade; };
    const Accept aAccepts[] = {
        {B + "exist\\", B + "exist", "", ""},
        {B + "EXIST", B + "exist", "", ""},
        {"C:\\", "C:", "", ""},
        {"C:", "", "", ""},    // wherever the drive's current folder is
        {"\\", "C:", "", ""},
        {"", g_strRoot, "", ""},   // the folder in view, not the current folder
        {B + "new4\\deep\\", B + "new4\\deep", B + "new4\\deep", B + "new4\\deep"},
        // Tested and made in the current folder; the picker moves in the folder in view.
        {"exist", B + "exist", "exist", g_strCurrent + "\\exist"},
    };
    for (const Accept& a : aAccepts) {
        if (!d.OpenPicker(g_strRoot)) return;
        CHECK(d.SetCurrentFolder(g_strCurrent));
        d.SetPath(a.strTyped);
        d.Click(CPickerDriver::ID_OPEN);
        if (!a.strAsked.empty()) {
            ExpectBox(d, a.strAsked + kAskCreate, IDYES, __LINE__);
            CHECK(IsFolder(a.strMade));
        }
        bool bClosed = d.WaitPickerClosed();
        CheckTrue(bClosed, ("Open accepts " + Shown(a.strTyped)).c_str(), __LINE__);
        if (!bClosed) {
            if (HWND h = d.FindBox("")) {
                std::printf("   a box says %s\n", Shown(d.BoxText(h)).c_str());
                d.Answer(h, IDOK);
            }
            d.Click(IDCANCEL);
            d.WaitPickerClosed();
            continue;
        }
        if (a.strTyped == "C:") {
            std::string strGot = d.BaseText();
            CheckTrue(strGot.compare(0, 2, "C:") == 0 && (strGot.size() == 2 || strGot.back() != '\\'),
                      ("«C:» returns a folder of C: without backslash: " + Shown(strGot)).c_str(), __LINE__);
        } else {
            CheckText(d.BaseText(), a.strBase, ("the base folder after " + Shown(a.strTyped)).c_str(), __LINE__);
        }
    }
}

// ---- filters and the list

void TestList(CPickerDriver& d)
{
    const std::string B = g_strRoot + "\\";
    MakeFolder(B + "sub");
    MakeFile(B + "a.txt");
    if (!d.OpenPicker(g_strRoot)) return;

    // "Show Folders Only" lists the folder and not the file.
    WaitFor([&] { return !d.ListItems().empty(); }, 3000);
    std::vector<std::string> vec = d.ListItems();
    std::string strItems;
    for (const std::string& s : vec) strItems += s + ";";
    CheckText(strItems, "sub;", "the items with folders only", __LINE__);

    // "All Files (*.*)" lists the file as well; double-clicking it does not end
    // the picker.
    d.ChooseEntry(CPickerDriver::ID_CMB1, 1);
    WaitFor([&] { return d.ListItems().size() == 2; }, 3000);
    vec = d.ListItems();
    strItems.clear();
    for (const std::string& s : vec) strItems += s + ";";
    CheckTrue(strItems == "sub;a.txt;" || strItems == "a.txt;sub;",
              ("the items with all files: " + Shown(strItems)).c_str(), __LINE__);
    CHECK(d.ClickItem("a.txt", true));
    ExpectNoBox(d, __LINE__);
    CHECK(d.PickerOpen());
    CHECK_TEXT(d.FolderInView(), g_strRoot);
    CHECK_TEXT(d.PathText(), B);

    // Double-clicking a folder moves into it; the box follows.
    CHECK(d.ClickItem("sub", true));
    WaitFor([&] { return d.FolderInView() == B + "sub"; }, 3000);
    CHECK_TEXT(d.FolderInView(), B + "sub");
    CHECK_TEXT(d.PathText(), B + "sub\\");
    CHECK(d.Focus() == d.Path());

    // "Open" takes the box, which shows the folder in view.
    d.Click(CPickerDriver::ID_OPEN);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), B + "sub");

    // A folder only highlighted in the list is not what "Open" takes.
    if (!d.OpenPicker(g_strRoot)) return;
    CHECK(d.ClickItem("sub", false));
    CHECK_TEXT(d.FolderInView(), g_strRoot);
    CHECK_TEXT(d.PathText(), B);
    d.Click(CPickerDriver::ID_OPEN);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), g_strRoot);

    // A place without a file-system path ("My Computer" chosen in "Look in"): the
    // box is empty, and "Open" returns the empty folder.
    if (!d.OpenPicker(g_strRoot)) return;
    HWND hLookIn = d.Item(CPickerDriver::ID_CMB2);
    int nCount = (int)SendMessageA(hLookIn, CB_GETCOUNT, 0, 0), nComputer = -1;
    for (int i = 0; i < nCount; ++i)
        if (d.EntryText(CPickerDriver::ID_CMB2, i) == "My Computer") nComputer = i;
    CHECK(nComputer >= 0);
    if (nComputer < 0) return;
    d.ChooseEntry(CPickerDriver::ID_CMB2, nComputer);
    // (The platform names the place by its parsing name, "::{...}", or not at all.)
    CHECK(d.FolderInView().empty() || d.FolderInView().compare(0, 2, "::") == 0);
    CHECK_TEXT(d.PathText(), "");
    d.Key(VK_RETURN);   // an empty box is followed without a test
    ExpectNoBox(d, __LINE__);
    CHECK_TEXT(d.PathText(), "");
    d.Click(CPickerDriver::ID_OPEN);
    CHECK(d.WaitPickerClosed());
    CHECK_TEXT(d.BaseText(), "");
}

// ---- failed creations by drive type (a prefix with extra drives: picker_drives.sh)

void TestDrives(CPickerDriver& d)
{
    // Each drive holds a file where the path to create wants a folder.
    struct Drive { const char* pszRoot; UINT nType; const char* pszText; };
    const Drive aDrives[] = {
        {"R:\\", DRIVE_REMOVABLE, "You cannot create this folder.\nThe medium may be write-protected."},
        {"S:\\", DRIVE_REMOTE, "You do not have permission to create\nthis folder on the network."},
        {"T:\\", DRIVE_CDROM, "You cannot create this folder\nas the CD ROM medium is read-only."},
    };
    // What a run before left (Pandrel's current folder cannot be removed while it runs).
    RemoveTree("R:\\made");
    for (const Drive& drive : aDrives) {
        CheckNumber(GetDriveTypeA(drive.pszRoot), drive.nType, drive.pszRoot, __LINE__);
        MakeFile(std::string(drive.pszRoot) + "blocker.txt");
    }
    if (!d.OpenPicker(g_strRoot)) return;
    for (const Drive& drive : aDrives) {
        std::string strPath = std::string(drive.pszRoot) + "blocker.txt\\x";
        // The "Open" button and Enter in the box word these failures alike.
        d.SetPath(strPath);
        d.Click(CPickerDriver::ID_OPEN);
        ExpectBox(d, strPath + kAskCreate, IDYES, __LINE__);
        ExpectBox(d, drive.pszText, IDOK, __LINE__);
        CHECK(d.PickerOpen());
        CHECK_TEXT(d.PathText(), strPath);
        d.Key(VK_RETURN);
        ExpectBox(d, strPath + kAskCreate, IDYES, __LINE__);
        ExpectBox(d, drive.pszText, IDOK, __LINE__);
        CHECK(d.PickerOpen());
        CHECK_TEXT(d.PathText(), strPath);
        CHECK_TEXT(d.FolderInView(), g_strRoot);
    }
    // A creation on such a drive that works is accepted like any other.
    std::string strNew = "R:\\made\\here";
    d.SetPath(strNew);
    d.Click(CPickerDriver::ID_OPEN);
    ExpectBox(d, strNew + kAskCreate, IDYES, __LINE__);
    CHECK(d.WaitPickerClosed());
    CHECK(IsFolder(strNew));
    CHECK_TEXT(d.BaseText(), strNew);
    for (const Drive& drive : aDrives) DeleteFileA((std::string(drive.pszRoot) + "blocker.txt").c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::printf("usage: picker_test PANDREL_EXE layout|follow|enter|open|list|drives\n");
        return 2;
    }
    const std::map<std::string, std::function<void(CPickerDriver&)>> mapGroups = {
        {"layout", TestLayout}, {"follow", TestFollow}, {"enter", TestEnter},
        {"open", TestOpen},     {"list", TestList},     {"drives", TestDrives},
    };
    auto it = mapGroups.find(argv[2]);
    if (it == mapGroups.end()) {
        std::printf("no group %s\n", argv[2]);
        return 2;
    }

    // 1. A fresh fixture folder, and beside it a folder for Pandrel to run in.
    g_strRoot = std::string("C:\\PickerTest\\") + argv[2];
    g_strCurrent = g_strRoot + "-current";
    for (const std::string& str : {g_strRoot, g_strCurrent}) {
        RemoveTree(str);
        MakeFolder(str);
    }

    // 2. The group's checks.
    {
        CPickerDriver d;
        if (!d.Start(argv[1], g_strCurrent)) return 1;
        it->second(d);
        d.Stop();
    }

    // 3. Clean up and report.
    RemoveTree(g_strRoot);
    RemoveTree(g_strCurrent);
    std::printf("%s: %d failure(s)\n", argv[2], g_nFailures);
    return g_nFailures == 0 ? 0 : 1;
}
