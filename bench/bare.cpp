// bare.cpp - the bare programs that the renamer benchmark holds kestrav
// against (32-bit Windows, run under Wine).
//
//   bench_bare walk ROOT     lists the tree as kestrav's walk does, with no rules
//   bench_bare rename ROOT   the same walk, renaming every IMG_*.JPG file to
//                            Photo_*.jpg with MoveFileExA, as the rename rules
//                            of the benchmark do
//
// The walk makes the calls that kestrav's walk makes: FindFirstFileA on the
// folder followed by "*.*", FindNextFileA until it fails, FindClose, "." and
// ".." skipped, each sub-folder's subtree before the next entry. Both print
// one line with their count at the end. ROOT ends in a backslash.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

long s_nFiles = 0;
long s_nRenamed = 0;
bool s_bRename = false;

// IMG_nnnn.JPG becomes Photo_nnnn.jpg in its own folder.
void RenameFile(const std::string& strFolder, const char* pName)
{
    std::size_t nLen = std::strlen(pName);
    if (nLen < 8 || std::strncmp(pName, "IMG_", 4) != 0 || std::strcmp(pName + nLen - 4, ".JPG") != 0)
        return;
    std::string strSource = strFolder + pName;
    std::string strDest = strFolder + "Photo_" + std::string(pName + 4, nLen - 8) + ".jpg";
    if (MoveFileExA(strSource.c_str(), strDest.c_str(), MOVEFILE_WRITE_THROUGH))
        ++s_nRenamed;
}

void Walk(const std::string& strFolder)
{
    std::string strFullPath = strFolder + "*.*";
    WIN32_FIND_DATAA ffd;
    HANDLE hFind = FindFirstFileA(strFullPath.c_str(), &ffd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (std::strcmp(ffd.cFileName, ".") == 0 || std::strcmp(ffd.cFileName, "..") == 0)
            continue;
        if (ffd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Walk(strFolder + ffd.cFileName + "\\");
        else
        {
            ++s_nFiles;
            if (s_bRename)
                RenameFile(strFolder, ffd.cFileName);
        }
    } while (FindNextFileA(hFind, &ffd));
    FindClose(hFind);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "walk") != 0 && std::strcmp(argv[1], "rename") != 0))
    {
        std::fprintf(stderr, "usage: bench_bare walk|rename ROOT\\\n");
        return 2;
    }
    s_bRename = std::strcmp(argv[1], "rename") == 0;
    Walk(argv[2]);
    if (s_bRename)
        std::printf("%ld file(s) renamed.\n", s_nRenamed);
    else
        std::printf("%ld file(s) listed.\n", s_nFiles);
    return 0;
}
