// bare.cpp - the bare programs that the renamer benchmark holds kestrav
// against (32-bit Windows, run under Wine).
//
//   bench_bare walk ROOT     lists the tree as kestrav's walk does, with no rules
//   bench_bare rename ROOT   the same walk, renaming every IMG_*.JPG file to
//                            Photo_*.jpg with MoveFileExA, as the rename rules
//                            of the benchmark do
//   bench_bare rename-lines ROOT   the same renames, each with the line that
//                            kestrav writes for a match on standard error (a
//                            breakdown of kestrav's run, not the bare figure)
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
bool s_bLines = false;

// IMG_nnnn.JPG becomes Photo_nnnn.jpg in its own folder.
void RenameFile(const std::string& strFolder, const char* pName)
{
    std::size_t nLen = std::strlen(pName);
    if (nLen < 8 || std::strncmp(pName, "IMG_", 4) != 0 || std::strcmp(pName + nLen - 4, ".JPG") != 0)
        return;
    std::string strSource = strFolder + pName;
    std::string strTarget = "Photo_" + std::string(pName + 4, nLen - 8) + ".jpg";
    std::string strDest = strFolder + strTarget;
    if (s_bLines)
    {
        // Unbuffered, in one write, as kestrav's match line.
        std::string strLine = std::string("\n\"") + pName + "\" ==> \"" + strTarget + "\"";
        std::fwrite(strLine.data(), 1, strLine.size(), stderr);
    }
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
    std::string strMode = argc == 3 ? argv[1] : "";
    if (strMode != "walk" && strMode != "rename" && strMode != "rename-lines")
    {
        std::fprintf(stderr, "usage: bench_bare walk|rename|rename-lines ROOT\\\n");
        return 2;
    }
    s_bLines = strMode == "rename-lines";
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    s_bRename = strMode != "walk";
    Walk(argv[2]);
    if (s_bRename)
        std::printf("%ld file(s) renamed.\n", s_nRenamed);
    else
        std::printf("%ld file(s) listed.\n", s_nFiles);
    return 0;
}
