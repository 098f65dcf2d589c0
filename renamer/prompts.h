// prompts.h - standard error's lines, yes/no questions answered by one key
// press, and the final pause. Keys come from the console itself, not from
// standard input.
#pragma once

#include <atomic>
#include <ostream>
#include <string>

// Whether standard error's last line is still open: a match line left open by
// /Y, or a question awaiting its key. Read by the interrupt handler's thread.
extern std::atomic<bool> g_bErrLineOpen;

// Ends standard error's open line, if any, so that a line of its own can follow.
void EndOpenLine();

// Standard error's writes: each goes out in one write, so that a line never
// comes out in pieces, and says whether it leaves the line open.

// Writes the text and an end of line: the line is closed. A short line is
// put together on the stack, so that writing it needs no memory from the heap.
void WriteErrLine(const char* pszText);
void WriteErrLine(const std::string& strText);

// Writes the text without an end of line: the line is left open.
void WriteErrOpen(const std::string& strText);

// Asks until the key Y or N is pressed; the prompt, when not null, is written
// to standard error before each read. No key to read at all answers N.
bool AskYesNo(const char* pszPrompt);

// With /P: writes the pause text to the stream and waits for one key.
void PauseIfRequested(std::ostream& os);
