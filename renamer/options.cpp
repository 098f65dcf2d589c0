// options.cpp - parses the command line into the option variables, checks it,
// asks the three warnings, and holds the usage text and the option echo.
#include "options.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "prompts.h"

bool g_bQuiet = false;
bool g_bRenameFiles = false;
bool g_bRenameFolders = false;
bool g_bRecurse = false;
bool g_bNoPrompt = false;
bool g_bAllowSystem = false;
bool g_bPause = false;
bool g_bArchiveOnly = false;
bool g_bDeleteExpr = false;

// Constructed in this order before main runs, destroyed in reverse at exit.
std::string g_strBaseDir;
std::string g_strUndoPath;
std::string g_strScriptPath;
std::string g_strExpression;
std::string g_strTargetName;

namespace
{

const char kUnknownOption[] = "ERROR: Unknown option: ";
const char kNoScript[] = "ERROR: No script file or expression specified.";
const char kNoTarget[] = "ERROR: /T must be specified if /E is specified.";
const char kNoKind[] = "ERROR: /F or /D must be specified.";
const char kSystemWarning1[] = "WARNING: Entry into system folders could severely corrupt your ";
const char kSystemWarning2[] = "operating system, requiring a complete re-install.";
const char kNoUndoWarning1[] = "WARNING: No undo file has been specified.";
const char kNoUndoWarning2[] = "All changes will be permanent.";
const char kUndoExistsWarning[] = "WARNING: Undo file already exists.";
const char kContinue[] = "Continue anyway? (y/n): ";
const char kOverwrite[] = "Overwrite existing undo file? (y/n): ";
const char kProceed[] = "Proceed (y/n)?";

const char* const kUsage[] = {
    "KESTRAV - Mass file and folder renaming tool using regular expressions.",
    "Version 1.04a (alpha) (Build: " __DATE__ ", " __TIME__ ")",
    "INTERNAL DEVELOPMENT ALPHA - DO NOT DISTRIBUTE!!!",
    "",
    "Usage: kestrav [script] [/Q] [/P] [/F] [/D] [/R] [/Y] [/S] ",
    "          [/B:path] [/U:path]",
    "",
    "Where: ",
    "   script      - Regular expression script file",
    "   /Q          - Suppress all output (quiet mode)",
    "   /P          - Pause after completion",
    "   /F          - Rename files",
    "   /D          - Rename directories (folders)",
    "   /R          - Recurse sub-directories",
    "   /Y          - Suppress prompting for confirmation of changes",
    "   /S          - Allow recursion into system directories",
    "   /A          - Work only with files with the archive flag set",
    "   /X          - Delete an expression once evaluated",
    "   /B:(path)   - Base (start) directory (if omitted, defaults to current)",
    "   /U:(path)   - Generate undo batch script",
    "   /E:(expr)   - Single regular expression (in place of a script file)",
    "   /T:(name)   - Target file name to rename a file or folder if it",
    "                   matches the regular expression defined by /E",
    "",
    "KESTRAV recusively decends a directory tree from the start path,",
    "and renames each file or directory that it encounters if it matches",
    "one of the regular expressions listed in the script file.",
    "",
};

// The flag switches, tested in this order against the whole argument.
struct FlagOption
{
    const char* pszName;
    bool* pbFlag;
};
const FlagOption kFlags[] = {
    {"/Q", &g_bQuiet},       {"/R", &g_bRecurse},       {"/Y", &g_bNoPrompt},
    {"/F", &g_bRenameFiles}, {"/D", &g_bRenameFolders}, {"/S", &g_bAllowSystem},
    {"/P", &g_bPause},       {"/A", &g_bArchiveOnly},   {"/X", &g_bDeleteExpr},
};

// The value switches: the argument's first three characters name the option.
struct ValueOption
{
    const char* pszPrefix;
    std::string* pstrValue;
};
const ValueOption kValues[] = {
    {"/B:", &g_strBaseDir},
    {"/U:", &g_strUndoPath},
    {"/E:", &g_strExpression},
    {"/T:", &g_strTargetName},
};

// An error of the command line: its line, the pause on standard output, exit 1.
[[noreturn]] void FailOption(const std::string& strLine)
{
    WriteErrLine(strLine);
    PauseIfRequested(std::cout);
    std::exit(1);
}

// A warning: its lines between empty lines, then its question; N ends the run.
void Warn(const char* pszLine1, const char* pszLine2, const char* pszQuestion)
{
    WriteErrLine("");
    WriteErrLine(pszLine1);
    if (pszLine2)
        WriteErrLine(pszLine2);
    WriteErrLine("");
    WriteErrOpen(pszQuestion);
    if (!AskYesNo(nullptr))
        std::exit(1);
}

// Examines one argument; false when it is an unrecognised option.
bool ParseArgument(const char* pszArg)
{
    for (const FlagOption& flag : kFlags)
    {
        if (_stricmp(pszArg, flag.pszName) == 0)
        {
            *flag.pbFlag = true;
            return true;
        }
    }
    for (const ValueOption& value : kValues)
    {
        if (_strnicmp(pszArg, value.pszPrefix, 3) == 0)
        {
            *value.pstrValue = pszArg + 3;
            return true;
        }
    }
    if (pszArg[0] == '/')
        return false;
    g_strScriptPath = pszArg;
    return true;
}

} // namespace

void ParseOptions(int argc, char* argv[])
{
    // 1. Every argument after the program name, left to right.
    for (int i = 1; i < argc; ++i)
    {
        if (!ParseArgument(argv[i]))
        {
            FailOption(std::string(kUnknownOption) + "\"" + argv[i] + "\"");
        }
    }

    // 2. The errors.
    if (g_strScriptPath.empty() && g_strExpression.empty())
        FailOption(kNoScript);
    if (!g_strExpression.empty() && g_strTargetName.empty())
        FailOption(kNoTarget);
    if (!g_bRenameFiles && !g_bRenameFolders)
        FailOption(kNoKind);

    // 3. The warnings, unless /Y answers them.
    if (g_bAllowSystem && !g_bNoPrompt)
        Warn(kSystemWarning1, kSystemWarning2, kContinue);
    if (g_strUndoPath.empty() && !g_bNoPrompt)
        Warn(kNoUndoWarning1, kNoUndoWarning2, kContinue);
    if (FileExists(g_strUndoPath.c_str()) && !g_bNoPrompt)
        Warn(kUndoExistsWarning, nullptr, kOverwrite);

    // 4. The current folder by default.
    if (g_strBaseDir.empty())
        g_strBaseDir = ".";
}

bool FileExists(const char* pszPath)
{
    HANDLE hFile =
        CreateFileA(pszPath, 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(hFile);
    return true;
}

void PrintUsage(std::ostream& os)
{
    for (const char* pszLine : kUsage)
        os << pszLine << std::endl;
}

bool ConfirmOptions(std::ostream& os)
{
    os << std::endl << "Selected options: " << std::endl;
    os << (g_bRecurse ? "- Recurse sub-folders" : "- Do not recurse sub-folders") << std::endl;
    if (g_bNoPrompt)
        os << "- Suppress prompting for confirmation" << std::endl;
    if (g_bRenameFiles)
        os << "- Rename files" << std::endl;
    if (g_bRenameFolders)
        os << "- Rename folders" << std::endl;
    if (g_bAllowSystem)
        os << "- Allow recursion into system folders" << std::endl;
    if (g_bPause)
        os << "- Pause when finished" << std::endl;
    os << "- Script file         : \"" << g_strScriptPath << "\"" << std::endl;
    os << "- Start folder        : \"" << g_strBaseDir << "\"" << std::endl;
    os << "- Undo file           : \"" << g_strUndoPath << "\"" << std::endl;
    os << "- Regular Expression  : \"" << g_strExpression << "\"" << std::endl;
    os << "- Target Name         : \"" << g_strTargetName << "\"" << std::endl;
    os << std::endl;
    if (g_bNoPrompt)
        return true;
    return AskYesNo(kProceed);
}
