// budget.h - what one compile has spent so far, against the limits in tarq.h.
// The parse, the state-set table and the table conversion charge one Budget,
// so that the limits hold for the compile as a whole.
//
// Classes: Budget.
// Tests: tests/limits_test.cpp.
#ifndef TARQ_BUDGET_H
#define TARQ_BUDGET_H

class Budget
{
public:
    Budget();

    // Starts a compile over; a limit error is reported at nErrorPosition, the
    // offset of the expression in the text that is parsed.
    void Reset(int nErrorPosition);

    // Each charges its amount and throws TARQ_Exception "expression too
    // complex" when that would go beyond the limit.
    void Work(long long nUnits);
    void NfaStates(long long nStates);
    void NfaMoves(long long nMoves);
    void SetEntries(long long nEntries);
    // The members of a new state set: entries, and the work of a tree node each.
    void SetMembers(long long nMembers);
    void TableStates(long long nStates);

    long long m_nWork;
    long long m_nNfaStates;
    long long m_nNfaMoves;
    long long m_nSetEntries;
    long long m_nTableStates;

private:
    void Charge(long long& nSpent, long long nAmount, long long nLimit);

    int m_nErrorPosition;
};

#endif
