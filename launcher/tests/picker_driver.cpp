// picker_driver.cpp: the driver that works Pandrel's folder picker (see the header).
#include "picker_driver.h"

#include <cstdio>

int g_nFailures = 0;

std::string Shown(const std::string& str)
{
    std::string strOut = "\"";
    for (char c : str) {
        if (c == '\n') strOut += "\\n";
        else if (c == '\r') strOut += "\\r";
        else strOut += c;
    }
    return strOut + "\"";
}

void CheckTrue(bool bOk, const char* pszWhat, int nLine)
{
    if (bOk) return;
    ++g_nFailures;
    std::printf("FAIL line %d: %s\n", nLine, pszWhat);
    std::fflush(stdout);
}

void CheckText(const std::string& strGot, const std::string& strWant, const char* pszWhat, int nLine)
{
    if (strGot == strWant) return;
    ++g_nFailures;
    std::printf("FAIL line %d: %s is %s, want %s\n", nLine, pszWhat, Shown(strGot).c_str(),
                Shown(strWant).c_str());
    std::fflush(stdout);
}

void CheckNumber(long nGot, long nWant, const char* pszWhat, int nLine)
{
    if (nGot == nWant) return;
    ++g_nFailures;
    std::printf("FAIL line %d: %s is %ld (0x%lx), want %ld (0x%lx)\n", nLine, pszWhat, nGot,
                (unsigned long)nGot, nWant, (unsigned long)nWant);
    std::fflush(stdout);
}

// ---- fixtures

void RemoveTree(const std::string& strRoot)
{
    // Folders are removed after their contents: a work list of folders to list,
    // and the folders seen, removed in reverse order at the end.
    std::vector<std::string> vecWork{strRoot}, vecFolders;
    while (!vecWork.empty()) {
        std::string strFolder = vecWork.back();
        vecWork.pop_back();
        if (!IsFolder(strFolder)) continue;
        vecFolders.push_back(strFolder);
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((strFolder + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            std::string strName = fd.cFileName;
            if (strName == "." || strName == "..") continue;
            std::string strPath = strFolder + "\\" + strName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) vecWork.push_back(strPath);
            else DeleteFileA(strPath.c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    for (auto it = vecFolders.rbegin(); it != vecFolders.rend(); ++it) RemoveDirectoryA(it->c_str());
}

void MakeFolder(const std::string& strPath)
{
    for (size_t i = 3; i <= strPath.size(); ++i)
        if (i == strPath.size() || strPath[i] == '\\') CreateDirectoryA(strPath.substr(0, i).c_str(), nullptr);
}

void MakeFile(const std::string& strPath)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD nWritten = 0;
    WriteFile(h, "x", 1, &nWritten, nullptr);
    CloseHandle(h);
}

bool IsFolder(const std::string& strPath)
{
    DWORD a = GetFileAttributesA(strPath.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& strPath)
{
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ---- windows

std::string CPickerDriver::TextOf(HWND hWnd)
{
    char sz[1024] = "";
    if (hWnd) SendMessageA(hWnd, WM_GETTEXT, sizeof sz, (LPARAM)sz);
    return sz;
}

std::string CPickerDriver::CaptionOf(HWND hWnd)
{
    char sz[512] = "";
    GetWindowTextA(hWnd, sz, sizeof sz);
    return sz;
}

std::string CPickerDriver::ClassOf(HWND hWnd)
{
    char sz[256] = "";
    GetClassNameA(hWnd, sz, sizeof sz);
    return sz;
}

static BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> CPickerDriver::TopWindows()
{
    std::vector<HWND> vec;
    EnumThreadWindows(m_pi.dwThreadId, CollectWindow, (LPARAM)&vec);
    return vec;
}

HWND CPickerDriver::FindTop(const std::string& strCaption, const std::string& strClass)
{
    for (HWND h : TopWindows())
        if (IsWindowVisible(h) && ClassOf(h) == strClass && CaptionOf(h) == strCaption) return h;
    return nullptr;
}

CPickerDriver::~CPickerDriver() { Stop(); }

bool CPickerDriver::Start(const std::string& strExe, const std::string& strCurrentDir)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string strCmd = "\"" + strExe + "\"";
    if (!CreateProcessA(strExe.c_str(), &strCmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                        strCurrentDir.c_str(), &si, &m_pi)) {
        std::printf("cannot start %s (error %lu)\n", strExe.c_str(), GetLastError());
        return false;
    }
    WaitFor([&] { return (m_hMain = FindTop("Kestrav", "#32770")) != nullptr; }, 30000);
    if (!m_hMain) std::printf("the main dialog did not show\n");
    return m_hMain != nullptr;
}

void CPickerDriver::Stop()
{
    if (!m_pi.hProcess) return;
    if (m_pRemote) VirtualFreeEx(m_pi.hProcess, m_pRemote, 0, MEM_RELEASE);
    // Close whatever is open, innermost first, then the main dialog.
    for (int i = 0; i < 5 && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT; ++i) {
        if (HWND hBox = FindBox("")) PostMessageA(hBox, WM_CLOSE, 0, 0);
        else if (PickerOpen()) PostMessageA(m_hPicker, WM_COMMAND, IDCANCEL, 0);
        else PostMessageA(m_hMain, WM_COMMAND, IDCANCEL, 0);
        WaitForSingleObject(m_pi.hProcess, 1000);
    }
    if (WaitForSingleObject(m_pi.hProcess, 3000) == WAIT_TIMEOUT) {
        std::printf("Pandrel did not end; terminated\n");
        TerminateProcess(m_pi.hProcess, 1);
    }
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
    m_pi = PROCESS_INFORMATION{};
}

std::string CPickerDriver::BaseText() { return TextOf(GetDlgItem(m_hMain, ID_BASE_FOLDER)); }

void CPickerDriver::SetBaseText(const std::string& str)
{
    SendMessageA(GetDlgItem(m_hMain, ID_BASE_FOLDER), WM_SETTEXT, 0, (LPARAM)str.c_str());
}

bool CPickerDriver::OpenPicker(const std::string& strBase)
{
    SetBaseText(strBase);
    m_hPicker = m_hPath = nullptr;
    PostMessageA(GetDlgItem(m_hMain, ID_BROWSE_BASE), BM_CLICK, 0, 0);
    if (!WaitFor([&] { return (m_hPicker = FindTop("Select Folder", "#32770")) != nullptr; })) {
        std::printf("the picker did not show\n");
        return false;
    }
    if (!WaitFor([&] { return (m_hPath = GetDlgItem(m_hPicker, ID_PATH)) != nullptr; })) {
        std::printf("the picker has no path box\n");
        return false;
    }
    Sync();
    return true;
}

bool CPickerDriver::WaitPickerClosed()
{
    return WaitFor([&] { return !IsWindow(m_hPicker); }, 5000);
}

DWORD CPickerDriver::PathSel() { return (DWORD)SendMessageA(m_hPath, EM_GETSEL, 0, 0); }

void CPickerDriver::SetPath(const std::string& str) { SetPath(str, (int)str.size(), (int)str.size()); }

void CPickerDriver::SetPath(const std::string& str, int nSelStart, int nSelEnd)
{
    SendMessageA(m_hPath, WM_SETTEXT, 0, (LPARAM)str.c_str());
    SendMessageA(m_hPath, EM_SETSEL, nSelStart, nSelEnd);
}

void CPickerDriver::Sync()
{
    for (int nRound = 0; nRound < 2; ++nRound) {
        if (!IsWindow(m_hPath)) return;
        UINT nMark = 20000 + (++m_nMark % 10000);
        PostMessageA(m_hPath, EM_SETLIMITTEXT, nMark, 0);
        WaitFor([&] {
            if (!IsWindow(m_hPath)) return true;
            DWORD_PTR nLimit = 0;
            SendMessageTimeoutA(m_hPath, EM_GETLIMITTEXT, 0, 0, SMTO_NORMAL, 200, &nLimit);
            return nLimit == nMark;
        });
    }
}

void CPickerDriver::Type(const std::string& str)
{
    for (char c : str) {
        PostMessageA(m_hPath, WM_CHAR, (unsigned char)c, 1);
        Sync();
    }
}

void CPickerDriver::Key(UINT vk)
{
    LPARAM nScan = (LPARAM)MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) << 16;
    HWND hTarget = Focus();
    if (!hTarget) hTarget = m_hPath;
    PostMessageA(hTarget, WM_KEYDOWN, vk, nScan | 1);
    PostMessageA(hTarget, WM_KEYUP, vk, nScan | 1 | 0xC0000000);
    Sync();
}

void CPickerDriver::Click(int nId)
{
    PostMessageA(Item(nId), BM_CLICK, 0, 0);
    Sync();
}

HWND CPickerDriver::Focus()
{
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof gti;
    if (!GetGUIThreadInfo(m_pi.dwThreadId, &gti)) return nullptr;
    return gti.hwndFocus;
}

void* CPickerDriver::RemoteAlloc()
{
    if (!m_pRemote)
        m_pRemote = VirtualAllocEx(m_pi.hProcess, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    return m_pRemote;
}

std::string CPickerDriver::FolderInView()
{
    // CDM_GETFOLDERPATH writes into the caller's buffer, so the buffer lies in Pandrel.
    char* pRemote = (char*)RemoteAlloc();
    char sz[MAX_PATH + 1] = "";
    LRESULT n = SendMessageA(m_hPicker, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)pRemote);
    if (n <= 0) return "";
    ReadProcessMemory(m_pi.hProcess, pRemote, sz, MAX_PATH, nullptr);
    sz[MAX_PATH] = 0;
    return sz;
}

bool CPickerDriver::SetCurrentFolder(const std::string& strPath)
{
    // The path lies in the page in Pandrel, after the parts the messages use.
    // SetCurrentDirectoryA takes one pointer and returns a BOOL, as a thread
    // function does; kernel32 lies at the same address in both processes.
    char* pRemote = (char*)RemoteAlloc();
    if (!pRemote || strPath.size() >= 1024) return false;
    WriteProcessMemory(m_pi.hProcess, pRemote + 2048, strPath.c_str(), strPath.size() + 1, nullptr);
    FARPROC pfn = GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetCurrentDirectoryA");
    auto pfnThread = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(pfn));
    HANDLE hThread =
        CreateRemoteThread(m_pi.hProcess, nullptr, 0, pfnThread, pRemote + 2048, 0, nullptr);
    if (!hThread) return false;
    DWORD dwResult = 0;
    bool bDone =
        WaitForSingleObject(hThread, 5000) == WAIT_OBJECT_0 && GetExitCodeThread(hThread, &dwResult);
    CloseHandle(hThread);
    return bDone && dwResult != 0;
}

HWND CPickerDriver::FindBox(const std::string& strCaption)
{
    for (HWND h : TopWindows()) {
        if (h == m_hMain || h == m_hPicker || !IsWindowVisible(h) || ClassOf(h) != "#32770") continue;
        if (strCaption.empty() || CaptionOf(h) == strCaption) return h;
    }
    return nullptr;
}

std::string CPickerDriver::BoxText(HWND hBox)
{
    // The text is the longest text of the box's labels.
    std::string strText;
    std::vector<HWND> vec;
    EnumChildWindows(hBox, CollectWindow, (LPARAM)&vec);
    for (HWND h : vec) {
        if (ClassOf(h) != "Static") continue;
        std::string str = TextOf(h);
        if (str.size() > strText.size()) strText = str;
    }
    return strText;
}

void CPickerDriver::Answer(HWND hBox, int nId)
{
    HWND hButton = GetDlgItem(hBox, nId);
    if (!hButton) {
        std::printf("FAIL: the message box has no button %d\n", nId);
        ++g_nFailures;
        PostMessageA(hBox, WM_CLOSE, 0, 0);
    } else {
        PostMessageA(hButton, BM_CLICK, 0, 0);
    }
    // The box hides as it ends; it goes away once its loop has run again.
    WaitFor([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000);
    Sync();
}

HWND CPickerDriver::ListView()
{
    HWND hView = FindWindowExA(m_hPicker, nullptr, "SHELLDLL_DefView", nullptr);
    return hView ? FindWindowExA(hView, nullptr, "SysListView32", nullptr) : nullptr;
}

std::vector<std::string> CPickerDriver::ListItems()
{
    // LVM_GETITEMTEXT reads and writes an LVITEM and a buffer in the caller's memory:
    // both are laid out in the page in Pandrel, the item first, the text after it.
    std::vector<std::string> vec;
    HWND hList = ListView();
    char* pRemote = (char*)RemoteAlloc();
    if (!hList || !pRemote) return vec;
    int nCount = (int)SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i) {
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = pRemote + 512;
        item.cchTextMax = 256;
        WriteProcessMemory(m_pi.hProcess, pRemote, &item, sizeof item, nullptr);
        SendMessageA(hList, LVM_GETITEMTEXTA, i, (LPARAM)pRemote);
        char sz[257] = "";
        ReadProcessMemory(m_pi.hProcess, pRemote + 512, sz, 256, nullptr);
        vec.push_back(sz);
    }
    return vec;
}

bool CPickerDriver::ClickItem(const std::string& strName, bool bDouble)
{
    std::vector<std::string> vec = ListItems();
    HWND hList = ListView();
    char* pRemote = (char*)RemoteAlloc();
    for (size_t i = 0; i < vec.size(); ++i) {
        if (lstrcmpiA(vec[i].c_str(), strName.c_str()) != 0) continue;
        RECT rc = {};
        rc.left = LVIR_LABEL;
        WriteProcessMemory(m_pi.hProcess, pRemote, &rc, sizeof rc, nullptr);
        SendMessageA(hList, LVM_GETITEMRECT, i, (LPARAM)pRemote);
        ReadProcessMemory(m_pi.hProcess, pRemote, &rc, sizeof rc, nullptr);
        LPARAM pt = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, pt);
        PostMessageA(hList, WM_LBUTTONUP, 0, pt);
        if (bDouble) {
            PostMessageA(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, pt);
            PostMessageA(hList, WM_LBUTTONUP, 0, pt);
        }
        Sync();
        Sleep(200);
        Sync();
        return true;
    }
    return false;
}

void CPickerDriver::ChooseEntry(int nComboId, int nIndex)
{
    HWND hCombo = Item(nComboId);
    PostMessageA(hCombo, CB_SETCURSEL, nIndex, 0);
    // What the combo box tells its parent when a user picks an entry from its list.
    PostMessageA(m_hPicker, WM_COMMAND, MAKEWPARAM(nComboId, CBN_SELCHANGE), (LPARAM)hCombo);
    PostMessageA(m_hPicker, WM_COMMAND, MAKEWPARAM(nComboId, CBN_SELENDOK), (LPARAM)hCombo);
    Sync();
    Sleep(200);
    Sync();
}

std::string CPickerDriver::EntryText(int nComboId, int nIndex)
{
    wchar_t wsz[256] = L"";
    char sz[512] = "";
    SendMessageW(Item(nComboId), CB_GETLBTEXT, nIndex, (LPARAM)wsz);
    WideCharToMultiByte(CP_ACP, 0, wsz, -1, sz, sizeof sz, nullptr, nullptr);
    return sz;
}
