// probe.cpp - one counting pass of one engine over the corpus, for callgrind.
//
//   bench_probe ENGINE RULE      ENGINE: kestrav, re2 or pcre2jit; RULE: a label of rules.h
//
// The pass runs inside ProbeCountCorpus alone, so that
//   valgrind --tool=callgrind --toggle-collect=ProbeCountCorpus bench_probe ...
// counts the instructions of the search and nothing of the set-up. Prints the
// bytes of name searched; instructions / bytes is the figure.
#include <cstdio>
#include <cstring>

#include "counters.h"
#include "names.h"
#include "rules.h"

namespace
{
std::vector<std::string> g_vecNames;
}

template <class Counter> __attribute__((noinline)) long CountWith(Counter& counter)
{
    return counter.Count(g_vecNames).m_nMatches;
}

// The function that callgrind collects in.
extern "C" __attribute__((noinline)) long ProbeCountCorpus(int nEngine, void* pCounter)
{
    switch (nEngine)
    {
    case 0:
        return CountWith(*static_cast<KestravCounter*>(pCounter));
    case 1:
        return CountWith(*static_cast<Re2Counter*>(pCounter));
    default:
        return CountWith(*static_cast<Pcre2Counter*>(pCounter));
    }
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: bench_probe kestrav|re2|pcre2jit RULE\n");
        return 2;
    }
    const BenchRule* pRule = nullptr;
    for (const BenchRule& rule : g_aRules)
        if (std::strcmp(rule.m_pLabel, argv[2]) == 0)
            pRule = &rule;
    if (pRule == nullptr)
    {
        std::fprintf(stderr, "bench_probe: no rule %s\n", argv[2]);
        return 2;
    }

    g_vecNames = MakeNames(100000);
    std::size_t nBytes = 0;
    for (const std::string& strName : g_vecNames)
        nBytes += strName.size();

    long nMatches = 0;
    if (std::strcmp(argv[1], "kestrav") == 0)
    {
        KestravCounter counter(pRule->m_pKestrav);
        nMatches = ProbeCountCorpus(0, &counter);
    }
    else if (std::strcmp(argv[1], "re2") == 0)
    {
        Re2Counter counter(pRule->m_pRe2);
        nMatches = ProbeCountCorpus(1, &counter);
    }
    else if (std::strcmp(argv[1], "pcre2jit") == 0)
    {
        Pcre2Counter counter(pRule->m_pPcre2);
        nMatches = ProbeCountCorpus(2, &counter);
    }
    else
    {
        std::fprintf(stderr, "bench_probe: no engine %s\n", argv[1]);
        return 2;
    }
    std::printf("bytes %zu matches %ld\n", nBytes, nMatches);
    return 0;
}
