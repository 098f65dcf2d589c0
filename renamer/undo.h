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
extern std::ofstream g_ofsUndo; // opened by main on the /U: path

// Inserts a record at the front of g_listUndo; on std::bad_alloc the list is
// as it was.
void AddUndoRecord(const char* pszNewPath, const char* pszNewName, const char* pszOldPath,
                   const char* pszOldName);

// Removes the record at the front of g_listUndo, that of a move that failed.
void DropNewestUndoRecord();

// Writes the whole batch, once, then warns of each record it cannot restore.
// Returns the length, in a text-mode file, of the lines before the first that
// the stream did not take.
long long WriteUndoBatch(std::ostream& os);

// Writes the batch to g_ofsUndo and closes it. When a write, the flush or the
// close fails, the file is cut back to its last whole line (or to nothing), an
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
