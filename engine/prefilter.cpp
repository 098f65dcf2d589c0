// prefilter.cpp - reads a graph's tables once, after the conversion, for what
// lets the search pass over text without table lookups.
//
// The first byte: when the start state leaves exactly one byte value besides
// NUL off the dead state, the search's skip can scan for that byte.
// Required bytes: a byte lies in every match when no accepting state can be
// reached from the start state without a move on it. For each state s the set
// Req(s) of bytes on every path from s to an accepting state is the greatest
// solution of Req(s) = {} for an accepting s, else the intersection over the
// moves s -c-> t of ({c} u Req(t)); it is found by shrinking all-byte sets
// until nothing changes, states taken after their successors.
// Tests: tests/prefilter_test.cpp.
#include "prefilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "dfa.h"

namespace
{

// Bounds on the work for large graphs: beyond them no bytes are required.
const std::size_t kMaxMoves = 1u << 20;
const int kMaxRounds = 16;

// A run of bytes c..c+n-1 of one state that lead to the same state.
struct Move
{
    int m_nTarget;
    int m_nByte; // the run's byte when it holds one, else -1
};

// Bytes that most file names hold: looked for last.
bool IsCommonInNames(unsigned char c)
{
    return c != 0 && std::strchr(". -_0123456789aeinorst", c) != nullptr;
}

} // namespace

Prefilter Prefilter::Analyse(const DFAState* pStart)
{
    Prefilter prefilter;

    // 1. The bytes that can begin a match.
    std::string strFirst;
    for (int c = 1; c < 256; ++c)
        if (pStart->m_pNext[c] != g_pDeadState)
            strFirst += char(c);
    if (strFirst.size() < sizeof prefilter.m_szFirst)
        std::memcpy(prefilter.m_szFirst, strFirst.c_str(), strFirst.size() + 1);
    if (pStart->m_bAccepting || pStart->m_bStop)
        return prefilter; // an empty match, or none at all: nothing is required

    // 2. The states that a match can pass through before it ends, numbered as
    // they are met, and their moves as runs. An accepting state ends the
    // matches that reach it: its moves are not followed. Stop states lead to
    // no further byte.
    std::vector<const DFAState*> vecStates(1, pStart);
    std::unordered_map<const DFAState*, int> mapIndex;
    mapIndex.emplace(pStart, 0);
    std::vector<std::vector<Move>> vecMoves(1);
    std::size_t nMoves = 0;
    for (std::size_t s = 0; s < vecStates.size(); ++s)
    {
        const DFAState* pState = vecStates[s];
        if (pState->m_bStop || pState->m_bAccepting)
            continue;
        for (int c = 1; c < 256;)
        {
            const DFAState* pTarget = pState->m_pNext[c];
            int nEnd = c + 1;
            while (nEnd < 256 && pState->m_pNext[nEnd] == pTarget)
                ++nEnd;
            // A state that does not accept moves to no accepting stop state, and
            // its other stop states lead to no match.
            if (!pTarget->m_bStop)
            {
                std::pair<std::unordered_map<const DFAState*, int>::iterator, bool> itIndex =
                    mapIndex.emplace(pTarget, int(vecStates.size()));
                if (itIndex.second)
                {
                    vecStates.push_back(pTarget);
                    vecMoves.emplace_back();
                }
                vecMoves[s].push_back(Move{itIndex.first->second, nEnd - c == 1 ? c : -1});
            }
            c = nEnd;
        }
        nMoves += vecMoves[s].size();
        if (nMoves > kMaxMoves)
            return prefilter;
    }

    // 3. Successors before their predecessors: a post-order of the graph.
    std::vector<int> vecOrder;
    std::vector<char> vecSeen(vecStates.size(), 0);
    std::vector<std::pair<int, std::size_t>> vecWork(1, std::make_pair(0, std::size_t(0)));
    vecSeen[vecWork.back().first] = 1;
    while (!vecWork.empty())
    {
        std::pair<int, std::size_t>& top = vecWork.back();
        const std::vector<Move>& moves = vecMoves[top.first];
        if (top.second == moves.size())
        {
            vecOrder.push_back(top.first);
            vecWork.pop_back();
            continue;
        }
        int nNext = moves[top.second++].m_nTarget;
        if (!vecSeen[nNext])
        {
            vecSeen[nNext] = 1;
            vecWork.push_back(std::make_pair(nNext, std::size_t(0)));
        }
    }

    // 4. Shrink the sets, eight words of 32 bytes each, until they hold.
    std::vector<uint32_t> vecReq(vecStates.size() * 8, 0xFFFFFFFFu);
    for (std::size_t s = 0; s < vecStates.size(); ++s)
        if (vecStates[s]->m_bAccepting)
            std::fill(vecReq.begin() + s * 8, vecReq.begin() + s * 8 + 8, 0u);
    const int nStart = 0;
    int nRounds = 0;
    for (bool bChanged = true; bChanged;)
    {
        if (++nRounds > kMaxRounds)
            return prefilter;
        bChanged = false;
        for (int s : vecOrder)
        {
            if (vecStates[s]->m_bStop || vecStates[s]->m_bAccepting)
                continue;
            uint32_t aReq[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
            for (const Move& move : vecMoves[s])
            {
                const uint32_t* pTarget = &vecReq[std::size_t(move.m_nTarget) * 8];
                for (int w = 0; w < 8; ++w)
                {
                    uint32_t nBits = pTarget[w];
                    if (move.m_nByte >= 0 && move.m_nByte / 32 == w)
                        nBits |= 1u << (move.m_nByte % 32);
                    aReq[w] &= nBits;
                }
            }
            uint32_t* pReq = &vecReq[std::size_t(s) * 8];
            if (!std::equal(aReq, aReq + 8, pReq))
            {
                std::copy(aReq, aReq + 8, pReq);
                bChanged = true;
            }
        }
        // Sets only shrink: once the start's holds no byte, none is required.
        const uint32_t* pStartReq = &vecReq[std::size_t(nStart) * 8];
        if ((pStartReq[0] & ~1u) == 0 &&
            std::all_of(pStartReq + 1, pStartReq + 8, [](uint32_t n) { return n == 0; }))
            return prefilter;
    }

    // 5. Up to four of the start state's required bytes, rarer ones first.
    const uint32_t* pReq = &vecReq[std::size_t(nStart) * 8];
    std::string strRequired;
    for (int nPass = 0; nPass < 2; ++nPass)
        for (int c = 1; c < 256 && strRequired.size() < 4; ++c)
            if ((pReq[c / 32] >> (c % 32) & 1) != 0 &&
                IsCommonInNames((unsigned char)c) == (nPass == 1) &&
                !(strFirst.size() == 1 && char(c) == strFirst[0]))
                strRequired += char(c);
    std::memcpy(prefilter.m_szRequired, strRequired.c_str(), strRequired.size() + 1);
    return prefilter;
}
