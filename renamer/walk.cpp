// walk.cpp - WalkFolder and IsSystemFolder, on FindFirstFileA and its kin.
//
// A folder's whole subtree is handled before the folder itself is offered, so
// a folder renamed after its contents leaves their paths valid until then.
// A folder whose name ends in a dot or a blank, or holds a separator, is not
// entered: its path names another folder. Sub-folders are walked by
// recursion, one level per folder of the tree: its depth is bounded by the
// platform's path length. A listing that fails for want of memory ends the
// walk as std::bad_alloc does.
#include "walk.h"

#include <windows.h>
#include <mbstring.h>

#include <cstring>
#include <new>
#include <string>

#include "faults.h"
#include "options.h"
#include "prompts.h"

namespace
{

const char kSkipSystemFolder[] = "Skipping system folder: ";
const char kSkipSystemFile[] = "Skipping system file: ";

const unsigned kPathBuffer = 261;

// Whether the path begins with the prefix, case-insensitively and with the
// code page's double-byte characters as units.
bool HasPrefix(const char* pszPath, const char* pszPrefix)
{
    size_t nLength = std::strlen(pszPrefix);
    return _mbsnbicmp(reinterpret_cast<const unsigned char*>(pszPath),
                      reinterpret_cast<const unsigned char*>(pszPrefix), nLength) == 0;
}

// Whether a listing failed for want of memory: the Windows API's own
// allocations fail so. The walk then stops as when operator new fails.
bool IsOutOfMemory(DWORD nError)
{
    return nError == ERROR_NOT_ENOUGH_MEMORY || nError == ERROR_OUTOFMEMORY;
}

// Throws std::bad_alloc as operator new does: through the new-handler, if
// any, which gives back the memory held in reserve for the throw.
[[noreturn]] void ThrowOutOfMemory()
{
    if (std::new_handler pfnHandler = std::get_new_handler())
        pfnHandler();
    throw std::bad_alloc();
}

// The listing's two calls; in the test build either can be made to fail at a
// chosen point (faults.h).
HANDLE FindFirst(const char* pszPath, WIN32_FIND_DATAA* pData)
{
    return FaultInListing() ? INVALID_HANDLE_VALUE : FindFirstFileA(pszPath, pData);
}

bool FindNext(HANDLE hFind, WIN32_FIND_DATAA* pData)
{
    return !FaultInListing() && FindNextFileA(hFind, pData);
}

// Closes a listing's handle, also when memory running out ends the walk with
// std::bad_alloc.
class FindHandle
{
public:
    explicit FindHandle(HANDLE hFind) : m_hFind(hFind) {}
    ~FindHandle()
    {
        if (m_hFind != INVALID_HANDLE_VALUE)
            FindClose(m_hFind);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    HANDLE Get() const { return m_hFind; }

private:
    HANDLE m_hFind;
};

} // namespace

bool NamesAnotherEntry(const char* pszName)
{
    size_t nLength = std::strlen(pszName);
    return (nLength > 0 && (pszName[nLength - 1] == '.' || pszName[nLength - 1] == ' ')) ||
           std::strpbrk(pszName, "\\/") != nullptr;
}

bool IsSystemFolder(const char* pszPath)
{
    // A folder that cannot be fetched whole matches no path.
    char path_windows[kPathBuffer];
    char path_system[kPathBuffer];
    UINT nWindows = GetWindowsDirectoryA(path_windows, kPathBuffer);
    UINT nSystem = GetSystemDirectoryA(path_system, kPathBuffer);
    if (nWindows > 0 && nWindows < kPathBuffer && HasPrefix(pszPath, path_windows))
        return true;
    if (nSystem > 0 && nSystem < kPathBuffer && HasPrefix(pszPath, path_system))
        return true;
    return false;
}

bool ListFolder(const std::string& strFolder,
                void (*pfnEntry)(void* pUser, const char* pszName, const char* pszShortName),
                void* pUser)
{
    WIN32_FIND_DATAA ffd;
    FindHandle find(FindFirst((strFolder + "*").c_str(), &ffd));
    if (find.Get() == INVALID_HANDLE_VALUE)
    {
        if (IsOutOfMemory(GetLastError()))
            ThrowOutOfMemory();
        return false;
    }
    do
        pfnEntry(pUser, ffd.cFileName, ffd.cAlternateFileName);
    while (FindNext(find.Get(), &ffd));
    if (IsOutOfMemory(GetLastError()))
        ThrowOutOfMemory();
    return true;
}

bool WalkFolder(const char* pszPattern, const char* pszFolder, EntryCallback pfnCallback,
                void* pUser, bool bRecurse)
{
    // 1. The search path. Strings, not string streams: a stream would keep a
    //    std::bad_alloc to itself and go on with a cut path.
    std::string full_path = std::string(pszFolder) + pszPattern;

    // 2. System folders are not listed unless /S allows it.
    if (!g_bAllowSystem && IsSystemFolder(pszFolder))
    {
        if (!g_bQuiet)
            WriteErrLine(std::string(kSkipSystemFolder) + "\"" + pszFolder + "\"");
        return false;
    }

    // 3. Start the listing; a folder that cannot be listed is passed silently,
    //    unless memory ran out.
    WIN32_FIND_DATAA ffd;
    FindHandle find(FindFirst(full_path.c_str(), &ffd));
    if (find.Get() == INVALID_HANDLE_VALUE)
    {
        if (IsOutOfMemory(GetLastError()))
            ThrowOutOfMemory();
        return false;
    }

    // 4. Each entry in the order of the file system.
    do
    {
        const char* pszName = ffd.cFileName;
        if (std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0)
            continue;
        if (g_bArchiveOnly && !(ffd.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE))
            continue;
        if (!g_bAllowSystem && (ffd.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM))
        {
            if (!g_bQuiet)
                WriteErrLine(std::string(kSkipSystemFile) + "\"" + pszFolder + pszName + "\"");
            continue;
        }
        if (ffd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (bRecurse && !NamesAnotherEntry(pszName))
            {
                std::string sub_folder = std::string(pszFolder) + pszName + "\\";
                WalkFolder(pszPattern, sub_folder.c_str(), pfnCallback, pUser, bRecurse);
            }
            if (g_bRenameFolders)
                pfnCallback(pUser, true, pszFolder, pszName);
        }
        else if (g_bRenameFiles)
        {
            pfnCallback(pUser, false, pszFolder, pszName);
        }
    } while (FindNext(find.Get(), &ffd));

    // 5. Done, unless memory ran out before the listing's end; the handle
    //    closes with find.
    if (IsOutOfMemory(GetLastError()))
        ThrowOutOfMemory();
    return true;
}
