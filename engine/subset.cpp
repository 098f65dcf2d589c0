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
#include <atomic>
#include <chrono>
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

// A mix of each bit into all: the finaliser of SplitMix64.
static std::uint64_t Mix(std::uint64_t n)
{
    n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ull;
    n = (n ^ (n >> 27)) * 0x94D049BB133111EBull;
    return n ^ (n >> 31);
}

// A key drawn afresh for each index, so that no pattern can be written whose
// sets all fall on a few slots. The key decides only where the sets lie,
// never their numbers, so the tables do not depend on it.
CharSetIndex::CharSetIndex() : m_vecSlots(16, 0)
{
    static std::atomic<std::uint64_t> s_nIndexes(0);
    std::uint64_t nLocal = 0;
    m_nKey = Mix(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 Mix(std::uint64_t(std::uintptr_t(&nLocal)) + s_nIndexes++));
}

std::uint64_t CharSetIndex::Hash(const CharSet& cs) const
{
    std::uint64_t nHash = m_nKey;
    for (int w = 0; w < 4; ++w)
        nHash = Mix(nHash ^ cs.Word(w));
    return nHash;
}

std::uint32_t CharSetIndex::Add(const CharSet& cs)
{
    const std::uint64_t nHash = Hash(cs);
    const std::uint64_t nHigh = nHash & 0xFFFFFFFF00000000ull;
    const std::size_t nMask = m_vecSlots.size() - 1;
    for (std::size_t i = std::size_t(nHash) & nMask;; i = (i + 1) & nMask)
    {
        std::uint64_t nSlot = m_vecSlots[i];
        if (nSlot == 0)
        {
            std::uint32_t nNumber = std::uint32_t(m_vecSets.size());
            m_vecSets.push_back(cs);
            m_vecSlots[i] = nHigh | (nNumber + 1u);
            if (2 * m_vecSets.size() > m_vecSlots.size())
                Grow();
            return nNumber;
        }
        if ((nSlot & 0xFFFFFFFF00000000ull) == nHigh &&
            m_vecSets[std::size_t(std::uint32_t(nSlot) - 1u)] == cs)
            return std::uint32_t(nSlot) - 1u;
    }
}

// Doubles the slots and places every set again.
void CharSetIndex::Grow()
{
    std::vector<std::uint64_t> vecSlots(2 * m_vecSlots.size(), 0);
    const std::size_t nMask = vecSlots.size() - 1;
    for (std::uint32_t n = 0; n < m_vecSets.size(); ++n)
    {
        const std::uint64_t nHash = Hash(m_vecSets[n]);
        std::size_t i = std::size_t(nHash) & nMask;
        while (vecSlots[i] != 0)
            i = (i + 1) & nMask;
        vecSlots[i] = (nHash & 0xFFFFFFFF00000000ull) | (n + 1u);
    }
    m_vecSlots.swap(vecSlots);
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

// A member's share, by its id from the first id reached, of the hash by which
// the construction finds its rows: the sum of the members' shares, so that a
// set's targets are hashed in any order.
static std::uint64_t HashMember(std::uint32_t nId)
{
    return Mix(std::uint64_t(nId) + 0x9E3779B97F4A7C15ull);
}

// What sorting n items costs: n times the bits of n.
static long long SortWork(std::size_t n)
{
    long long nBits = 1;
    while ((std::size_t(1) << nBits) < n)
        ++nBits;
    return (long long)n * nBits;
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
    : m_pBudget(pBudget != nullptr ? pBudget : &m_budgetOwn), m_nFirstId(0), m_nLastId(-1)
{
    // 1. The distinct non-empty move sets, and the range of the ids reached.
    CharSetIndex charSets;
    std::vector<bool> vecVisited;
    m_nFirstId = m_nLastId = pStart->m_nId;
    CollectCharSets(pStart, vecVisited, charSets, m_nFirstId, m_nLastId, m_pBudget);

    // 2. The alphabet classes, in CharSetLess order, refined by the move sets
    // in that order.
    {
        std::vector<CharSet> vecSorted(charSets.Sets());
        std::sort(vecSorted.begin(), vecSorted.end(), CharSetLess());
        m_vecClasses = ToCharSetVector(AlphabetClasses(vecSorted, m_pBudget));
    }

    // 3. - 5. The start, the subset construction, the accept counts.
    m_pStart = pStart;
    BuildTransitions(charSets);
    CountAccepting();
}

StateSetTable::~StateSetTable() {}

// Moves with an empty set are neither collected nor followed. The ids of
// one compiler's states are distinct (they count its states), so they serve
// as the visited marks.
void StateSetTable::CollectCharSets(NFAState* pState, std::vector<bool>& vecVisited,
                                    CharSetIndex& charSets, int& nFirstId, int& nLastId,
                                    Budget* pBudget)
{
    // A state is marked when it is first met, so that the work list holds
    // each state once, however many moves lead to it.
    auto Mark = [&](const NFAState* p)
    {
        std::size_t nId = std::size_t(p->m_nId);
        if (nId >= vecVisited.size())
            vecVisited.resize(std::max(nId + 1, 2 * vecVisited.size()), false);
        if (vecVisited[nId])
            return false;
        vecVisited[nId] = true;
        nFirstId = std::min(nFirstId, p->m_nId);
        nLastId = std::max(nLastId, p->m_nId);
        return true;
    };
    std::vector<NFAState*> vecWork;
    if (Mark(pState))
        vecWork.push_back(pState);
    while (!vecWork.empty())
    {
        NFAState* p = vecWork.back();
        vecWork.pop_back();
        if (pBudget != nullptr)
            pBudget->Work(1 + (long long)p->m_vecTransitions.size());
        // Runs of moves on one set, as a fold or a loop makes them, are
        // collected once.
        const CharSet* pPrevious = nullptr;
        for (const Transition& t : p->m_vecTransitions)
            if (t.m_csChars.Any())
            {
                if (pPrevious == nullptr || *pPrevious != t.m_csChars)
                    charSets.Add(t.m_csChars);
                pPrevious = &t.m_csChars;
                if (Mark(t.m_pTarget))
                    vecWork.push_back(t.m_pTarget);
            }
    }
}

// Refines one block, the union of all sets, by each set in turn.
CharSetSet StateSetTable::AlphabetClasses(const std::vector<CharSet>& vecSets, Budget* pBudget)
{
    CharSet csAll;
    for (const CharSet& cs : vecSets)
        csAll |= cs;
    std::vector<CharSet> vecBlocks;
    if (csAll.Any())
        vecBlocks.push_back(csAll);
    size_t nBytes = size_t(csAll.Count());

    for (const CharSet& cs : vecSets)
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
// that its set holds, kept as a set of class numbers. A row gathers its
// members' targets, each once, with the union of the classes that lead to it,
// and writes every class's targets once into one buffer, class after class.
// A class's targets are then found among the rows by a hash that does not
// depend on their order, and sorted only when they make a new set. Every set
// reached gets its row once, and the rows do not depend on the order in which
// they are filled: the work list is taken first in, first out.
void StateSetTable::BuildTransitions(CharSetIndex& charSets)
{
    Budget& budget = *m_pBudget;
    const size_t nClasses = m_vecClasses.size();

    // The classes of each distinct move set, by number: at most 256 classes.
    // A move set's entry in vecSetClasses, by its number in charSets, is
    // kNoClassSet until a first visit meets it. The walk of CollectCharSets
    // followed every move that a row can follow, so each set met is there.
    const std::uint32_t kNoClassSet = 0xFFFFFFFFu;
    std::vector<CharSet> vecClassSets;
    std::vector<std::uint32_t> vecSetClasses(charSets.Sets().size(), kNoClassSet);
    // The moves of each state met, as runs of vecMoves: target, its place by
    // id, and class set.
    struct Move
    {
        const NFAState* pTarget;
        std::uint32_t nTargetId;
        std::uint32_t nClassSet;
    };
    std::vector<Move> vecMoves;
    // By id from m_nFirstId: the run of vecMoves of each state met; kNotMet before.
    const std::uint32_t kNotMet = 0xFFFFFFFFu;
    const std::size_t nIds = std::size_t(m_nLastId - m_nFirstId) + 1;
    budget.Work((long long)nIds);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vecStateMoves(
        nIds, std::make_pair(kNotMet, kNotMet));
    // By id from m_nFirstId: the last row that took the state as a target
    // (numbered from 1) and its place in that row's vecTargets. While the row's
    // classes are looked up, the first is instead the mark of the last lookup
    // whose class leads to the state: its number with the high bit set, which
    // no row's number has.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vecTakenBy(nIds, std::make_pair(0u, 0u));
    const std::uint32_t kLookupMark = 0x80000000u;
    std::uint32_t nLookups = 0;
    // One row's targets, each once, by address and by id, with the classes
    // that lead to it.
    std::vector<const NFAState*> vecTargets;
    std::vector<std::uint32_t> vecTargetIds;
    std::vector<CharSet> vecTargetClasses;
    // One row's targets of each class, class after class, as places in
    // vecTargets; class i's run begins at vecClassBegin[i].
    std::vector<std::uint32_t> vecClassTargets;
    std::vector<std::uint32_t> vecClassBegin(nClasses + 1);
    std::vector<std::uint32_t> vecClassNext; // where each class's next target goes
    // A new set's members with their ids, to sort.
    std::vector<std::pair<const NFAState*, std::uint32_t>> vecNewMembers;

    // 1. Every set met gets its row at once, empty until its turn comes; the
    // work list holds the rows still to fill. The rows are also found by a
    // hash of their members: a target is looked up without being built.
    struct PendingRow
    {
        RowMap::iterator itRow;
        const std::uint32_t* pMembers; // its members' ids
        std::uint32_t nMembers;
    };
    std::vector<PendingRow> vecPending;
    typedef std::unordered_multimap<std::uint64_t, std::uint32_t> RowsByHash; // to vecPending
    RowsByHash mapRowsByHash;
    // The members' ids are already written at pMembers.
    auto AddRow = [&](StateSet&& stateSet, std::uint64_t nHash,
                      const std::uint32_t* pMembers) -> const StateSet*
    {
        // Every row made is filled in its turn and every non-empty one becomes
        // a table state: counted now, so that rows past the limit are never made.
        if (!stateSet.empty())
            budget.TableStates(1);
        budget.Work((long long)stateSet.size()); // hashed again as the key
        const std::uint32_t nMembers = std::uint32_t(stateSet.size());
        RowMap::iterator it = m_mapTrans.emplace(std::move(stateSet), Row()).first;
        mapRowsByHash.emplace(nHash, std::uint32_t(vecPending.size()));
        m_mapRowOfKey.emplace(&it->first, RowPlace{it, pMembers});
        vecPending.push_back(PendingRow{it, pMembers, nMembers});
        return &it->first;
    };
    // The start set's one member is the same in every compile: not charged.
    StateSet startStateSet;
    startStateSet.insert(m_pStart);
    const std::uint32_t nStartId = std::uint32_t(m_pStart->m_nId - m_nFirstId);
    std::uint32_t* pStartMember = NewMembers(1);
    *pStartMember = nStartId;
    AddRow(std::move(startStateSet), HashMember(nStartId), pStartMember);

    const StateSet* pEmptySet = nullptr; // the empty set's row key, once it has one

    // 2. One row for every set reached.
    for (std::size_t nPending = 0; nPending < vecPending.size(); ++nPending)
    {
        const PendingRow pending = vecPending[nPending];
        const StateSet& curStateSet = pending.itRow->first;
        budget.SetEntries((long long)nClasses);
        budget.Work((long long)(curStateSet.size() + nClasses));

        // 2a. Each member's targets, once each, with the classes that lead there.
        // The members' ids are read in a line beside the key's tree; a member's
        // state is read only when it is first met.
        vecTargets.clear();
        vecTargetIds.clear();
        vecTargetClasses.clear();
        const std::uint32_t* pMemberId = pending.pMembers;
        for (StateSet::const_iterator itMember = curStateSet.begin(); itMember != curStateSet.end();
             ++itMember, ++pMemberId)
        {
            std::pair<std::uint32_t, std::uint32_t>& run = vecStateMoves[*pMemberId];
            if (run.first == kNotMet)
            {
                // First met: its moves with the classes each one leads.
                const NFAState* pState = *itMember;
                if (pState->m_bAccepting && pState->m_nRule != RULE_NONE)
                {
                    if (m_vecAcceptCount.empty())
                        m_vecAcceptCount.assign(nIds, AcceptCount{RULE_NONE, 0});
                    m_vecAcceptCount[*pMemberId].nRule = pState->m_nRule;
                }
                run.first = std::uint32_t(vecMoves.size());
                budget.Work(1 + (long long)pState->m_vecTransitions.size());
                // A run of moves on one set, as a fold or a loop makes them,
                // looks its set up once; a set already known makes nothing.
                const CharSet* pPrevious = nullptr;
                std::uint32_t nClassSet = 0;
                for (const Transition& t : pState->m_vecTransitions)
                {
                    if (t.m_csChars.None())
                        continue;
                    if (pPrevious == nullptr || *pPrevious != t.m_csChars)
                    {
                        const std::uint32_t nSet = charSets.Add(t.m_csChars);
                        if (vecSetClasses[nSet] == kNoClassSet)
                        {
                            budget.Work((long long)nClasses);
                            CharSet csClasses;
                            for (size_t i = 0; i < nClasses; ++i)
                                if (t.m_csChars.Intersects(m_vecClasses[i]))
                                    csClasses.Set((unsigned char)i);
                            vecSetClasses[nSet] = std::uint32_t(vecClassSets.size());
                            vecClassSets.push_back(csClasses);
                            budget.SetEntries(1);
                        }
                        nClassSet = vecSetClasses[nSet];
                        pPrevious = &t.m_csChars;
                    }
                    vecMoves.push_back(Move{t.m_pTarget,
                                            std::uint32_t(t.m_pTarget->m_nId - m_nFirstId),
                                            nClassSet});
                }
                run.second = std::uint32_t(vecMoves.size());
                budget.SetEntries((long long)(run.second - run.first));
            }
            budget.Work((long long)(run.second - run.first));
            for (std::uint32_t m = run.first; m < run.second; ++m)
            {
                const Move& move = vecMoves[m];
                std::pair<std::uint32_t, std::uint32_t>& takenBy = vecTakenBy[move.nTargetId];
                if (takenBy.first == std::uint32_t(nPending + 1))
                {
                    vecTargetClasses[takenBy.second] |= vecClassSets[move.nClassSet];
                    continue;
                }
                takenBy =
                    std::make_pair(std::uint32_t(nPending + 1), std::uint32_t(vecTargets.size()));
                vecTargets.push_back(move.pTarget);
                vecTargetIds.push_back(move.nTargetId);
                vecTargetClasses.push_back(vecClassSets[move.nClassSet]);
            }
        }

        // 2b. Each class's targets, counted and then written class after class.
        std::fill(vecClassBegin.begin(), vecClassBegin.end(), 0u);
        std::size_t nPairs = 0;
        for (const CharSet& csClasses : vecTargetClasses)
        {
            for (int w = 0; w < 4; ++w)
                for (std::uint64_t nBits = csClasses.Word(w); nBits != 0; nBits &= nBits - 1)
                {
                    ++vecClassBegin[std::size_t(64 * w + LowestBit(nBits)) + 1];
                    ++nPairs;
                }
        }
        // The lookups of 2c read each class's targets again: charged here,
        // before the buffer that holds them is made.
        budget.Work((long long)(vecTargets.size() + 2 * nPairs));
        for (size_t i = 0; i < nClasses; ++i)
            vecClassBegin[i + 1] += vecClassBegin[i];
        vecClassTargets.resize(nPairs);
        vecClassNext.assign(vecClassBegin.begin(), vecClassBegin.end() - 1);
        for (std::uint32_t nTarget = 0; nTarget < vecTargets.size(); ++nTarget)
        {
            const CharSet& csClasses = vecTargetClasses[nTarget];
            for (int w = 0; w < 4; ++w)
                for (std::uint64_t nBits = csClasses.Word(w); nBits != 0; nBits &= nBits - 1)
                    vecClassTargets[vecClassNext[std::size_t(64 * w + LowestBit(nBits))]++] =
                        nTarget;
        }

        // 2c. A class leads to the set of its targets; a set met for the first
        // time gets its row and waits for its turn. The class's targets are
        // marked as they are hashed, so that a row of the same size and hash
        // is the class's set when each of its members, read in a line, bears
        // the mark.
        Row transVector(nClasses);
        for (size_t i = 0; i < nClasses; ++i)
        {
            const std::uint32_t* pBegin = vecClassTargets.data() + vecClassBegin[i];
            const std::uint32_t* pEnd = vecClassTargets.data() + vecClassBegin[i + 1];
            const std::size_t nMembers = std::size_t(pEnd - pBegin);
            if (nMembers == 0 && pEmptySet != nullptr)
            {
                transVector[i] = pEmptySet; // most classes lead nowhere from most sets
                continue;
            }
            budget.Work(TARQ_WORK_SET_LOOKUP);
            const std::uint32_t nMark = kLookupMark | ++nLookups;
            std::uint64_t nHash = 0;
            for (const std::uint32_t* p = pBegin; p != pEnd; ++p)
            {
                const std::uint32_t nId = vecTargetIds[*p];
                nHash += HashMember(nId);
                vecTakenBy[nId].first = nMark;
            }
            const StateSet* pTarget = nullptr;
            for (std::pair<RowsByHash::iterator, RowsByHash::iterator> itRange =
                     mapRowsByHash.equal_range(nHash);
                 itRange.first != itRange.second && pTarget == nullptr; ++itRange.first)
            {
                const PendingRow& row = vecPending[itRange.first->second];
                budget.Work((long long)row.nMembers);
                if (row.nMembers != nMembers)
                    continue;
                const std::uint32_t* pId = row.pMembers;
                const std::uint32_t* const pIdEnd = pId + row.nMembers;
                while (pId != pIdEnd && vecTakenBy[*pId].first == nMark)
                    ++pId;
                if (pId == pIdEnd)
                    pTarget = &row.itRow->first;
            }
            if (pTarget == nullptr)
            {
                budget.SetMembers((long long)nMembers);
                budget.Work(SortWork(nMembers) / 2);
                vecNewMembers.clear();
                for (const std::uint32_t* p = pBegin; p != pEnd; ++p)
                    vecNewMembers.push_back(std::make_pair(vecTargets[*p], vecTargetIds[*p]));
                std::sort(vecNewMembers.begin(), vecNewMembers.end(),
                          [](const std::pair<const NFAState*, std::uint32_t>& a,
                             const std::pair<const NFAState*, std::uint32_t>& b)
                          { return std::less<const NFAState*>()(a.first, b.first); });
                std::uint32_t* const pMembers = NewMembers(nMembers);
                StateSet target;
                for (std::size_t m = 0; m < nMembers; ++m)
                {
                    target.insert(target.end(), vecNewMembers[m].first);
                    pMembers[m] = vecNewMembers[m].second;
                }
                pTarget = AddRow(std::move(target), nHash, pMembers);
            }
            transVector[i] = pTarget;
            if (nMembers == 0)
                pEmptySet = pTarget;
        }
        pending.itRow->second.swap(transVector);
    }
}

// Each block holds twice as many ids as the one before, from 1,024 up to
// 65,536, or one row's when it has more: filled in place, never grown.
std::uint32_t* StateSetTable::NewMembers(std::size_t nMembers)
{
    if (m_vecMemberBlocks.empty() ||
        m_vecMemberBlocks.back().capacity() - m_vecMemberBlocks.back().size() < nMembers)
    {
        const std::size_t nBlock =
            m_vecMemberBlocks.empty()
                ? 1024
                : std::min(2 * m_vecMemberBlocks.back().capacity(), std::size_t(65536));
        m_vecMemberBlocks.emplace_back();
        m_vecMemberBlocks.back().reserve(std::max(nMembers, nBlock));
    }
    std::vector<std::uint32_t>& vecBlock = m_vecMemberBlocks.back();
    vecBlock.resize(vecBlock.size() + nMembers);
    return vecBlock.data() + vecBlock.size() - nMembers;
}

// Counts, for each accepting state with a rule, the row keys that hold it.
void StateSetTable::CountAccepting()
{
    if (m_vecAcceptCount.empty())
        return; // no member of any row carries a rule
    for (const std::pair<const StateSet, Row>& row : m_mapTrans)
    {
        m_pBudget->Work((long long)row.first.size());
        const std::uint32_t* pId = m_mapRowOfKey.find(&row.first)->second.pMembers;
        for (const std::uint32_t* pEnd = pId + row.first.size(); pId != pEnd; ++pId)
        {
            AcceptCount& accept = m_vecAcceptCount[*pId];
            if (accept.nRule != RULE_NONE)
                ++accept.nCount;
        }
    }
}

// The rule of the accepting member that lies in the fewest rows; the first in
// set order among equals. A row key's members are read by id in a line; any
// other set along its tree.
int StateSetTable::RuleOf(const StateSet& stateSet) const
{
    int nResult = RULE_NONE;
    int nBest = 2147483647;
    if (m_vecAcceptCount.empty())
        return nResult;
    auto Consider = [&](std::uint32_t nId)
    {
        const AcceptCount& accept = m_vecAcceptCount[nId];
        if (accept.nCount > 0 && accept.nCount < nBest)
        {
            nBest = accept.nCount;
            nResult = accept.nRule;
        }
    };
    std::unordered_map<const StateSet*, RowPlace>::const_iterator itPlace =
        m_mapRowOfKey.find(&stateSet);
    if (itPlace != m_mapRowOfKey.end())
    {
        const std::uint32_t* pId = itPlace->second.pMembers;
        for (const std::uint32_t* pEnd = pId + stateSet.size(); pId != pEnd; ++pId)
            Consider(*pId);
        return nResult;
    }
    for (const NFAState* pState : stateSet)
        if (pState->m_nId >= m_nFirstId && pState->m_nId <= m_nLastId)
            Consider(std::uint32_t(pState->m_nId - m_nFirstId));
    return nResult;
}
