// search_win32.cpp - the engine's search in the 32-bit Windows build, under
// Wine: the part of the renamer benchmark that is the rules' own cost.
//
//   bench_search [SCRIPT]   counts, as the renamer does, over the 100,000
//                           corpus names with every rule of SCRIPT (the text
//                           before each line's first tab), or with the rules
//                           of rules.h; prints the best of 20 passes per rule
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "names.h"
#include "rules.h"
#include "tarq.h"

namespace
{

long CountAll(TARQ_Regex& regex, const std::vector<std::string>& vecNames)
{
    long nMatches = 0;
    for (const std::string& strName : vecNames)
    {
        const char* pCur = strName.c_str();
        int nMatchLen = 0;
        bool bEosFound = false;
        while (regex.Search(pCur, nMatchLen, bEosFound))
        {
            ++nMatches;
            if (nMatchLen == 0)
                break;
        }
    }
    return nMatches;
}

} // namespace

int main(int argc, char** argv)
{
    // 1. The rules.
    std::vector<std::string> vecRules;
    if (argc > 1)
    {
        std::ifstream fin(argv[1]);
        std::string strLine;
        while (std::getline(fin, strLine))
            if (strLine.find('\t') != std::string::npos)
                vecRules.push_back(strLine.substr(0, strLine.find('\t')));
    }
    else
        for (const BenchRule& rule : g_aRules)
            vecRules.push_back(rule.m_pKestrav);

    // 2. The corpus.
    std::vector<std::string> vecNames = MakeNames(100000);
    std::size_t nBytes = 0;
    for (const std::string& strName : vecNames)
        nBytes += strName.size();

    // 3. The best of 20 passes per rule.
    std::printf("%-40s %10s %10s %9s\n", "rule", "ms/pass", "ns/name", "matches");
    double dTotal = 0;
    for (const std::string& strRule : vecRules)
    {
        TARQ_Regex regex('\0');
        regex.Compile(strRule);
        double dBest = 1e9;
        long nMatches = 0;
        for (int i = 0; i < 20; ++i)
        {
            auto tStart = std::chrono::steady_clock::now();
            nMatches = CountAll(regex, vecNames);
            std::chrono::duration<double> d = std::chrono::steady_clock::now() - tStart;
            dBest = std::min(dBest, d.count());
        }
        dTotal += dBest;
        std::printf("%-40s %10.3f %10.1f %9ld\n", strRule.c_str(), dBest * 1e3,
                    dBest * 1e9 / double(vecNames.size()), nMatches);
    }
    std::printf("%-40s %10.3f %10.1f   (%zu names, %.1f bytes each; %.2f ns per byte and rule)\n",
                "ALL RULES", dTotal * 1e3, dTotal * 1e9 / double(vecNames.size()),
                vecNames.size(), double(nBytes) / double(vecNames.size()),
                dTotal * 1e9 / double(nBytes) / double(vecRules.size()));
    return 0;
}
