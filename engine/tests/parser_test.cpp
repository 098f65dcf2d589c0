// Parser and name dictionary: errors with their messages and positions,
// definitions, references and rule numbers.
#include <gtest/gtest.h>

#include "helpers.h"
#include "parser.h"

namespace
{

struct ErrorCase
{
    const char* pszText;
    const char* pszMessage;
    int nPosition;
};

const char* const PRIMARY = "[,',( or ident expected";
const char* const RPAREN = ") expected\r\n  ";
const char* const UNEXPECTED = "unexpected symbol";

// Runs pfn and returns "message@position" of the exception it throws.
template <class F> std::string Thrown(F pfn)
{
    try
    {
        pfn();
    }
    catch (TARQ_Exception e)
    {
        return e.m_strMessage + "@" + std::to_string(e.m_nPosition);
    }
    return "no error";
}

TEST(Parser, ExpressionErrors)
{
    const ErrorCase aCases[] = {
        {"", PRIMARY, 0},
        {"   ", PRIMARY, 3},
        {"a|", PRIMARY, 2},
        {"|a", PRIMARY, 0},
        {"a||b", PRIMARY, 2},
        {"()", PRIMARY, 1},
        {"*a", PRIMARY, 0},
        {"=a", PRIMARY, 0},
        {"\\i", PRIMARY, 0},
        {"(a", RPAREN, 2},
        {"(a**)", RPAREN, 3},
        {"a)", UNEXPECTED, 1},
        {"a**", UNEXPECTED, 2},
        {"a*?", UNEXPECTED, 2},
        {"a=b", UNEXPECTED, 1},
        {"a\\i*", UNEXPECTED, 3},
        {"$x", "$x not found in name dictionary", 0},
        {" ab$x", "$x not found in name dictionary", 3},
        {"a[b", "closing ] missing", 1},
    };
    for (const ErrorCase& c : aCases)
    {
        CompilerImpl impl('\0');
        EXPECT_EQ(std::string(c.pszMessage) + "@" + std::to_string(c.nPosition),
                  Thrown([&] { impl.ParseExpression(c.pszText); }))
            << "text: " << c.pszText;
    }
}

TEST(Parser, AcceptedExpressions)
{
    for (const char* pszText : {"(a*)?", "(a|b)+c", "a\\=b", "a$", "^a", "a{2}", "a b", "[=]"})
    {
        CompilerImpl impl('\0');
        EXPECT_EQ("no error", Thrown([&] { impl.ParseExpression(pszText); })) << pszText;
    }
    EXPECT_TRUE(Accepts("a b", "ab"));
    EXPECT_FALSE(Accepts("a b", "a b"));
    EXPECT_TRUE(Accepts("a{2}", "a{2}"));
    EXPECT_TRUE(Accepts("a\\=b", "a=b"));
    EXPECT_TRUE(Accepts(std::string("ab\0cd", 5), "ab")); // parsed up to the NUL
}

TEST(Parser, DefinitionErrors)
{
    const ErrorCase aCases[] = {
        {"d=[0-9]", " expected\r\n  ", 0},
        {"$d [0-9]", "= expected\r\n  ", 3},
        {"$d=", PRIMARY, 3},
        {"$d=a)", UNEXPECTED, 4},
        {"$d=$d", "$d not found in name dictionary", 3},
    };
    for (const ErrorCase& c : aCases)
    {
        CompilerImpl impl('\0');
        EXPECT_EQ(std::string(c.pszMessage) + "@" + std::to_string(c.nPosition),
                  Thrown([&] { impl.AddDefinition(c.pszText, 0); }))
            << "text: " << c.pszText;
        EXPECT_TRUE(impl.m_mapNames.empty());
    }
}

TEST(Parser, DefinitionsAreCopiedWhereReferenced)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Define("$d ", " [0-9]").m_nStatus); // blanks around "=" too
    ASSERT_EQ(TARQ_OK, re.Compile("$d+").m_nStatus);
    EXPECT_TRUE(Accepts(re, "2024"));
    EXPECT_FALSE(Accepts(re, ""));
    // The stored fragment is unchanged by the "+" above.
    ASSERT_EQ(TARQ_OK, re.Compile("$d").m_nStatus);
    EXPECT_TRUE(Accepts(re, "7"));
    EXPECT_FALSE(Accepts(re, "77"));

    // A new definition may refer to the old one, which it then replaces; a
    // pattern parsed in between keeps the first meaning.
    TARQ_Regex reFirst('\0');
    ASSERT_EQ(TARQ_OK, reFirst.Define("$d", "a").m_nStatus);
    ASSERT_EQ(TARQ_OK, reFirst.Compile("$d").m_nStatus);
    ASSERT_EQ(TARQ_OK, reFirst.Define("$d", "$d$d").m_nStatus);
    EXPECT_TRUE(Accepts(reFirst, "a"));
    ASSERT_EQ(TARQ_OK, reFirst.Compile("$d").m_nStatus);
    EXPECT_TRUE(Accepts(reFirst, "aa"));
    EXPECT_FALSE(Accepts(reFirst, "a"));
}

TEST(Parser, FailedDefinitionLeavesTheDictionary)
{
    CompilerImpl impl('\0');
    impl.AddDefinition("$d=a", 0);
    NFAState* pBefore = impl.m_mapNames["$d"];
    EXPECT_NE("no error", Thrown([&] { impl.AddDefinition("$d=b)", 1); }));
    EXPECT_EQ(1u, impl.m_mapNames.size());
    EXPECT_EQ(pBefore, impl.m_mapNames["$d"]);
}

TEST(Parser, RuleNumbersStampOnlyAcceptingStates)
{
    CompilerImpl impl('\0');
    impl.AddDefinition("$d=a|bc", 5);
    StateSet setStates;
    NFAState::CollectStateSet(impl.m_mapNames["$d"], setStates);
    int nAccepting = 0;
    for (const NFAState* pState : setStates)
    {
        EXPECT_EQ(pState->m_bAccepting ? 5 : RULE_NONE, pState->m_nRule);
        nAccepting += pState->m_bAccepting;
    }
    EXPECT_EQ(2, nAccepting);
}

TEST(Parser, IdsKeepCountingAcrossParses)
{
    CompilerImpl impl('\0');
    impl.ParseExpression("ab");
    int nAfterFirst = impl.m_nNextId;
    EXPECT_EQ(int(impl.m_vecStates.size()), nAfterFirst);
    NFAState* pSecond = impl.ParseExpression("ab");
    EXPECT_EQ(nAfterFirst, pSecond->m_nId);
    EXPECT_EQ(2 * nAfterFirst, impl.m_nNextId);
}

TEST(Parser, NestingIsBounded)
{
    std::string strOk = std::string(1000, '(') + "a" + std::string(1000, ')');
    CompilerImpl impl('\0');
    EXPECT_EQ("no error", Thrown([&] { impl.ParseExpression(strOk); }));
    std::string strDeep = std::string(1001, '(') + "a" + std::string(1001, ')');
    EXPECT_EQ("expression nested too deeply@1000", Thrown([&] { impl.ParseExpression(strDeep); }));
    // The count restarts with every parse and after every error.
    EXPECT_EQ("no error", Thrown([&] { impl.ParseExpression(strOk); }));
    std::string strSide = "(a)" + std::string(1000, '(') + "b" + std::string(1000, ')');
    EXPECT_EQ("no error", Thrown([&] { impl.ParseExpression(strSide); }));
}

} // namespace
