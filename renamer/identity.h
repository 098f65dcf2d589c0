// identity.h - a file's or folder's identity on its volume, the same under
// every path that names it: other spellings, short names, links.
#pragma once

#include <string>

struct FileIdentity
{
    unsigned long m_nVolume;
    unsigned long m_nIndexHigh;
    unsigned long m_nIndexLow;

    bool operator==(const FileIdentity& other) const
    {
        return m_nVolume == other.m_nVolume && m_nIndexHigh == other.m_nIndexHigh &&
               m_nIndexLow == other.m_nIndexLow;
    }
};

// The identity of the existing file or folder at the path; false when it
// cannot be opened or asked.
bool GetFileIdentity(const std::string& strPath, FileIdentity& id);
