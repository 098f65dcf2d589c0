// make_tree.cpp - makes the folder trees of the renamer benchmark (native).
//
//   bench_tree walk DIR SCRIPT   100,000 corpus names in 1,000 folders; fails
//                                when a rule of SCRIPT matches one of them
//   bench_tree rename DIR        10,000 files IMG_0000.JPG .. IMG_0009.JPG,
//                                ten in each of 1,000 folders
//
// Both trees have the same 1,000 folders: ten year folders under DIR, each
// holding 99 dated event folders. Names are made in code page 1252 and
// written to disk in UTF-8, which Wine shows as the same ANSI bytes.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "names.h"
#include "tarq.h"

namespace
{

const int kYears = 10;
const int kEventsPerYear = 99;

// Latin-1 to UTF-8; the generator uses no byte from 0x80 to 0x9F, where
// code page 1252 and Latin-1 part.
std::string ToUtf8(const std::string& str)
{
    std::string strOut;
    for (unsigned char c : str)
    {
        if (c < 0x80)
            strOut += char(c);
        else
        {
            strOut += char(0xC0 | (c >> 6));
            strOut += char(0x80 | (c & 0x3F));
        }
    }
    return strOut;
}

std::string Lower(std::string str)
{
    for (char& c : str)
        c = char(std::tolower((unsigned char)c));
    return str;
}

bool MakeDir(const std::string& strPath)
{
    if (mkdir(strPath.c_str(), 0755) == 0)
        return true;
    std::perror(strPath.c_str());
    return false;
}

bool MakeFile(const std::string& strPath)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
    {
        std::perror(strPath.c_str());
        return false;
    }
    std::fclose(pFile);
    return true;
}

// The 1,000 folders, as paths below the root (in code page 1252).
std::vector<std::string> Folders()
{
    static const char* const s_aEvents[] = {"Holiday", "Birthday", "Garten", "No\xEBl", "Ski",
                                            "Hochzeit", "Caf\xE9", "Beach", "Zoo", "Concert"};
    std::vector<std::string> vecFolders;
    for (int y = 0; y < kYears; ++y)
    {
        std::string strYear = std::to_string(2015 + y);
        vecFolders.push_back(strYear);
        for (int e = 0; e < kEventsPerYear; ++e)
        {
            char aName[64];
            std::snprintf(aName, sizeof aName, "%s-%02d-%02d %s", strYear.c_str(), 1 + e % 12,
                          1 + e / 4, s_aEvents[e % 10]);
            vecFolders.push_back(strYear + "/" + aName);
        }
    }
    return vecFolders;
}

bool MakeFolders(const std::string& strRoot, const std::vector<std::string>& vecFolders)
{
    if (!MakeDir(strRoot))
        return false;
    for (const std::string& strFolder : vecFolders)
        if (!MakeDir(strRoot + "/" + ToUtf8(strFolder)))
            return false;
    return true;
}

// The rules of a script: the text of each line before its first tab.
std::vector<std::string> ReadRules(const char* pScript)
{
    std::vector<std::string> vecRules;
    std::ifstream fin(pScript);
    std::string strLine;
    while (std::getline(fin, strLine))
    {
        std::size_t nTab = strLine.find('\t');
        if (nTab != std::string::npos)
            vecRules.push_back(strLine.substr(0, nTab));
    }
    return vecRules;
}

int MakeWalkTree(const std::string& strRoot, const char* pScript)
{
    // 1. The rules, compiled as the renamer compiles them.
    std::vector<std::string> vecRules = ReadRules(pScript);
    std::vector<TARQ_Regex*> vecRegex;
    for (const std::string& strRule : vecRules)
    {
        vecRegex.push_back(new TARQ_Regex('\0'));
        TARQ_Error err = vecRegex.back()->Compile(strRule);
        if (err.m_nStatus != TARQ_OK)
        {
            std::fprintf(stderr, "bench_tree: rule \"%s\": %s\n", strRule.c_str(),
                         err.m_strMessage.c_str());
            return 1;
        }
    }

    // 2. The folders, and 100 names in each: names already in a folder
    //    (compared without case, as Windows compares) make way for the next.
    std::vector<std::string> vecFolders = Folders();
    if (!MakeFolders(strRoot, vecFolders))
        return 1;
    std::vector<std::string> vecNames = MakeNames(150000);
    std::size_t nNext = 0, nFiles = 0;
    int nStatus = 0;
    for (const std::string& strFolder : vecFolders)
    {
        std::set<std::string> setTaken;
        while (setTaken.size() < 100)
        {
            if (nNext == vecNames.size())
            {
                std::fprintf(stderr, "bench_tree: out of names\n");
                return 1;
            }
            const std::string& strName = vecNames[nNext++];
            if (!setTaken.insert(Lower(strName)).second)
                continue;
            // 3. No rule may match: the benchmark times rules that find nothing.
            for (std::size_t r = 0; r < vecRegex.size(); ++r)
            {
                const char* pCur = strName.c_str();
                int nLen = 0;
                bool bEos = false;
                if (vecRegex[r]->Search(pCur, nLen, bEos))
                {
                    std::fprintf(stderr, "bench_tree: rule \"%s\" matches \"%s\"\n",
                                 vecRules[r].c_str(), strName.c_str());
                    nStatus = 1;
                }
            }
            if (!MakeFile(strRoot + "/" + ToUtf8(strFolder) + "/" + ToUtf8(strName)))
                return 1;
            ++nFiles;
        }
    }
    for (TARQ_Regex* pRegex : vecRegex)
        delete pRegex;
    std::printf("%zu files in %zu folders under %s\n", nFiles, vecFolders.size(),
                strRoot.c_str());
    return nStatus;
}

int MakeRenameTree(const std::string& strRoot)
{
    std::vector<std::string> vecFolders = Folders();
    if (!MakeFolders(strRoot, vecFolders))
        return 1;
    std::size_t nFiles = 0;
    for (const std::string& strFolder : vecFolders)
        for (int k = 0; k < 10; ++k)
        {
            char aName[32];
            std::snprintf(aName, sizeof aName, "IMG_%04d.JPG", k);
            if (!MakeFile(strRoot + "/" + ToUtf8(strFolder) + "/" + aName))
                return 1;
            ++nFiles;
        }
    std::printf("%zu files in %zu folders under %s\n", nFiles, vecFolders.size(),
                strRoot.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string strMode = argc > 1 ? argv[1] : "";
    if (strMode == "walk" && argc == 4)
        return MakeWalkTree(argv[2], argv[3]);
    if (strMode == "rename" && argc == 3)
        return MakeRenameTree(argv[2]);
    std::fprintf(stderr, "usage: bench_tree walk DIR SCRIPT | bench_tree rename DIR\n");
    return 2;
}
