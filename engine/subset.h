// subset.h - alphabet classes and the subset construction: the state-set table
// between the automaton without empty moves and the transition tables.
//
// Classes: CharSetLess, CharSetSet, CharSetIndex, StateSetTable.
// Tests: tests/subset_test.cpp.
#ifndef TARQ_SUBSET_H
#define TARQ_SUBSET_H

#include <cstdint>
#include <ostream>
#include <set>
#include <unordered_map>
#include <vector>

#include "budget.h"
#include "charset.h"
#include "nfa.h"

// Orders sets as strings of 256 digits, byte 0 first, absent before present.
struct CharSetLess
{
    bool operator()(const CharSet& a, const CharSet& b) const;
};

typedef std::set<CharSet, CharSetLess> CharSetSet;

// Distinct sets numbered from 0 in the order they are first added, found by a
// keyed hash of their four words: a look-up reads one slot and, when its hash
// matches, one set, where an ordered tree of many sets misses the cache at
// each of its levels.
class CharSetIndex
{
public:
    CharSetIndex();

    // The number of cs, which is added when it is new.
    std::uint32_t Add(const CharSet& cs);
    const std::vector<CharSet>& Sets() const { return m_vecSets; }

private:
    std::uint64_t Hash(const CharSet& cs) const;
    void Grow();

    std::uint64_t m_nKey;
    std::vector<CharSet> m_vecSets;
    // Open addressing: the high half of a hash beside its set's number + 1; 0 is free.
    std::vector<std::uint64_t> m_vecSlots;
};

// A hash of a StateSet's members, taken in address order. Rows are found by
// it, not by the order of StateSets, whose comparisons walk the long
// prefixes that the sets of one table often share.
struct StateSetHash
{
    std::size_t operator()(const StateSet& stateSet) const;
};

std::vector<CharSet> ToCharSetVector(const CharSetSet& sets);

// Writes the members between double quotes; a debugging aid.
std::ostream& PrintCharSet(std::ostream& os, const CharSet& cs);

// Built in one go by its constructor and only read afterwards. Holds pointers
// to the automaton's states but does not own them.
class StateSetTable
{
public:
    // Charges pBudget (a fresh one of its own when null) and throws
    // TARQ_Exception "expression too complex" when it runs out.
    explicit StateSetTable(NFAState* pStart, Budget* pBudget = nullptr);
    ~StateSetTable();

    int RuleOf(const StateSet& stateSet) const;

    // One row: at index i, the key of the row of the set to which class i
    // leads (the empty set's too). Keys are stable.
    typedef std::vector<const StateSet*> Row;
    typedef std::unordered_map<StateSet, Row, StateSetHash> RowMap;
    // The row of a row key, found by the key's address.
    const Row& RowOf(const StateSet* pKey) const
    {
        return m_mapRowOfKey.find(pKey)->second.itRow->second;
    }

    std::vector<CharSet> m_vecClasses;
    NFAState* m_pStart;
    RowMap m_mapTrans; // one row for every state set reached
    // By id from m_nFirstId, when some accepting state reached carries a rule:
    // for each such state its rule and the number of row keys that hold it;
    // RULE_NONE for every other state.
    struct AcceptCount
    {
        int nRule;
        int nCount;
    };
    std::vector<AcceptCount> m_vecAcceptCount;

    // vecVisited, indexed by state id, grows to the highest id visited; the
    // walk widens [nFirstId, nLastId] to the ids it visits.
    static void CollectCharSets(NFAState* pState, std::vector<bool>& vecVisited,
                                CharSetIndex& charSets, int& nFirstId, int& nLastId,
                                Budget* pBudget = nullptr);
    // vecSets in CharSetLess order, each once.
    static CharSetSet AlphabetClasses(const std::vector<CharSet>& vecSets,
                                      Budget* pBudget = nullptr);

private:
    StateSetTable(const StateSetTable&) = delete;
    StateSetTable& operator=(const StateSetTable&) = delete;

    void BuildTransitions(CharSetIndex& charSets);
    void CountAccepting();

    // A row key's row, and its members' ids in m_vecMemberBlocks.
    struct RowPlace
    {
        RowMap::const_iterator itRow;
        const std::uint32_t* pMembers;
    };

    // Room for nMembers ids that stays where it is.
    std::uint32_t* NewMembers(std::size_t nMembers);

    Budget m_budgetOwn;
    Budget* m_pBudget; // charged while the constructor runs
    int m_nFirstId;    // the lowest and highest ids of the states reached
    int m_nLastId;
    std::unordered_map<const StateSet*, RowPlace> m_mapRowOfKey;
    // Each row key's members, by id from m_nFirstId, in set order, key after
    // key: the comparisons, the accept counts and the rules read them here,
    // in a line, and not along the key's tree and in the states. In blocks
    // that are never moved, so that no member is copied as they fill.
    std::vector<std::vector<std::uint32_t>> m_vecMemberBlocks;
};

#endif
