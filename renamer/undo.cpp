// undo.cpp - the undo records, the batch file and the interrupt handler.
//
// cmd reads a batch file in the OEM code page and expands every '%', while the
// names are ANSI bytes: each name and path goes out converted to the OEM code
// page (no best-fit substitutes) with '%' doubled. A record that the OEM code
// page cannot spell would move the wrong entry, so its lines are commented out
// with "rem " and a warning names it.
#include "undo.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
const char kRem[] = "rem ";
const char kPause[] = "pause";
const char kArrowByte = '\xF2'; // greater-or-equal sign in code page 437
const char kCannotRestore1[] = "WARNING: Undo file cannot restore ";
const char kCannotRestore2[] = ".";
const char kWriteFailed[] = "ERROR: Failed to write undo script file ";

CRITICAL_SECTION g_csUndo;
bool g_bUndoArmed = false; // g_ofsUndo is open and its batch not yet written

// The text as cmd must read it: OEM code page, '%' doubled. False when a
// character has no exact OEM form; it then stands as the code page's default.
bool ToBatchText(const std::string& strAnsi, std::string& strOut)
{
    strOut.clear();
    bool bExact = true;
    std::string strOem = strAnsi;
    int nWide = MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), static_cast<int>(strAnsi.size()),
                                    nullptr, 0);
    if (nWide > 0)
    {
        std::vector<wchar_t> wide(nWide);
        MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), static_cast<int>(strAnsi.size()),
                            wide.data(), nWide);
        BOOL bDefaultUsed = FALSE;
        int nOem = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), nWide, nullptr,
                                       0, nullptr, nullptr);
        std::vector<char> oem(nOem > 0 ? nOem : 1);
        nOem = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), nWide, oem.data(),
                                   nOem, nullptr, &bDefaultUsed);
        if (nOem > 0)
            strOem.assign(oem.data(), nOem);
        bExact = nOem > 0 && !bDefaultUsed;
    }
    else if (!strAnsi.empty())
    {
        bExact = false;
    }
    for (char c : strOem)
    {
        strOut += c;
        if (c == '%')
            strOut += '%';
    }
    return bExact;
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
// ends with its last whole line.
void CutUndoFile(long long nLength)
{
    HANDLE hFile = CreateFileA(g_strUndoPath.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER nSize, nCut;
    nCut.QuadPart = nLength;
    if (GetFileSizeEx(hFile, &nSize) && nSize.QuadPart > nLength &&
        SetFilePointerEx(hFile, nCut, nullptr, FILE_BEGIN))
        SetEndOfFile(hFile);
    CloseHandle(hFile);
}

BOOL WINAPI OnConsoleControl(DWORD)
{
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

long long WriteUndoBatch(std::ostream& os)
{
    UndoLock lock;
    g_bUndoArmed = false;
    long long nWhole = 0;

    // 1. Echo off.
    PutLine(os, kEchoOff, nWhole);

    // 2. Two lines per record, newest first.
    std::vector<const UndoRecord*> vecLost;
    std::string strNewName, strOldName, strNewPath, strOldPath;
    for (const UndoRecord& record : g_listUndo)
    {
        bool bSpelled = ToBatchText(record.m_strNewName, strNewName);
        bSpelled = ToBatchText(record.m_strOldName, strOldName) && bSpelled;
        bSpelled = ToBatchText(record.m_strNewPath, strNewPath) && bSpelled;
        bSpelled = ToBatchText(record.m_strOldPath, strOldPath) && bSpelled;
        std::string strRem = bSpelled ? "" : kRem;
        if (!bSpelled)
            vecLost.push_back(&record);
        PutLine(os,
                strRem + kEcho + "\"" + strNewName + "\" " + kArrowByte + " \"" + strOldName + "\"",
                nWhole);
        PutLine(os, strRem + kMove + "\"" + strNewPath + "\" \"" + strOldPath + "\"", nWhole);
    }

    // 3. The closing pause.
    PutLine(os, kPause, nWhole);

    // 4. The records that the batch cannot restore, from a line of their own:
    //    with /Y the last match line is still open.
    if (!vecLost.empty())
        EndOpenLine();
    for (const UndoRecord* pRecord : vecLost)
    {
        WriteErrLine(std::string(kCannotRestore1) + "\"" + pRecord->m_strNewName + "\"" +
                     kCannotRestore2);
    }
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
    return bWritten;
}
