// resource.h - the numbers of the dialog program's resources and controls.
#pragma once

#define IDD_ABOUTBOX            100
#define IDS_ABOUTBOX            101
#define IDD_PANDREL_DIALOG      102
#define IDR_MAINFRAME           128

// The about item of the system menu. System commands of the program must keep the
// low four bits clear; the system's own start at 0xF000.
#define IDM_ABOUTBOX            0x0010

#define IDC_BROWSE_SCRIPT       1425
#define IDC_BASE_FOLDER         1426
#define IDC_BROWSE_BASE         1427
#define IDC_UNDO_FILE           1428
#define IDC_BROWSE_UNDO         1429
#define IDC_SUPPRESS_OUTPUT     1430
#define IDC_RENAME_FILES        1431
#define IDC_RENAME_FOLDERS      1432
#define IDC_RECURSE             1433
#define IDC_SUPPRESS_PROMPTS    1434
#define IDC_SYSTEM_FOLDERS      1435
#define IDC_MODE_TAB            1444
#define IDC_FIND_EXPRESSION     1445
#define IDC_REPLACE_TEXT        1447
#define IDC_ARCHIVE_ONLY        1448
#define IDC_DELETE_ON_MATCH     1449
#define IDC_SCRIPT_FILE         1450
#define IDC_SCRIPT_LABEL        1451
#define IDC_REPLACE_LABEL       1452
#define IDC_FIND_LABEL          1455
#define IDC_FORMAT_LABEL        1462

#ifndef IDC_STATIC
#define IDC_STATIC              (-1)
#endif
