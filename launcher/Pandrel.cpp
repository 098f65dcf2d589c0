// Pandrel.cpp - the application object: start-up runs the main dialog, then ends.
#include "Pandrel.h"

#include "PandrelDlg.h"

BEGIN_MESSAGE_MAP(CPandrelApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CPandrelApp theApp;

BOOL CPandrelApp::InitInstance()
{
    // 1. The tab control needs the common control classes.
    InitCommonControls();

    // 2. The base's start-up; no ActiveX controls are hosted.
    CWinApp::InitInstance();
    AfxEnableControlContainer();

    // 3. The main dialog is the main window while it runs.
    CPandrelDlg dlg;
    m_pMainWnd = &dlg;

    // 4. Run it; how it ended does not matter.
    dlg.DoModal();

    // 5. No message loop after the dialog has closed: the program ends.
    return FALSE;
}
