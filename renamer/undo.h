// undo.h - the undo batch file: a record of every successful rename, written
// after the walk (or on an interrupt) as echo and move lines, newest first.
#pragma once

#include <fstream>
#include <list>
#include <ostream>
#include <string>

struct UndoRecord
{
    std::string m_strNewPath; // folder path and target name
    std::string m_strNewName; // the target name
    std::string m_strOldPath; // folder path and old name
    std::string m_strOldName; // the old name
};

typedef std::list<UndoRecord> UndoList;

extern UndoList g_listUndo;     // newest record at the front
extern std::ofstream g_ofsUndo; // opened by OpenUndoFile on the /U: path

// Opens g_ofsUndo on the /U: path, created or emptied, with a handle of its own
// on the same file, for the cut-back wherever the file may go; notes the
// folders that hold it. False when it cannot be opened.
bool OpenUndoFile();

// Whether the batch can move the entry back: cmd reads each of the record's
// names and paths exactly as they are; the entry is no folder that holds the
// undo file (renaming one would move the batch away from its path); the new
// path does not name the entry itself, unless it is a file's own name in
// another case; and the old name answers for the entry alone.
bool CanUndoRename(bool bFolder, const std::string& strNewPath, const std::string& strNewName,
                   const std::string& strOldPath, const std::string& strOldName);

// Inserts a record at the front of g_listUndo; on std::bad_alloc the list is
// as it was.
void AddUndoRecord(const char* pszNewPath, const char* pszNewName, const char* pszOldPath,
                   const char* pszOldName);

// Removes the record at the front of g_listUndo, that of a move that failed.
void DropNewestUndoRecord();

// Writes the whole batch, once. Returns the length, in a text-mode file, of the lines before the
// first that the stream did not take.
long long WriteUndoBatch(std::ostream& os);

// Writes the batch to g_ofsUndo and closes it. When a write, the flush or the
// close fails, the file written is cut back to its last whole line (or to nothing), an
// error line on standard error names the undo file, and the result is false.
bool WriteUndoFile();

// Holds the lock that keeps the interrupt handler from seeing a half-made
// record or a half-written batch. May be taken again by its holder.
class UndoLock
{
public:
    UndoLock();
    ~UndoLock();
    UndoLock(const UndoLock&) = delete;
    UndoLock& operator=(const UndoLock&) = delete;
};

// Installs the console control handler: Ctrl+C, Ctrl+Break or closing the
// console writes the batch of the renames done so far (once g_ofsUndo is
// open and until the batch is written), with the error line of WriteUndoFile
// when it cannot, and ends the process with exit code 1.
void InstallInterruptHandler();

// Tells the handler that g_ofsUndo is open and awaits its batch.
void ArmUndoOnInterrupt();

// Called by the main thread before each rename step and before the batch of a
// finished walk: once an interrupt has come, it waits there for the handler,
// which ends the process, so that no step begins after the interrupt and the
// run never ends as if none had come.
void StopIfInterrupted();
