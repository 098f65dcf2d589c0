// lite_app.h - the application object and the program-wide helpers.
//
//   CWinApp  the one application object of a program: its name, instance handle and
//            main window; the framework's WinMain runs InitInstance and, when that
//            returns TRUE, the message loop (Run)
//
//   AfxGetApp, AfxGetMainWnd, AfxGetAppName, AfxGetInstanceHandle,
//   AfxGetResourceHandle, AfxMessageBox, AfxEnableControlContainer
//
// The application's name, when the constructor is given none, is the base name of
// the program file ("Pandrel" for C:\Tools\Pandrel.exe); message boxes carry it as
// their caption.
#pragma once

#include <windows.h>

#include "lite_wnd.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    ~CWinApp() override;

    // Start-up of the program; FALSE ends it without a message loop.
    virtual BOOL InitInstance() { return TRUE; }
    // The message loop, until WM_QUIT; returns ExitInstance().
    virtual int Run();
    // The program's exit code.
    virtual int ExitInstance() { return 0; }

    // The handler of ID_HELP: the program has no help file, so it does nothing.
    void OnHelp() {}

    // An icon resource of the program at the standard icon size.
    HICON LoadIcon(UINT nIDResource) const { return ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(nIDResource)); }

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;
    CWnd* m_pMainWnd = NULL;  // cleared by the window object's destructor

private:
    CString m_strAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// A message box owned by the active window of the program, captioned with the
// application's name. Without an icon in nType it gets the one its buttons ask for:
// the exclamation mark for OK, OK/Cancel, Retry/Cancel and Abort/Retry/Ignore, the
// question mark for Yes/No and Yes/No/Cancel. nIDHelp is unused (no help file).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// Enables the hosting of ActiveX controls in dialogs. This layer hosts none, so
// there is nothing to enable.
inline void AfxEnableControlContainer() {}
