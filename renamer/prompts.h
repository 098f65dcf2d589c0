// prompts.h - yes/no questions answered by one key press, and the final pause.
// Keys come from the console itself, not from standard input.
#pragma once

#include <atomic>
#include <ostream>

// Whether standard error's last line is still open: a match line left open by
// /Y, or a question awaiting its key. Read by the interrupt handler's thread.
extern std::atomic<bool> g_bErrLineOpen;

// Ends standard error's open line, if any, so that a line of its own can follow.
void EndOpenLine();

// Asks until the key Y or N is pressed; the prompt, when not null, is written
// to standard error before each read. No key to read at all answers N.
bool AskYesNo(const char* pszPrompt);

// With /P: writes the pause text to the stream and waits for one key.
void PauseIfRequested(std::ostream& os);
