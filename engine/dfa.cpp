// dfa.cpp - the transition tables and their construction from the state-set
// table.
//
// Every table state's 256 moves lead somewhere: a byte without a move of its
// own leads an accepting state to its own accepting stop state, and any other
// state to the dead state, or, for the end character, to the end state. So a
// walk over a NUL-terminated text always stops at the NUL at the latest.
// Tests: tests/dfa_test.cpp.
#include "dfa.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "budget.h"
#include "subset.h"
#include "tarq.h"

DFAState::DFAState(int nRule, bool bStop)
    : m_pNextMade(nullptr), m_nRule(nRule), m_bStop(bStop), m_bAccepting(false)
{
    for (DFAState*& pNext : m_pNext)
        pNext = nullptr;
}

DFAState* DFAState::DeadState()
{
    static DFAState s_dead(RULE_NONE, true);
    return &s_dead;
}

DFAState* DFAState::EndState()
{
    static DFAState s_end(RULE_END, true);
    for (DFAState*& pNext : s_end.m_pNext)
        pNext = &s_end;
    return &s_end;
}

DFAState* g_pDeadState = DFAState::DeadState();
DFAState* g_pEndState = DFAState::EndState();

void DFAState::CollectStates(DFAState* pState, std::set<DFAState*>& setStates)
{
    if (pState == nullptr || setStates.count(pState) != 0)
        return;
    // A hash set marks the states met, each when it is first pushed, and the
    // ordered set is filled once at the end: a state's 256 moves may change
    // target at every byte, so the lookups are many and must be cheap.
    std::unordered_set<DFAState*> setMet(setStates.begin(), setStates.end());
    std::vector<DFAState*> vecFound(1, pState);
    setMet.insert(pState);
    for (std::size_t i = 0; i < vecFound.size(); ++i)
    {
        // Moves mostly lead to a few targets: the last two looked up are remembered.
        DFAState* apRecent[2] = {nullptr, nullptr};
        for (DFAState* pNext : vecFound[i]->m_pNext)
            if (pNext != apRecent[0] && pNext != apRecent[1])
            {
                apRecent[1] = apRecent[0];
                apRecent[0] = pNext;
                if (pNext != nullptr && setMet.insert(pNext).second)
                    vecFound.push_back(pNext);
            }
    }
    setStates.insert(vecFound.begin(), vecFound.end());
}

// A walk over the moves would need memory to mark the states met; the chain
// needs none, so old tables can go after new ones were made, and new ones
// after a later step failed, without a failure of their own.
void DFAState::DeleteGraph() noexcept
{
    if (this == g_pDeadState || this == g_pEndState)
        return;
    for (DFAState* pState = this; pState != nullptr;)
    {
        DFAState* pNext = pState->m_pNextMade;
        delete pState;
        pState = pNext;
    }
}

NDFAToDFA::NDFAToDFA(StateSetTable* pTable, char cEos, Budget* pBudget)
    : m_pTable(pTable), m_cEos(cEos), m_pBudget(pBudget)
{
}

DFAState* NDFAToDFA::Convert()
{
    StateSet startStateSet;
    startStateSet.insert(m_pTable->m_pStart);
    std::unordered_map<const StateSet*, DFAState*> mapStateSetDFAState;
    StateSetTable::RowMap::const_iterator itStart = m_pTable->m_mapTrans.find(startStateSet);
    if (itStart == m_pTable->m_mapTrans.end())
        return nullptr;
    return BuildState(itStart->first, mapStateSetDFAState);
}

// Builds the table state for stateSet and every state reachable from it: first
// one state for each reached non-empty set (the memo closes the loops), then
// their moves. The rows name their targets by their row keys, so the memo
// goes by those keys' addresses. When the budget runs out, or memory, every
// state made here is deleted again before the exception goes on.
DFAState* NDFAToDFA::BuildState(const StateSet& stateSet,
                                std::unordered_map<const StateSet*, DFAState*>& mapStateSetDFAState)
{
    std::unordered_map<const StateSet*, DFAState*>::iterator itFound =
        mapStateSetDFAState.find(&stateSet);
    if (itFound != mapStateSetDFAState.end())
        return itFound->second;

    // What one table state costs: its 256 moves made and written, the bytes of
    // the classes written over them; and as much again for its accepting stop
    // state.
    const std::vector<CharSet>& vecClasses = m_pTable->m_vecClasses;
    long long nClassBytes = 0;
    for (const CharSet& cs : vecClasses)
        nClassBytes += cs.Count();
    const long long nStateWork = TARQ_WORK_TABLE_STATE + (long long)vecClasses.size() + nClassBytes;

    struct Pending
    {
        DFAState* d;
        const StateSet* pSet;
        const StateSetTable::Row* pRow;
    };
    std::vector<Pending> vecNew;
    std::vector<DFAState*> vecStops;
    try
    {
        // 1., 2. A new table state for each set reached through non-empty targets.
        std::vector<const StateSet*> vecWork(1, &stateSet);
        while (!vecWork.empty())
        {
            const StateSet* pSet = vecWork.back();
            vecWork.pop_back();
            if (mapStateSetDFAState.find(pSet) != mapStateSetDFAState.end())
                continue;
            if (m_pBudget != nullptr)
                m_pBudget->Work(nStateWork);
            // 3. Every set that reaches this step has a row.
            const StateSetTable::Row& row = m_pTable->RowOf(pSet);
            vecNew.push_back(Pending{nullptr, pSet, &row});
            vecNew.back().d = new DFAState(RULE_NONE, false);
            mapStateSetDFAState.emplace(pSet, vecNew.back().d);
            for (const StateSet* pTarget : row)
                if (!pTarget->empty())
                    vecWork.push_back(pTarget);
        }

        for (const Pending& pending : vecNew)
        {
            DFAState* d = pending.d;
            const StateSetTable::Row& row = *pending.pRow;

            // 4. Each class with a non-empty target leads its bytes there.
            for (size_t i = 0; i < vecClasses.size(); ++i)
            {
                if (row[i]->empty())
                    continue;
                DFAState* t = mapStateSetDFAState.find(row[i])->second;
                for (int w = 0; w < 4; ++w)
                    for (std::uint64_t nBits = vecClasses[i].Word(w); nBits != 0;
                         nBits &= nBits - 1)
                        d->m_pNext[w * 64 + LowestBit(nBits)] = t;
            }

            // The set's members are read to find an accepting one, and its rule.
            if (m_pBudget != nullptr)
                m_pBudget->Work(2 * (long long)pending.pSet->size());
            if (pending.pSet->HasAccepting())
            {
                // 5. An accepting state ends the walk on every other byte with a match.
                if (m_pBudget != nullptr)
                    m_pBudget->Work(nStateWork);
                int r = m_pTable->RuleOf(*pending.pSet);
                d->m_bAccepting = true;
                d->m_nRule = r;
                vecStops.push_back(nullptr);
                DFAState* q = vecStops.back() = new DFAState(r, true);
                q->m_bAccepting = true;
                for (DFAState*& pNext : d->m_pNext)
                    if (pNext == nullptr)
                        pNext = q;
            }
            else
            {
                // 6. Any other state fails on them, and ends on the end character.
                for (DFAState*& pNext : d->m_pNext)
                    if (pNext == nullptr)
                        pNext = g_pDeadState;
                d->m_pNext[(unsigned char)m_cEos] = g_pEndState;
            }
        }
    }
    catch (...)
    {
        for (const Pending& pending : vecNew)
        {
            mapStateSetDFAState.erase(pending.pSet);
            delete pending.d;
        }
        for (DFAState* q : vecStops)
            delete q;
        throw;
    }

    // 7. One chain through the states made here, from stateSet's own, which
    // was made first: the graph that DeleteGraph frees.
    DFAState* pChain = nullptr;
    for (std::size_t i = vecStops.size(); i-- > 0;)
    {
        vecStops[i]->m_pNextMade = pChain;
        pChain = vecStops[i];
    }
    for (std::size_t i = vecNew.size(); i-- > 0;)
    {
        vecNew[i].d->m_pNextMade = pChain;
        pChain = vecNew[i].d;
    }
    return pChain;
}
