// Alphabet classes, their order, the subset construction and rule choice.
#include <gtest/gtest.h>

#include <sstream>

#include "dfa.h"
#include "helpers.h"
#include "parser.h"
#include "subset.h"

namespace
{

// The classes of a pattern's automaton, as text, in index order.
std::vector<std::string> Classes(const char* pszPattern)
{
    CompilerImpl impl('\0');
    StateSetTable table(impl.ParseExpression(pszPattern));
    std::vector<std::string> vecText;
    for (const CharSet& cs : table.m_vecClasses)
        vecText.push_back(SetText(cs));
    return vecText;
}

TEST(Subset, CharSetLess)
{
    CharSetLess less;
    CharSet csEmpty;
    EXPECT_TRUE(less(csEmpty, SetOf("a")));
    EXPECT_FALSE(less(SetOf("a"), csEmpty));
    EXPECT_TRUE(less(SetOf("b"), SetOf("a")));
    EXPECT_TRUE(less(SetOf("a"), SetOf("ab")));
    EXPECT_TRUE(less(SetOf("bc"), SetOf("ab")));
    EXPECT_FALSE(less(SetOf("ab"), SetOf("ab")));
    CharSet csHigh, csHigher;
    csHigh.Set(200);
    csHigher.Set(255);
    EXPECT_TRUE(less(csHigher, csHigh));
}

TEST(Subset, ClassesPartitionTheMoveSets)
{
    typedef std::vector<std::string> V;
    EXPECT_EQ(V({"c", "b", "a"}), Classes("a|b|c"));
    EXPECT_EQ(V({"a"}), Classes("a|a"));
    EXPECT_EQ(V({"x", "abcdefghijklmnopqrstuvwyz"}), Classes("[a-z]x|x"));
    EXPECT_EQ(V({"y", "x", "c", "b", "a"}), Classes("[ab]x|[bc]y"));
    EXPECT_EQ(V({"y", "x", "cd", "b", "a"}), Classes("[ab]x|[bcd]y"));
    EXPECT_EQ(V({"z", "y", "x", "d", "c", "b", "a"}), Classes("[ab]x|[bc]y|[cd]z"));
    EXPECT_EQ(V({"b", "a"}), Classes("(a|b)|[ab]"));
    EXPECT_EQ(V({}), Classes("[]"));
    EXPECT_EQ(V({"x"}), Classes("[^\\x01-\\xff]|x")); // the end character's move adds nothing
}

TEST(Subset, ClassesAreDisjointAndCoverEveryMove)
{
    for (const char* pszPattern :
         {"[a-m]|[h-z]|[k-p]x", "(.|[^a]|[a-c])\\i", "[0-9]+\\.(jpe?g|png)"})
    {
        CompilerImpl impl('\0');
        NFAState* pStart = impl.ParseExpression(pszPattern);
        StateSetTable table(pStart);
        CharSet csUnion;
        for (size_t i = 0; i < table.m_vecClasses.size(); ++i)
        {
            EXPECT_TRUE(table.m_vecClasses[i].Any());
            EXPECT_FALSE(csUnion.Intersects(table.m_vecClasses[i])) << pszPattern;
            csUnion |= table.m_vecClasses[i];
            if (i > 0)
            {
                EXPECT_TRUE(CharSetLess()(table.m_vecClasses[i - 1], table.m_vecClasses[i]));
            }
        }
        StateSet setStates;
        NFAState::CollectStateSet(pStart, setStates);
        for (const NFAState* p : setStates)
            for (const Transition& t : p->m_vecTransitions)
                for (const CharSet& csClass : table.m_vecClasses)
                {
                    CharSet csMeet = csClass & t.m_csChars;
                    EXPECT_TRUE(csMeet.None() || csMeet == csClass) << pszPattern;
                }
    }
}

TEST(Subset, RowsForEveryReachedSet)
{
    CompilerImpl impl('\0');
    NFAState* pStart = impl.ParseExpression("ab|ac");
    StateSetTable table(pStart);
    StateSet startSet;
    startSet.insert(pStart);
    ASSERT_NE(table.m_mapTrans.end(), table.m_mapTrans.find(startSet));
    for (const auto& row : table.m_mapTrans)
    {
        EXPECT_EQ(table.m_vecClasses.size(), row.second.size());
        for (const StateSet* pTarget : row.second)
        {
            ASSERT_NE(table.m_mapTrans.end(), table.m_mapTrans.find(*pTarget));
            EXPECT_EQ(pTarget, &table.m_mapTrans.find(*pTarget)->first);
        }
    }
    EXPECT_NE(table.m_mapTrans.end(), table.m_mapTrans.find(StateSet()));

    // Moves with empty sets only: no classes, one row without targets.
    CompilerImpl implEmpty('\0');
    StateSetTable tableEmpty(implEmpty.ParseExpression("[]"));
    EXPECT_TRUE(tableEmpty.m_vecClasses.empty());
    ASSERT_EQ(1u, tableEmpty.m_mapTrans.size());
    EXPECT_TRUE(tableEmpty.m_mapTrans.begin()->second.empty());
}

// The rule value of the table state that a walk over strInput ends in.
int RuleAfter(DFAState* pStart, const std::string& strInput)
{
    DFAState* pState = pStart;
    for (char c : strInput)
        pState = pState->m_pNext[(unsigned char)c];
    return pState->m_bAccepting ? pState->m_nRule : 99;
}

TEST(Subset, RuleOfPrefersTheRarestAcceptingState)
{
    Compiler compiler('\0');
    compiler.Define("$k", "if", 0);
    compiler.Define("$i", "[a-z]+", 1);
    CompilerImpl& impl = *compiler.Impl();
    {
        StateSetTable table(impl.ParseExpression("$k|$i"));
        std::vector<std::string> vecClasses;
        for (const CharSet& cs : table.m_vecClasses)
            vecClasses.push_back(SetText(cs));
        EXPECT_EQ(std::vector<std::string>({"i", "f", "abcdeghjklmnopqrstuvwxyz"}), vecClasses);
    }
    DFAState* pStart = compiler.Compile("$k|$i");
    EXPECT_EQ(0, RuleAfter(pStart, "if"));
    EXPECT_EQ(1, RuleAfter(pStart, "i"));
    EXPECT_EQ(1, RuleAfter(pStart, "ix"));
    EXPECT_EQ(1, RuleAfter(pStart, "ifx"));
    pStart->DeleteGraph();

    // Without definitions every accepting set gets RULE_NONE.
    DFAState* pPlain = compiler.Compile("if|[a-z]+");
    EXPECT_EQ(RULE_NONE, RuleAfter(pPlain, "if"));
    pPlain->DeleteGraph();
}

// Of accepting members that lie in equally many rows, the first in set order
// (the lowest address) gives the rule: the set reached by «x» holds the ends
// of both copies, one row each. A set that is not a row key, a copy of one,
// gets the same rule.
TEST(Subset, RuleOfTiesGoToTheFirstMember)
{
    Compiler compiler('\0');
    compiler.Define("$a", "x", 0);
    compiler.Define("$b", "x", 1);
    CompilerImpl& impl = *compiler.Impl();
    for (const char* pszPattern : {"$a|$b", "$b|$a"})
    {
        StateSetTable table(impl.ParseExpression(pszPattern));
        int nTies = 0;
        for (const auto& row : table.m_mapTrans)
        {
            std::vector<int> vecRules;
            for (const NFAState* pState : row.first)
                if (pState->m_bAccepting)
                    vecRules.push_back(pState->m_nRule);
            if (vecRules.size() < 2)
                continue;
            ++nTies;
            EXPECT_EQ(vecRules.front(), table.RuleOf(row.first)) << pszPattern;
            EXPECT_EQ(vecRules.front(), table.RuleOf(StateSet(row.first))) << pszPattern;
        }
        EXPECT_EQ(1, nTies) << pszPattern;
    }
}

TEST(Subset, PrintCharSet)
{
    std::ostringstream os;
    PrintCharSet(os, SetOf("cab"));
    EXPECT_EQ("\"abc\"", os.str());
}

} // namespace
