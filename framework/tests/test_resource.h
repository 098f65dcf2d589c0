// test_resource.h - the test dialog of the framework's unit tests.
#pragma once

#define IDD_TEST       100
#define IDS_TEST       101
#define IDC_TEST_EDIT  1001
#define IDC_TEST_CHECK 1002
#define IDC_TEST_BUTTON 1003
#define IDC_MISSING    1999
