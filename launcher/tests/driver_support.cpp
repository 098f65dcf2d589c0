// driver_support.cpp - the driver's hands and eyes on Pandrel's windows.
#include "driver_support.h"

#include <commctrl.h>

#include <stdlib.h>

namespace driver {

std::string WinPath(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/') return strPath;
    std::string strWin = "Z:" + strPath;
    for (char& ch : strWin) {
        if (ch == '/') ch = '\\';
    }
    return strWin;
}

std::string Env(const char* pszName)
{
    const char* psz = getenv(pszName);
    return psz ? psz : "";
}

bool WaitFor(const std::function<bool()>& pred, int nMillis)
{
    for (int nWaited = 0;; nWaited += 20) {
        if (pred()) return true;
        if (nWaited >= nMillis) return false;
        Sleep(20);
    }
}

std::string ClassOf(HWND hWnd)
{
    char szClass[256] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    return szClass;
}

std::string TextOf(HWND hWnd)
{
    int nLength = static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
    std::string strText(nLength + 1, '\0');
    int nGot = static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, nLength + 1, reinterpret_cast<LPARAM>(&strText[0])));
    strText.resize(nGot > 0 ? nGot : 0);
    return strText;
}

DWORD StyleOf(HWND hWnd) { return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hWnd) { return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE)); }

std::vector<HWND> Children(HWND hParent)
{
    std::vector<HWND> vecChildren;
    for (HWND h = GetWindow(hParent, GW_CHILD); h != NULL; h = GetWindow(h, GW_HWNDNEXT)) vecChildren.push_back(h);
    return vecChildren;
}

// ---- Pandrel --------------------------------------------------------------------------

namespace {

BOOL CALLBACK FindMainDialog(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd) && ClassOf(hWnd) == "#32770" && TextOf(hWnd) == "Kestrav") {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

struct PopupSearch {
    HWND hDlg;
    std::vector<HWND> vecFound;
};

BOOL CALLBACK CollectPopup(HWND hWnd, LPARAM lParam)
{
    PopupSearch* pSearch = reinterpret_cast<PopupSearch*>(lParam);
    if (hWnd != pSearch->hDlg && IsWindowVisible(hWnd)) pSearch->vecFound.push_back(hWnd);
    return TRUE;
}

}  // namespace


Pandrel::~Pandrel()
{
    if (m_pi.hProcess != NULL) {
        if (Running()) {
            TerminateProcess(m_pi.hProcess, 99);
            WaitForSingleObject(m_pi.hProcess, 5000);
        }
        CloseHandle(m_pi.hProcess);
        CloseHandle(m_pi.hThread);
    }
}

bool Pandrel::Start(const std::string& strExe)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    std::string strCommand = "\"" + strExe + "\"";
    if (!CreateProcessA(strExe.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &m_pi)) return false;
    WaitForInputIdle(m_pi.hProcess, 10000);
    return WaitFor([this] {
        m_hDlg = NULL;
        EnumThreadWindows(m_pi.dwThreadId, &FindMainDialog, reinterpret_cast<LPARAM>(&m_hDlg));
        return m_hDlg != NULL;
    }, 15000);
}

bool Pandrel::Running() const
{
    return m_pi.hProcess != NULL && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

bool Pandrel::WaitExit(int nMillis, DWORD* pExitCode)
{
    if (WaitForSingleObject(m_pi.hProcess, nMillis) != WAIT_OBJECT_0) return false;
    if (pExitCode != NULL) GetExitCodeProcess(m_pi.hProcess, pExitCode);
    return true;
}

std::vector<HWND> Pandrel::Popups() const
{
    PopupSearch search = { m_hDlg, {} };
    EnumThreadWindows(m_pi.dwThreadId, &CollectPopup, reinterpret_cast<LPARAM>(&search));
    return search.vecFound;
}

HWND Pandrel::WaitPopup(int nMillis) const
{
    HWND hFound = NULL;
    WaitFor([&] {
        std::vector<HWND> vec = Popups();
        hFound = vec.empty() ? NULL : vec.front();
        return hFound != NULL;
    }, nMillis);
    return hFound;
}

bool Pandrel::NoPopupFor(int nMillis) const
{
    return !WaitFor([this] { return !Popups().empty(); }, nMillis);
}

HWND Pandrel::Focus() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(m_pi.dwThreadId, &info)) return NULL;
    return info.hwndFocus;
}

void Pandrel::Type(int nID, const std::string& strText) const
{
    HWND hBox = Item(nID);
    for (char ch : strText) SendMessageA(hBox, WM_CHAR, static_cast<unsigned char>(ch), 1);
}

void Pandrel::Retype(int nID, const std::string& strText) const
{
    HWND hBox = Item(nID);
    SendMessageA(hBox, EM_SETSEL, 0, -1);
    SendMessageA(hBox, WM_CHAR, VK_BACK, 1);
    Type(nID, strText);
}

void Pandrel::SetCheck(int nID, bool bChecked) const
{
    // A click toggles an automatic check box, as the user's click would.
    if ((Check(nID) != 0) != bChecked) SendMessageA(Item(nID), BM_CLICK, 0, 0);
}

int Pandrel::Check(int nID) const
{
    return static_cast<int>(SendMessageA(Item(nID), BM_GETCHECK, 0, 0));
}

void Pandrel::Click(int nID) const
{
    PostMessageA(Item(nID), BM_CLICK, 0, 0);
}

void Pandrel::Key(HWND hTarget, UINT nVirtualKey) const
{
    UINT nScan = MapVirtualKeyA(nVirtualKey, 0);
    PostMessageA(hTarget, WM_KEYDOWN, nVirtualKey, 1 | (nScan << 16));
    PostMessageA(hTarget, WM_KEYUP, nVirtualKey, 1 | (nScan << 16) | 0xC0000000u);
}

namespace {

// Memory in the program's process for a message whose parameter is a pointer.
class RemoteBuffer {
public:
    RemoteBuffer(HWND hWnd, size_t nSize) : m_nSize(nSize)
    {
        DWORD dwProcessId = 0;
        GetWindowThreadProcessId(hWnd, &dwProcessId);
        m_hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcessId);
        m_pRemote = VirtualAllocEx(m_hProcess, NULL, nSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        VirtualFreeEx(m_hProcess, m_pRemote, 0, MEM_RELEASE);
        CloseHandle(m_hProcess);
    }
    char* Address() const { return static_cast<char*>(m_pRemote); }
    void Write(size_t nOffset, const void* pData, size_t nSize) { WriteProcessMemory(m_hProcess, Address() + nOffset, pData, nSize, NULL); }
    void Read(size_t nOffset, void* pData, size_t nSize) const { ReadProcessMemory(m_hProcess, Address() + nOffset, pData, nSize, NULL); }

private:
    HANDLE m_hProcess;
    void* m_pRemote;
    size_t m_nSize;
};

}  // namespace

std::vector<std::string> Pandrel::TabItems(int nTabCtrlID) const
{
    HWND hTab = Item(nTabCtrlID);
    std::vector<std::string> vecItems;
    int nCount = static_cast<int>(SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0));
    RemoteBuffer buffer(hTab, sizeof(TCITEMA) + 256);
    for (int i = 0; i < nCount; ++i) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = buffer.Address() + sizeof(TCITEMA);
        item.cchTextMax = 256;
        buffer.Write(0, &item, sizeof(item));
        SendMessageA(hTab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(buffer.Address()));
        char szText[257] = "";
        buffer.Read(sizeof(TCITEMA), szText, 256);
        vecItems.push_back(szText);
    }
    return vecItems;
}

bool Pandrel::ClickTab(int nTabCtrlID, int nItem) const
{
    HWND hTab = Item(nTabCtrlID);
    RECT rcItem = {};
    {
        RemoteBuffer buffer(hTab, sizeof(RECT));
        SendMessageA(hTab, TCM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(buffer.Address()));
        buffer.Read(0, &rcItem, sizeof(rcItem));
    }
    LPARAM lPoint = MAKELPARAM((rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2);
    PostMessageA(hTab, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    PostMessageA(hTab, WM_LBUTTONUP, 0, lPoint);
    bool bSelected = WaitFor([&] { return SendMessageA(hTab, TCM_GETCURSEL, 0, 0) == nItem; });
    Sync();
    return bSelected;
}

void Pandrel::Sync() const
{
    // A sent message is answered only when the program's thread next looks at its
    // queue, so a handler running now (a notification a posted click set off) has
    // finished when this returns. The pause lets messages posted just before reach
    // the thread first.
    Sleep(50);
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(m_hDlg, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &dwResult);
}

std::string MessageBoxText(HWND hBox)
{
    std::string strText;
    for (HWND hChild : Children(hBox)) {
        if (ClassOf(hChild) == "Static" && (StyleOf(hChild) & SS_TYPEMASK) != SS_ICON) {
            std::string str = TextOf(hChild);
            if (!str.empty()) strText = str;
        }
    }
    return strText;
}

}  // namespace driver
