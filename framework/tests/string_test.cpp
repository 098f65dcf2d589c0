// string_test.cpp - CString: building, searching, cutting, the NUL-holding filter
// form and the buffer protocol the Windows calls use.
#include <gtest/gtest.h>

#include "afxlite.h"
#include "test_resource.h"

TEST(CString, BuildsAndCompares)
{
    CString str("C:\\Tools");
    str += '\\';
    str += "kestrav.exe";
    EXPECT_EQ(str, "C:\\Tools\\kestrav.exe");
    EXPECT_EQ("\"" + str + "\"", "\"C:\\Tools\\kestrav.exe\"");
    EXPECT_EQ(str.GetLength(), 20);
    EXPECT_EQ(CString('\\', 3), "\\\\\\");
    EXPECT_EQ(CString('x', 0), "");
    EXPECT_EQ(CString(static_cast<LPCSTR>(NULL)), "");
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString("Abc").CompareNoCase("aBC"), 0);
    EXPECT_NE(CString("Abc").Compare("aBC"), 0);
    EXPECT_TRUE(CString("a") != CString("b"));
}

TEST(CString, SearchesAndCutsWithinItsLength)
{
    CString str("C:\\Data\\sub\\");
    EXPECT_EQ(str.Find('\\'), 2);
    EXPECT_EQ(str.Find('\\', 3), 7);
    EXPECT_EQ(str.Find("sub"), 8);
    EXPECT_EQ(str.Find('q'), -1);
    EXPECT_EQ(str.Find('\\', 99), -1);
    EXPECT_EQ(str.ReverseFind('\\'), 11);
    EXPECT_EQ(str.Left(2), "C:");
    EXPECT_EQ(str.Mid(3), "Data\\sub\\");
    EXPECT_EQ(str.Mid(3, 4), "Data");
    EXPECT_EQ(str.Left(99), str);
    EXPECT_EQ(str.Mid(99), "");
    EXPECT_EQ(str.Left(-1), "");
    EXPECT_EQ(str[0], 'C');
    EXPECT_EQ(str.GetAt(99), '\0');
}

TEST(CString, ReplacingByNulKeepsTheLengthForFilterLists)
{
    CString str("A|*.a|B|*.b||");
    EXPECT_EQ(str.Replace('|', '\0'), 5);
    EXPECT_EQ(str.GetLength(), 13);
    LPCSTR p = str;
    EXPECT_STREQ(p, "A");
    EXPECT_STREQ(p + 2, "*.a");
    EXPECT_STREQ(p + 6, "B");
    EXPECT_STREQ(p + 8, "*.b");
    EXPECT_EQ(p[11], '\0');
    EXPECT_EQ(p[12], '\0');
    EXPECT_EQ(p[13], '\0');  // and the closing NUL after the length
}

TEST(CString, BufferProtocolAndCase)
{
    CString str("old");
    char* p = str.GetBuffer(MAX_PATH);
    lstrcpyA(p, "C:\\windows");
    str.ReleaseBuffer();
    EXPECT_EQ(str, "C:\\windows");
    EXPECT_EQ(str.GetLength(), 10);
    str.GetBuffer(4);
    str.ReleaseBuffer(4);
    EXPECT_EQ(str, "C:\\w");

    CString strCase("Mixed \xC9t\xE9");  // accented letters of code page 1252
    strCase.MakeUpper();
    EXPECT_EQ(strCase, "MIXED \xC9T\xC9");
    strCase.MakeLower();
    EXPECT_EQ(strCase, "mixed \xE9t\xE9");
}

TEST(CString, LoadsStringResources)
{
    CString str;
    EXPECT_TRUE(str.LoadString(IDS_TEST));
    EXPECT_EQ(str, "A string resource");
    EXPECT_FALSE(str.LoadString(4321));
    EXPECT_TRUE(str.IsEmpty());
}
