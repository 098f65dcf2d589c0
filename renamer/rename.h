// rename.h - the rename step: the walk's callback that renames matched entries.
#pragma once

extern int g_nRenamed; // successful renames of the run, files and folders

// An EntryCallback; the user pointer is the run's RuleList.
bool RenameEntry(void* pUser, bool bFolder, const char* pszFolder, const char* pszName);

// Moves the entry in place with MoveFileExA(MOVEFILE_WRITE_THROUGH): an
// existing entry of the new name makes it fail.
bool MovePath(const char* pszOldPath, const char* pszNewPath);
