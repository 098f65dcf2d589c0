// compile_faults.cpp - tarq_compile_faults: the fresh memory pages that a
// compile touches, against its peak. A compile that allocates and frees large
// blocks again and again, or copies what it could keep where it lies, touches
// many times its peak in fresh pages, and each of them costs a page fault that
// the work budget does not see. Each shape compiles in a process of its own
// (this program started again with the shape's name), which reports its minor
// page faults and its peak resident set; the run fails when a shape's faults
// come to more than three times its peak in pages.
//
// Built without the sanitizers, whose shadow memory and quarantine touch pages
// of their own; Linux only (getrusage and /proc/self/status).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tarq.h"

namespace
{

std::string Repeat(const std::string& str, size_t nTimes)
{
    std::string strResult;
    for (size_t i = 0; i < nTimes; ++i)
        strResult += str;
    return strResult;
}

// A byte as a pattern writes it: \xHH where the dialect gives it a meaning.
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

// «(b1|b2|...)*» over nAlternatives single bytes, 1 to 255 over and over.
std::string StarOfSingles(size_t nAlternatives)
{
    std::string str = "(";
    for (size_t i = 0; i < nAlternatives; ++i)
        str += (i ? "|" : "") + Literal(1 + int(i % 255));
    return str + ")*";
}

struct Shape
{
    const char* pszName;
    std::string (*pPattern)();
};

const Shape s_aShapes[] = {
    // Alternations nested to the right over a large operand: each level takes
    // over the operand's list of moves into accepting states.
    {"right_nested_alternation",
     [] { return Repeat("x|(", 55) + "y" + StarOfSingles(1100) + std::string(55, ')'); }},
    {"right_nested_over_alternation",
     [] { return Repeat("q|(", 500) + "(" + Repeat("a|", 19999) + "a)y" + std::string(500, ')'); }},
};

// The value in kB of a line of /proc/self/status, or -1.
long StatusKiB(const char* pszKey)
{
    std::FILE* pFile = std::fopen("/proc/self/status", "r");
    if (pFile == nullptr)
        return -1;
    char szLine[256];
    long nKiB = -1;
    size_t nKey = std::strlen(pszKey);
    while (std::fgets(szLine, sizeof szLine, pFile) != nullptr)
        if (std::strncmp(szLine, pszKey, nKey) == 0)
            nKiB = std::atol(szLine + nKey);
    std::fclose(pFile);
    return nKiB;
}

// In the child: compile the shape, then write «faults peak-KiB outcome».
int RunShape(const Shape& shape)
{
    std::string strPattern = shape.pPattern();
    TARQ_Regex re('\0');
    TARQ_Error err = re.Compile(strPattern);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %ld %s\n", long(usage.ru_minflt), StatusKiB("VmHWM:"),
                err.m_nStatus == TARQ_OK ? "compiled" : err.m_strMessage.c_str());
    return 0;
}

// Starts this program again for one shape and reads its line.
bool MeasureShape(const char* pszSelf, const Shape& shape, long& nFaults, long& nPeakKiB,
                  std::string& strOutcome)
{
    int aPipe[2];
    if (pipe(aPipe) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0)
    {
        dup2(aPipe[1], 1);
        close(aPipe[0]);
        close(aPipe[1]);
        execl(pszSelf, pszSelf, shape.pszName, (char*)nullptr);
        _exit(127);
    }
    close(aPipe[1]);
    std::string strLine;
    char szBuffer[256];
    ssize_t n;
    while ((n = read(aPipe[0], szBuffer, sizeof szBuffer)) > 0)
        strLine.append(szBuffer, size_t(n));
    close(aPipe[0]);
    int nStatus = 0;
    if (pid < 0 || waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus) ||
        WEXITSTATUS(nStatus) != 0)
        return false;
    char szOutcome[128] = "";
    if (std::sscanf(strLine.c_str(), "%ld %ld %127[^\n]", &nFaults, &nPeakKiB, szOutcome) != 3)
        return false;
    strOutcome = szOutcome;
    return nPeakKiB > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
    {
        for (const Shape& shape : s_aShapes)
            if (std::strcmp(argv[1], shape.pszName) == 0)
                return RunShape(shape);
        std::fprintf(stderr, "unknown shape %s\n", argv[1]);
        return 2;
    }

    const long nPageKiB = sysconf(_SC_PAGESIZE) / 1024;
    int nFailed = 0;
    for (const Shape& shape : s_aShapes)
    {
        long nFaults = 0, nPeakKiB = 0;
        std::string strOutcome;
        if (!MeasureShape("/proc/self/exe", shape, nFaults, nPeakKiB, strOutcome))
        {
            std::printf("FAILED %s: the child did not report\n", shape.pszName);
            ++nFailed;
            continue;
        }
        double dRatio = double(nFaults) / double(nPeakKiB / nPageKiB);
        bool bOk = dRatio <= 3.0;
        std::printf("%s %-32s %8ld faults, peak %7ld KiB: %.2f times the peak pages (%s)\n",
                    bOk ? "ok    " : "FAILED", shape.pszName, nFaults, nPeakKiB, dRatio,
                    strOutcome.c_str());
        nFailed += !bOk;
    }
    std::printf("%d passed, %d failed\n", int(sizeof s_aShapes / sizeof s_aShapes[0]) - nFailed,
                nFailed);
    return nFailed == 0 ? 0 : 1;
}
