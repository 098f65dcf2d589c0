// identity.cpp - GetFileIdentity, on the handle's file information.
#include "identity.h"

#include <windows.h>

bool GetFileIdentity(const std::string& strPath, FileIdentity& id)
{
    // Backup semantics open folders as well as files.
    HANDLE hFile = CreateFileA(strPath.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL bGot = GetFileInformationByHandle(hFile, &info);
    CloseHandle(hFile);
    if (!bGot)
        return false;
    id.m_nVolume = info.dwVolumeSerialNumber;
    id.m_nIndexHigh = info.nFileIndexHigh;
    id.m_nIndexLow = info.nFileIndexLow;
    return true;
}
