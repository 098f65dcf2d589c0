// nfa.h - the automaton without empty moves: states, their moves, and sets of
// states.
//
// Classes: Transition, NFAState, StateSet.
// Tests: tests/nfa_test.cpp.
#ifndef TARQ_NFA_H
#define TARQ_NFA_H

#include <map>
#include <set>
#include <vector>

#include "charset.h"

struct NFAState;

// One move: taken on any byte of m_csChars (never, when the set is empty).
struct Transition
{
    Transition(const CharSet& cs, NFAState* pTarget) : m_csChars(cs), m_pTarget(pTarget) {}

    CharSet m_csChars;
    NFAState* m_pTarget; // not owned
};

// A set of automaton states, ordered by address: one state of the
// deterministic automaton. Compares lexicographically, member by member.
class StateSet : public std::set<const NFAState*>
{
public:
    bool HasAccepting() const;
};

// One automaton state. Owned by the compiler that made it.
struct NFAState
{
    NFAState(int nId, bool bAccepting);
    NFAState(const NFAState& state);
    ~NFAState();

    static void CollectStateSet(const NFAState* pState, StateSet& setStates);
    static void CollectStates(NFAState* pState, std::set<NFAState*>& setStates);
    static NFAState* CloneState(NFAState* pState, std::map<NFAState*, NFAState*>& mapStates);
    NFAState* Clone();
    void DeleteGraph();

    int m_nId;
    int m_nRule;
    bool m_bAccepting;
    std::vector<Transition> m_vecTransitions;
};

#endif
