// nfa.cpp - the automaton without empty moves and the fragment operations that
// build it bottom-up, one per operator of the dialect.
//
// A fragment accepts the empty input exactly when its start state accepts. No
// move ever leads into the start state of a fragment that an operation returns:
// a loop repeats the start state's moves instead of going back to it, so later
// operations may add moves to a start state or make it accept without changing
// what the loops accept.
//
// Every graph walk here uses an explicit work list: fragments may be as long as
// the patterns, far longer than the stack is deep.
// Tests: tests/nfa_test.cpp.
#include "nfa.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include "parser.h"

NFAState::NFAState(int nId, bool bAccepting)
    : m_nId(nId), m_nRule(RULE_NONE), m_bAccepting(bAccepting)
{
}

NFAState::NFAState(const NFAState& state)
    : m_nId(state.m_nId), m_nRule(state.m_nRule), m_bAccepting(state.m_bAccepting),
      m_vecTransitions(state.m_vecTransitions)
{
}

NFAState::~NFAState() {}

void NFAState::CollectStateSet(const NFAState* pState, StateSet& setStates)
{
    std::vector<const NFAState*> vecWork(1, pState);
    while (!vecWork.empty())
    {
        const NFAState* p = vecWork.back();
        vecWork.pop_back();
        if (!setStates.insert(p).second)
            continue;
        for (const Transition& t : p->m_vecTransitions)
            if (setStates.find(t.m_pTarget) == setStates.end())
                vecWork.push_back(t.m_pTarget);
    }
}

void NFAState::CollectStates(NFAState* pState, std::set<NFAState*>& setStates)
{
    std::vector<NFAState*> vecWork(1, pState);
    while (!vecWork.empty())
    {
        NFAState* p = vecWork.back();
        vecWork.pop_back();
        if (!setStates.insert(p).second)
            continue;
        for (const Transition& t : p->m_vecTransitions)
            if (setStates.find(t.m_pTarget) == setStates.end())
                vecWork.push_back(t.m_pTarget);
    }
}

// Copies the graph reachable from pState: first every state, then the moves of
// the copies are pointed at the copies of their targets.
template <class Map> static NFAState* CloneInto(NFAState* pState, Map& mapStates)
{
    typename Map::iterator it = mapStates.find(pState);
    if (it != mapStates.end())
        return it->second;

    std::vector<NFAState*> vecCopies;
    std::vector<NFAState*> vecWork(1, pState);
    while (!vecWork.empty())
    {
        NFAState* p = vecWork.back();
        vecWork.pop_back();
        if (mapStates.find(p) != mapStates.end())
            continue;
        NFAState* pCopy = new NFAState(*p);
        mapStates[p] = pCopy;
        vecCopies.push_back(pCopy);
        for (const Transition& t : p->m_vecTransitions)
            if (mapStates.find(t.m_pTarget) == mapStates.end())
                vecWork.push_back(t.m_pTarget);
    }
    for (NFAState* pCopy : vecCopies)
        for (Transition& t : pCopy->m_vecTransitions)
            t.m_pTarget = mapStates[t.m_pTarget];
    return mapStates[pState];
}

NFAState* NFAState::CloneState(NFAState* pState, std::map<NFAState*, NFAState*>& mapStates)
{
    return CloneInto(pState, mapStates);
}

NFAState* NFAState::Clone()
{
    std::unordered_map<NFAState*, NFAState*> mapStates;
    return CloneInto(this, mapStates);
}

void NFAState::DeleteGraph()
{
    StateSet setStates;
    CollectStateSet(this, setStates);
    for (const NFAState* pState : setStates)
        delete pState;
}

// The states reachable from pState in no particular order: the walks of the
// fragment operations, where only membership matters. A state's id is its
// index in m_vecStates, so the marks are an array indexed by id, and each walk
// gets a mark of its own.
void CompilerImpl::ReachableStates(NFAState* pState, std::vector<NFAState*>& vecStates)
{
    if (m_vecMarks.size() < m_vecStates.size())
        m_vecMarks.resize(m_vecStates.size(), 0);
    if (++m_nMark == 0)
    {
        std::fill(m_vecMarks.begin(), m_vecMarks.end(), 0u);
        m_nMark = 1;
    }
    std::size_t nFirst = vecStates.size();
    m_vecMarks[std::size_t(pState->m_nId)] = m_nMark;
    vecStates.push_back(pState);
    for (std::size_t i = nFirst; i < vecStates.size(); ++i)
        for (const Transition& t : vecStates[i]->m_vecTransitions)
        {
            std::uint32_t& nMark = m_vecMarks[std::size_t(t.m_pTarget->m_nId)];
            if (nMark != m_nMark)
            {
                nMark = m_nMark;
                vecStates.push_back(t.m_pTarget);
            }
        }
}

int CompilerImpl::NextId()
{
    return m_nNextId++;
}

// The state is held until the pool has it, and takes its id only then: when
// either allocation fails, no state is left outside the pool and no id is
// used up, so ids stay the states' indices in the pool.
NFAState* CompilerImpl::NewState(bool bAccepting)
{
    std::unique_ptr<NFAState> pState(new NFAState(m_nNextId, bAccepting));
    m_vecStates.push_back(pState.get());
    NextId();
    return pState.release();
}

// Charges the current parse for states and moves about to be made.
void CompilerImpl::Spend(long long nStates, long long nMoves)
{
    m_budget.NfaStates(nStates);
    m_budget.NfaMoves(nMoves);
}

// The ends of a fragment, walked out of the graph when no operation left them.
const CompilerImpl::FragmentEnds& CompilerImpl::Ends(NFAState* pFragment)
{
    std::unordered_map<const NFAState*, FragmentEnds>::iterator it = m_mapEnds.find(pFragment);
    if (it != m_mapEnds.end())
        return it->second;
    FragmentEnds& ends = m_mapEnds[pFragment];
    std::vector<NFAState*> vecStates;
    ReachableStates(pFragment, vecStates);
    for (NFAState* pState : vecStates)
    {
        m_budget.Work(1 + (long long)pState->m_vecTransitions.size());
        if (pState->m_bAccepting)
            ends.vecAccepting.push_back(pState);
        for (size_t i = 0; i < pState->m_vecTransitions.size(); ++i)
            if (pState->m_vecTransitions[i].m_pTarget->m_bAccepting)
                ends.vecToAccepting.push_back(std::make_pair(pState, i));
    }
    return ends;
}

CompilerImpl::FragmentEnds CompilerImpl::TakeEnds(NFAState* pFragment)
{
    Ends(pFragment);
    std::unordered_map<const NFAState*, FragmentEnds>::iterator it = m_mapEnds.find(pFragment);
    FragmentEnds ends = std::move(it->second);
    m_mapEnds.erase(it);
    return ends;
}

// Whether folding would add a lower-case letter to cs.
static bool NeedsFold(const CharSet& cs)
{
    // Word 1 holds the bytes 64 to 127: A to Z in bits 1 to 26, a to z in bits 33 to 58.
    std::uint64_t w = cs.Word(1);
    return ((w >> 1) & ~(w >> 33) & 0x3FFFFFF) != 0;
}

static void FoldSet(CharSet& cs)
{
    for (int j = 'A'; j <= 'Z'; ++j)
        if (cs.Test((unsigned char)j))
            cs.Set((unsigned char)(j + 0x20));
}

void CompilerImpl::AppendMove(NFAState* pSource, const Transition& move, FragmentEnds& ends)
{
    pSource->m_vecTransitions.push_back(move);
    size_t nMove = pSource->m_vecTransitions.size() - 1;
    if (move.m_pTarget->m_bAccepting)
        ends.vecToAccepting.push_back(std::make_pair(pSource, nMove));
    // A move that a later fold over pSource's folded range must still fold.
    if (NeedsFold(move.m_csChars))
        if (FoldedRange* pRange = FoldedRangeOf(pSource))
            pRange->vecLater.push_back(std::make_pair(pSource, nMove));
}

// The cached ends come in the order the operations made them; these two hand
// them out as a walk over the state set would: by address, then move order.
std::vector<NFAState*> CompilerImpl::AcceptingStates(NFAState* pFragment)
{
    std::vector<NFAState*> vecAccepting = Ends(pFragment).vecAccepting;
    std::sort(vecAccepting.begin(), vecAccepting.end(), std::less<NFAState*>());
    return vecAccepting;
}

std::vector<std::pair<NFAState*, Transition>>
CompilerImpl::TransitionsToAccepting(NFAState* pFragment)
{
    std::vector<std::pair<NFAState*, size_t>> vecToAccepting = Ends(pFragment).vecToAccepting;
    std::sort(vecToAccepting.begin(), vecToAccepting.end(),
              [](const std::pair<NFAState*, size_t>& a, const std::pair<NFAState*, size_t>& b)
              {
                  return std::less<NFAState*>()(a.first, b.first) ||
                         (a.first == b.first && a.second < b.second);
              });
    std::vector<std::pair<NFAState*, Transition>> vecTrans;
    for (const std::pair<NFAState*, size_t>& st : vecToAccepting)
        vecTrans.push_back(std::make_pair(st.first, st.first->m_vecTransitions[st.second]));
    return vecTrans;
}

NFAState* CompilerImpl::CharSetFragment(CharSet& cs)
{
    // 1. The end character is never on a move.
    cs.Reset((unsigned char)m_cEos);

    // 2. Two states, the start state first; 3. one move between them.
    Spend(2, 1);
    NFAState* s0 = NewState(false);
    NFAState* s1 = NewState(true);
    s0->m_vecTransitions.push_back(Transition(cs, s1));

    FragmentEnds& ends = m_mapEnds[s0];
    ends.vecAccepting.push_back(s1);
    ends.vecToAccepting.push_back(std::make_pair(s0, size_t(0)));
    return s0;
}

NFAState* CompilerImpl::Concatenate(NFAState* pLeft, NFAState* pRight)
{
    // 1., 2. The moves into pLeft's accepting states and those states, before
    // anything changes.
    FragmentEnds endsLeft = TakeEnds(pLeft);
    FragmentEnds endsRight = TakeEnds(pRight);
    bool bBothEmpty = pLeft->m_bAccepting && pRight->m_bAccepting;
    Spend(0, (long long)endsLeft.vecToAccepting.size() +
                 (pLeft->m_bAccepting ? (long long)pRight->m_vecTransitions.size() : 0));
    FragmentEnds result = std::move(endsRight);

    // 3. Every move into an accepting state of pLeft also leads into pRight.
    for (const std::pair<NFAState*, size_t>& st : endsLeft.vecToAccepting)
        AppendMove(st.first, Transition(st.first->m_vecTransitions[st.second].m_csChars, pRight),
                   result);

    // 4. When pLeft accepts the empty input, pRight's first moves start it too.
    if (pLeft->m_bAccepting)
    {
        const std::vector<Transition>& vecStart = pRight->m_vecTransitions;
        for (size_t i = 0; i < vecStart.size(); ++i)
            AppendMove(pLeft, vecStart[i], result);
    }

    // 5. pLeft's accepting states no longer end the result; its start state
    // still does when both operands accept the empty input.
    for (NFAState* pState : endsLeft.vecAccepting)
        pState->m_bAccepting = false;
    if (bBothEmpty)
    {
        pLeft->m_bAccepting = true;
        result.vecAccepting.push_back(pLeft);
    }

    m_mapEnds[pLeft] = std::move(result);
    return pLeft;
}

NFAState* CompilerImpl::Alternate(NFAState* pLeft, NFAState* pRight)
{
    FragmentEnds ends = TakeEnds(pLeft);
    FragmentEnds endsRight = TakeEnds(pRight);
    Spend(0, (long long)pRight->m_vecTransitions.size());

    // 1. pRight's first moves start pLeft too. pLeft is another state, so
    // pRight's moves stay where they are while pLeft's grow.
    const std::vector<Transition>& vecStart = pRight->m_vecTransitions;
    for (size_t i = 0; i < vecStart.size(); ++i)
        AppendMove(pLeft, vecStart[i], ends);

    // 2. pLeft accepts the empty input when pRight does.
    if (pRight->m_bAccepting && !pLeft->m_bAccepting)
    {
        pLeft->m_bAccepting = true;
        ends.vecAccepting.push_back(pLeft);
    }

    // No move leads into pRight's start state, which is left unreachable: its
    // entries leave pRight's lists, which are filtered where they lie. Then
    // the shorter lists go into the longer ones, so that a long chain of
    // alternatives costs no more than its length and no list is copied whole.
    m_budget.Work((long long)(endsRight.vecAccepting.size() + endsRight.vecToAccepting.size()));
    endsRight.vecAccepting.erase(
        std::remove(endsRight.vecAccepting.begin(), endsRight.vecAccepting.end(), pRight),
        endsRight.vecAccepting.end());
    endsRight.vecToAccepting.erase(
        std::remove_if(endsRight.vecToAccepting.begin(), endsRight.vecToAccepting.end(),
                       [pRight](const std::pair<NFAState*, size_t>& st)
                       { return st.first == pRight; }),
        endsRight.vecToAccepting.end());
    if (endsRight.vecAccepting.size() > ends.vecAccepting.size())
        endsRight.vecAccepting.swap(ends.vecAccepting);
    if (endsRight.vecToAccepting.size() > ends.vecToAccepting.size())
        endsRight.vecToAccepting.swap(ends.vecToAccepting);
    m_budget.Work((long long)(endsRight.vecAccepting.size() + endsRight.vecToAccepting.size()));
    ends.vecAccepting.insert(ends.vecAccepting.end(), endsRight.vecAccepting.begin(),
                             endsRight.vecAccepting.end());
    ends.vecToAccepting.insert(ends.vecToAccepting.end(), endsRight.vecToAccepting.begin(),
                               endsRight.vecToAccepting.end());

    m_mapEnds[pLeft] = std::move(ends);
    return pLeft;
}

NFAState* CompilerImpl::Star(NFAState* pFragment)
{
    // 1. The start state's moves, which only the other states gain.
    FragmentEnds ends = TakeEnds(pFragment);
    const std::vector<Transition>& vecStart = pFragment->m_vecTransitions;
    long long nLoops = 0;
    for (NFAState* pState : ends.vecAccepting)
        nLoops += pState != pFragment;
    Spend(0, nLoops * (long long)vecStart.size());

    // 2. Each accepting state goes on as the start state does.
    for (size_t i = 0; i < ends.vecAccepting.size(); ++i)
        if (ends.vecAccepting[i] != pFragment)
            for (const Transition& t : vecStart)
                AppendMove(ends.vecAccepting[i], t, ends);

    // 3. The empty input is accepted.
    if (!pFragment->m_bAccepting)
    {
        pFragment->m_bAccepting = true;
        ends.vecAccepting.push_back(pFragment);
    }
    m_mapEnds[pFragment] = std::move(ends);
    return pFragment;
}

// The loop lies in the copy, so pFragment's own start state keeps its moves.
NFAState* CompilerImpl::Plus(NFAState* pFragment)
{
    NFAState* pCopy = CopyFragment(pFragment);
    Star(pCopy);
    return Concatenate(pFragment, pCopy);
}

NFAState* CompilerImpl::Optional(NFAState* pFragment)
{
    if (!pFragment->m_bAccepting)
    {
        std::unordered_map<const NFAState*, FragmentEnds>::iterator it = m_mapEnds.find(pFragment);
        if (it != m_mapEnds.end())
            it->second.vecAccepting.push_back(pFragment);
        pFragment->m_bAccepting = true;
    }
    return pFragment;
}

// Upper-case letters A to Z gain their lower-case partners; nothing else folds.
// The operand's states are those made since nFirst (every state reachable from
// it is among them; the others can no longer be reached at all). A fold inside
// the operand has folded its own run of states already, so only the moves
// appended there since, which it lists, are folded again: nested folds cost
// about one fold of the outermost operand.
NFAState* CompilerImpl::IgnoreCase(NFAState* pFragment, size_t nFirst)
{
    size_t nEnd = m_vecStates.size();
    size_t nTo = nEnd;
    // Folded runs inside the operand are the last ones: take them from the back.
    while (!m_vecFolded.empty() && m_vecFolded.back().nBegin >= nFirst)
    {
        FoldedRange& inner = m_vecFolded.back();
        FoldStates(inner.nEnd, nTo);
        m_budget.Work((long long)inner.vecLater.size());
        for (const std::pair<NFAState*, size_t>& st : inner.vecLater)
            FoldSet(st.first->m_vecTransitions[st.second].m_csChars);
        nTo = inner.nBegin;
        m_vecFolded.pop_back();
    }
    FoldStates(nFirst, nTo);
    m_vecFolded.push_back(FoldedRange{nFirst, nEnd, {}});
    return pFragment;
}

void CompilerImpl::FoldStates(size_t nBegin, size_t nEnd)
{
    for (size_t i = nBegin; i < nEnd; ++i)
    {
        std::vector<Transition>& vecMoves = m_vecStates[i]->m_vecTransitions;
        m_budget.Work(1 + (long long)vecMoves.size());
        for (Transition& t : vecMoves)
            if (NeedsFold(t.m_csChars))
                FoldSet(t.m_csChars);
    }
}

// The folded run of the current parse that holds pState, if any. A state's id
// is its index in m_vecStates: both come from one count.
CompilerImpl::FoldedRange* CompilerImpl::FoldedRangeOf(const NFAState* pState)
{
    size_t nIndex = size_t(pState->m_nId);
    if (m_vecFolded.empty() || pState->m_nId < 0 || nIndex >= m_vecStates.size() ||
        m_vecStates[nIndex] != pState)
        return nullptr;
    std::vector<FoldedRange>::iterator it =
        std::upper_bound(m_vecFolded.begin(), m_vecFolded.end(), nIndex,
                         [](size_t n, const FoldedRange& range) { return n < range.nBegin; });
    if (it == m_vecFolded.begin())
        return nullptr;
    --it;
    return nIndex < it->nEnd ? &*it : nullptr;
}

NFAState* CompilerImpl::CopyFragment(NFAState* pFragment)
{
    std::vector<NFAState*> vecStates;
    ReachableStates(pFragment, vecStates);
    long long nMoves = 0;
    for (NFAState* pState : vecStates)
        nMoves += (long long)(pState->m_vecTransitions.size());
    Spend((long long)vecStates.size(), nMoves);
    m_budget.Work(2 * ((long long)vecStates.size() + nMoves));

    // 1. Copy every state, then point the copies' moves at the copies of their
    // targets: the copy of the state with id i is m_vecCopies[i].
    if (m_vecCopies.size() < m_vecStates.size())
        m_vecCopies.resize(m_vecStates.size(), nullptr);
    // Room for the copies first, so that registering them cannot fail; the
    // pool still grows geometrically.
    if (m_vecStates.capacity() < m_vecStates.size() + vecStates.size())
        m_vecStates.reserve(std::max(m_vecStates.size() + vecStates.size(), 2 * m_vecStates.size()));
    std::vector<NFAState*> vecCopies;
    vecCopies.reserve(vecStates.size());
    try
    {
        for (NFAState* pState : vecStates)
        {
            vecCopies.push_back(new NFAState(*pState));
            m_vecCopies[std::size_t(pState->m_nId)] = vecCopies.back();
        }
    }
    catch (...)
    {
        for (NFAState* pCopy : vecCopies)
            delete pCopy;
        throw;
    }
    for (NFAState* pCopy : vecCopies)
        for (Transition& t : pCopy->m_vecTransitions)
            t.m_pTarget = m_vecCopies[std::size_t(t.m_pTarget->m_nId)];
    NFAState* pCopy = m_vecCopies[std::size_t(pFragment->m_nId)];

    // 2. Fresh ids, in ascending order of the copies' addresses (the order of
    // a set of states), and register the copies.
    std::sort(vecCopies.begin(), vecCopies.end(), std::less<NFAState*>());
    for (NFAState* pState : vecCopies)
    {
        pState->m_nId = NextId();
        m_vecStates.push_back(pState);
    }
    return pCopy;
}
