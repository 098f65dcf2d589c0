// lite_string.h - the framework's text class.
//
//   CString  a byte string in the ANSI code page, held in a std::string, so it may
//            hold NUL bytes inside its length (a file dialog's filter list does);
//            converts to LPCSTR for the Windows API.
//
// Positions and lengths are int, as the dialog code counts them; a position out of
// range is clamped, never read past. Tests: framework/tests/string_test.cpp.
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(LPCSTR psz) : m_str(psz ? psz : "") {}
    CString(LPCSTR pch, int nLength) : m_str(pch, nLength > 0 ? nLength : 0) {}
    CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}

    CString& operator=(const CString&) = default;
    CString& operator=(LPCSTR psz) { m_str = psz ? psz : ""; return *this; }
    CString& operator=(char ch) { m_str.assign(1, ch); return *this; }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // The bytes, closed by a NUL after GetLength() bytes.
    operator LPCSTR() const { return m_str.c_str(); }

    char GetAt(int nIndex) const { return m_str[Clamp(nIndex)]; }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch) { if (nIndex >= 0 && nIndex < GetLength()) m_str[nIndex] = ch; }

    CString& operator+=(const CString& str) { m_str += str.m_str; return *this; }
    CString& operator+=(LPCSTR psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { CString s(a); s += b; return s; }
    friend CString operator+(const CString& a, LPCSTR b) { CString s(a); s += b; return s; }
    friend CString operator+(LPCSTR a, const CString& b) { CString s(a); s += b; return s; }
    friend CString operator+(const CString& a, char b) { CString s(a); s += b; return s; }
    friend CString operator+(char a, const CString& b) { CString s(a); s += b; return s; }

    // Byte-wise comparison (strcmp order) and the run-time's case-insensitive one.
    int Compare(LPCSTR psz) const { return m_str.compare(psz ? psz : ""); }
    int CompareNoCase(LPCSTR psz) const;
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
    friend bool operator!=(LPCSTR a, const CString& b) { return !(b == a); }

    CString Left(int nCount) const { return Sub(0, nCount); }
    CString Mid(int nFirst) const { return Sub(nFirst, GetLength()); }
    CString Mid(int nFirst, int nCount) const { return Sub(nFirst, nCount); }

    // Index of the first ch / sub at or after nStart, or -1; ReverseFind: the last ch.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;

    // Replaces every chOld by chNew in place (also by NUL: the length stays);
    // returns how many were replaced.
    int Replace(char chOld, char chNew);
    void MakeUpper();
    void MakeLower();

    // A writable buffer of at least nMinBufLength bytes plus a closing NUL; the
    // text is kept. ReleaseBuffer(-1) takes the length up to the first NUL.
    LPSTR GetBuffer(int nMinBufLength);
    LPSTR GetBuffer() { return GetBuffer(0); }
    void ReleaseBuffer(int nNewLength = -1);

    // The string resource nID of the program's module; FALSE (and empty) if none.
    BOOL LoadString(UINT nID);

private:
    size_t Clamp(int nIndex) const { return nIndex < 0 ? 0 : (static_cast<size_t>(nIndex) > m_str.size() ? m_str.size() : static_cast<size_t>(nIndex)); }
    CString Sub(int nFirst, int nCount) const;

    std::string m_str;
};
