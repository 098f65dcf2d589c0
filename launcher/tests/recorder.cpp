// recorder.cpp - a stand-in for kestrav.exe that records how it was started.
//
// Writes record.bin beside itself: the raw command line (GetCommandLineA), a NUL,
// then every argument as the run-time library split it, each closed by a NUL. The
// file is written under another name and renamed, so a reader never sees half of it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

int main(int argc, char** argv)
{
    char szModule[MAX_PATH] = "";
    GetModuleFileNameA(NULL, szModule, MAX_PATH);
    std::string strFolder(szModule);
    strFolder.erase(strFolder.rfind('\\') + 1);

    std::string strRecord(GetCommandLineA());
    strRecord += '\0';
    for (int i = 0; i < argc; ++i) {
        strRecord += argv[i];
        strRecord += '\0';
    }

    std::string strTemp = strFolder + "record.tmp";
    FILE* pFile = fopen(strTemp.c_str(), "wb");
    if (pFile == NULL) return 1;
    fwrite(strRecord.data(), 1, strRecord.size(), pFile);
    fclose(pFile);
    return MoveFileExA(strTemp.c_str(), (strFolder + "record.bin").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
