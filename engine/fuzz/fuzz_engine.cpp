// fuzz_engine.cpp - libFuzzer entry: compiles arbitrary bytes as definitions
// and as a pattern, searches arbitrary names with the result and checks every
// search against plain anchored attempts.
//
// Input layout: the first byte is the matcher's end character; the rest is
// fields separated by the byte 0x01. The first field is the pattern; fields
// that begin with '$' and hold a '=' are definitions (name up to the first '=',
// expression after it), entered before the pattern compiles; every other field
// is a name to search. Any input is valid.
//
// The check: each Search from a cursor must find what anchored Match attempts
// at the cursor, the byte after it and so on find first: the leftmost attempt
// that matches, with its longest match; none when an attempt on the end
// character or the NUL fails first. The search's skip may pass over an end
// character other than NUL that no match can begin with, and then goes on up
// to the NUL: so where the attempts find nothing before such an end
// character, the search may also find what they find before the NUL. A
// disagreement aborts.
//
// With KESTRAV_FUZZ_STATS set, the run counts the inputs that met each
// compile and definition message and those whose pattern nests one \i group
// inside another, and prints the counts every 500 inputs and when it ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tarq.h"

namespace
{

struct Stats
{
    std::map<std::string, long long> mapMessages; // "compile: message", "define: message"
    long long nInputs = 0;
    long long nNestedFolds = 0;         // inputs whose pattern folds a group that holds a fold
    long long nNestedFoldsCompiled = 0; // of those, compiled
};

Stats* s_pStats = nullptr;

void PrintStats()
{
    std::fprintf(stderr, "fuzz stats: %lld inputs\n", s_pStats->nInputs);
    for (const std::pair<const std::string, long long>& entry : s_pStats->mapMessages)
        std::fprintf(stderr, "fuzz stats: %10lld  %s\n", entry.second, entry.first.c_str());
    std::fprintf(stderr, "fuzz stats: %10lld  nested \\i (%lld compiled)\n", s_pStats->nNestedFolds,
                 s_pStats->nNestedFoldsCompiled);
}

// Whether the text folds a group that holds a fold: «((a)\i)\i». A scan of
// the text alone, for the counts; classes and escapes are passed over.
bool HasNestedFold(const std::string& str)
{
    std::vector<bool> vecHoldsFold(1, false);
    for (size_t i = 0; i < str.size(); ++i)
    {
        char c = str[i];
        if (c == '[')
        {
            while (i + 1 < str.size() && str[i + 1] != ']')
                ++i;
        }
        else if (c == '\\' && i + 1 < str.size())
        {
            if (str[i + 1] == 'i')
                vecHoldsFold.back() = true;
            ++i;
        }
        else if (c == '(')
            vecHoldsFold.push_back(false);
        else if (c == ')' && vecHoldsFold.size() > 1)
        {
            bool bInner = vecHoldsFold.back();
            vecHoldsFold.pop_back();
            if (bInner)
                vecHoldsFold.back() = true;
            if (bInner && str.compare(i + 1, 2, "\\i") == 0)
                return true;
        }
    }
    return false;
}

// Counts an outcome under its message; names and line breaks left out.
void Count(const char* pszWhat, const TARQ_Error& err)
{
    if (s_pStats == nullptr)
        return;
    std::string strMessage = err.m_nStatus == TARQ_OK ? "ok" : err.m_strMessage;
    size_t nNotFound = strMessage.find(" not found in name dictionary");
    if (nNotFound != std::string::npos)
        strMessage = "NAME" + strMessage.substr(nNotFound);
    size_t nBreak = strMessage.find("\r\n");
    if (nBreak != std::string::npos)
        strMessage.erase(nBreak);
    ++s_pStats->mapMessages[std::string(pszWhat) + strMessage];
}

// The search from pCur as anchored attempts would find it; with bStopAtEos,
// a failed attempt on the end character ends it, else only one on the NUL.
bool Reference(TARQ_Regex& re, const char* pCur, char cEos, bool bStopAtEos, const char*& pMatch,
               int& nLen)
{
    for (const char* p = pCur;; ++p)
    {
        const char* pAttempt = p;
        bool bEos = false;
        if (re.Match(pAttempt, nLen, bEos))
        {
            pMatch = p;
            return true;
        }
        if ((bStopAtEos && *p == cEos) || *p == '\0')
            return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (std::getenv("KESTRAV_FUZZ_STATS") != nullptr && s_pStats == nullptr)
    {
        s_pStats = new Stats;
        std::atexit(PrintStats);
    }
    if (nSize == 0)
        return 0;

    // 1. The end character, then the fields.
    char cEos = char(pData[0]);
    std::vector<std::string> vecFields(1);
    for (size_t i = 1; i < nSize; ++i)
        if (pData[i] == 0x01)
            vecFields.push_back(std::string());
        else
            vecFields.back() += char(pData[i]);

    // 2. Definitions first, then the pattern; both may fail.
    // At most two definitions: each may make up to the limit of automaton
    // states, which the matcher keeps until it goes.
    TARQ_Regex re(cEos);
    std::vector<std::string> vecNames;
    int nDefinitions = 0;
    for (size_t i = 1; i < vecFields.size(); ++i)
    {
        const std::string& strField = vecFields[i];
        size_t nEquals = strField.find('=');
        if (!strField.empty() && strField[0] == '$' && nEquals != std::string::npos)
        {
            if (nDefinitions++ < 2)
                Count("define: ",
                      re.Define(strField.substr(0, nEquals), strField.substr(nEquals + 1)));
        }
        else
            vecNames.push_back(strField);
    }
    TARQ_Error err = re.Compile(vecFields[0]);
    bool bCompiled = err.m_nStatus == TARQ_OK;
    Count("compile: ", err);
    if (s_pStats != nullptr)
    {
        // Also every 500 inputs: a run that ends on a failure skips the exit handler.
        if (++s_pStats->nInputs % 500 == 0)
            PrintStats();
        if (HasNestedFold(vecFields[0]))
        {
            ++s_pStats->nNestedFolds;
            s_pStats->nNestedFoldsCompiled += bCompiled;
        }
    }
    if (vecNames.empty())
        vecNames.push_back(vecFields[0]);

    // 3. Count the matches in each name as the renamer does, each search
    // checked against the anchored attempts; an empty match ends the count,
    // since searching on would find it again.
    for (const std::string& strName : vecNames)
    {
        // An exact heap copy, so that a read past the NUL shows.
        std::vector<char> vecText(strName.c_str(), strName.c_str() + strName.size() + 1);
        const char* pCur = vecText.data();
        for (;;)
        {
            const char* pExpected = nullptr;
            int nExpectedLen = 0;
            bool bExpected = Reference(re, pCur, cEos, true, pExpected, nExpectedLen);
            if (!bExpected)
                Reference(re, pCur, cEos, false, pExpected, nExpectedLen);
            int nLen = 0;
            bool bEos = false;
            bool bFound = re.Search(pCur, nLen, bEos);
            if ((bExpected && !bFound) || (bFound && pExpected == nullptr) ||
                (bFound && (pCur - nLen != pExpected || nLen != nExpectedLen)))
            {
                std::fprintf(stderr, "search disagrees with the anchored attempts\n");
                std::abort();
            }
            if (!bFound || nLen == 0 || bEos)
                break;
        }
    }

    // 4. A second compile replaces the tables; the first ones must go cleanly.
    if (bCompiled)
        re.Compile(vecFields[0] + "|x");
    return 0;
}
