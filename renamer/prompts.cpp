// prompts.cpp - the writers of standard error's lines, AskYesNo and
// PauseIfRequested, on the run-time library's unbuffered console reads
// (_getche echoes the key, _getch does not).
#include "prompts.h"

#include <conio.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "options.h"

namespace
{

const char kPause[] = "Press any key to continue . . .";
const int kExtendedLead = 0xE0;
const size_t kShortLine = 512; // a line this long or longer is built on the heap

// The text and its end of line in one write; the line is then closed.
void WriteLine(const char* pText, size_t nLength)
{
    if (nLength < kShortLine)
    {
        char szLine[kShortLine];
        std::memcpy(szLine, pText, nLength);
        szLine[nLength] = '\n';
        std::cerr.write(szLine, static_cast<std::streamsize>(nLength + 1));
    }
    else
    {
        std::cerr << std::string(pText, nLength) + '\n';
    }
    g_bErrLineOpen = false;
}

} // namespace

std::atomic<bool> g_bErrLineOpen(false);

void EndOpenLine()
{
    if (g_bErrLineOpen.exchange(false))
        std::cerr.write("\n", 1);
}

void WriteErrLine(const char* pszText)
{
    WriteLine(pszText, std::strlen(pszText));
}

void WriteErrLine(const std::string& strText)
{
    WriteLine(strText.data(), strText.size());
}

void WriteErrOpen(const std::string& strText)
{
    std::cerr << strText;
    g_bErrLineOpen = true;
}

bool AskYesNo(const char* pszPrompt)
{
    for (;;)
    {
        // 1. The prompt, if any, without an end of line.
        if (pszPrompt)
            WriteErrOpen(pszPrompt);

        // 2. One key with echo; an extended key's second code stands for it.
        int nKey = _getche();
        if (nKey == kExtendedLead)
            nKey = _getche();

        // 3. Upper case in the C locale, then end the line.
        if (nKey >= 'a' && nKey <= 'z')
            nKey = std::toupper(nKey);
        WriteErrLine("");

        // 4. No console, or its input has ended: nothing can answer, so N.
        if (nKey == EOF)
            return false;
        if (nKey == 'Y')
            return true;
        if (nKey == 'N')
            return false;
    }
}

void PauseIfRequested(std::ostream& os)
{
    if (!g_bPause)
        return;
    if (&os == &std::cerr)
        WriteErrLine(kPause);
    else
        os << kPause << std::endl;
    _getch();
}
