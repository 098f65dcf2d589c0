// The prefilter: what it reads off the tables and where it stops reading, and
// the search with its fast paths against a plain search over the same tables,
// for generated patterns and names, with the end character NUL and others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dfa.h"
#include "helpers.h"
#include "lexer.h"

namespace
{

struct Outcome
{
    bool bFound;
    long nCur; // offset of pCur after the search
    int nMatchLen;
    bool bEosFound;
    bool operator==(const Outcome& o) const
    {
        return bFound == o.bFound && nCur == o.nCur && nMatchLen == o.nMatchLen &&
               bEosFound == o.bEosFound;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << (o.bFound ? "found" : "none") << " cur=" << o.nCur << " len=" << o.nMatchLen
              << " eos=" << o.bEosFound;
}

// The search without fast paths: skip with one lookup a byte, attempt, go on
// at the next position until an attempt that began on the end character or
// the NUL fails.
Outcome PlainSearch(const DFAState* pStart, char cEos, const char* pText, const char* pCur)
{
    const unsigned char* p = (const unsigned char*)pCur;
    for (;;)
    {
        while (pStart->m_pNext[*p] == g_pDeadState)
            ++p;
        const DFAState* pState = pStart;
        const unsigned char* q = p;
        const unsigned char* pLast = pState->m_bAccepting ? q : nullptr;
        for (;;)
        {
            pState = pState->m_pNext[*q++];
            if (pState->m_bStop)
                break;
            if (pState->m_bAccepting)
                pLast = q;
        }
        --q;
        bool bFound = true;
        if (!pState->m_bAccepting)
        {
            if (pLast != nullptr)
                q = pLast;
            else
                bFound = false;
        }
        if (bFound || *p == (unsigned char)cEos || *p == '\0')
            return Outcome{bFound, long((const char*)q - pText), int(q - p),
                           *q == (unsigned char)cEos};
        ++p;
    }
}

Outcome EngineSearch(TARQ_Regex& re, const char* pText, const char* pCur)
{
    int nLen = -1;
    bool bEos = false;
    bool bFound = re.Search(pCur, nLen, bEos);
    return Outcome{bFound, long(pCur - pText), nLen, bEos};
}

// A random pattern over a few bytes, with classes, repeats, alternatives and
// case folding; depth bounds the nesting.
std::string RandomPattern(std::mt19937& rng, int nDepth)
{
    static const char* const s_apAtoms[] = {"a",     "b",    "c",     "0",    "1",     "\\.", ";",
                                            "\\xE9", "[ab]", "[0-9]", "[^a]", "[^.;]", ".",   "A"};
    std::string str;
    int nParts = 1 + int(rng() % 3);
    for (int i = 0; i < nParts; ++i)
    {
        if (nDepth > 0 && rng() % 4 == 0)
        {
            std::string strInner = RandomPattern(rng, nDepth - 1);
            if (rng() % 2 == 0)
                strInner += "|" + RandomPattern(rng, nDepth - 1);
            str += "(" + strInner + ")";
            if (rng() % 5 == 0)
                str += "\\i";
        }
        else
            str += s_apAtoms[rng() % (sizeof s_apAtoms / sizeof s_apAtoms[0])];
        switch (rng() % 6)
        {
        case 0:
            str += "*";
            break;
        case 1:
            str += "+";
            break;
        case 2:
            str += "?";
            break;
        default:
            break;
        }
    }
    return str;
}

// Names over the bytes of the patterns: the empty name, each byte alone, and
// random names, some of which end on each byte.
std::vector<std::string> MakeNames(std::mt19937& rng)
{
    static const char s_szBytes[] = "abc01.;\xE9xA";
    std::vector<std::string> vecNames(1, std::string());
    for (const char* p = s_szBytes; *p; ++p)
        vecNames.push_back(std::string(1, *p));
    for (int i = 0; i < 120; ++i)
    {
        std::string str;
        int nLen = int(rng() % 12);
        for (int j = 0; j < nLen; ++j)
            str += s_szBytes[rng() % (sizeof s_szBytes - 1)];
        vecNames.push_back(str);
        vecNames.push_back(str + s_szBytes[i % (sizeof s_szBytes - 1)]);
    }
    return vecNames;
}

TEST(Prefilter, WhatTheTablesShow)
{
    struct Case
    {
        const char* pszPattern;
        const char* pszFirst;    // the one to three bytes that begin a match, or ""
        const char* pszRequired; // as a set
    };
    const Case aCases[] = {
        {"abc", "a", "bc"},           // a lone first byte is scanned for, not required
        {"[0-9]+\\.jpg", "", ".gjp"}, // ten first bytes
        {"a|b", "ab", ""},
        {"(ab|ac)d", "a", "d"},
        {"x*", "", ""}, // the start state accepts
        {"(ab)?", "", ""},
        {"a.*b", "a", "b"},
        {"[ab]+c[ab]*", "ab", "c"},
        {"(C)\\i", "Cc", ""},
        {"(xy)+z|yz", "xy", "yz"},
        {"[a-d]x", "", "x"},
        {"\\xE9+", "\xE9", ""},
    };
    for (const Case& c : aCases)
    {
        Compiler compiler('\0');
        DFAState* pStart = compiler.Compile(c.pszPattern);
        Prefilter prefilter = Prefilter::Analyse(pStart);
        EXPECT_STREQ(c.pszFirst, prefilter.m_szFirst) << c.pszPattern;
        std::string strRequired = prefilter.m_szRequired;
        std::sort(strRequired.begin(), strRequired.end());
        EXPECT_EQ(c.pszRequired, strRequired) << c.pszPattern;
        pStart->DeleteGraph();
    }
}

// A graph built by hand: nStates states that lead every byte to the dead
// state, the last one accepting; the caller points their moves.
std::vector<DFAState> HandGraph(std::size_t nStates)
{
    std::vector<DFAState> vecStates(nStates, DFAState(RULE_NONE, false));
    for (DFAState& state : vecStates)
        std::fill(std::begin(state.m_pNext), std::end(state.m_pNext), g_pDeadState);
    vecStates.back().m_bAccepting = true;
    return vecStates;
}

// Past 2^20 runs of moves the tables are not read further and no byte is
// required. A ring of 8,192 states, each leading the even bytes below 128 to
// the next state, the odd ones to the one after, but 'q' to the accepting
// state, and the bytes from 128 on to the next state: 128 runs a state, 2^20
// in all, and a 'q' in every match. One state's byte 255 led to the state
// after the next makes one run more.
TEST(Prefilter, RequiresNothingPastItsRunsOfMoves)
{
    struct Case
    {
        bool bOneMore;
        const char* pszRequired;
    };
    const Case aCases[] = {
        {false, "q"}, // 1,048,576 runs: read to the end
        {true, ""},   // 1,048,577 runs
    };
    const std::size_t nRing = 8192;
    for (const Case& c : aCases)
    {
        std::vector<DFAState> vecStates = HandGraph(nRing + 1);
        for (std::size_t s = 0; s < nRing; ++s)
            for (int b = 1; b < 256; ++b)
                vecStates[s].m_pNext[b] = &vecStates[(s + 1 + (b < 128 ? b % 2 : 0)) % nRing];
        for (std::size_t s = 0; s < nRing; ++s)
            vecStates[s].m_pNext['q'] = &vecStates[nRing];
        if (c.bOneMore)
            vecStates[0].m_pNext[255] = &vecStates[2];
        Prefilter prefilter = Prefilter::Analyse(&vecStates[0]);
        EXPECT_STREQ(c.pszRequired, prefilter.m_szRequired) << "one run more: " << c.bOneMore;
    }
}

// Past 16 rounds of shrinking the sets no byte is required. A chain
// s0 -x-> s1 -x-> ... -x-> sn, each sk but s0 leading 'y' back to s(k-1), and
// s0 leading 'z' to the accepting state: every match holds a 'z'. The states
// are taken deepest first, and the sets settle from s0 up along the moves on
// 'y', one state a round: a chain of n takes n + 2 rounds.
TEST(Prefilter, RequiresNothingPastItsRounds)
{
    struct Case
    {
        std::size_t nChain;
        const char* pszRequired;
    };
    const Case aCases[] = {
        {14, "z"}, // 16 rounds
        {15, ""},  // 17 rounds
    };
    for (const Case& c : aCases)
    {
        std::vector<DFAState> vecStates = HandGraph(c.nChain + 2);
        for (std::size_t s = 0; s < c.nChain; ++s)
        {
            vecStates[s].m_pNext['x'] = &vecStates[s + 1];
            vecStates[s + 1].m_pNext['y'] = &vecStates[s];
        }
        vecStates[0].m_pNext['z'] = &vecStates.back();
        Prefilter prefilter = Prefilter::Analyse(&vecStates[0]);
        EXPECT_STREQ(c.pszRequired, prefilter.m_szRequired) << "a chain of " << c.nChain;
    }
}

// Each compile that succeeds brings its own prefilter; one that fails keeps
// both the tables and the prefilter in force.
TEST(Prefilter, GoesWithTheTables)
{
    TARQ_Regex re('\0');
    const char szText[] = "zqabcz";
    ASSERT_EQ(TARQ_OK, re.Compile("q+").m_nStatus);
    EXPECT_EQ((Outcome{true, 2, 1, false}), EngineSearch(re, szText, szText));
    ASSERT_EQ(TARQ_OK, re.Compile("abc").m_nStatus);
    EXPECT_EQ((Outcome{true, 5, 3, false}), EngineSearch(re, szText, szText));
    ASSERT_EQ(TARQ_ERR_EXPR, re.Compile("(q").m_nStatus);
    EXPECT_EQ((Outcome{true, 5, 3, false}), EngineSearch(re, szText, szText));
    EXPECT_EQ((Outcome{false, 3, 0, true}), EngineSearch(re, "abz", "abz"));
}

// Every start offset of every name, for generated patterns and three end
// characters. The names are exact heap copies, so a read past the NUL shows
// under the sanitizers.
TEST(Prefilter, SearchAgreesWithThePlainSearch)
{
    std::mt19937 rng(20261215);
    std::vector<std::string> vecNames = MakeNames(rng);
    int nCompiled = 0, nFirst = 0, nRequired = 0;
    for (int i = 0; i < 300; ++i)
    {
        std::string strPattern = RandomPattern(rng, 2);
        Compiler compiler('\0');
        DFAState* pStart = nullptr;
        try
        {
            pStart = compiler.Compile(strPattern);
        }
        catch (const TARQ_Exception&)
        {
            continue;
        }
        ++nCompiled;
        Prefilter prefilter = Prefilter::Analyse(pStart);
        nFirst += prefilter.m_szFirst[0] != '\0';
        nRequired += prefilter.m_szRequired[0] != '\0';
        for (char cEos : {'\0', ';', 'a'})
        {
            TARQ_Regex re(cEos);
            ASSERT_EQ(TARQ_OK, re.Compile(strPattern).m_nStatus) << strPattern;
            for (const std::string& strName : vecNames)
            {
                std::vector<char> vecText(strName.begin(), strName.end());
                vecText.push_back('\0');
                const char* pText = vecText.data();
                for (std::size_t nAt = 0; nAt < vecText.size(); ++nAt)
                    ASSERT_EQ(PlainSearch(pStart, cEos, pText, pText + nAt),
                              EngineSearch(re, pText, pText + nAt))
                        << strPattern << " over \"" << strName << "\" at " << nAt << ", end "
                        << int(cEos);
            }
        }
        pStart->DeleteGraph();
    }
    EXPECT_GT(nCompiled, 200);
    EXPECT_GT(nFirst, 20); // the fast paths were taken
    EXPECT_GT(nRequired, 20);
}

} // namespace
