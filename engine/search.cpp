// search.cpp - the table-driven search for leftmost-longest matches.
//
// One table lookup per byte; bytes that cannot begin a match are skipped with
// one lookup each, or found by the C library when one byte value alone begins
// every match; a text that lacks a byte that every match holds is passed over
// whole (see prefilter.h). Every walk stops at the terminating NUL at the latest, since
// the tables send NUL to a stop state, and the search never starts an attempt
// past it.
// Tests: tests/search_test.cpp.
#include "tarq.h"

#include <cstring>

#include "dfa.h"

void TARQ_Matcher::SetInput(const char* pInput)
{
    m_pBegin = m_pMatchStart = m_pCursor = pInput;
}

// One attempt at the cursor: the longest match starting there, the empty one
// included when the start state accepts.
bool TARQ_Matcher::MatchAt()
{
    // 1. Start; when the start state accepts, the attempt's start is a match.
    const unsigned char* pCursor = (const unsigned char*)m_pCursor;
    const DFAState* pState = m_pStart;
    const unsigned char* pLastAccept = pState->m_bAccepting ? pCursor : nullptr;
    m_pMatchStart = m_pCursor;

    // 2. Walk until a stop state, remembering the last accepting position.
    for (;;)
    {
        pState = pState->m_pNext[*pCursor++];
        if (pState->m_bStop)
            break;
        if (pState->m_bAccepting)
            pLastAccept = pCursor;
    }

    // 3. The byte that led into the stop state is not part of a match.
    --pCursor;

    // 4. An accepting stop state ends the match here; 5. else the longest seen.
    bool bFound = true;
    if (!pState->m_bAccepting)
    {
        if (pLastAccept != nullptr)
            pCursor = pLastAccept;
        else
            bFound = false; // 6. the cursor stays where the walk stopped
    }
    m_pCursor = (const char*)pCursor;
    return bFound;
}

bool TARQ_Matcher::Match(const char*& pCur, int& nMatchLen, bool& bEosFound)
{
    SetInput(pCur);
    bool bFound = MatchAt();
    nMatchLen = int(m_pCursor - m_pMatchStart);
    pCur = m_pCursor;
    bEosFound = *m_pCursor == m_cEos;
    return bFound;
}

// The C library's scans pay where they are vectorised, as glibc's are. Under
// Wine, msvcrt's go byte by byte: there the table's skip is as fast, and only
// rules that more than three byte values begin gain from the required bytes.
#if defined(_WIN32)
static const bool s_bLibraryScans = false;
#else
static const bool s_bLibraryScans = true;
#endif

// With the end character NUL, a failed search ends on the NUL; so a text that
// lacks a byte that every match holds ends there at once.
bool TARQ_Matcher::LacksRequired() const
{
    if (m_cEos != '\0')
        return false;
    for (const char* pRequired = m_prefilter.m_szRequired; *pRequired != '\0'; ++pRequired)
        if (std::strchr(m_pCursor, (unsigned char)*pRequired) == nullptr)
            return true;
    return false;
}

bool TARQ_Matcher::Search(const char*& pCur, int& nMatchLen, bool& bEosFound)
{
    // 1. Start at pCur; a text without a required byte fails on its NUL.
    SetInput(pCur);
    DFAState* const* aStartNext = m_pStart->m_pNext;
    bool bFound = false;
    bool bAttempt = true;
    if ((s_bLibraryScans || m_prefilter.m_szFirst[0] == '\0') && LacksRequired())
    {
        m_pMatchStart = m_pCursor = m_pCursor + std::strlen(m_pCursor);
        bAttempt = false;
    }
    while (bAttempt)
    {
        // 2. Skip the bytes that cannot begin a match (never the NUL); when one
        // to three byte values can, the C library finds them.
        const unsigned char* p = (const unsigned char*)m_pCursor;
        const char* pszFirst = m_prefilter.m_szFirst;
        if (s_bLibraryScans && pszFirst[0] != '\0' && pszFirst[1] == '\0')
        {
            const char* pFound = std::strchr((const char*)p, (unsigned char)pszFirst[0]);
            p = pFound != nullptr ? (const unsigned char*)pFound : p + std::strlen((const char*)p);
        }
        else if (s_bLibraryScans && pszFirst[0] != '\0')
            p += std::strcspn((const char*)p, pszFirst);
        else
            while (aStartNext[*p] == g_pDeadState)
                ++p;
        m_pCursor = (const char*)p;

        // 3., 4. One attempt; a success ends the search.
        bFound = MatchAt();
        if (bFound)
            break;

        // 5. An attempt that began on the end character, or on the NUL, ends it.
        if (*m_pMatchStart == m_cEos || *m_pMatchStart == '\0')
            break;
        m_pCursor = m_pMatchStart + 1;
    }

    // 6. Found or not.
    bEosFound = *m_pCursor == m_cEos;
    nMatchLen = int(m_pCursor - m_pMatchStart);
    pCur = m_pCursor;
    return bFound;
}
