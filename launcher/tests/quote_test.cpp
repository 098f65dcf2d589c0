// quote_test.cpp - QuotedValue against the platform's own splitting of a command line.
//
// Every value, quoted, must come back unchanged and as one argument when the line is
// split by CommandLineToArgvW, and several quoted values in one line must stay
// apart. The values are generated from the characters that matter to the rules
// (backslash, double quote, blank, tab) and a few ordinary ones.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "QuotedValue.h"

namespace {

std::vector<std::string> SplitCommandLine(const std::string& strLine)
{
    std::wstring wstrLine(strLine.begin(), strLine.end());  // ASCII only
    int nArgs = 0;
    LPWSTR* ppArgs = CommandLineToArgvW(wstrLine.c_str(), &nArgs);
    std::vector<std::string> vecArgs;
    for (int i = 0; i < nArgs; ++i) {
        std::wstring w(ppArgs[i]);
        vecArgs.emplace_back(w.begin(), w.end());
    }
    LocalFree(ppArgs);
    return vecArgs;
}

std::string Quoted(const std::string& strValue)
{
    return std::string(QuotedValue(CString(strValue.c_str(), static_cast<int>(strValue.size()))));
}

}  // namespace

TEST(QuotedValue, WritesTheDocumentedForms)
{
    struct Case {
        const char* pszValue;
        const char* pszQuoted;
    };
    const Case cases[] = {
        { "", "\"\"" },
        { "C:\\rules.txt", "\"C:\\rules.txt\"" },
        { "C:\\Photos\\", "\"C:\\Photos\\\\\"" },
        { "a\"b", "\"a\\\"b\"" },
        { "a\\\"b", "\"a\\\\\\\"b\"" },
        { "x\\\\", "\"x\\\\\\\\\"" },
        { "a b\\c", "\"a b\\c\"" },
        { "\"", "\"\\\"\"" },
    };
    for (const Case& c : cases) EXPECT_EQ(Quoted(c.pszValue), c.pszQuoted) << c.pszValue;
}

TEST(QuotedValue, SplitsBackUnchangedForGeneratedValues)
{
    const char kAlphabet[] = { '\\', '\\', '"', ' ', '\t', 'a', 'b', ':', '/' };
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> pickLength(0, 12);
    std::uniform_int_distribution<int> pickChar(0, sizeof(kAlphabet) - 1);
    for (int nRound = 0; nRound < 3000; ++nRound) {
        std::vector<std::string> vecValues(3);
        std::string strLine = "kestrav.exe";
        for (std::string& strValue : vecValues) {
            int nLength = pickLength(rng);
            for (int i = 0; i < nLength; ++i) strValue += kAlphabet[pickChar(rng)];
            strLine += " /B:" + Quoted(strValue);
        }
        std::vector<std::string> vecArgs = SplitCommandLine(strLine);
        ASSERT_EQ(vecArgs.size(), 4u) << strLine;
        for (size_t i = 0; i < vecValues.size(); ++i) {
            ASSERT_EQ(vecArgs[i + 1], "/B:" + vecValues[i]) << strLine;
        }
    }
}
