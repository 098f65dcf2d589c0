// app.cpp - the application object, the program's entry point and message boxes.
#include "afxlite.h"

namespace {

CWinApp* g_pApp = NULL;  // set by the one CWinApp's constructor

// "Pandrel" for ...\Pandrel.exe: the program file's name without folder and extension.
CString ModuleBaseName()
{
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    CString strName(szPath);
    int nSlash = strName.ReverseFind('\\');
    if (nSlash >= 0) strName = strName.Mid(nSlash + 1);
    int nDot = strName.ReverseFind('.');
    if (nDot > 0) strName = strName.Left(nDot);
    return strName;
}

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_strAppName(lpszAppName ? CString(lpszAppName) : ModuleBaseName())
{
    m_pszAppName = m_strAppName;
    m_hInstance = ::GetModuleHandleA(NULL);
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    if (g_pApp == this) g_pApp = NULL;
}

int CWinApp::Run()
{
    MSG msg;
    while (::GetMessageA(&msg, NULL, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return ExitInstance();
}

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : NULL; }
HINSTANCE AfxGetInstanceHandle() { return g_pApp ? g_pApp->m_hInstance : ::GetModuleHandleA(NULL); }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

LPCSTR AfxGetAppName()
{
    if (g_pApp) return g_pApp->m_pszAppName;
    static const CString s_strName = ModuleBaseName();
    return s_strName;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT /*nIDHelp*/)
{
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            nType |= MB_ICONEXCLAMATION;
            break;
        }
    }
    HWND hOwner = afxlite::GetSafeOwner();
    if (hOwner == NULL) hOwner = ::GetActiveWindow();
    return ::MessageBoxA(hOwner, lpszText, AfxGetAppName(), nType);
}

// The program's entry point: InitInstance, then the message loop when it asks for
// one. The exit code is ExitInstance's.
extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL) return -1;
    pApp->m_hInstance = hInstance;
    if (!pApp->InitInstance()) return pApp->ExitInstance();
    return pApp->Run();
}
