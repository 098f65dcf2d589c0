// walk.h - the folder walk: lists a folder, filters its entries, descends into
// sub-folders and offers every remaining entry to a callback.
#pragma once

#include <string>

// Called for each entry: the user pointer, whether it is a folder, the path of
// the folder holding it (ending in a backslash) and its bare name. The walk
// ignores the result.
typedef bool (*EntryCallback)(void* pUser, bool bFolder, const char* pszFolder,
                              const char* pszName);

// Walks the folder (its path ends in a backslash) with the search pattern;
// false when it was skipped as a system folder or could not be listed.
// std::bad_alloc, from the walk or the callback, ends the whole walk.
bool WalkFolder(const char* pszPattern, const char* pszFolder, EntryCallback pfnCallback,
                void* pUser, bool bRecurse);

// Whether the path begins with the Windows folder or the system folder.
bool IsSystemFolder(const char* pszPath);

// Whether a path built on the listed name would name another entry: it ends
// in a dot or a blank, which the platform's path rules drop, or it holds a
// path separator, which only a file system below the platform can list.
bool NamesAnotherEntry(const char* pszName);

// Lists the folder (its path ends in a backslash) with the walk's own listing
// calls, handing each entry's name and short name (empty when it has none) to
// the callback. False when the folder cannot be listed; memory running out
// throws std::bad_alloc, as in the walk.
bool ListFolder(const std::string& strFolder,
                void (*pfnEntry)(void* pUser, const char* pszName, const char* pszShortName),
                void* pUser);
