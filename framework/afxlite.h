// afxlite.h - the framework layer of the dialog program: include this one header.
//
//   lite_string.h      CString
//   lite_wnd.h         message maps, CCmdTarget, CWnd and its handle map, CPaintDC
//   lite_app.h         CWinApp, WinMain, AfxMessageBox and the other Afx helpers
//   lite_dialog.h      CDialog, CDataExchange, DDX_Control, DDX_Check, DDX_Text
//   lite_controls.h    CEdit, CButton, CStatic, CTabCtrl
//   lite_filedialog.h  CFileDialog
//   lite_filefind.h    CFileFind
//
// A thin layer over the Windows API (ANSI functions throughout): window objects
// route messages through static message maps to member handlers, dialogs come from
// the program's resources, and everything runs on the one user-interface thread.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "lite_string.h"
#include "lite_wnd.h"
#include "lite_app.h"
#include "lite_dialog.h"
#include "lite_controls.h"
#include "lite_filedialog.h"
#include "lite_filefind.h"

// The id of the help command (a Help button or menu item).
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif
