// helpers.h - small helpers shared by the engine's tests.
#ifndef TARQ_TEST_HELPERS_H
#define TARQ_TEST_HELPERS_H

#include <cstdio>
#include <cstring>
#include <string>

#include "charset.h"
#include "tarq.h"

// Whether the whole of strInput is in the language of strPattern.
inline bool Accepts(TARQ_Regex& re, const std::string& strInput)
{
    const char* pCur = strInput.c_str();
    int nLen = 0;
    bool bEos = false;
    return re.Match(pCur, nLen, bEos) && nLen == int(strInput.size());
}

inline bool Accepts(const std::string& strPattern, const std::string& strInput)
{
    TARQ_Regex re('\0');
    if (re.Compile(strPattern).m_nStatus != TARQ_OK)
        return false;
    return Accepts(re, strInput);
}

// A set as text: its members in ascending order, "ALL" for all 256 bytes.
inline std::string SetText(const CharSet& cs)
{
    if (cs.Count() == 256)
        return "ALL";
    std::string str;
    for (int c = 0; c < 256; ++c)
        if (cs.Test((unsigned char)c))
        {
            if (c >= 0x21 && c < 0x7F)
                str += char(c);
            else
            {
                char sz[8];
                std::snprintf(sz, sizeof sz, "\\x%02x", c);
                str += sz;
            }
        }
    return str;
}

// str written nTimes one after the other.
inline std::string Repeat(const std::string& str, size_t nTimes)
{
    std::string strResult;
    strResult.reserve(str.size() * nTimes);
    for (size_t i = 0; i < nTimes; ++i)
        strResult += str;
    return strResult;
}

inline CharSet SetOf(const char* pszMembers)
{
    CharSet cs;
    for (const char* p = pszMembers; *p; ++p)
        cs.Set((unsigned char)*p);
    return cs;
}

#endif
