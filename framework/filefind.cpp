// filefind.cpp - CFileFind over FindFirstFileA / FindNextFileA.
#include "afxlite.h"

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD)
{
    Close();
    CString strPattern(pstrName ? pstrName : "*.*");

    // The root is everything up to the last separator of the pattern.
    int nCut = -1;
    for (int i = 0; i < strPattern.GetLength(); ++i) {
        char ch = strPattern[i];
        if (ch == '\\' || ch == '/' || ch == ':') nCut = i;
    }
    m_strRoot = strPattern.Left(nCut + 1);

    m_hFind = ::FindFirstFileA(strPattern, &m_next);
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
    m_strRoot.Empty();
}

BOOL CFileFind::IsDots() const
{
    if (!IsDirectory()) return FALSE;
    const char* pszName = m_found.cFileName;
    return (pszName[0] == '.' && pszName[1] == '\0') || (pszName[0] == '.' && pszName[1] == '.' && pszName[2] == '\0');
}
