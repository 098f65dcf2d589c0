// string.cpp - CString's members that are more than one line.
#include "lite_string.h"

#include <string.h>

int CString::CompareNoCase(LPCSTR psz) const
{
    return _stricmp(m_str.c_str(), psz ? psz : "");
}

CString CString::Sub(int nFirst, int nCount) const
{
    if (nFirst < 0) nFirst = 0;
    if (nCount <= 0 || nFirst >= GetLength()) return CString();
    CString str;
    str.m_str = m_str.substr(nFirst, nCount);
    return str;
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength()) return -1;
    size_t n = m_str.find(ch, nStart);
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    size_t n = m_str.find(pszSub, nStart);
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::ReverseFind(char ch) const
{
    size_t n = m_str.rfind(ch);
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

int CString::Replace(char chOld, char chNew)
{
    int nCount = 0;
    for (char& ch : m_str) {
        if (ch == chOld) {
            ch = chNew;
            ++nCount;
        }
    }
    return nCount;
}

// The system's ANSI case mapping, so that accented letters of the code page change too.
void CString::MakeUpper()
{
    if (!m_str.empty()) ::CharUpperBuffA(&m_str[0], static_cast<DWORD>(m_str.size()));
}

void CString::MakeLower()
{
    if (!m_str.empty()) ::CharLowerBuffA(&m_str[0], static_cast<DWORD>(m_str.size()));
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength()) m_str.resize(nMinBufLength);
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0) nNewLength = static_cast<int>(strnlen(m_str.c_str(), m_str.size()));
    if (nNewLength <= GetLength()) m_str.resize(nNewLength);
}

BOOL CString::LoadString(UINT nID)
{
    // LoadStringA with a zero buffer length would hand out a pointer to the
    // resource's UTF-16 text; a fixed buffer is simpler and ample for captions.
    char szBuffer[1024];
    int nLength = ::LoadStringA(::GetModuleHandleA(NULL), nID, szBuffer, sizeof(szBuffer));
    m_str.assign(szBuffer, nLength > 0 ? nLength : 0);
    return nLength > 0;
}
