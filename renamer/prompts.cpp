// prompts.cpp - AskYesNo and PauseIfRequested, on the run-time library's
// unbuffered console reads (_getche echoes the key, _getch does not).
#include "prompts.h"

#include <conio.h>

#include <cctype>
#include <cstdio>
#include <iostream>

#include "options.h"

namespace
{

const char kPause[] = "Press any key to continue . . .";
const int kExtendedLead = 0xE0;

} // namespace

std::atomic<bool> g_bErrLineOpen(false);

void EndOpenLine()
{
    if (g_bErrLineOpen.exchange(false))
        std::cerr << std::endl;
}

bool AskYesNo(const char* pszPrompt)
{
    for (;;)
    {
        // 1. The prompt, if any, without an end of line.
        if (pszPrompt)
        {
            std::cerr << pszPrompt;
            g_bErrLineOpen = true;
        }

        // 2. One key with echo; an extended key's second code stands for it.
        int nKey = _getche();
        if (nKey == kExtendedLead)
            nKey = _getche();

        // 3. Upper case in the C locale, then end the line.
        if (nKey >= 'a' && nKey <= 'z')
            nKey = std::toupper(nKey);
        std::cerr << std::endl;
        g_bErrLineOpen = false;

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
    os << kPause << std::endl;
    _getch();
}
