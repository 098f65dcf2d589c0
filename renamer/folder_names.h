// folder_names.h - the names that answer for the entries of a folder, as the
// platform looks a name up: each entry's name and short name, compared without
// regard to case. A file system below the platform may keep apart names that
// it takes as one (a.txt beside A.txt, a file literally named as another's
// short name); the undo batch's move back onto such a name would find the
// other entry and replace it.
#pragma once

#include <string>

// The name as the platform compares names: in UTF-16, upper case.
std::wstring FoldName(const std::string& strName);

// Whether the name answers for more than one entry of the folder (its path
// ends in a backslash), or the folder cannot be listed. The folder is listed
// once and kept while the renames stay in it or below it.
bool IsNameShared(const std::string& strFolder, const std::string& strName);

// Whether the name may name an existing entry of the folder: false only when
// the folder is listed and the name, without the trailing dots and blanks
// that the platform drops, answers for no entry there.
bool MayNameAnEntry(const std::string& strFolder, const std::string& strName);

// Notes a rename done in the folder, so that its names stay current.
void NoteRenamed(const std::string& strFolder, const std::string& strOldName,
                 const std::string& strNewName);
