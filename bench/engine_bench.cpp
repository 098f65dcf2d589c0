// engine_bench.cpp - the pattern engine against RE2 and PCRE2-JIT.
//
// 1. Makes the name corpus and, for every rule, counts the names matched and
//    the matches with all three engines; the counts of names must agree.
// 2. Measures the transition tables of every rule.
// 3. Times counting over the whole corpus and compiling each rule (Google
//    Benchmark), then prints the ratios per rule and over all rules.
// Exit code 1 when the engines disagree on a rule's names.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "counters.h"
#include "dfa.h"
#include "names.h"
#include "rules.h"

namespace
{

const std::size_t kNameCount = 100000;

std::vector<std::string> g_vecNames;
std::size_t g_nCorpusBytes = 0;

// ---- the agreement check --------------------------------------------------

bool CheckCounts()
{
    std::printf("%-15s %10s %10s %10s  %10s %10s %10s  %s\n", "rule", "names:ksv", "re2",
                "pcre2", "matches:ksv", "re2", "pcre2", "names agree");
    bool bAllAgree = true;
    for (const BenchRule& rule : g_aRules)
    {
        KestravCounter kestrav(rule.m_pKestrav);
        Re2Counter re2(rule.m_pRe2);
        Pcre2Counter pcre2(rule.m_pPcre2);
        MatchCounts k = kestrav.Count(g_vecNames);
        MatchCounts r = re2.Count(g_vecNames);
        MatchCounts p = pcre2.Count(g_vecNames);
        bool bAgree = k.m_nNames == r.m_nNames && k.m_nNames == p.m_nNames;
        bAllAgree = bAllAgree && bAgree;
        std::printf("%-15s %10ld %10ld %10ld  %11ld %10ld %10ld  %s\n", rule.m_pLabel, k.m_nNames,
                    r.m_nNames, p.m_nNames, k.m_nMatches, r.m_nMatches, p.m_nMatches,
                    bAgree ? "yes" : "NO");
        // A name on which they differ shows what went wrong.
        if (!bAgree)
            for (const std::string& strName : g_vecNames)
            {
                int nK = kestrav.CountName(strName.c_str());
                int nR = re2.CountName(strName);
                int nP = pcre2.CountName(strName);
                if ((nK > 0) != (nR > 0) || (nK > 0) != (nP > 0))
                {
                    std::printf("    first difference: \"%s\" kestrav %d, re2 %d, pcre2 %d\n",
                                strName.c_str(), nK, nR, nP);
                    break;
                }
            }
    }
    return bAllAgree;
}

// ---- the size of the tables ------------------------------------------------

// Walks the graph from its start state (DFAState::CollectStates) and counts
// table states and accepting stop states; the two shared stop states belong
// to no rule.
void PrintTableSizes()
{
    // A table state is 256 pointers, the link to the next state made, the rule
    // value and two flags.
    const std::size_t nWin32Size = 256 * 4 + 4 + 4 + 4;
    std::printf("\n%-15s %8s %8s %14s %14s %12s\n", "rule", "tables", "stops", "bytes (x86-64)",
                "bytes (win32)", "re2 prog");
    for (const BenchRule& rule : g_aRules)
    {
        Compiler compiler('\0');
        DFAState* pStart = compiler.Compile(rule.m_pKestrav);
        std::set<DFAState*> setStates;
        DFAState::CollectStates(pStart, setStates);
        std::size_t nTables = 0, nStops = 0;
        for (DFAState* pState : setStates)
        {
            if (pState == g_pDeadState || pState == g_pEndState)
                continue;
            if (pState->m_bStop)
                ++nStops;
            else
                ++nTables;
        }
        pStart->DeleteGraph();
        Re2Counter re2(rule.m_pRe2);
        std::size_t nStates = nTables + nStops;
        std::printf("%-15s %8zu %8zu %14zu %14zu %12d\n", rule.m_pLabel, nTables, nStops,
                    nStates * sizeof(DFAState), nStates * nWin32Size, re2.Re().ProgramSize());
    }
    std::printf("(bytes = (table states + accepting stop states) x sizeof(DFAState); "
                "re2 prog = RE2::ProgramSize, in instructions)\n\n");
}

// ---- the timed benchmarks --------------------------------------------------

template <class Counter> void BM_Count(benchmark::State& state, const char* pPattern)
{
    Counter counter(pPattern);
    for (auto _ : state)
    {
        MatchCounts counts = counter.Count(g_vecNames);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_nCorpusBytes));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(g_vecNames.size()));
}

void BM_CompileKestrav(benchmark::State& state, const char* pPattern)
{
    for (auto _ : state)
    {
        TARQ_Regex regex('\0');
        TARQ_Error err = regex.Compile(pPattern);
        benchmark::DoNotOptimize(err);
    }
}

void BM_CompileRe2(benchmark::State& state, const char* pPattern)
{
    for (auto _ : state)
    {
        RE2 re(pPattern, Re2Counter::Options());
        benchmark::DoNotOptimize(re.ok());
    }
}

void BM_CompilePcre2(benchmark::State& state, const char* pPattern)
{
    for (auto _ : state)
    {
        Pcre2Counter pcre2(pPattern);
        benchmark::DoNotOptimize(pcre2);
    }
}

// Keeps the time per iteration of every run, or the median of its
// repetitions, and passes the runs on to the console.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions opts) : ConsoleReporter(opts) {}

    void ReportRuns(const std::vector<Run>& vecRuns) override
    {
        for (const Run& run : vecRuns)
        {
            if (run.error_occurred)
                continue;
            double dSeconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration)
                m_mapTimes[run.benchmark_name()].push_back(dSeconds);
            else if (run.aggregate_name == "median")
                m_mapTimes[run.run_name.str()].push_back(dSeconds);
        }
        ConsoleReporter::ReportRuns(vecRuns);
    }

    // Seconds per iteration, or 0 when the benchmark did not run.
    double Seconds(const std::string& strName) const
    {
        auto it = m_mapTimes.find(strName);
        if (it == m_mapTimes.end())
            return 0;
        std::vector<double> vec = it->second;
        std::sort(vec.begin(), vec.end());
        return vec[vec.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> m_mapTimes;
};

void PrintRatios(const RatioReporter& reporter)
{
    std::printf("\nSearch, whole corpus (%zu names, %zu bytes), per pass:\n", g_vecNames.size(),
                g_nCorpusBytes);
    std::printf("%-15s %10s %10s %10s  %9s %9s  %8s\n", "rule", "kestrav ms", "re2 ms",
                "pcre2 ms", "re2/ksv", "pcre2/ksv", "ksv ns/B");
    double aTotal[3] = {0, 0, 0};
    for (const BenchRule& rule : g_aRules)
    {
        std::string strBase = std::string("match/") + rule.m_pLabel + "/";
        double k = reporter.Seconds(strBase + "kestrav");
        double r = reporter.Seconds(strBase + "re2");
        double p = reporter.Seconds(strBase + "pcre2jit");
        if (k == 0 || r == 0 || p == 0)
            continue;
        aTotal[0] += k, aTotal[1] += r, aTotal[2] += p;
        std::printf("%-15s %10.3f %10.3f %10.3f  %9.2f %9.2f  %8.2f\n", rule.m_pLabel, k * 1e3,
                    r * 1e3, p * 1e3, r / k, p / k, k * 1e9 / double(g_nCorpusBytes));
    }
    if (aTotal[0] > 0)
        std::printf("%-15s %10.3f %10.3f %10.3f  %9.2f %9.2f  %8.2f\n", "ALL RULES",
                    aTotal[0] * 1e3, aTotal[1] * 1e3, aTotal[2] * 1e3, aTotal[1] / aTotal[0],
                    aTotal[2] / aTotal[0], aTotal[0] * 1e9 / double(g_nCorpusBytes) / g_nRules);
    std::printf("(ALL RULES: sums of the times; ns/B averaged over the rules. "
                "Target: re2/ksv >= 2.00 and pcre2/ksv >= 1.00)\n");

    std::printf("\nCompile, one rule:\n%-15s %12s %12s %12s  %9s\n", "rule", "kestrav us",
                "re2 us", "pcre2jit us", "ksv/re2");
    double aCompile[3] = {0, 0, 0};
    for (const BenchRule& rule : g_aRules)
    {
        std::string strBase = std::string("compile/") + rule.m_pLabel + "/";
        double k = reporter.Seconds(strBase + "kestrav");
        double r = reporter.Seconds(strBase + "re2");
        double p = reporter.Seconds(strBase + "pcre2jit");
        if (k == 0 || r == 0 || p == 0)
            continue;
        aCompile[0] += k, aCompile[1] += r, aCompile[2] += p;
        std::printf("%-15s %12.2f %12.2f %12.2f  %9.2f\n", rule.m_pLabel, k * 1e6, r * 1e6,
                    p * 1e6, k / r);
    }
    if (aCompile[0] > 0)
        std::printf("%-15s %12.2f %12.2f %12.2f  %9.2f\n", "ALL RULES", aCompile[0] * 1e6,
                    aCompile[1] * 1e6, aCompile[2] * 1e6, aCompile[0] / aCompile[1]);
    std::printf("(ksv/re2 > 1: Kestrav's compile, which builds every table at once, is slower; "
                "RE2 builds its DFA lazily while matching)\n");
}

} // namespace

int main(int argc, char** argv)
{
    // 1. The corpus.
    g_vecNames = MakeNames(kNameCount);
    std::size_t nHigh = 0;
    for (const std::string& strName : g_vecNames)
    {
        g_nCorpusBytes += strName.size();
        nHigh += std::any_of(strName.begin(), strName.end(),
                             [](char c) { return (unsigned char)c >= 0x80; });
    }
    std::printf("Corpus: %zu names, %zu bytes (%.1f per name), %zu names with bytes >= 0x80\n\n",
                g_vecNames.size(), g_nCorpusBytes, double(g_nCorpusBytes) / g_vecNames.size(),
                nHigh);

    // 2. The counts of the three engines, and the tables.
    bool bAgree = CheckCounts();
    PrintTableSizes();

    // 3. The timed runs.
    for (const BenchRule& rule : g_aRules)
    {
        std::string strBase = std::string("match/") + rule.m_pLabel + "/";
        benchmark::RegisterBenchmark((strBase + "kestrav").c_str(), BM_Count<KestravCounter>,
                                     rule.m_pKestrav)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((strBase + "re2").c_str(), BM_Count<Re2Counter>, rule.m_pRe2)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((strBase + "pcre2jit").c_str(), BM_Count<Pcre2Counter>,
                                     rule.m_pPcre2)
            ->Unit(benchmark::kMillisecond);
    }
    for (const BenchRule& rule : g_aRules)
    {
        std::string strBase = std::string("compile/") + rule.m_pLabel + "/";
        benchmark::RegisterBenchmark((strBase + "kestrav").c_str(), BM_CompileKestrav,
                                     rule.m_pKestrav)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((strBase + "re2").c_str(), BM_CompileRe2, rule.m_pRe2)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((strBase + "pcre2jit").c_str(), BM_CompilePcre2,
                                     rule.m_pPcre2)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(isatty(1) ? benchmark::ConsoleReporter::OO_Defaults
                                     : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();

    if (!bAgree)
        std::printf("\nFAILED: the engines disagree on the names some rule matches.\n");
    return bAgree ? 0 : 1;
}
