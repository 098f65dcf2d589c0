// quote_test.cpp - QuotedValue against the platform's own splitting of a command line.
//
// Every value, quoted, must come back unchanged and as one argument when the line is
// split by CommandLineToArgvW and by the C run-time library of a started program
// (the recording stand-in for kestrav, RECORDER_EXE), and several quoted values in
// one line must stay apart. The values are generated from the characters that
// matter to the rules (backslash, double quote, blank, tab) and a few ordinary ones.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <random>
#include <sstream>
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

// Random values of up to 12 characters over the characters that matter.
class ValueMaker {
public:
    std::string Next()
    {
        static const char kAlphabet[] = { '\\', '\\', '"', ' ', '\t', 'a', 'b', ':', '/' };
        std::uniform_int_distribution<int> pickLength(0, 12);
        std::uniform_int_distribution<int> pickChar(0, sizeof(kAlphabet) - 1);
        std::string strValue;
        for (int i = pickLength(m_rng); i > 0; --i) strValue += kAlphabet[pickChar(m_rng)];
        return strValue;
    }

private:
    std::mt19937 m_rng{ 20261215 };
};

// Starts the recorder with the command line strLine and returns the arguments its
// run-time library split from it (argv[0] included).
bool RunRecorder(const std::string& strRecorder, const std::string& strLine, std::vector<std::string>* pArgs)
{
    std::string strRecord = strRecorder.substr(0, strRecorder.rfind('\\') + 1) + "record.bin";
    DeleteFileA(strRecord.c_str());
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::string strCommandLine = strLine;
    if (!CreateProcessA(strRecorder.c_str(), &strCommandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return false;
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream in(strRecord, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string strRaw = ss.str();
    DeleteFileA(strRecord.c_str());
    // The raw command line, then each argument, each closed by a NUL.
    pArgs->clear();
    size_t nStart = strRaw.find('\0');
    if (nStart == std::string::npos) return false;
    for (size_t n = strRaw.find('\0', ++nStart); n != std::string::npos; n = strRaw.find('\0', nStart)) {
        pArgs->push_back(strRaw.substr(nStart, n - nStart));
        nStart = n + 1;
    }
    return true;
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
    ValueMaker maker;
    for (int nRound = 0; nRound < 3000; ++nRound) {
        std::vector<std::string> vecValues(3);
        std::string strLine = "kestrav.exe";
        for (std::string& strValue : vecValues) {
            strValue = maker.Next();
            strLine += " /B:" + Quoted(strValue);
        }
        std::vector<std::string> vecArgs = SplitCommandLine(strLine);
        ASSERT_EQ(vecArgs.size(), 4u) << strLine;
        for (size_t i = 0; i < vecValues.size(); ++i) {
            ASSERT_EQ(vecArgs[i + 1], "/B:" + vecValues[i]) << strLine;
        }
    }
}

TEST(QuotedValue, RunTimeLibrarySplitsBackGeneratedValues)
{
    const char* pszRecorder = getenv("RECORDER_EXE");
    ASSERT_NE(pszRecorder, nullptr) << "RECORDER_EXE is not set";
    std::string strRecorder = pszRecorder;
    if (!strRecorder.empty() && strRecorder[0] == '/') {
        strRecorder = "Z:" + strRecorder;
        for (char& ch : strRecorder) {
            if (ch == '/') ch = '\\';
        }
    }
    // 40 starts, each with a line of the program's name, unquoted, and 50 quoted values.
    ValueMaker maker;
    for (int nRun = 0; nRun < 40; ++nRun) {
        std::vector<std::string> vecValues(50);
        std::string strLine = "recorder";
        for (std::string& strValue : vecValues) {
            strValue = maker.Next();
            strLine += " /B:" + Quoted(strValue);
        }
        std::vector<std::string> vecArgs;
        ASSERT_TRUE(RunRecorder(strRecorder, strLine, &vecArgs)) << strLine;
        ASSERT_EQ(vecArgs.size(), vecValues.size() + 1) << strLine;
        for (size_t i = 0; i < vecValues.size(); ++i) {
            ASSERT_EQ(vecArgs[i + 1], "/B:" + vecValues[i]) << strLine;
        }
    }
}
