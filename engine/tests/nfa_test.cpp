// Automaton and fragment operations: the languages that operator combinations
// give, including the loop, empty-input and class cases that once went wrong,
// checked also against a small reference matcher on random patterns.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "compiler.h"
#include "dfa.h"
#include "helpers.h"
#include "parser.h"

namespace
{

struct LanguageCase
{
    const char* pszPattern;
    std::vector<std::string> vecAccepted;
    std::vector<std::string> vecRejected;
};

TEST(Fragments, Languages)
{
    const LanguageCase aCases[] = {
        // Loops never lead back into a start state that later operations change.
        {"x*|y", {"", "x", "xx", "y"}, {"xy", "xxy", "yx", "yy"}},
        {"x*y|z", {"y", "xy", "xxy", "z"}, {"xz", "", "x"}},
        {"x*y|z?", {"", "y", "xy", "z"}, {"x", "xx", "xz"}},
        {"(x*y)?", {"", "y", "xy", "xxy"}, {"x", "xx"}},
        {"(x*y)*", {"", "y", "xy", "yxy", "xyy"}, {"x", "yx"}},
        // Concatenations of operands that both accept the empty input.
        {"x?y?", {"", "x", "y", "xy"}, {"yx", "xx"}},
        {"x*y*", {"", "x", "y", "xy", "xxyy"}, {"yx"}},
        {"(x?)+", {"", "x", "xx"}, {"y"}},
        {"x*", {"", "x", "xxx"}, {"y"}},
        {"x*y", {"y", "xy", "xxy"}, {"", "x", "yy"}},
        {"x+|y", {"x", "xx", "y"}, {"xy", ""}},
        {"x|y*", {"", "x", "y", "yy"}, {"yx", "xx"}},
        {"(x|y)*", {"", "x", "y", "xyyx"}, {"z"}},
        {"(ab)+", {"ab", "abab"}, {"", "a", "aba"}},
        {"(a|bc)*d", {"d", "ad", "bcad", "abcd"}, {"bd", "a"}},
        {"(a*b*)*", {"", "a", "ba", "abba"}, {"c"}},
        {"((a|b)c?)+", {"a", "ac", "bcab"}, {"", "c", "acc"}},
        // Overlapping classes lead each byte only where its own moves go.
        {"[ab]x|[bc]y", {"ax", "bx", "by", "cy"}, {"ay", "cx"}},
        {"[ab]x|[bcd]y", {"ax", "bx", "by", "cy", "dy"}, {"ay", "cx", "dx"}},
        {"[ab]x|[bc]y|[cd]z", {"ax", "bx", "by", "cy", "cz", "dz"}, {"cx", "dy", "bz", "dx"}},
        {"(a|b)|[ab]", {"a", "b"}, {"", "ab"}},
        // Case folding goes from upper to lower case only, never beyond ASCII.
        {"A\\i", {"A", "a"}, {"b"}},
        {"a\\i", {"a"}, {"A"}},
        {"(Ab)\\i", {"Ab", "ab"}, {"AB", "aB"}},
        {"\xc9\\i", {"\xc9"}, {"\xe9"}},
        // Empty sets give moves that are never taken.
        {"[]", {}, {"", "a"}},
        {"[]?", {""}, {"a"}},
        {"[]|a", {"a"}, {""}},
        {".", {"a", "\xff", "\x01"}, {"", "ab"}},
    };
    for (const LanguageCase& c : aCases)
    {
        TARQ_Regex re('\0');
        ASSERT_EQ(TARQ_OK, re.Compile(c.pszPattern).m_nStatus) << c.pszPattern;
        for (const std::string& str : c.vecAccepted)
            EXPECT_TRUE(Accepts(re, str)) << c.pszPattern << " should accept \"" << str << "\"";
        for (const std::string& str : c.vecRejected)
            EXPECT_FALSE(Accepts(re, str)) << c.pszPattern << " should reject \"" << str << "\"";
    }
}

TEST(Fragments, CharSetFragmentDropsTheEndCharacter)
{
    CompilerImpl impl('\0');
    CharSet cs;
    cs.SetAll();
    NFAState* s0 = impl.CharSetFragment(cs);
    ASSERT_EQ(1u, s0->m_vecTransitions.size());
    const Transition& t = s0->m_vecTransitions[0];
    EXPECT_EQ(255, t.m_csChars.Count());
    EXPECT_FALSE(t.m_csChars.Test(0));
    EXPECT_EQ(0, s0->m_nId);
    EXPECT_EQ(1, t.m_pTarget->m_nId);
    EXPECT_FALSE(s0->m_bAccepting);
    EXPECT_TRUE(t.m_pTarget->m_bAccepting);
}

TEST(Fragments, StartStateIsNeverALoopTarget)
{
    for (const char* pszPattern : {"x*", "x+", "(x*y)*", "(a|b*)+c*", "((ab)*|c)*"})
    {
        CompilerImpl impl('\0');
        NFAState* pStart = impl.ParseExpression(pszPattern);
        StateSet setStates;
        NFAState::CollectStateSet(pStart, setStates);
        std::vector<const NFAState*> vecAccepting, vecSources;
        for (const NFAState* pState : setStates)
        {
            if (pState->m_bAccepting)
                vecAccepting.push_back(pState);
            for (const Transition& t : pState->m_vecTransitions)
            {
                EXPECT_NE(pStart, t.m_pTarget) << pszPattern;
                if (t.m_pTarget->m_bAccepting)
                    vecSources.push_back(pState);
            }
        }

        // The fragment's ends come in the order of its state set.
        std::vector<NFAState*> vecGot = impl.AcceptingStates(pStart);
        EXPECT_EQ(vecAccepting, std::vector<const NFAState*>(vecGot.begin(), vecGot.end()))
            << pszPattern;
        std::vector<const NFAState*> vecGotSources;
        for (const std::pair<NFAState*, Transition>& st : impl.TransitionsToAccepting(pStart))
            vecGotSources.push_back(st.first);
        EXPECT_EQ(vecSources, vecGotSources) << pszPattern;
    }
}

TEST(Fragments, PoolAndIds)
{
    CompilerImpl impl('\0');
    impl.AddDefinition("$w=[a-z]+", 0);
    NFAState* pStored = impl.m_mapNames["$w"];
    StateSet setBefore;
    NFAState::CollectStateSet(pStored, setBefore);
    size_t nMoves = 0;
    for (const NFAState* p : setBefore)
        nMoves += p->m_vecTransitions.size();

    NFAState* pCopy = impl.ParseExpression("($w\\i)*x");
    EXPECT_NE(pStored, pCopy);
    // Every state made so far, the unreachable ones too, stays in the pool.
    EXPECT_EQ(int(impl.m_vecStates.size()), impl.m_nNextId);
    std::set<int> setIds;
    for (const NFAState* p : impl.m_vecStates)
        setIds.insert(p->m_nId);
    EXPECT_EQ(impl.m_vecStates.size(), setIds.size());
    // The stored fragment is left as it was: no new move, no folded set.
    StateSet setAfter;
    NFAState::CollectStateSet(pStored, setAfter);
    size_t nMovesAfter = 0;
    for (const NFAState* p : setAfter)
    {
        nMovesAfter += p->m_vecTransitions.size();
        for (const Transition& t : p->m_vecTransitions)
            EXPECT_FALSE(t.m_csChars.Test('A'));
    }
    EXPECT_EQ(setBefore, setAfter);
    EXPECT_EQ(nMoves, nMovesAfter);

    // A copy's states take fresh ids in the order of the set of its states,
    // also where paths through the fragment meet again.
    impl.AddDefinition("$v=(a|b)c", 0);
    int nFirst = impl.m_nNextId;
    StateSet setCopy;
    NFAState::CollectStateSet(impl.CopyFragment(impl.m_mapNames["$v"]), setCopy);
    int nId = nFirst;
    for (const NFAState* p : setCopy)
        EXPECT_EQ(nId++, p->m_nId);
}

TEST(Fragments, CloneCopiesTheShape)
{
    CompilerImpl impl('\0');
    NFAState* pStart = impl.ParseExpression("(ab|c)*");
    NFAState* pCopy = pStart->Clone();
    StateSet setOrig, setCopy;
    NFAState::CollectStateSet(pStart, setOrig);
    NFAState::CollectStateSet(pCopy, setCopy);
    EXPECT_EQ(setOrig.size(), setCopy.size());
    for (const NFAState* p : setCopy)
        EXPECT_EQ(setOrig.end(), setOrig.find(p));
    EXPECT_EQ(pStart->m_nId, pCopy->m_nId);
    EXPECT_EQ(pStart->m_vecTransitions.size(), pCopy->m_vecTransitions.size());
    pCopy->DeleteGraph();
}

// A reference: patterns as trees, matched by sets of end positions.
struct Node
{
    char cKind; // 'c' byte, 'k' class [ab], '.', '|', '&', '*', '+', '?', 'i'
    char cByte;
    std::vector<Node> vecKids;
};

std::set<size_t> Ends(const Node& n, const std::string& s, size_t i, bool bFold)
{
    std::set<size_t> setEnds;
    auto one = [&](bool bMatch)
    {
        if (i < s.size() && bMatch)
            setEnds.insert(i + 1);
    };
    auto folds = [&](char cPattern)
    {
        return i < s.size() && (s[i] == cPattern || (bFold && cPattern >= 'A' && cPattern <= 'Z' &&
                                                     s[i] == cPattern + 32));
    };
    switch (n.cKind)
    {
    case 'c':
        one(folds(n.cByte));
        break;
    case 'k':
        one(folds('a') || folds('B'));
        break;
    case '.':
        one(true);
        break;
    case '|':
        setEnds = Ends(n.vecKids[0], s, i, bFold);
        for (size_t j : Ends(n.vecKids[1], s, i, bFold))
            setEnds.insert(j);
        break;
    case '&':
        for (size_t j : Ends(n.vecKids[0], s, i, bFold))
            for (size_t k : Ends(n.vecKids[1], s, j, bFold))
                setEnds.insert(k);
        break;
    case '?':
        setEnds = Ends(n.vecKids[0], s, i, bFold);
        setEnds.insert(i);
        break;
    case 'i':
        setEnds = Ends(n.vecKids[0], s, i, true);
        break;
    default: // '*' and '+'
    {
        std::vector<size_t> vecWork;
        std::set<size_t> setSeen;
        if (n.cKind == '*')
            setEnds.insert(i);
        vecWork.push_back(i);
        while (!vecWork.empty())
        {
            size_t j = vecWork.back();
            vecWork.pop_back();
            if (!setSeen.insert(j).second)
                continue;
            for (size_t k : Ends(n.vecKids[0], s, j, bFold))
            {
                setEnds.insert(k);
                vecWork.push_back(k);
            }
        }
    }
    }
    return setEnds;
}

Node RandomNode(std::mt19937& rng, int nDepth)
{
    Node n;
    int nPick = nDepth <= 0 ? int(rng() % 4) : int(rng() % 11);
    const char* pszBytes = "abAB";
    switch (nPick)
    {
    case 0:
    case 1:
        n.cKind = 'c';
        n.cByte = pszBytes[rng() % 4];
        return n;
    case 2:
        n.cKind = 'k';
        return n;
    case 3:
        n.cKind = '.';
        return n;
    case 4:
    case 5:
        n.cKind = '|';
        break;
    case 6:
    case 7:
        n.cKind = '&';
        break;
    default:
        n.cKind = "*+?i"[rng() % 4];
        break;
    }
    n.vecKids.push_back(RandomNode(rng, nDepth - 1));
    if (n.cKind == '|' || n.cKind == '&')
        n.vecKids.push_back(RandomNode(rng, nDepth - 1));
    return n;
}

std::string Text(const Node& n)
{
    switch (n.cKind)
    {
    case 'c':
        return std::string(1, n.cByte);
    case 'k':
        return "[aB]";
    case '.':
        return ".";
    case '|':
        return "(" + Text(n.vecKids[0]) + "|" + Text(n.vecKids[1]) + ")";
    case '&':
        return "(" + Text(n.vecKids[0]) + Text(n.vecKids[1]) + ")";
    case 'i':
        return "(" + Text(n.vecKids[0]) + ")\\i";
    default:
        return "(" + Text(n.vecKids[0]) + ")" + n.cKind;
    }
}

TEST(Fragments, AgreeWithAReferenceMatcher)
{
    std::mt19937 rng(20240611);
    std::vector<std::string> vecInputs(1, "");
    for (size_t nFrom = 0; nFrom < vecInputs.size() && vecInputs.size() < 341; ++nFrom)
        for (char c : std::string("abAB"))
            if (vecInputs[nFrom].size() < 4)
                vecInputs.push_back(vecInputs[nFrom] + c);

    for (int nRound = 0; nRound < 600; ++nRound)
    {
        Node root = RandomNode(rng, 1 + nRound % 5);
        std::string strPattern = Text(root);
        TARQ_Regex re('\0');
        ASSERT_EQ(TARQ_OK, re.Compile(strPattern).m_nStatus) << strPattern;
        for (const std::string& s : vecInputs)
        {
            // Whole-input membership.
            bool bExpected = Ends(root, s, 0, false).count(s.size()) != 0;
            ASSERT_EQ(bExpected, Accepts(re, s)) << strPattern << " on \"" << s << "\"";

            // The first leftmost-longest match of a search.
            int nStart = -1, nLength = 0;
            for (size_t i = 0; i <= s.size() && nStart < 0; ++i)
            {
                std::set<size_t> setEnds = Ends(root, s, i, false);
                if (!setEnds.empty())
                {
                    nStart = int(i);
                    nLength = int(*setEnds.rbegin() - i);
                }
            }
            const char* pCur = s.c_str();
            int nLen = -1;
            bool bEos = false;
            bool bFound = re.Search(pCur, nLen, bEos);
            ASSERT_EQ(nStart >= 0, bFound) << strPattern << " on \"" << s << "\"";
            if (bFound)
            {
                ASSERT_EQ(nStart + nLength, pCur - s.c_str())
                    << strPattern << " on \"" << s << "\"";
                ASSERT_EQ(nLength, nLen) << strPattern << " on \"" << s << "\"";
            }
        }
    }
}

} // namespace

namespace
{

// Whether two graphs of tables have the same shape: states matched from the
// starts along equal bytes, with equal flags and rules and equal moves.
bool SameTables(const DFAState* pA, const DFAState* pB)
{
    std::map<const DFAState*, const DFAState*> mapAB;
    std::vector<std::pair<const DFAState*, const DFAState*>> vecWork(1, std::make_pair(pA, pB));
    mapAB[pA] = pB;
    while (!vecWork.empty())
    {
        const DFAState* a = vecWork.back().first;
        const DFAState* b = vecWork.back().second;
        vecWork.pop_back();
        if (a->m_bAccepting != b->m_bAccepting || a->m_bStop != b->m_bStop ||
            a->m_nRule != b->m_nRule || (a == g_pDeadState) != (b == g_pDeadState) ||
            (a == g_pEndState) != (b == g_pEndState))
            return false;
        if (a->m_bStop)
            continue;
        for (int c = 0; c < 256; ++c)
        {
            std::pair<std::map<const DFAState*, const DFAState*>::iterator, bool> it =
                mapAB.insert(std::make_pair(a->m_pNext[c], b->m_pNext[c]));
            if (!it.second && it.first->second != b->m_pNext[c])
                return false;
            if (it.second)
                vecWork.push_back(std::make_pair(a->m_pNext[c], b->m_pNext[c]));
        }
    }
    return true;
}

} // namespace

// A fold over groups that are folded already gives what one fold gives, also
// when moves join the inner groups after their fold; a move added after a
// fold stays unfolded until a fold covers it.
TEST(Fragments, NestedFoldsMatchOneFold)
{
    const std::string strDeep = std::string(60, '(') + std::string(300, 'A') + "b" +
                                []
    {
        std::string str;
        for (int i = 0; i < 60; ++i)
            str += ")\\i";
        return str;
    }();
    const struct
    {
        std::string strNested, strSingle;
    } aCases[] = {
        {"((((Ab)\\i)\\i)\\i)\\i", "(Ab)\\i"}, {strDeep, "(" + std::string(300, 'A') + "b)\\i"},
        {"((A)\\iB)\\i", "(AB)\\i"},           {"((A)\\i|B)\\i", "(A|B)\\i"},
        {"(((A)\\i|B)*C)\\i", "((A|B)*C)\\i"}, {"((X)\\i((Y)\\i)+|Z)\\i", "(X(Y)+|Z)\\i"},
    };
    for (const auto& c : aCases)
    {
        Compiler compilerNested('\0'), compilerSingle('\0');
        DFAState* pNested = compilerNested.Compile(c.strNested);
        DFAState* pSingle = compilerSingle.Compile(c.strSingle);
        EXPECT_TRUE(SameTables(pNested, pSingle)) << c.strNested.substr(0, 40);
        pNested->DeleteGraph();
        pSingle->DeleteGraph();
    }

    // Moves joined after a fold are not folded by it.
    EXPECT_TRUE(Accepts("((A)\\i|B)", "a"));
    EXPECT_FALSE(Accepts("((A)\\i|B)", "b"));
    EXPECT_FALSE(Accepts("((A)\\iB)", "ab"));
    EXPECT_TRUE(Accepts("(((A)\\iB)C)\\i", "abc"));
    EXPECT_TRUE(Accepts(strDeep, std::string(300, 'a') + "b"));
    EXPECT_FALSE(Accepts(strDeep, std::string(300, 'a') + "B"));
}
