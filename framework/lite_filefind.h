// lite_filefind.h - enumerating the entries that match a path pattern.
//
//   CFileFind  FindFirstFileA / FindNextFileA with a look-ahead of one entry:
//              FindFile opens the search, each FindNextFile makes the next entry the
//              current one and returns FALSE when that entry is the last
//
//   BOOL bMore = ff.FindFile("C:\\Data\\a*");
//   while (bMore) { bMore = ff.FindNextFile(); ... ff.GetFileName() ... }
//
// Tests: framework/tests/files_test.cpp.
#pragma once

#include <windows.h>

#include "lite_string.h"

class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Starts a search for pstrName (NULL: "*.*" in the current folder); FALSE when
    // nothing matches. dwUnused is 0.
    BOOL FindFile(LPCSTR pstrName = NULL, DWORD dwUnused = 0);
    // Moves to the next entry; FALSE when the entry it moved to is the last one.
    BOOL FindNextFile();
    void Close();

    // Of the current entry.
    CString GetFileName() const { return m_bHaveCurrent ? CString(m_found.cFileName) : CString(); }
    BOOL MatchesMask(DWORD dwMask) const { return m_bHaveCurrent && (m_found.dwFileAttributes & dwMask) != 0; }

private:
    HANDLE m_hFind = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA m_found = {};  // the current entry
    WIN32_FIND_DATAA m_next = {};   // the look-ahead
    BOOL m_bHaveCurrent = FALSE;
    BOOL m_bHaveNext = FALSE;
};
