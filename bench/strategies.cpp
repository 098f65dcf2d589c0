// strategies.cpp - other ways to search the engine's own tables, timed against
// TARQ_Matcher::Search: what a faster search would gain, measured rather than
// guessed. Reads the tables through dfa.h; changes nothing in the engine.
//
//   bench_strategies [SCRIPT]   the rules of rules.h, then those of SCRIPT
//
// Columns, in ms per pass over the 100,000 corpus names (best of 30):
//   engine    TARQ_Regex::Search, as the renamer calls it
//   scan      the same walk, but when the start state leaves exactly one byte
//             value (besides NUL) off the dead state, strchr finds it
//   combined  scan, and for the other rules a look for their required bytes
//             first: a name without one of them has no match
// Every strategy must count what the engine counts; a difference is printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dfa.h"
#include "names.h"
#include "rules.h"
#include "tarq.h"

namespace
{

// What the strategies know of one compiled rule.
struct RuleTables
{
    DFAState* m_pStart = nullptr;
    int m_nFirst = 0;          // byte values (not NUL) that can begin a match
    unsigned char m_cFirst = 0; // the one such byte when m_nFirst is 1
    std::string m_strRequired; // bytes on every path from the start to a match
};

// A byte is required when no accepting state can be reached without a move on it.
bool IsRequired(DFAState* pStart, int nByte)
{
    std::set<const DFAState*> setSeen;
    std::vector<const DFAState*> vecWork{pStart};
    while (!vecWork.empty())
    {
        const DFAState* pState = vecWork.back();
        vecWork.pop_back();
        if (!setSeen.insert(pState).second)
            continue;
        if (pState->m_bAccepting)
            return false;
        if (pState->m_bStop)
            continue;
        for (int c = 1; c < 256; ++c)
            if (c != nByte)
                vecWork.push_back(pState->m_pNext[c]);
    }
    return true;
}

RuleTables Analyse(DFAState* pStart)
{
    RuleTables tables;
    tables.m_pStart = pStart;
    for (int c = 1; c < 256; ++c)
        if (pStart->m_pNext[c] != g_pDeadState)
        {
            ++tables.m_nFirst;
            tables.m_cFirst = (unsigned char)c;
        }
    if (pStart->m_bAccepting)
        return tables; // every position starts a match: nothing to skip or require
    for (int c = 1; c < 256; ++c)
        if (IsRequired(pStart, c))
            tables.m_strRequired += char(c);
    return tables;
}

// One attempt, as TARQ_Matcher::MatchAt makes it.
inline bool Attempt(const DFAState* pState, const unsigned char*& pCur)
{
    const unsigned char* pLast = pState->m_bAccepting ? pCur : nullptr;
    const unsigned char* p = pCur;
    for (;;)
    {
        pState = pState->m_pNext[*p++];
        if (pState->m_bStop)
            break;
        if (pState->m_bAccepting)
            pLast = p;
    }
    --p;
    if (pState->m_bAccepting)
        pCur = p;
    else if (pLast != nullptr)
        pCur = pLast;
    else
    {
        pCur = p;
        return false;
    }
    return true;
}

// The renamer's count with the search of the engine, but the skip done by
// strchr when one byte value can begin a match.
int CountScan(const RuleTables& tables, const char* pName)
{
    int nCount = 0;
    const unsigned char* p = (const unsigned char*)pName;
    DFAState* const* aStartNext = tables.m_pStart->m_pNext;
    for (;;)
    {
        if (tables.m_nFirst == 1 && !tables.m_pStart->m_bAccepting)
        {
            const char* pFound = std::strchr((const char*)p, tables.m_cFirst);
            if (pFound == nullptr)
                return nCount; // the attempt on the NUL would fail
            p = (const unsigned char*)pFound;
        }
        else
            while (aStartNext[*p] == g_pDeadState)
                ++p;
        const unsigned char* pStart = p;
        if (Attempt(tables.m_pStart, p))
        {
            ++nCount;
            if (p == pStart)
                return nCount;
            continue;
        }
        if (*pStart == '\0')
            return nCount;
        p = pStart + 1;
    }
}

// The scan, and for a rule that more than one byte can begin: its required
// bytes looked for first (at most four).
int CountCombined(const RuleTables& tables, const char* pName)
{
    if (tables.m_nFirst != 1)
    {
        std::size_t nChecks = std::min<std::size_t>(tables.m_strRequired.size(), 4);
        for (std::size_t i = 0; i < nChecks; ++i)
            if (std::strchr(pName, tables.m_strRequired[i]) == nullptr)
                return 0;
    }
    return CountScan(tables, pName);
}

int CountEngine(TARQ_Regex& regex, const char* pName)
{
    int nCount = 0;
    const char* pCur = pName;
    int nMatchLen = 0;
    bool bEosFound = false;
    while (regex.Search(pCur, nMatchLen, bEosFound))
    {
        ++nCount;
        if (nMatchLen == 0)
            break;
    }
    return nCount;
}

// The best of 30 passes, in seconds; nMatches gets the count of a pass.
template <class Count> double BestOf(const std::vector<std::string>& vecNames, Count count, long& nMatches)
{
    double dBest = 1e9;
    for (int i = 0; i < 30; ++i)
    {
        auto tStart = std::chrono::steady_clock::now();
        long n = 0;
        for (const std::string& strName : vecNames)
            n += count(strName.c_str());
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - tStart;
        dBest = std::min(dBest, d.count());
        nMatches = n;
    }
    return dBest;
}

} // namespace

int main(int argc, char** argv)
{
    // 1. The rules: the benchmark's, then a script's.
    std::vector<std::string> vecRules;
    for (const BenchRule& rule : g_aRules)
        vecRules.push_back(rule.m_pKestrav);
    std::size_t nBenchRules = vecRules.size();
    if (argc > 1)
    {
        std::ifstream fin(argv[1]);
        std::string strLine;
        while (std::getline(fin, strLine))
            if (strLine.find('\t') != std::string::npos)
                vecRules.push_back(strLine.substr(0, strLine.find('\t')));
    }
    std::vector<std::string> vecNames = MakeNames(100000);

    // 2. Each rule with each strategy.
    std::printf("%-40s %5s %-10s %8s %8s %8s\n", "rule", "first", "required", "engine", "scan",
                "combined");
    double aSum[2][3] = {{0, 0, 0}, {0, 0, 0}};
    for (std::size_t r = 0; r < vecRules.size(); ++r)
    {
        const char* pRule = vecRules[r].c_str();
        TARQ_Regex regex('\0');
        regex.Compile(pRule);
        Compiler compiler('\0');
        RuleTables tables = Analyse(compiler.Compile(pRule));

        long nEngine = 0, nScan = 0, nCombined = 0;
        double aTime[3] = {
            BestOf(vecNames, [&](const char* p) { return CountEngine(regex, p); }, nEngine),
            BestOf(vecNames, [&](const char* p) { return CountScan(tables, p); }, nScan),
            BestOf(vecNames, [&](const char* p) { return CountCombined(tables, p); }, nCombined)};
        std::string strRequired;
        for (char c : tables.m_strRequired)
            strRequired += (unsigned char)c < 0x80 ? c : '?';
        if (strRequired.size() > 10)
            strRequired = strRequired.substr(0, 9) + "+";
        std::printf("%-40s %5d %-10s %8.3f %8.3f %8.3f%s\n", pRule, tables.m_nFirst,
                    strRequired.c_str(), aTime[0] * 1e3, aTime[1] * 1e3, aTime[2] * 1e3,
                    nScan == nEngine && nCombined == nEngine ? "" : "  COUNTS DIFFER");
        for (int s = 0; s < 3; ++s)
            aSum[r < nBenchRules ? 0 : 1][s] += aTime[s];
        tables.m_pStart->DeleteGraph();
    }
    std::printf("%-40s %5s %-10s %8.3f %8.3f %8.3f\n", "rules.h, all", "", "", aSum[0][0] * 1e3,
                aSum[0][1] * 1e3, aSum[0][2] * 1e3);
    if (vecRules.size() > nBenchRules)
        std::printf("%-40s %5s %-10s %8.3f %8.3f %8.3f\n", "script, all", "", "", aSum[1][0] * 1e3,
                    aSum[1][1] * 1e3, aSum[1][2] * 1e3);
    return 0;
}
