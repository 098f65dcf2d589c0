// steps.cpp - where one compile's time and fresh memory go, charge by charge,
// for bench_compile_steps (bench_compile built with KESTRAV_COMPILE_STEPS).
//
// The executable is linked with --wrap for the Budget calls that charge work
// (Work, NfaStates, NfaMoves, SetMembers) and for the compile's phases, so
// that each of them passes through here. The time and the minor page faults
// from the end of one charge to the start of the next are put down to the
// place of the first (the code after a charge does the work it paid for),
// with the units it charged; the place is the charge's return address,
// named with its file, line and the functions inlined there.
//
// Faults are read (getrusage) only after a stretch of at least a microsecond
// between two charges, since a fault takes longer than that: the faults of
// the shorter stretches before it go to the same place. The time inside these
// functions is left out of every stretch.
#include "steps.h"

#include <sys/resource.h>
#include <x86intrin.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "budget.h"
#include "compiler.h"
#include "dfa.h"
#include "parser.h"
#include "prefilter.h"
#include "subset.h"

namespace
{

struct Site
{
    std::string strName; // a phase's own stretch; empty for a charge's place
    long long nCalls = 0;
    long long nUnits = 0;
    std::uint64_t nTicks = 0;
    long nFaults = 0;
};

std::unordered_map<const void*, Site> g_mapCharges;
std::map<std::string, Site> g_mapPhases;
Site* g_pCurrent = nullptr;    // the place the running stretch goes to
std::uint64_t g_nLeft = 0;     // the time stamp at which it began
long g_nFaultsRead = 0;        // ru_minflt when last read
std::uint64_t g_nFaultTicks = 0; // a microsecond
std::uint64_t g_nTicks0 = 0;
std::chrono::steady_clock::time_point g_t0;

long MinorFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Ends the running stretch at time stamp nNow: its time and the faults since
// they were last read go to the current place.
void EndStretch(std::uint64_t nNow)
{
    if (g_pCurrent == nullptr)
        return;
    g_pCurrent->nTicks += nNow - g_nLeft;
    if (nNow - g_nLeft >= g_nFaultTicks)
    {
        long n = MinorFaults();
        g_pCurrent->nFaults += n - g_nFaultsRead;
        g_nFaultsRead = n;
    }
}

Site* Phase(const char* pszName)
{
    Site& site = g_mapPhases[pszName];
    site.strName = pszName;
    return &site;
}

// A stretch of the phase's own after nNow.
void BeginStretch(Site* pSite)
{
    g_pCurrent = pSite;
    g_nLeft = __rdtsc();
}

// One charge from return address pWhere: the stretch before it ends, its units
// are counted, and the next stretch is its own; after a refusal it goes to the
// unwinding.
template <class F> void Charge(const void* pWhere, Budget* pBudget, F charge)
{
    if (g_pCurrent == nullptr)
    {
        charge();
        return;
    }
    EndStretch(__rdtsc());
    Site& site = g_mapCharges[pWhere];
    ++site.nCalls;
    long long nBefore = pBudget->m_nWork;
    int nUncaught = std::uncaught_exceptions();
    struct After
    {
        Site& site;
        Budget* pBudget;
        long long nBefore;
        int nUncaught;
        ~After()
        {
            site.nUnits += pBudget->m_nWork - nBefore;
            BeginStretch(std::uncaught_exceptions() > nUncaught ? Phase("unwinding after the refusal")
                                                                : &site);
        }
    } after{site, pBudget, nBefore, nUncaught};
    charge();
}

// A phase: the stretch before it ends, and the phase's own until its first
// charge begins; after it, what runs until the next charge or phase is the
// stretch named pszAfter.
template <class F> auto RunPhase(const char* pszBefore, const char* pszAfter, F run) -> decltype(run())
{
    struct After
    {
        const char* pszAfter;
        ~After()
        {
            if (g_pCurrent != nullptr)
            {
                EndStretch(__rdtsc());
                BeginStretch(Phase(pszAfter));
            }
        }
    } after{pszAfter};
    if (g_pCurrent != nullptr)
    {
        EndStretch(__rdtsc());
        BeginStretch(Phase(pszBefore));
    }
    return run();
}

// The file, line and inlined functions of each address, from addr2line.
std::vector<std::string> Symbolize(const std::vector<const void*>& vecAddresses)
{
    std::vector<std::string> vecNames(vecAddresses.size());
    Dl_info info;
    if (vecAddresses.empty() || dladdr(vecAddresses[0], &info) == 0)
        return vecNames;
    std::string strCmd = "addr2line -Cfip -e /proc/" + std::to_string(getpid()) + "/exe";
    for (const void* p : vecAddresses)
    {
        char sz[32];
        // The return address is the instruction after the call: one byte back
        // lies in the call.
        std::snprintf(sz, sizeof sz, " 0x%lx",
                      (unsigned long)((const char*)p - (const char*)info.dli_fbase - 1));
        strCmd += sz;
    }
    if (FILE* pPipe = popen(strCmd.c_str(), "r"))
    {
        char szLine[4096];
        size_t i = 0;
        std::string strName;
        while (std::fgets(szLine, sizeof szLine, pPipe) != nullptr)
        {
            std::string str(szLine);
            if (!str.empty() && str.back() == '\n')
                str.pop_back();
            // «func at /path/file.cpp:123», then « (inlined by) func at ...» lines.
            bool bInlined = str.compare(0, 13, " (inlined by)") == 0;
            if (!bInlined && !strName.empty())
                vecNames[i++] = strName, strName.clear();
            if (bInlined)
                str = str.substr(13);
            size_t nAt = str.rfind(" at ");
            std::string strWhere = nAt == std::string::npos ? str : str.substr(nAt + 4);
            size_t nSlash = strWhere.rfind('/');
            if (nSlash != std::string::npos)
                strWhere = strWhere.substr(nSlash + 1);
            std::string strFunc = nAt == std::string::npos ? "" : str.substr(0, nAt);
            size_t nParen = strFunc.find('(');
            if (nParen != std::string::npos)
                strFunc = strFunc.substr(0, nParen);
            size_t nColons = strFunc.rfind("::");
            if (nColons != std::string::npos)
                strFunc = strFunc.substr(nColons + 2);
            strName += (strName.empty() ? "" : " < ") + strWhere + " " + strFunc;
        }
        if (!strName.empty() && i < vecNames.size())
            vecNames[i] = strName;
        pclose(pPipe);
    }
    return vecNames;
}

} // namespace

void StepsBegin()
{
    // Ticks of the time stamp counter per microsecond, from the whole run.
    g_t0 = std::chrono::steady_clock::now();
    g_nTicks0 = __rdtsc();
    std::chrono::steady_clock::time_point t = g_t0;
    while (t - g_t0 < std::chrono::milliseconds(20))
        t = std::chrono::steady_clock::now();
    g_nFaultTicks = (__rdtsc() - g_nTicks0) / 20000;
    g_nFaultsRead = MinorFaults();
    BeginStretch(Phase("compile, before the parse"));
}

void StepsMark(const char* pszName)
{
    if (g_pCurrent == nullptr)
        return;
    EndStretch(__rdtsc());
    BeginStretch(Phase(pszName));
}

void StepsEnd()
{
    EndStretch(__rdtsc());
    g_pCurrent = nullptr;
}

namespace
{

// What a unit of the stretches cost, the dearest first: a stretch with time
// but no units before all, one with neither last.
double Dearness(const Site& site)
{
    if (site.nUnits == 0)
        return site.nTicks ? 1e300 : -1;
    return double(site.nTicks) / double(site.nUnits);
}

void PrintSites(const char* pszKind, std::vector<Site>& vecSites, double dNsPerTick)
{
    std::sort(vecSites.begin(), vecSites.end(),
              [](const Site& a, const Site& b) { return Dearness(a) > Dearness(b); });
    for (const Site& site : vecSites)
    {
        double dMs = double(site.nTicks) * dNsPerTick / 1e6;
        if (site.nUnits == 0 && site.nFaults == 0 && dMs < 0.05)
            continue; // a phase's stretch of nothing
        std::printf("  %-6s %12lld %12lld %10.1f %8.1f %10ld %10.1f  %s\n", pszKind, site.nCalls,
                    site.nUnits, dMs, site.nUnits ? dMs * 1e6 / double(site.nUnits) : 0.0,
                    site.nFaults, site.nUnits ? double(site.nFaults) * 4096 / double(site.nUnits) : 0.0,
                    site.strName.c_str());
    }
}

} // namespace

// The charges by the function they lie in (the outermost of those inlined
// there): charges that follow one another with nothing between, as a state's
// and its moves', count together there. Then each place, then the stretches
// of the phases.
void StepsPrint()
{
    double dNsPerTick =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - g_t0).count() /
        double(__rdtsc() - g_nTicks0);
    std::vector<const void*> vecAddresses;
    for (const std::pair<const void* const, Site>& entry : g_mapCharges)
        vecAddresses.push_back(entry.first);
    std::vector<std::string> vecNames = Symbolize(vecAddresses);
    std::vector<Site> vecSites;
    std::map<std::string, Site> mapFunctions;
    Site total;
    total.strName = "all charges";
    for (size_t i = 0; i < vecAddresses.size(); ++i)
    {
        Site site = g_mapCharges[vecAddresses[i]];
        site.strName = vecNames[i];
        size_t nOuter = site.strName.rfind(" < ");
        std::string strFunction =
            nOuter == std::string::npos ? site.strName : site.strName.substr(nOuter + 3);
        size_t nColon = strFunction.find(':'), nSpace = strFunction.find(' ');
        if (nColon != std::string::npos && nSpace != std::string::npos)
            strFunction = strFunction.substr(0, nColon) + strFunction.substr(nSpace);
        Site& function = mapFunctions[strFunction];
        function.strName = strFunction;
        for (Site* p : {&function, &total})
        {
            p->nCalls += site.nCalls;
            p->nUnits += site.nUnits;
            p->nTicks += site.nTicks;
            p->nFaults += site.nFaults;
        }
        vecSites.push_back(site);
    }
    std::vector<Site> vecFunctions, vecPhases;
    for (const std::pair<const std::string, Site>& entry : mapFunctions)
        vecFunctions.push_back(entry.second);
    for (const std::pair<const std::string, Site>& entry : g_mapPhases)
        vecPhases.push_back(entry.second);
    std::vector<Site> vecTotal(1, total);
    std::printf("  %-6s %12s %12s %10s %8s %10s %10s  %s\n", "steps", "calls", "units", "ms",
                "ns/unit", "faults", "B/unit", "where (a charge < where it is inlined)");
    PrintSites("op:", vecFunctions, dNsPerTick);
    PrintSites("at:", vecSites, dNsPerTick);
    PrintSites("phase:", vecPhases, dNsPerTick);
    PrintSites("total:", vecTotal, dNsPerTick);
}

// The wrapped calls: each passes to the real one, which --wrap names __real_.
extern "C"
{
void __real__ZN6Budget4WorkEx(Budget*, long long);
void __real__ZN6Budget9NfaStatesEx(Budget*, long long);
void __real__ZN6Budget8NfaMovesEx(Budget*, long long);
void __real__ZN6Budget10SetMembersEx(Budget*, long long);
NFAState* __real__ZN12CompilerImpl15ParseExpressionENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    CompilerImpl*, std::string*);
void __real__ZN13StateSetTableC1EP8NFAStateP6Budget(StateSetTable*, NFAState*, Budget*);
DFAState* __real__ZN9NDFAToDFA7ConvertEv(NDFAToDFA*);

void __wrap__ZN6Budget4WorkEx(Budget* p, long long n)
{
    Charge(__builtin_return_address(0), p, [=] { __real__ZN6Budget4WorkEx(p, n); });
}

void __wrap__ZN6Budget9NfaStatesEx(Budget* p, long long n)
{
    Charge(__builtin_return_address(0), p, [=] { __real__ZN6Budget9NfaStatesEx(p, n); });
}

void __wrap__ZN6Budget8NfaMovesEx(Budget* p, long long n)
{
    Charge(__builtin_return_address(0), p, [=] { __real__ZN6Budget8NfaMovesEx(p, n); });
}

void __wrap__ZN6Budget10SetMembersEx(Budget* p, long long n)
{
    Charge(__builtin_return_address(0), p, [=] { __real__ZN6Budget10SetMembersEx(p, n); });
}

// A std::string passed by value goes by the address of the caller's copy.
NFAState* __wrap__ZN12CompilerImpl15ParseExpressionENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    CompilerImpl* p, std::string* pstr)
{
    return RunPhase("parse, before its first charge", "between the parse and the table",
                    [=]
                    {
                        return __real__ZN12CompilerImpl15ParseExpressionENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
                            p, pstr);
                    });
}

void __wrap__ZN13StateSetTableC1EP8NFAStateP6Budget(StateSetTable* p, NFAState* pStart, Budget* pBudget)
{
    RunPhase("table, before its first charge", "between the table and the conversion",
             [=] { __real__ZN13StateSetTableC1EP8NFAStateP6Budget(p, pStart, pBudget); });
}

DFAState* __wrap__ZN9NDFAToDFA7ConvertEv(NDFAToDFA* p)
{
    return RunPhase("conversion, before its first charge",
                    "end of the compile: the state-set table freed",
                    [=] { return __real__ZN9NDFAToDFA7ConvertEv(p); });
}
}
