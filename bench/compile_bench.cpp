// compile_bench.cpp - bench_compile: the compile time and peak memory of the
// slowest pattern shapes known, each compiled once in a process of its own so
// that its peak resident memory is its own.
//
//   bench_compile            every shape, one line each
//   bench_compile NAME...    only those shapes
//   bench_compile --file PATH [--defs PATH]
//                            the whole file as one pattern, in this process;
//                            with --defs, first each line «$name<TAB>expression»
//                            of that file through Compiler::Define (rules 1,
//                            2, ...), then a line with their count, the failed
//                            ones and the slowest with what it spent
//
// A line gives the shape, its size in bytes, the outcome (the table states on
// success, else the message), the wall time of the compile (the matcher's
// work: the tables and their prefilter), the CPU time of the process, which
// the load of a shared machine disturbs less, its peak resident set (VmHWM of
// /proc/self/status, else ru_maxrss), the units of work the compile spent, the
// wall time per unit, the minor page faults of the process (ru_minflt) and
// those per page of its peak: the pages it touched afresh, freed and touched
// again. With KESTRAV_COMPILE_SPENT set, a second line shows what the compile
// spent of each limit. The CPU time, the peak and the faults of --file include
// the definitions'.
// A shape still compiling after KESTRAV_COMPILE_TIMEOUT seconds (default 60)
// is stopped and shown as such.
//
// bench_compile_steps is the same program built with KESTRAV_COMPILE_STEPS:
// after each line it shows, for each place in the engine that charges work,
// the time, minor faults and units of the stretches that follow its charges
// (steps.cpp). Its own times are longer than bench_compile's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler.h"
#include "dfa.h"
#include "lexer.h"
#include "parser.h"
#include "prefilter.h"

#ifdef KESTRAV_COMPILE_STEPS
#include "steps.h"
#else
inline void StepsBegin() {}
inline void StepsMark(const char*) {}
inline void StepsEnd() {}
inline void StepsPrint() {}
#endif

namespace
{

std::string Repeat(const std::string& str, size_t nTimes)
{
    std::string strResult;
    strResult.reserve(str.size() * nTimes);
    for (size_t i = 0; i < nTimes; ++i)
        strResult += str;
    return strResult;
}

// «(((...(aaa...a)\i)\i...)\i»: nLevels groups folded one inside the other.
std::string NestedFold(size_t nLevels, size_t nLetters)
{
    return std::string(nLevels, '(') + std::string(nLetters, 'a') + Repeat(")\\i", nLevels);
}

// «((...(a+)+...)+» with nDepth plus signs, the outer group left off.
std::string NestedPlus(int nDepth)
{
    std::string str = "a";
    for (int i = 0; i < nDepth; ++i)
        str = "(" + str + "+)";
    return str.substr(1, str.size() - 2);
}

// «((...(aa...a+)+...)+»: nLetters letters under nDepth plus signs.
std::string NestedPlusLetters(size_t nLetters, int nDepth)
{
    std::string str = std::string(nLetters, 'a') + "+";
    for (int i = 0; i < nDepth; ++i)
        str = "(" + str + ")+";
    return str;
}

// A bracket class of the bytes, written raw but for those the class syntax
// needs escaped.
std::string ClassOf(const std::vector<int>& vecBytes)
{
    std::string str = "[";
    for (int c : vecBytes)
    {
        if (std::strchr("\\]-^", c) != nullptr)
            str += '\\';
        str += char(c);
    }
    return str + "]";
}

// Windows of all-accepting table states whose moves change target at every
// other byte: «Y(W1)(W(W2)(W(...))?)?», each window «Z*(XZ...Z)?» with k Zs,
// X the even bytes, Y the odd ones but W, Z every byte but W. Nearly 65,536
// table states, each with its stop state.
std::string AlternatingWindows()
{
    std::vector<int> vecEven, vecOdd;
    for (int c = 2; c < 256; c += 2)
        vecEven.push_back(c);
    for (int c = 1; c < 256; c += 2)
        if (c != 'W')
            vecOdd.push_back(c);
    std::string strX = ClassOf(vecEven), strZ = "[^W]";
    std::string str;
    for (int k = 10; k <= 14; ++k)
    {
        std::string strWindow = "((" + strZ + "*(" + strX + Repeat(strZ, size_t(k)) + ")?))";
        str = strWindow + (str.empty() ? "" : "(W" + str + ")?");
    }
    return ClassOf(vecOdd) + str;
}

// «x((a|b)*(a(a|b)...(a|b))?)|y(...)|...»: windows of 14 down to 2 letters
// after distinct leads.
std::string SumOfWindows()
{
    const char* pszLeads = "xyzwvutsrqponmlkjihgfedc";
    std::string str;
    for (int k = 14, i = 0; k >= 2; --k, ++i)
        str += std::string(i ? "|" : "") + pszLeads[i] + "((a|b)*(a" + Repeat("(a|b)", size_t(k)) +
               ")?)";
    return str;
}

// «.*(\x21.\x21|\x22.\x22|...)»: nPairs bytes, each twice with one between,
// so that the tables remember the last two bytes over nPairs classes.
std::string BytePairs(int nPairs)
{
    std::string str = ".*(";
    int nDone = 0;
    for (int c = 0x21; c < 256 && nDone < nPairs; ++c)
    {
        if (c >= 0x7F && c < 0xA0)
            continue;
        char sz[16];
        std::snprintf(sz, sizeof sz, "\\x%02x.\\x%02x", c, c);
        str += std::string(nDone++ ? "|" : "") + sz;
    }
    return str + ")";
}

// «.*(w1|w2|...)»: nWords words of 6 to 10 lower-case letters.
std::string DotStarWords(int nWords)
{
    std::mt19937 rng(10);
    std::string str = ".*(";
    for (int i = 0; i < nWords; ++i)
    {
        if (i)
            str += '|';
        int nLen = 6 + int(rng() % 5);
        for (int j = 0; j < nLen; ++j)
            str += char('a' + rng() % 26);
    }
    return str + ")";
}

// A random pattern of the dialect over a few letters, from a fixed seed.
std::string RandomPattern(unsigned nSeed, size_t nMinBytes)
{
    std::mt19937 rng(nSeed);
    std::function<std::string(int)> Node = [&](int nDepth) -> std::string
    {
        unsigned nPick = nDepth <= 0 ? rng() % 3 : rng() % 10;
        switch (nPick)
        {
        case 0:
            return std::string(1, "abcAB"[rng() % 5]);
        case 1:
            return "[a-c]";
        case 2:
            return ".";
        case 3:
        case 4:
            return "(" + Node(nDepth - 1) + "|" + Node(nDepth - 1) + ")";
        case 5:
        case 6:
            return Node(nDepth - 1) + Node(nDepth - 1);
        default:
            return "(" + Node(nDepth - 1) + ")" + std::string(1, "*+?"[rng() % 3]);
        }
    };
    std::string str;
    while (str.size() < nMinBytes)
        str += Node(7);
    return str;
}

// A byte as a pattern writes it: raw, or as \xHH where the dialect gives it a
// meaning or it is NUL.
std::string Literal(int c)
{
    if (c == 0 || std::strchr("()*+=?|.[\\$ \t\n\v\f\r]-^", c) != nullptr)
    {
        char sz[8];
        std::snprintf(sz, sizeof sz, "\\x%02x", c);
        return sz;
    }
    return std::string(1, char(c));
}

// «(b1|b2|...)»: the bytes nFirst to nLast, one branch each.
std::string Singles(int nFirst, int nLast)
{
    std::string str = "(";
    for (int c = nFirst; c <= nLast; ++c)
        str += (c > nFirst ? "|" : "") + Literal(c);
    return str + ")";
}

// «((a|[^b])+)*...»: nPairs of «+» and «*» around two overlapping classes.
std::string PlusStarTower(int nPairs)
{
    std::string str = "(a|[^b])";
    for (int i = 0; i < 2 * nPairs; ++i)
        str = "(" + str + ")" + (i % 2 ? "*" : "+");
    return str;
}

// «(b1|b2|...)*»: nAlternatives single bytes 1 to 255, over and over.
std::string StarOfBytes(size_t nAlternatives)
{
    std::string str = "(";
    for (size_t i = 0; i < nAlternatives; ++i)
        str += (i ? "|" : "") + Literal(int(1 + i % 255));
    return str + ")*";
}

// «x|(x|(...inner...))»: inner at the bottom of nLevels right-nested
// alternations whose left operand is strLeft.
std::string RightNested(const std::string& strLeft, size_t nLevels, const std::string& strInner)
{
    return Repeat(strLeft + "|(", nLevels) + strInner + std::string(nLevels, ')');
}

// «((t1|t2|...|tn)(a|b|c|d|e|f))*»: n distinct classes of three bytes of 0x80
// to 0xff, in a fixed random order, so that the start state has n moves on
// as many sets and each of the six letters' states gets them again.
std::string DistinctSets(size_t nSets)
{
    std::vector<std::string> vecTriples;
    for (int a = 128; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            for (int c = b + 1; c < 256; ++c)
                vecTriples.push_back(ClassOf({a, b, c}));
    std::mt19937 rng(5);
    std::shuffle(vecTriples.begin(), vecTriples.end(), rng);
    std::string str = "((";
    for (size_t i = 0; i < nSets; ++i)
        str += (i ? "|" : "") + vecTriples[i];
    return str + ")(a|b|c|d|e|f))*";
}

struct Shape
{
    const char* pszName;
    std::function<std::string()> make;
};

const std::vector<Shape>& Shapes()
{
    const size_t MiB = 1 << 20;
    static const std::vector<Shape> s_vecShapes = {
        {"fold_nested_34k", [] { return NestedFold(1000, 30000); }},
        {"fold_single_34k", [] { return NestedFold(1, 30000); }},
        {"fold_nested_304k", [] { return NestedFold(1000, 300000); }},
        {"fold_nested_1mib", [=] { return NestedFold(1000, MiB - 4000); }},
        {"dotstar_1000_words", [] { return DotStarWords(1000); }},
        {"dotstar_1200_words", [] { return DotStarWords(1200); }},
        {"dotstars_65k",
         [] { return "(" + Repeat(".*|", 49) + ".*)|" + std::string(65500, '.'); }},
        {"random_1", [] { return RandomPattern(1, 200); }},
        {"random_2", [] { return RandomPattern(2, 200); }},
        {"random_3", [] { return RandomPattern(3, 200); }},
        {"nested_plus_17", [] { return NestedPlus(17); }},
        {"nested_plus_20", [] { return NestedPlus(20); }},
        {"plus_letters_60", [] { return NestedPlusLetters(14, 15); }},
        {"nested_plus_16", [] { return NestedPlus(16); }},
        {"alternating_windows", [] { return AlternatingWindows(); }},
        {"sum_of_windows", [] { return SumOfWindows(); }},
        {"byte_pairs_180", [] { return BytePairs(180); }},
        {"tower_28_singles",
         []
         {
             return "((((((((((((((((((((((((((((a|[^\\xef-\\xf1]))*)+)*)*)?)?)+)+)?)+)*)*)+)+)?)+)"
                    "*)*)*)?)+)?)*)+)+)*)*(..)+|" +
                    Singles(0x40, 0x5f);
         }},
        {"tower_16_singles", [] { return PlusStarTower(8) + Singles(1, 255); }},
        {"dots_280k_singles",
         [] { return "(" + Repeat(".|", 279999) + ".)|" + Singles(1, 255); }},
        {"literal_1mib", [=] { return std::string(MiB, 'a'); }},
        {"plus_groups_1mib",
         [=]
         {
             std::string strBlock = std::string(1000, '(') + "a" + Repeat(")+", 1000);
             return Repeat(strBlock, MiB / strBlock.size());
         }},
        {"deep_100k", [] { return std::string(100000, '(') + "a" + std::string(100000, ')'); }},
        {"alternation_1mib", [=] { return "x" + Repeat("|a", MiB / 2); }},
        {"stars_1mib", [=] { return Repeat("a*", MiB / 2); }},
        {"classes_1mib", [=] { return Repeat("[a-z]", MiB / 5); }},
        {"groups_1mib", [=] { return Repeat("(a|b)", MiB / 5); }},
        {"plus_1mib", [=] { return Repeat("(a+)", MiB / 4); }},
        {"nest55_star1100", [] { return RightNested("x", 55, "y" + StarOfBytes(1100)); }},
        {"star_a_5000", [] { return "(" + Repeat("a|", 4999) + "a)*"; }},
        {"nest500_a_20000",
         [] { return RightNested("q", 500, "(" + Repeat("a|", 19999) + "a)y"); }},
        {"dotstars_k_dots_50", [] { return "(" + Repeat(".*|", 49) + ".*)|" + std::string(65000, '.'); }},
        {"distinct_sets_133k", [] { return DistinctSets(133000); }},
    };
    return s_vecShapes;
}

void OnAlarm(int)
{
    static const char s_szText[] = "  stopped: still compiling at the time-out\n";
    ssize_t n = write(1, s_szText, sizeof s_szText - 1);
    (void)n;
    _exit(2);
}

// The peak resident set of this process image in KiB: VmHWM, which starts
// afresh at the exec. ru_maxrss also holds the resident set of the process
// that forked it before the exec, as that of a large script that starts it.
long PeakResidentKiB(const struct rusage& usage)
{
    long nKiB = -1;
    if (FILE* pFile = std::fopen("/proc/self/status", "r"))
    {
        char szLine[256];
        while (std::fgets(szLine, sizeof szLine, pFile) != nullptr)
            if (std::strncmp(szLine, "VmHWM:", 6) == 0)
                nKiB = std::atol(szLine + 6);
        std::fclose(pFile);
    }
    return nKiB >= 0 ? nKiB : usage.ru_maxrss;
}

// Compiles one pattern in this process, after the definitions if any, and
// prints its line.
int RunPattern(const std::string& strName, const std::string& strPattern,
               const std::vector<std::pair<std::string, std::string>>& vecDefs)
{
    const char* pszTimeout = std::getenv("KESTRAV_COMPILE_TIMEOUT");
    signal(SIGALRM, OnAlarm);
    alarm(pszTimeout ? unsigned(std::atoi(pszTimeout)) : 60u);

    Compiler compiler('\0');
    if (!vecDefs.empty())
    {
        int nFailed = 0;
        double dSlowest = 0;
        std::string strSlowest, strSlowestSpent;
        for (size_t i = 0; i < vecDefs.size(); ++i)
        {
            std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
            try
            {
                compiler.Define(vecDefs[i].first, vecDefs[i].second, int(i + 1));
            }
            catch (const TARQ_Exception&)
            {
                ++nFailed;
            }
            double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (d >= dSlowest)
            {
                const Budget& budget = compiler.Impl()->m_budget;
                dSlowest = d;
                strSlowest = vecDefs[i].first;
                strSlowestSpent = std::to_string(budget.m_nWork) + " work, " +
                                  std::to_string(budget.m_nNfaStates) + " NFA states, " +
                                  std::to_string(budget.m_nNfaMoves) + " NFA moves";
            }
        }
        std::printf("defs: %zu, %d failed, slowest %s %.3f s (%s)\n", vecDefs.size(), nFailed,
                    strSlowest.c_str(), dSlowest, strSlowestSpent.c_str());
    }
    std::printf("%-20s %9zu bytes", strName.c_str(), strPattern.size());
    std::fflush(stdout);

    std::string strOutcome;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    DFAState* pStart = nullptr;
    StepsBegin();
    try
    {
        pStart = compiler.Compile(strPattern);
        StepsMark("prefilter (not charged)");
        Prefilter::Analyse(pStart);
    }
    catch (const TARQ_Exception& e)
    {
        strOutcome = e.m_strMessage + " at " + std::to_string(e.m_nPosition);
    }
    StepsEnd();
    double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    alarm(0);
    // The process's figures before the table states are counted, which touches
    // memory of its own.
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    double dCpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    long nPeakKiB = PeakResidentKiB(usage);
    long nPeakPages = nPeakKiB / (sysconf(_SC_PAGESIZE) / 1024);
    long long nUnits = compiler.Impl()->m_budget.m_nWork;
    if (pStart != nullptr)
    {
        std::set<DFAState*> setStates;
        DFAState::CollectStates(pStart, setStates);
        size_t nTable = 0;
        for (DFAState* p : setStates)
            nTable += !p->m_bStop;
        strOutcome = std::to_string(nTable) + " table states";
    }
    std::printf("  %8.3f s  %8.3f s  %7.1f MiB  %10lld units %6.1f ns/unit  %8ld faults %8ld pages "
                "%5.2f /page  %s\n",
                dSeconds, dCpu, nPeakKiB / 1024.0, nUnits, nUnits ? dSeconds * 1e9 / double(nUnits) : 0.0,
                usage.ru_minflt, nPeakPages, nPeakPages ? double(usage.ru_minflt) / double(nPeakPages) : 0.0,
                strOutcome.c_str());
    if (std::getenv("KESTRAV_COMPILE_SPENT") != nullptr)
    {
        const Budget& budget = compiler.Impl()->m_budget;
        std::printf("  spent: %lld work, %lld NFA states, %lld NFA moves, %lld set entries, "
                    "%lld table states\n",
                    budget.m_nWork, budget.m_nNfaStates, budget.m_nNfaMoves, budget.m_nSetEntries,
                    budget.m_nTableStates);
    }
    StepsPrint();
    return 0;
}

bool ReadFile(const char* pszPath, std::string& str)
{
    FILE* pFile = std::fopen(pszPath, "rb");
    if (pFile == nullptr)
        return false;
    char ach[65536];
    size_t n;
    while ((n = std::fread(ach, 1, sizeof ach, pFile)) > 0)
        str.append(ach, n);
    std::fclose(pFile);
    return true;
}

// --file PATH [--defs PATH]: the file's pattern, after the definitions.
int RunFile(int argc, char** argv)
{
    std::string strPattern, strDefs;
    std::vector<std::pair<std::string, std::string>> vecDefs;
    if (argc < 3 || !ReadFile(argv[2], strPattern))
    {
        std::fprintf(stderr, "cannot read the pattern file\n");
        return 1;
    }
    if (argc == 5 && std::strcmp(argv[3], "--defs") == 0)
    {
        if (!ReadFile(argv[4], strDefs))
        {
            std::fprintf(stderr, "cannot read the definitions file\n");
            return 1;
        }
        // Lines «$name<TAB>expression»; a line without a tab is skipped.
        size_t nPos = 0;
        while (nPos < strDefs.size())
        {
            size_t nEnd = strDefs.find('\n', nPos);
            if (nEnd == std::string::npos)
                nEnd = strDefs.size();
            std::string strLine = strDefs.substr(nPos, nEnd - nPos);
            size_t nTab = strLine.find('\t');
            if (nTab != std::string::npos)
                vecDefs.emplace_back(strLine.substr(0, nTab), strLine.substr(nTab + 1));
            nPos = nEnd + 1;
        }
    }
    else if (argc != 3)
    {
        std::fprintf(stderr, "usage: bench_compile --file PATH [--defs PATH]\n");
        return 1;
    }
    const char* pszSlash = std::strrchr(argv[2], '/');
    return RunPattern(pszSlash ? pszSlash + 1 : argv[2], strPattern, vecDefs);
}

} // namespace

int main(int argc, char** argv)
{
    // A child: one shape.
    if (argc == 3 && std::strcmp(argv[1], "--one") == 0)
    {
        for (const Shape& shape : Shapes())
            if (std::strcmp(shape.pszName, argv[2]) == 0)
                return RunPattern(shape.pszName, shape.make(), {});
        std::fprintf(stderr, "no shape %s\n", argv[2]);
        return 1;
    }

    if (argc >= 2 && std::strcmp(argv[1], "--file") == 0)
        return RunFile(argc, argv);

    // The parent: each shape asked for, or all, in a process of its own.
    std::vector<std::string> vecNames(argv + 1, argv + argc);
    if (vecNames.empty())
        for (const Shape& shape : Shapes())
            vecNames.push_back(shape.pszName);
    std::printf("%-20s %15s  %10s  %10s  %11s  %16s %14s  %14s %14s %11s  %s\n", "shape", "size",
                "wall", "CPU", "peak RSS", "work", "per unit", "minor faults", "peak", "per page",
                "outcome");
    std::fflush(stdout);
    for (const std::string& strName : vecNames)
    {
        pid_t pid = fork();
        if (pid == 0)
        {
            execl("/proc/self/exe", argv[0], "--one", strName.c_str(), (char*)nullptr);
            _exit(127);
        }
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
    }
    return 0;
}
