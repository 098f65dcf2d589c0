// Pandrel.h - the application class of the dialog program.
//
//   CPandrelApp  runs the main dialog modally from InitInstance and then ends
#pragma once

#include "afxlite.h"

class CPandrelApp : public CWinApp {
public:
    CPandrelApp() = default;
    ~CPandrelApp() override = default;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CPandrelApp theApp;
