// faults.cpp - the fault points of faults.h for kestrav-faults.exe, and the
// global operator new that fails at the chosen allocation as the run-time
// library's does when malloc fails: through the new-handler, if any, which
// throws std::bad_alloc.
#include "faults.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace
{

long g_nAllocationToFail = 0; // 0: none
long g_nListingToFail = 0;    // 0: none
DWORD g_nListingError = ERROR_NOT_ENOUGH_MEMORY;
bool g_bInWalk = false;
long g_nAllocations = 0; // counted from the walk's start
long g_nListings = 0;
long g_nMoveToHold = 0; // 0: none
long g_nMoves = 0;
DWORD g_nHandlerDelay = 0;     // milliseconds
HANDLE g_hInterrupt = nullptr; // set when the interrupt handler starts

// The number at the start of the environment variable's value, or 0; when
// asked, where the text after it begins ("" when the variable is not set).
long ReadNumber(const char* pszName, const char** ppszRest)
{
    const char* pszValue = std::getenv(pszName);
    if (pszValue == nullptr)
    {
        if (ppszRest)
            *ppszRest = "";
        return 0;
    }
    char* pszEnd = nullptr;
    long nValue = std::strtol(pszValue, &pszEnd, 10);
    if (ppszRest)
        *ppszRest = pszEnd;
    return nValue;
}

bool AllocationFails()
{
    return g_bInWalk && ++g_nAllocations == g_nAllocationToFail;
}

} // namespace

void FaultWalkStarts()
{
    g_nAllocationToFail = ReadNumber("KESTRAV_FAULT_ALLOCATION", nullptr);
    const char* pszRest = nullptr;
    g_nListingToFail = ReadNumber("KESTRAV_FAULT_LISTING", &pszRest);
    if (*pszRest == ':')
        g_nListingError = std::strtoul(pszRest + 1, nullptr, 10);
    g_nMoveToHold = ReadNumber("KESTRAV_FAULT_HOLD", &pszRest);
    if (*pszRest == ':')
        g_nHandlerDelay = std::strtoul(pszRest + 1, nullptr, 10);
    g_hInterrupt = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_bInWalk = true;
}

void FaultWalkEnds()
{
    g_bInWalk = false;
}

bool FaultInListing()
{
    if (!g_bInWalk || ++g_nListings != g_nListingToFail)
        return false;
    SetLastError(g_nListingError);
    return true;
}

void FaultBeforeMove()
{
    if (!g_bInWalk || ++g_nMoves != g_nMoveToHold)
        return;
    const char szHeld[] = "<held>";
    DWORD nWritten;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), szHeld, sizeof szHeld - 1, &nWritten, nullptr);
    WaitForSingleObject(g_hInterrupt, 20000);
    Sleep(500);
}

void FaultInterruptArrives()
{
    if (g_hInterrupt)
        SetEvent(g_hInterrupt);
    Sleep(g_nHandlerDelay);
}

void* operator new(std::size_t nSize)
{
    for (;;)
    {
        if (!AllocationFails())
        {
            if (void* p = std::malloc(nSize ? nSize : 1))
                return p;
        }
        std::new_handler pfnHandler = std::get_new_handler();
        if (pfnHandler == nullptr)
            throw std::bad_alloc();
        pfnHandler();
    }
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
