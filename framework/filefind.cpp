// filefind.cpp - CFileFind over FindFirstFileA / FindNextFileA.
#include "afxlite.h"

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD)
{
    Close();
    m_hFind = ::FindFirstFileA(pstrName ? pstrName : "*.*", &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE) return FALSE;
    m_bHaveNext = TRUE;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_bHaveNext) return FALSE;
    m_found = m_next;
    m_bHaveCurrent = TRUE;
    m_bHaveNext = ::FindNextFileA(m_hFind, &m_next);
    return m_bHaveNext;
}

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE) ::FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_bHaveCurrent = FALSE;
    m_bHaveNext = FALSE;
}
