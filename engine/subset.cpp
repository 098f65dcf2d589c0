// subset.cpp - alphabet classes and the subset construction.
//
// The classes are the true partition of the bytes that appear on moves: two
// bytes share a class exactly when they lie in the same move sets. So a class
// lies wholly inside or wholly outside every move's set, and the subset
// construction can treat each class as one symbol: a move leads exactly the
// classes inside its set, found once per move set.
// Tests: tests/subset_test.cpp.
#include "subset.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "tarq.h"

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

// A hash of a set's members, taken in address order.
template <class It> static std::size_t HashMembers(It itBegin, It itEnd)
{
    std::size_t nHash = 0;
    for (It it = itBegin; it != itEnd; ++it)
        nHash = (nHash ^ std::size_t(*it)) * std::size_t(0x100000001B3ull) + 0x9E3779B9u;
    return nHash;
}

std::size_t StateSetHash::operator()(const StateSet& stateSet) const
{
    return HashMembers(stateSet.begin(), stateSet.end());
}

bool StateSet::HasAccepting() const
{
    for (const NFAState* pState : *this)
        if (pState->m_bAccepting)
            return true;
    return false;
}

StateSetTable::StateSetTable(NFAState* pStart, Budget* pBudget)
    : m_pBudget(pBudget != nullptr ? pBudget : &m_budgetOwn), m_nFirstId(0), m_nLastId(-1),
      m_bRules(false)
{
    // 1. The distinct non-empty move sets, and the range of the ids reached.
    CharSetSet charSets;
    std::vector<bool> vecVisited;
    m_nFirstId = m_nLastId = pStart->m_nId;
    CollectCharSets(pStart, vecVisited, charSets, m_nFirstId, m_nLastId, m_pBudget);

    // 2. The alphabet classes, in CharSetLess order.
    m_vecClasses = ToCharSetVector(AlphabetClasses(charSets, m_pBudget));

    // 3. - 5. The start, the subset construction, the accept counts.
    m_pStart = pStart;
    BuildTransitions();
    CountAccepting();
}

StateSetTable::~StateSetTable() {}

// Moves with an empty set are neither collected nor followed. The ids of
// one compiler's states are distinct (they count its states), so they serve
// as the visited marks.
void StateSetTable::CollectCharSets(NFAState* pState, std::vector<bool>& vecVisited,
                                    CharSetSet& charSets, int& nFirstId, int& nLastId,
                                    Budget* pBudget)
{
    std::vector<NFAState*> vecWork(1, pState);
    while (!vecWork.empty())
    {
        NFAState* p = vecWork.back();
        vecWork.pop_back();
        std::size_t nId = std::size_t(p->m_nId);
        if (nId >= vecVisited.size())
            vecVisited.resize(std::max(nId + 1, 2 * vecVisited.size()), false);
        if (vecVisited[nId])
            continue;
        vecVisited[nId] = true;
        nFirstId = std::min(nFirstId, p->m_nId);
        nLastId = std::max(nLastId, p->m_nId);
        if (pBudget != nullptr)
            pBudget->Work(1 + (long long)p->m_vecTransitions.size());
        // Runs of moves on one set, as a fold or a loop makes them, are
        // collected once.
        const CharSet* pPrevious = nullptr;
        for (const Transition& t : p->m_vecTransitions)
            if (t.m_csChars.Any())
            {
                if (pPrevious == nullptr || *pPrevious != t.m_csChars)
                    charSets.insert(t.m_csChars);
                pPrevious = &t.m_csChars;
                std::size_t nTarget = std::size_t(t.m_pTarget->m_nId);
                if (nTarget >= vecVisited.size() || !vecVisited[nTarget])
                    vecWork.push_back(t.m_pTarget);
            }
    }
}

// Refines one block, the union of all sets, by each set in turn.
CharSetSet StateSetTable::AlphabetClasses(const CharSetSet& charSets, Budget* pBudget)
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
        if (pBudget != nullptr)
            pBudget->Work(1 + (long long)nBlocks);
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

// The subset construction. Each automaton state's moves are distributed into
// the classes once, when a row first meets the state: a move leads the classes
// that its set holds. A row then only gathers its members' targets per class.
// Every set reached gets its row once, and the rows do not depend on the order
// in which they are filled: the work list is taken first in, first out.
void StateSetTable::BuildTransitions()
{
    Budget& budget = *m_pBudget;
    const size_t nClasses = m_vecClasses.size();

    // The classes of each distinct move set, as runs of vecClassLists.
    std::vector<std::uint32_t> vecClassLists;
    std::map<CharSet, std::pair<std::uint32_t, std::uint32_t>, CharSetLess> mapSetClasses;
    // The moves of each state met, as runs of vecMoves: target and class run.
    struct Move
    {
        const NFAState* pTarget;
        std::uint32_t nClassesBegin;
        std::uint32_t nClassesEnd;
    };
    std::vector<Move> vecMoves;
    // By id from m_nFirstId: the run of vecMoves of each state met; kNotMet before.
    const std::uint32_t kNotMet = 0xFFFFFFFFu;
    const std::size_t nIds = std::size_t(m_nLastId - m_nFirstId) + 1;
    budget.Work((long long)nIds);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vecStateMoves(
        nIds, std::make_pair(kNotMet, kNotMet));
    std::vector<std::vector<const NFAState*>> vecTargets(nClasses);
    // By id from m_nFirstId: the last row that took the state as a target
    // (numbered from 1) and the class run it took it through. Members of a
    // row often share a target through the same move set; it is taken once.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vecTakenBy(
        nIds, std::make_pair(0u, 0u));

    // 1. Every set met gets its row at once, empty until its turn comes; the
    // work list holds the rows still to fill. The rows are also found by a
    // hash of their members: a target is looked up without being built.
    std::vector<RowMap::iterator> vecPending;
    std::unordered_multimap<std::size_t, RowMap::iterator> mapRowsByHash;
    auto AddRow = [&](StateSet&& stateSet, std::size_t nHash) -> const StateSet*
    {
        budget.Work((long long)stateSet.size()); // hashed again as the key
        RowMap::iterator it = m_mapTrans.emplace(std::move(stateSet), Row()).first;
        mapRowsByHash.emplace(nHash, it);
        m_mapRowOfKey.emplace(&it->first, it);
        vecPending.push_back(it);
        return &it->first;
    };
    StateSet startStateSet;
    startStateSet.insert(m_pStart);
    budget.SetMembers(1);
    AddRow(std::move(startStateSet), HashMembers(&m_pStart, &m_pStart + 1));

    const StateSet* pEmptySet = nullptr; // the empty set's row key, once it has one

    // 2. One row for every set reached.
    for (std::size_t nPending = 0; nPending < vecPending.size(); ++nPending)
    {
        RowMap::iterator itRow = vecPending[nPending];
        const StateSet& curStateSet = itRow->first;
        if (!curStateSet.empty())
            budget.TableStates(1);
        budget.SetEntries((long long)nClasses);
        budget.Work((long long)(curStateSet.size() + nClasses));

        // Each member's targets into the classes that lead to them.
        for (const NFAState* pState : curStateSet)
        {
            std::pair<std::uint32_t, std::uint32_t>& run =
                vecStateMoves[std::size_t(pState->m_nId - m_nFirstId)];
            if (run.first == kNotMet)
            {
                // First met: its moves with the classes each one leads.
                if (pState->m_bAccepting && pState->m_nRule != RULE_NONE)
                    m_bRules = true;
                run.first = std::uint32_t(vecMoves.size());
                budget.Work(1 + (long long)pState->m_vecTransitions.size());
                for (const Transition& t : pState->m_vecTransitions)
                {
                    if (t.m_csChars.None())
                        continue;
                    std::pair<std::map<CharSet, std::pair<std::uint32_t, std::uint32_t>,
                                       CharSetLess>::iterator,
                              bool>
                        itSet = mapSetClasses.emplace(t.m_csChars,
                                                      std::make_pair(std::uint32_t(0), 0u));
                    if (itSet.second)
                    {
                        budget.Work((long long)nClasses);
                        itSet.first->second.first = std::uint32_t(vecClassLists.size());
                        for (size_t i = 0; i < nClasses; ++i)
                            if (t.m_csChars.Intersects(m_vecClasses[i]))
                                vecClassLists.push_back(std::uint32_t(i));
                        itSet.first->second.second = std::uint32_t(vecClassLists.size());
                        budget.SetEntries(
                            (long long)(itSet.first->second.second - itSet.first->second.first));
                    }
                    vecMoves.push_back(
                        Move{t.m_pTarget, itSet.first->second.first, itSet.first->second.second});
                }
                run.second = std::uint32_t(vecMoves.size());
                budget.SetEntries((long long)(run.second - run.first));
            }
            for (std::uint32_t m = run.first; m < run.second; ++m)
            {
                const Move& move = vecMoves[m];
                budget.Work(1 + (long long)(move.nClassesEnd - move.nClassesBegin));
                std::pair<std::uint32_t, std::uint32_t>& takenBy =
                    vecTakenBy[std::size_t(move.pTarget->m_nId - m_nFirstId)];
                const std::pair<std::uint32_t, std::uint32_t> thisMove(
                    std::uint32_t(nPending + 1), move.nClassesBegin);
                if (takenBy == thisMove)
                    continue;
                takenBy = thisMove;
                for (std::uint32_t c = move.nClassesBegin; c < move.nClassesEnd; ++c)
                    vecTargets[vecClassLists[c]].push_back(move.pTarget);
            }
        }

        // A class leads to the set of its targets, in address order; a set met
        // for the first time gets its row and waits for its turn.
        Row transVector(nClasses);
        for (size_t i = 0; i < nClasses; ++i)
        {
            std::vector<const NFAState*>& vecClassTargets = vecTargets[i];
            if (vecClassTargets.empty() && pEmptySet != nullptr)
            {
                transVector[i] = pEmptySet; // most classes lead nowhere from most sets
                continue;
            }
            std::sort(vecClassTargets.begin(), vecClassTargets.end(), std::less<const NFAState*>());
            vecClassTargets.erase(std::unique(vecClassTargets.begin(), vecClassTargets.end()),
                                  vecClassTargets.end());
            budget.Work(TARQ_WORK_SET_LOOKUP + 2 * (long long)vecClassTargets.size());
            std::size_t nHash = HashMembers(vecClassTargets.begin(), vecClassTargets.end());
            const StateSet* pTarget = nullptr;
            for (std::pair<std::unordered_multimap<std::size_t, RowMap::iterator>::iterator,
                           std::unordered_multimap<std::size_t, RowMap::iterator>::iterator>
                     itRange = mapRowsByHash.equal_range(nHash);
                 itRange.first != itRange.second && pTarget == nullptr; ++itRange.first)
            {
                const StateSet& row = itRange.first->second->first;
                budget.Work((long long)row.size());
                if (row.size() == vecClassTargets.size() &&
                    std::equal(row.begin(), row.end(), vecClassTargets.begin()))
                    pTarget = &row;
            }
            if (pTarget == nullptr)
            {
                budget.SetMembers((long long)vecClassTargets.size());
                StateSet target;
                target.insert(vecClassTargets.begin(), vecClassTargets.end());
                pTarget = AddRow(std::move(target), nHash);
            }
            transVector[i] = pTarget;
            if (vecClassTargets.empty())
                pEmptySet = pTarget;
            vecClassTargets.clear();
        }
        itRow->second.swap(transVector);
    }
}

void StateSetTable::CountAccepting()
{
    if (!m_bRules)
        return; // no member of any row carries a rule
    for (const std::pair<const StateSet, Row>& row : m_mapTrans)
    {
        m_pBudget->Work((long long)row.first.size());
        for (const NFAState* pState : row.first)
            if (pState->m_bAccepting && pState->m_nRule != RULE_NONE)
                ++m_mapAcceptCount[pState];
    }
}

// The rule of the accepting member that lies in the fewest rows; the first in
// set order among equals.
int StateSetTable::RuleOf(const StateSet& stateSet) const
{
    int nResult = RULE_NONE;
    int nBest = 2147483647;
    if (m_mapAcceptCount.empty())
        return nResult;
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
