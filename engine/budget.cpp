// budget.cpp - the counters of one compile against the limits in tarq.h.
// Tests: tests/limits_test.cpp.
#include "budget.h"

#include "lexer.h"
#include "messages.h"
#include "tarq.h"

Budget::Budget()
{
    Reset(0);
}

void Budget::Reset(int nErrorPosition)
{
    m_nWork = m_nNfaStates = m_nNfaMoves = m_nSetEntries = m_nTableStates = 0;
    m_nErrorPosition = nErrorPosition;
}

void Budget::Charge(long long& nSpent, long long nAmount, long long nLimit)
{
    if (nAmount > nLimit - nSpent)
    {
        static const char s_szText[] = "";
        TARQ_Exception e(s_szText, s_szText, MSG_TOO_COMPLEX);
        e.m_nPosition = m_nErrorPosition;
        throw e;
    }
    nSpent += nAmount;
}

void Budget::Work(long long nUnits)
{
    Charge(m_nWork, nUnits, TARQ_MAX_WORK);
}

void Budget::NfaStates(long long nStates)
{
    Charge(m_nNfaStates, nStates, TARQ_MAX_NFA_STATES);
    Work(nStates * TARQ_WORK_NFA_STATE);
}

void Budget::NfaMoves(long long nMoves)
{
    Charge(m_nNfaMoves, nMoves, TARQ_MAX_NFA_MOVES);
    Work(nMoves * TARQ_WORK_NFA_MOVE);
}

void Budget::SetEntries(long long nEntries)
{
    Charge(m_nSetEntries, nEntries, TARQ_MAX_SET_ENTRIES);
}

void Budget::SetMembers(long long nMembers)
{
    SetEntries(nMembers);
    Work(nMembers * TARQ_WORK_SET_MEMBER);
}

void Budget::TableStates(long long nStates)
{
    Charge(m_nTableStates, nStates, TARQ_MAX_TABLE_STATES);
}
