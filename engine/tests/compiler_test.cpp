// Compile pipeline and the dictionary operations of the compiler handle.
#include <gtest/gtest.h>

#include "dfa.h"
#include "helpers.h"
#include "parser.h"

namespace
{

bool TablesAccept(DFAState* pStart, const std::string& strInput)
{
    DFAState* pState = pStart;
    for (char c : strInput)
    {
        pState = pState->m_pNext[(unsigned char)c];
        if (pState->m_bStop)
            return false;
    }
    return pState->m_bAccepting;
}

TEST(Compiler, EachCompileMakesItsOwnTables)
{
    Compiler compiler('\0');
    DFAState* pFirst = compiler.Compile("a(b|c)*");
    size_t nAfterFirst = compiler.Impl()->m_vecStates.size();
    DFAState* pSecond = compiler.Compile("a(b|c)*");
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ(2 * nAfterFirst, compiler.Impl()->m_vecStates.size());
    EXPECT_EQ(int(nAfterFirst), compiler.Impl()->m_vecStates[nAfterFirst]->m_nId);
    EXPECT_TRUE(TablesAccept(pSecond, "abcb"));
    pFirst->DeleteGraph();
    pSecond->DeleteGraph();
}

TEST(Compiler, ErrorThenNormalCompile)
{
    Compiler compiler('\0');
    EXPECT_THROW(compiler.Compile("ab(c"), TARQ_Exception);
    EXPECT_GT(compiler.Impl()->m_vecStates.size(), 0u);
    DFAState* pStart = compiler.Compile("abc");
    EXPECT_TRUE(TablesAccept(pStart, "abc"));
    pStart->DeleteGraph();
}

TEST(Compiler, DefineUndefineList)
{
    Compiler compiler('\0');
    compiler.Define("$d", "ab", 3);
    DFAState* pStart = compiler.Compile("x$d");
    EXPECT_TRUE(TablesAccept(pStart, "xab"));
    pStart->DeleteGraph();

    compiler.Undefine("$d");
    compiler.Undefine("$never"); // changes nothing
    try
    {
        compiler.Compile("x$d");
        ADD_FAILURE();
    }
    catch (TARQ_Exception e)
    {
        EXPECT_EQ("$d not found in name dictionary", e.m_strMessage);
        EXPECT_EQ(1, e.m_nPosition);
    }

    try
    {
        compiler.Define("$d", "a(", 0);
        ADD_FAILURE();
    }
    catch (TARQ_Exception e)
    {
        EXPECT_EQ("[,',( or ident expected", e.m_strMessage);
        EXPECT_EQ(5, e.m_nPosition);
    }

    compiler.Define("$b", "b", 0);
    compiler.Define("$a", "a", 0);
    compiler.Define("$ab", "ab", 0);
    std::vector<std::string> vecNames(1, "kept");
    compiler.ListNames(vecNames);
    EXPECT_EQ(std::vector<std::string>({"kept", "$a", "$ab", "$b"}), vecNames);
}

} // namespace
