// dfa.h - the transition tables: table states with one next-state pointer per
// byte value, the two stop states that every graph shares, and the converter
// from the state-set table.
//
// Classes: DFAState, NDFAToDFA.
// Tests: tests/dfa_test.cpp.
#ifndef TARQ_DFA_H
#define TARQ_DFA_H

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "charset.h"
#include "nfa.h"

class Budget;
class StateSetTable;

struct DFAState
{
    DFAState(int nRule, bool bStop);

    static DFAState* DeadState();
    static DFAState* EndState();
    static void CollectStates(DFAState* pState, std::set<DFAState*>& setStates);
    // Deletes the graph that this state starts: the states that its conversion
    // made, along their chain. Allocates nothing, so it cannot fail; does
    // nothing for the two shared stop states.
    void DeleteGraph() noexcept;

    DFAState* m_pNext[256]; // indexed by the byte taken as unsigned
    DFAState* m_pNextMade;  // the next state that the same conversion made; null at the end
    int m_nRule;
    bool m_bStop;      // entering this state ends a walk
    bool m_bAccepting; // the input read so far, this byte included, is a match
};

// The shared stop states, made before main runs and never released.
extern DFAState* g_pDeadState;
extern DFAState* g_pEndState;

// Converts one state-set table into a graph that the caller owns.
class NDFAToDFA
{
public:
    // Charges pBudget, when given, for each table state it fills.
    NDFAToDFA(StateSetTable* pTable, char cEos, Budget* pBudget = nullptr);

    DFAState* Convert();
    // stateSet is a row key of the table; the memo holds the row keys done.
    // The states made by one call are the graph of the state it returns.
    DFAState* BuildState(const StateSet& stateSet,
                         std::unordered_map<const StateSet*, DFAState*>& mapStateSetDFAState);

private:
    StateSetTable* m_pTable; // not owned
    char m_cEos;
    Budget* m_pBudget; // not owned; may be null
};

#endif
