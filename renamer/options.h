// options.h - the command line of kestrav: option variables, parser, usage text, echo.
//
// Only ParseOptions writes the option variables; every other stage reads them.
#pragma once

#include <ostream>
#include <string>

extern bool g_bQuiet;         // /Q
extern bool g_bRenameFiles;   // /F
extern bool g_bRenameFolders; // /D
extern bool g_bRecurse;       // /R
extern bool g_bNoPrompt;      // /Y
extern bool g_bAllowSystem;   // /S
extern bool g_bPause;         // /P
extern bool g_bArchiveOnly;   // /A
extern bool g_bDeleteExpr;    // /X

extern std::string g_strBaseDir;    // /B:
extern std::string g_strUndoPath;   // /U:
extern std::string g_strScriptPath; // the argument that is no option
extern std::string g_strExpression; // /E:
extern std::string g_strTargetName; // /T:

// Parses the arguments and runs the checks and warnings; ends the process with
// exit code 1 on an error or a declined warning.
void ParseOptions(int argc, char* argv[]);

// Whether the path names an existing file (not a folder).
bool FileExists(const char* pszPath);

void PrintUsage(std::ostream& os);

// Echoes the selected options and asks whether to proceed; true to proceed.
bool ConfirmOptions(std::ostream& os);
