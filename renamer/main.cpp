// main.cpp - kestrav's entry: one run from the command line to the exit code.
//
// Standard output carries the usage text, the "Searching" line and the
// summary; standard error carries everything else, unbuffered. Both are text
// streams, so every end of line reaches the console or file as CR LF.
#include <windows.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "faults.h"
#include "identity.h"
#include "options.h"
#include "prompts.h"
#include "rename.h"
#include "rules.h"
#include "undo.h"
#include "walk.h"

namespace
{

const char kUndoOpenFailed[] = "Error: Failed to open undo script file ";
const char kScriptOpenFailed[] = "ERROR: Failed to open script ";
const char kSameFile[] = "ERROR: Undo file and script file are the same file.";
const char kNoRules[] = "ERROR: No regular expressions to test.";
const char kNoMemory[] = "ERROR: Not enough memory for the regular expressions.";
const char kNoMemoryToRename[] = "ERROR: Not enough memory to continue renaming.";

// An error of main: its line on standard error, from a line of its own (a
// match line of /Y may be open), the pause there, exit code 1.
int Fail(const char* pszLine)
{
    EndOpenLine();
    WriteErrLine(pszLine);
    PauseIfRequested(std::cerr);
    return 1;
}

int Fail(const std::string& strLine)
{
    return Fail(strLine.c_str());
}

// Memory set aside while the rules are read and compiled and through the
// walk. When an allocation fails, the new-handler gives it back and throws std::bad_alloc: the
// throw needs memory of its own (the exception object; failing that, the run-time library's
// emergency pool, whose lock is made on first use and, failing that, throws again until the stack
// overflows), and so does the clean-up of a compile that fails or the undo batch of a walk that
// stops.
class MemoryReserve
{
public:
    MemoryReserve()
    {
        s_pReserve = new char[kReserveSize];
        std::set_new_handler(Release);
    }
    ~MemoryReserve()
    {
        std::set_new_handler(nullptr);
        delete[] s_pReserve;
        s_pReserve = nullptr;
    }
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;

private:
    static const size_t kReserveSize = 4 << 20;
    static char* s_pReserve;

    static void Release()
    {
        std::set_new_handler(nullptr);
        delete[] s_pReserve;
        s_pReserve = nullptr;
        throw std::bad_alloc();
    }
};

char* MemoryReserve::s_pReserve = nullptr;

// Whether both paths name one existing file.
bool IsSameFile(const std::string& strPath1, const std::string& strPath2)
{
    FileIdentity id1, id2;
    return FileExists(strPath1.c_str()) && GetFileIdentity(strPath1, id1) &&
           GetFileIdentity(strPath2, id2) && id1 == id2;
}

void RunRenaming(RuleList& pairs, const char* pszRoot)
{
    // 1. Count from zero.
    g_nRenamed = 0;

    // 2.-4. The walk between two readings of the clock.
    time_t tStart = time(nullptr);
    FaultWalkStarts();
    WalkFolder("*.*", pszRoot, RenameEntry, &pairs, g_bRecurse);
    FaultWalkEnds();
    time_t tEnd = time(nullptr);

    // 5. The summary.
    if (!g_bQuiet)
    {
        std::cout << std::endl;
        std::cout << g_nRenamed << " file(s) renamed." << std::endl;
        std::cout << "Operation took " << static_cast<long>(tEnd - tStart) << " seconds."
                  << std::endl;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // An interrupt from here on ends the run with exit code 1; during the walk
    // it first writes the undo batch of what was renamed.
    InstallInterruptHandler();

    // 1. No arguments: the usage text.
    if (argc < 2)
    {
        PrintUsage(std::cout);
        return 1;
    }

    // 2. The options; errors and declined warnings end the process there.
    ParseOptions(argc, argv);

    // 3. The echo and its question.
    if (!g_bQuiet && !ConfirmOptions(std::cerr))
        return 1;

    // 4. The start path, ending in a backslash.
    std::string root = g_strBaseDir;
    if (root.empty())
        root = ".";
    if (root[root.size() - 1] != '\\')
        root += '\\';

    // 5. Where the search starts.
    if (!g_bQuiet)
        std::cout << "Searching \"" << root << "\"..." << std::endl;

    // 6. The undo file, emptied now, unless it is the script itself.
    if (!g_strUndoPath.empty())
    {
        if (!g_strScriptPath.empty() && IsSameFile(g_strUndoPath, g_strScriptPath))
            return Fail(kSameFile);
        if (!OpenUndoFile())
            return Fail(std::string(kUndoOpenFailed) + "\"" + g_strUndoPath + "\"");
    }

    // 7.-10. The rules and the walk, with memory in reserve. Each rule keeps
    //    its matcher's states, so many long ones can use up memory: the run
    //    then ends before any walk. Memory running out in the walk stops it
    //    there, with the batch of what was renamed.
    RuleList pairs;
    bool bWalking = false;
    try
    {
        MemoryReserve reserve;

        // 7. The rule of /E: and /T: comes first.
        if (!g_strExpression.empty() && !g_strTargetName.empty())
            AddRule(pairs, g_strExpression, g_strTargetName);

        // 8. Then the script's rules.
        if (!g_strScriptPath.empty())
        {
            std::ifstream fin(g_strScriptPath.c_str(), std::ios::in);
            if (!fin.is_open())
                return Fail(std::string(kScriptOpenFailed) + "\"" + g_strScriptPath + "\"");
            LoadScript(fin, pairs);
            fin.close();
        }

        // 9. Nothing to test.
        if (pairs.empty())
            return Fail(kNoRules);

        // 10. The walk; from here an interrupt writes the batch of what was renamed.
        if (g_ofsUndo.is_open())
            ArmUndoOnInterrupt();
        bWalking = true;
        RunRenaming(pairs, root.c_str());
    }
    catch (const std::bad_alloc&)
    {
        // Destroying the rules releases their states first, so that the
        // batch, the message and the pause have the memory they need.
        pairs.clear();
        if (!bWalking)
            return Fail(kNoMemory);
        if (g_ofsUndo.is_open())
            WriteUndoFile();
        return Fail(kNoMemoryToRename);
    }

    // 11. The undo batch; one that cannot be written fails the run. After an
    //     interrupt the handler writes it and ends the run.
    StopIfInterrupted();
    bool bUndoWritten = g_strUndoPath.empty() || WriteUndoFile();

    // 12. The pause.
    PauseIfRequested(std::cerr);
    return bUndoWritten ? 0 : 1;
}
