// undo.cpp - the undo records, the batch file and the interrupt handler.
//
// cmd reads a batch file in the OEM code page and expands every '%', while the
// names are ANSI bytes: each name and path goes out converted to the OEM code
// page with '%' doubled. A rename that the OEM code page cannot spell exactly
// (no best-fit substitutes) is refused while the undo file is open: its move
// line would name another entry, or none.
//
// cmd's move replaces an existing file without asking and moves an entry into
// an existing folder, so the batch moves nothing onto a name that is taken: a
// rename whose move line would name the entry itself or another entry is
// refused, and in the batch each move line follows a test that its old name is
// free, which stops the batch (after an error line and the pause) when a move
// failed or the tree changed since the run.
#include "undo.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "faults.h"
#include "folder_names.h"
#include "identity.h"
#include "options.h"
#include "prompts.h"

// Constructed after the option strings, destroyed before them.
std::ofstream g_ofsUndo;
UndoList g_listUndo;

namespace
{

const char kEchoOff[] = "@echo off";
const char kEcho[] = "echo ";
const char kMove[] = "move ";
const char kPause[] = "pause";
const char kIfTaken[] = "if exist ";
const char kGotoStop[] = " goto stop";
const char kStopLines[][80] = {"goto end", ":stop",
                               "echo ERROR: The old name is taken. The undo stops here.", ":end"};
const char kArrowByte = '\xF2'; // greater-or-equal sign in code page 437
const char kWriteFailed[] = "ERROR: Failed to write undo script file ";

CRITICAL_SECTION g_csUndo;
bool g_bUndoArmed = false;                  // g_ofsUndo is open and its batch not yet written
std::atomic<bool> g_bInterrupted(false);    // the handler has begun
HANDLE g_hUndoFile = INVALID_HANDLE_VALUE;  // the file g_ofsUndo writes, for the cut-back
std::vector<FileIdentity> g_vecUndoFolders; // the folders that hold it, innermost first

// Whether the text is ASCII alone, which every ANSI and OEM code page spells
// with the same bytes.
bool IsAscii(const std::string& strText)
{
    return std::all_of(strText.begin(), strText.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text in the OEM code page, into strOem (which holds the text unchanged
// when it cannot be converted at all); false when a character has no exact
// OEM form (no best-fit substitutes): it then stands as the code page's default.
bool ToOem(const std::string& strAnsi, std::string& strOem)
{
    int nAnsi = static_cast<int>(strAnsi.size());
    int nWide = MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), nAnsi, nullptr, 0);
    if (nWide <= 0)
        return false;
    std::vector<wchar_t> wide(nWide);
    MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), nAnsi, wide.data(), nWide);
    BOOL bDefaultUsed = FALSE;
    int nOem = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), nWide, nullptr, 0,
                                   nullptr, nullptr);
    std::vector<char> oem(nOem > 0 ? nOem : 1);
    nOem = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), nWide, oem.data(), nOem,
                               nullptr, &bDefaultUsed);
    if (nOem <= 0)
        return false;
    strOem.assign(oem.data(), nOem);
    return !bDefaultUsed;
}

// Whether the OEM code page spells the text exactly.
bool CanSpell(const std::string& strAnsi)
{
    std::string strOem;
    return IsAscii(strAnsi) || ToOem(strAnsi, strOem);
}

// The text as cmd must read it: OEM code page, '%' doubled. ASCII needs no
// conversion; the renames let through (CanUndoRename) need no substitutes.
void ToBatchText(const std::string& strAnsi, std::string& strOut)
{
    std::string strOem = strAnsi;
    if (!IsAscii(strAnsi))
        ToOem(strAnsi, strOem);
    strOut.clear();
    for (char c : strOem)
    {
        strOut += c;
        if (c == '%')
            strOut += '%';
    }
}

// Whether the two names differ in case alone, or not at all.
bool IsCaseVariant(const std::string& strName1, const std::string& strName2)
{
    return FoldName(strName1) == FoldName(strName2);
}

// Writes one line of the batch and flushes it. While the stream takes every
// line, adds the line's length in the file to nWhole: text mode makes each
// line feed CR LF there.
void PutLine(std::ostream& os, const std::string& strLine, long long& nWhole)
{
    os << strLine << std::endl;
    if (os.good())
        nWhole += strLine.size() + 2 + std::count(strLine.begin(), strLine.end(), '\n');
}

// Cuts the undo file back to nLength bytes, when it is longer: the batch then
// ends with its last whole line. The handle follows the file wherever it went.
void CutUndoFile(long long nLength)
{
    LARGE_INTEGER nSize, nCut;
    nCut.QuadPart = nLength;
    if (GetFileSizeEx(g_hUndoFile, &nSize) && nSize.QuadPart > nLength &&
        SetFilePointerEx(g_hUndoFile, nCut, nullptr, FILE_BEGIN))
        SetEndOfFile(g_hUndoFile);
}

// Notes the identities of the folders on the undo file's full path.
void NoteUndoFolders()
{
    DWORD nSize = GetFullPathNameA(g_strUndoPath.c_str(), 0, nullptr, nullptr);
    if (nSize == 0)
        return;
    std::vector<char> full(nSize);
    DWORD nLength = GetFullPathNameA(g_strUndoPath.c_str(), nSize, full.data(), nullptr);
    if (nLength == 0 || nLength >= nSize)
        return;
    // Each folder on the path with its closing backslash, innermost first:
    // "C:\a\b\u.bat" gives "C:\a\b\", "C:\a\" and the root "C:\".
    std::string strPath(full.data(), nLength);
    for (size_t nSlash = strPath.rfind('\\'); nSlash != std::string::npos;
         nSlash = nSlash > 0 ? strPath.rfind('\\', nSlash - 1) : std::string::npos)
    {
        FileIdentity id;
        if (GetFileIdentity(strPath.substr(0, nSlash + 1), id))
            g_vecUndoFolders.push_back(id);
    }
}

BOOL WINAPI OnConsoleControl(DWORD)
{
    g_bInterrupted = true;
    FaultInterruptArrives();
    EnterCriticalSection(&g_csUndo);
    if (g_bUndoArmed)
        WriteUndoFile();
    // Ends here and now: the main thread may be waiting for a key or for the lock.
    TerminateProcess(GetCurrentProcess(), 1);
    return TRUE;
}

} // namespace

UndoLock::UndoLock()
{
    EnterCriticalSection(&g_csUndo);
}
UndoLock::~UndoLock()
{
    LeaveCriticalSection(&g_csUndo);
}

void InstallInterruptHandler()
{
    InitializeCriticalSection(&g_csUndo);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void ArmUndoOnInterrupt()
{
    UndoLock lock;
    g_bUndoArmed = true;
}

void StopIfInterrupted()
{
    while (g_bInterrupted)
        Sleep(INFINITE);
}

void AddUndoRecord(const char* pszNewPath, const char* pszNewName, const char* pszOldPath,
                   const char* pszOldName)
{
    UndoRecord record;
    record.m_strNewPath = pszNewPath;
    record.m_strNewName = pszNewName;
    record.m_strOldPath = pszOldPath;
    record.m_strOldName = pszOldName;
    UndoLock lock;
    g_listUndo.push_front(std::move(record));
}

void DropNewestUndoRecord()
{
    UndoLock lock;
    g_listUndo.pop_front();
}

bool OpenUndoFile()
{
    g_ofsUndo.open(g_strUndoPath.c_str(), std::ios::out | std::ios::trunc);
    if (!g_ofsUndo.is_open())
        return false;
    g_hUndoFile =
        CreateFileA(g_strUndoPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_hUndoFile == INVALID_HANDLE_VALUE)
    {
        g_ofsUndo.close();
        return false;
    }
    NoteUndoFolders();
    return true;
}

bool CanUndoRename(bool bFolder, const std::string& strNewPath, const std::string& strNewName,
                   const std::string& strOldPath, const std::string& strOldName)
{
    // 1. cmd reads every name and path exactly.
    if (!CanSpell(strNewPath) || !CanSpell(strNewName) || !CanSpell(strOldPath) ||
        !CanSpell(strOldName))
        return false;

    // 2. No folder that holds the undo file.
    FileIdentity idOld, idNew;
    if (bFolder && GetFileIdentity(strOldPath, idOld) &&
        std::find(g_vecUndoFolders.begin(), g_vecUndoFolders.end(), idOld) !=
            g_vecUndoFolders.end())
        return false;

    // 3. Once the entry has moved, nothing else answers to its old name.
    std::string strFolder = strOldPath.substr(0, strOldPath.size() - strOldName.size());
    if (IsNameShared(strFolder, strOldName))
        return false;

    // 4. The new path does not name the entry itself (the same name, another
    //    case of it, trailing dots or blanks, a short name), unless it is the
    //    file's own name in another case: its move line is then the file's
    //    rename back. A new path that names another entry fails in the move.
    //    The folder's names, listed for step 3, spare the look-up of most.
    return !(MayNameAnEntry(strFolder, strNewName) && GetFileIdentity(strNewPath, idNew) &&
             (!GetFileIdentity(strOldPath, idOld) || idOld == idNew) &&
             (bFolder || !IsCaseVariant(strNewName, strOldName)));
}

long long WriteUndoBatch(std::ostream& os)
{
    UndoLock lock;
    g_bUndoArmed = false;
    long long nWhole = 0;

    // 1. Echo off.
    PutLine(os, kEchoOff, nWhole);

    // 2. Two lines per record, newest first.
    std::string strNewName, strOldName, strNewPath, strOldPath;
    for (const UndoRecord& record : g_listUndo)
    {
        ToBatchText(record.m_strNewName, strNewName);
        ToBatchText(record.m_strOldName, strOldName);
        ToBatchText(record.m_strNewPath, strNewPath);
        ToBatchText(record.m_strOldPath, strOldPath);
        PutLine(os,
                std::string(kEcho) + "\"" + strNewName + "\" " + kArrowByte + " \"" + strOldName +
                    "\"",
                nWhole);
        if (!IsCaseVariant(record.m_strNewName, record.m_strOldName))
            PutLine(os, std::string(kIfTaken) + "\"" + strOldPath + "\"" + kGotoStop, nWhole);
        PutLine(os, std::string(kMove) + "\"" + strNewPath + "\" \"" + strOldPath + "\"", nWhole);
    }

    // 3. Where the test of a taken name stops, then the closing pause.
    if (!g_listUndo.empty())
    {
        for (const char* pszLine : kStopLines)
            PutLine(os, pszLine, nWhole);
    }
    PutLine(os, kPause, nWhole);
    return nWhole;
}

bool WriteUndoFile()
{
    UndoLock lock;

    // 1. The batch, its flush and the close: a full device fails in any of them.
    long long nWhole = WriteUndoBatch(g_ofsUndo);
    g_ofsUndo.flush();
    bool bWritten = g_ofsUndo.good();
    g_ofsUndo.close();
    bWritten = bWritten && !g_ofsUndo.fail();

    // 2. A batch that did not reach the file whole ends with its last whole
    //    line: a move line cut short could move an entry onto one that was
    //    never renamed. Then the error line, from a line of its own.
    if (!bWritten)
    {
        CutUndoFile(nWhole);
        EndOpenLine();
        WriteErrLine(std::string(kWriteFailed) + "\"" + g_strUndoPath + "\"");
    }
    CloseHandle(g_hUndoFile);
    g_hUndoFile = INVALID_HANDLE_VALUE;
    return bWritten;
}
