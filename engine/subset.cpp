// subset.cpp - alphabet classes and the subset construction.
//
// The classes are the true partition of the bytes that appear on moves: two
// bytes share a class exactly when they lie in the same move sets. So a class
// lies wholly inside or wholly outside every move's set, and the subset
// construction can treat each class as one symbol.
// Tests: tests/subset_test.cpp.
#include "subset.h"

#include "lexer.h"
#include "messages.h"

static void ThrowTooComplex()
{
    static const char s_szText[] = "";
    throw TARQ_Exception(s_szText, s_szText, MSG_TOO_COMPLEX);
}

bool CharSetLess::operator()(const CharSet& a, const CharSet& b) const
{
    for (int w = 0; w < 4; ++w)
    {
        std::uint64_t x = a.Word(w) ^ b.Word(w);
        if (x)
            return (a.Word(w) & (x & (~x + 1))) == 0; // a lacks the lowest differing byte
    }
    return false;
}

std::vector<CharSet> ToCharSetVector(const CharSetSet& sets)
{
    std::vector<CharSet> vecCharSet(sets.begin(), sets.end());
    return vecCharSet;
}

std::ostream& PrintCharSet(std::ostream& os, const CharSet& cs)
{
    os << '"';
    for (int c = 0; c < 256; ++c)
        if (cs.Test((unsigned char)c))
            os << char(c);
    return os << '"';
}

bool StateSet::HasAccepting() const
{
    for (const NFAState* pState : *this)
        if (pState->m_bAccepting)
            return true;
    return false;
}

StateSetTable::StateSetTable(NFAState* pStart)
{
    // 1. The distinct non-empty move sets.
    CharSetSet charSets;
    std::set<int> setVisitedStates;
    CollectCharSets(pStart, setVisitedStates, charSets);

    // 2. The alphabet classes, in CharSetLess order.
    m_vecClasses = ToCharSetVector(AlphabetClasses(charSets));

    // 3. - 5. The start, the subset construction, the accept counts.
    m_pStart = pStart;
    BuildTransitions();
    CountAccepting();
}

StateSetTable::~StateSetTable() {}

// Moves with an empty set are neither collected nor followed.
void StateSetTable::CollectCharSets(NFAState* pState, std::set<int>& setVisitedStates,
                                    CharSetSet& charSets)
{
    std::vector<NFAState*> vecWork(1, pState);
    while (!vecWork.empty())
    {
        NFAState* p = vecWork.back();
        vecWork.pop_back();
        if (!setVisitedStates.insert(p->m_nId).second)
            continue;
        for (const Transition& t : p->m_vecTransitions)
            if (t.m_csChars.Any())
            {
                charSets.insert(t.m_csChars);
                if (setVisitedStates.find(t.m_pTarget->m_nId) == setVisitedStates.end())
                    vecWork.push_back(t.m_pTarget);
            }
    }
}

// Refines one block, the union of all sets, by each set in turn.
CharSetSet StateSetTable::AlphabetClasses(const CharSetSet& charSets)
{
    CharSet csAll;
    for (const CharSet& cs : charSets)
        csAll |= cs;
    std::vector<CharSet> vecBlocks;
    if (csAll.Any())
        vecBlocks.push_back(csAll);
    size_t nBytes = size_t(csAll.Count());

    for (const CharSet& cs : charSets)
    {
        if (vecBlocks.size() == nBytes)
            break; // every block is a single byte already
        size_t nBlocks = vecBlocks.size();
        for (size_t i = 0; i < nBlocks; ++i)
        {
            CharSet csInside = vecBlocks[i] & cs;
            if (csInside.None() || csInside == vecBlocks[i])
                continue;
            vecBlocks[i] &= ~cs;
            vecBlocks.push_back(csInside);
        }
    }
    return CharSetSet(vecBlocks.begin(), vecBlocks.end());
}

void StateSetTable::BuildTransitions()
{
    long long nMembers = 0, nTests = 0, nTableStates = 0;
    const size_t nClasses = m_vecClasses.size();

    // 1. The work list, in StateSet order, starts with the start set.
    StateSet startStateSet;
    startStateSet.insert(m_pStart);
    std::set<StateSet> setPendingStateSets;
    setPendingStateSets.insert(startStateSet);

    // 2. One row for every set reached.
    while (!setPendingStateSets.empty())
    {
        // The smallest pending set, moved out of the work list into its row.
        std::pair<std::map<StateSet, std::vector<StateSet>>::iterator, bool> itRow =
            m_mapTrans.emplace(
                std::move(setPendingStateSets.extract(setPendingStateSets.begin()).value()),
                std::vector<StateSet>());
        if (!itRow.second)
            continue;
        const StateSet& curStateSet = itRow.first->first;

        long long nMoves = 0;
        for (const NFAState* pState : curStateSet)
            nMoves += (long long)pState->m_vecTransitions.size();
        nTests += nMoves * (long long)nClasses;
        nMembers += (long long)curStateSet.size();
        nTableStates += !curStateSet.empty();
        if (nTests > MAX_SUBSET_TESTS || nMembers > MAX_SUBSET_MEMBERS ||
            nTableStates > MAX_TABLE_STATES)
            ThrowTooComplex();

        // A move leads class i to its target when its set meets the class.
        std::vector<StateSet> transVector(nClasses);
        for (const NFAState* pState : curStateSet)
            for (const Transition& t : pState->m_vecTransitions)
                if (t.m_csChars.Any())
                    for (size_t i = 0; i < nClasses; ++i)
                        if (t.m_csChars.Intersects(m_vecClasses[i]))
                            transVector[i].insert(t.m_pTarget);

        for (const StateSet& target : transVector)
            nMembers += (long long)target.size();
        if (nMembers > MAX_SUBSET_MEMBERS)
            ThrowTooComplex();

        for (const StateSet& target : transVector)
            if (m_mapTrans.find(target) == m_mapTrans.end())
                setPendingStateSets.insert(target);
        itRow.first->second = std::move(transVector);
    }
}

void StateSetTable::CountAccepting()
{
    for (const std::pair<const StateSet, std::vector<StateSet>>& row : m_mapTrans)
        for (const NFAState* pState : row.first)
            if (pState->m_bAccepting && pState->m_nRule != RULE_NONE)
                ++m_mapAcceptCount[pState];
}

// The rule of the accepting member that lies in the fewest rows; the first in
// set order among equals.
int StateSetTable::RuleOf(const StateSet& stateSet) const
{
    int nResult = RULE_NONE;
    int nBest = 2147483647;
    for (const NFAState* pState : stateSet)
    {
        std::map<const NFAState*, int>::const_iterator it = m_mapAcceptCount.find(pState);
        if (it != m_mapAcceptCount.end() && it->second < nBest)
        {
            nBest = it->second;
            nResult = pState->m_nRule;
        }
    }
    return nResult;
}
