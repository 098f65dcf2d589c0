// folder_names.cpp - IsNameShared and NoteRenamed, over one listing of each
// folder. The walk handles a folder's subtree between its entries, so the
// folders listed form one chain from the outermost down: a rename in a folder
// off that chain drops the folders below the point where it leaves.
//
// A renamed entry's new short name is not fetched: only a name of the
// platform's own making (it holds a tilde) could meet it, in a walk that meets
// the renamed entry again, and the batch moves nothing onto a name that is
// taken.
#include "folder_names.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "walk.h"

namespace
{

struct FolderNames
{
    std::string m_strFolder;
    std::unordered_map<std::wstring, int> m_mapCount;         // folded name -> entries
    std::unordered_map<std::string, std::wstring> m_mapShort; // name -> its folded short name
};

std::vector<FolderNames> g_vecListed; // outermost first

void Remove(FolderNames& names, const std::wstring& strFolded)
{
    auto it = names.m_mapCount.find(strFolded);
    if (it != names.m_mapCount.end() && --it->second <= 0)
        names.m_mapCount.erase(it);
}

// Counts one listed entry's names.
void Note(void* pUser, const char* pszName, const char* pszShortName)
{
    FolderNames& names = *static_cast<FolderNames*>(pUser);
    ++names.m_mapCount[FoldName(pszName)];
    if (pszShortName[0] != '\0')
    {
        std::wstring strShort = FoldName(pszShortName);
        ++names.m_mapCount[strShort];
        names.m_mapShort[pszName] = strShort;
    }
}

// The names of the folder, listed now unless they are kept; null when it cannot
// be listed.
FolderNames* NamesOf(const std::string& strFolder)
{
    while (!g_vecListed.empty() && strFolder.compare(0, g_vecListed.back().m_strFolder.size(),
                                                     g_vecListed.back().m_strFolder) != 0)
        g_vecListed.pop_back();
    if (!g_vecListed.empty() && g_vecListed.back().m_strFolder == strFolder)
        return &g_vecListed.back();
    FolderNames names;
    names.m_strFolder = strFolder;
    if (!ListFolder(strFolder, Note, &names))
        return nullptr;
    g_vecListed.push_back(std::move(names));
    return &g_vecListed.back();
}

} // namespace

std::wstring FoldName(const std::string& strName)
{
    int nName = static_cast<int>(strName.size());
    int nWide = MultiByteToWideChar(CP_ACP, 0, strName.data(), nName, nullptr, 0);
    std::wstring strWide(nWide > 0 ? nWide : 0, L'\0');
    if (nWide > 0)
        MultiByteToWideChar(CP_ACP, 0, strName.data(), nName, &strWide[0], nWide);
    // Upper case without the linguistic rules of a language, in place: the same
    // length, as in the platform's own comparison of names.
    if (!strWide.empty())
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, strWide.data(), nWide, &strWide[0], nWide);
    return strWide;
}

bool IsNameShared(const std::string& strFolder, const std::string& strName)
{
    FolderNames* pNames = NamesOf(strFolder);
    if (pNames == nullptr)
        return true;
    auto it = pNames->m_mapCount.find(FoldName(strName));
    return it != pNames->m_mapCount.end() && it->second > 1;
}

bool MayNameAnEntry(const std::string& strFolder, const std::string& strName)
{
    if (g_vecListed.empty() || g_vecListed.back().m_strFolder != strFolder)
        return true;
    // A name of dots and blanks alone keeps nothing, and names no entry.
    size_t nKept = strName.find_last_not_of(". ") + 1;
    return g_vecListed.back().m_mapCount.count(FoldName(strName.substr(0, nKept))) > 0;
}

void NoteRenamed(const std::string& strFolder, const std::string& strOldName,
                 const std::string& strNewName)
{
    if (g_vecListed.empty() || g_vecListed.back().m_strFolder != strFolder)
        return;
    FolderNames& names = g_vecListed.back();
    Remove(names, FoldName(strOldName));
    auto itShort = names.m_mapShort.find(strOldName);
    if (itShort != names.m_mapShort.end())
    {
        Remove(names, itShort->second);
        names.m_mapShort.erase(itShort);
    }
    ++names.m_mapCount[FoldName(strNewName)];
}
