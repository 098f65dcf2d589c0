// walk.h - the folder walk: lists a folder, filters its entries, descends into
// sub-folders and offers every remaining entry to a callback.
#pragma once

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

// Whether the name ends in a dot or a blank: the platform's path rules drop
// those before a call acts, so a path built on it names another entry.
bool EndsInDotOrBlank(const char* pszName);
