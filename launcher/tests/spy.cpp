// spy.cpp - pandrel_spy.dll: a window-procedure hook that the dialog tests put on
// Pandrel's thread (the platform loads the DLL into Pandrel for it) to see the order
// in which the program shows and hides its controls, which no reading of window
// states from outside can tell.
//
// Every WM_SHOWWINDOW that ShowWindow sends to a child window is appended as
// "show ID" or "hide ID" (ID the control's id), one line each, to spy.log beside
// the DLL.
#include <windows.h>

namespace {

char g_szLog[MAX_PATH];  // spy.log beside this DLL

void Append(const char* pszLine, int nLength)
{
    HANDLE hFile = CreateFileA(g_szLog, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               NULL, OPEN_ALWAYS, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE) return;
    DWORD dwWritten = 0;
    WriteFile(hFile, pszLine, nLength, &dwWritten, NULL);
    CloseHandle(hFile);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        DWORD nLength = GetModuleFileNameA(hModule, g_szLog, MAX_PATH - 8);
        while (nLength > 0 && g_szLog[nLength - 1] != '\\') --nLength;
        lstrcpyA(g_szLog + nLength, "spy.log");
    }
    return TRUE;
}

// WH_CALLWNDPROC: runs in Pandrel before each sent message reaches its window.
extern "C" __declspec(dllexport) LRESULT CALLBACK SpyCallWndProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // lParam 0: ShowWindow itself, not a parent's showing or hiding.
    if (nCode == HC_ACTION && pMsg->message == WM_SHOWWINDOW && pMsg->lParam == 0 &&
        (GetWindowLongA(pMsg->hwnd, GWL_STYLE) & WS_CHILD)) {
        char szLine[32];
        int nLength = wsprintfA(szLine, "%s %d\n", pMsg->wParam ? "show" : "hide", GetDlgCtrlID(pMsg->hwnd));
        Append(szLine, nLength);
    }
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}
