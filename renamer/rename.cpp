// rename.cpp - RenameEntry and MovePath.
//
// The first rule whose expression matches anywhere in the entry's bare name
// gives the entry's new name, in the same folder. These moves are never
// attempted and fail like a refused move: a target that would leave the folder
// (a separator, a drive or stream colon, "." or "..") or is empty; an entry
// whose name ends in a dot or a blank or holds a separator (its path names
// another entry); and a move whose old or new full path reaches MAX_PATH
// characters (the undo batch could not move it back). With an undo file,
// neither is a move whose names or paths the batch cannot spell, that of a
// folder holding the undo file, one onto the entry's own name, nor one whose
// old name answers for another entry too (undo.h).
#include "rename.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "faults.h"
#include "folder_names.h"
#include "options.h"
#include "prompts.h"
#include "rules.h"
#include "undo.h"
#include "walk.h"

int g_nRenamed = 0;

namespace
{

const char kArrow[] = " ==> ";
const char kQuestion[] = " (y/n): ";
const char kFailed1[] = "ERROR: Failed to rename ";
const char kFailed2[] = " to ";

// Whether the target names an entry of the folder itself.
bool IsPlainName(const std::string& strTarget)
{
    if (strTarget.empty() || strTarget == "." || strTarget == "..")
        return false;
    return strTarget.find_first_of("\\/:") == std::string::npos;
}

// Whether the path, made absolute, is shorter than MAX_PATH characters.
bool FitsMaxPath(const std::string& strPath)
{
    char szFull[MAX_PATH];
    DWORD nLength = GetFullPathNameA(strPath.c_str(), MAX_PATH, szFull, nullptr);
    return nLength > 0 && nLength < MAX_PATH;
}

// Whether the move may be attempted.
bool CanMove(bool bFolder, const char* pszName, const std::string& strTarget,
             const std::string& source, const std::string& dest)
{
    return IsPlainName(strTarget) && !NamesAnotherEntry(pszName) && FitsMaxPath(source) &&
           FitsMaxPath(dest) &&
           (g_strUndoPath.empty() || CanUndoRename(bFolder, dest, strTarget, source, pszName));
}

} // namespace

bool MovePath(const char* pszOldPath, const char* pszNewPath)
{
    return MoveFileExA(pszOldPath, pszNewPath, MOVEFILE_WRITE_THROUGH) != 0;
}

bool RenameEntry(void* pUser, bool bFolder, const char* pszFolder, const char* pszName)
{
    // 1. Only the kinds of entry that are to be renamed.
    if (bFolder ? !g_bRenameFolders : !g_bRenameFiles)
        return false;

    // 2. The first rule that matches the name applies.
    RuleList& rules = *static_cast<RuleList*>(pUser);
    RuleList::iterator itRule = rules.begin();
    while (itRule != rules.end() && CountMatches(pszName, &itRule->m_regex) <= 0)
        ++itRule;
    if (itRule == rules.end())
        return true;

    // 3. The two full paths.
    const std::string& strTarget = itRule->m_strTarget;
    std::string source = std::string(pszFolder) + pszName;
    std::string dest = std::string(pszFolder) + strTarget;

    // 4. The match line, left open for the question or an error; none after an interrupt.
    StopIfInterrupted();
    WriteErrOpen(std::string("\n\"") + pszName + "\"" + kArrow + "\"" + strTarget + "\"");

    // 5. The question, unless /Y; N skips the rename.
    bool bGo = g_bNoPrompt || AskYesNo(kQuestion);

    // 6. The move, under the undo lock so that an interrupt sees either both
    //    the move and its record or neither. The record comes first and goes
    //    again if the move fails: memory running out stops the walk before a
    //    move that it could not record.
    if (bGo)
    {
        bool bMoved = false;
        {
            UndoLock lock;
            if (CanMove(bFolder, pszName, strTarget, source, dest))
            {
                AddUndoRecord(dest.c_str(), strTarget.c_str(), source.c_str(), pszName);
                FaultBeforeMove();
                bMoved = MovePath(source.c_str(), dest.c_str());
                if (bMoved)
                {
                    ++g_nRenamed;
                    if (!g_strUndoPath.empty())
                        NoteRenamed(pszFolder, pszName, strTarget);
                }
                else
                    DropNewestUndoRecord();
            }
        }
        if (!bMoved)
        {
            WriteErrLine(std::string(kFailed1) + "\"" + pszName + "\"" + kFailed2 + "\"" +
                         strTarget + "\"");
        }
    }

    // 7. With /X the rule goes, whatever came of it.
    if (g_bDeleteExpr)
        rules.erase(itRule);
    return true;
}
