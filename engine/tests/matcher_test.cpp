// Matcher classes: compile and definition results, kept tables, rule numbers.
#include <gtest/gtest.h>

#include "dfa.h"
#include "helpers.h"

namespace
{

std::string Result(const TARQ_Error& err)
{
    return std::to_string(err.m_nStatus) + "|" + err.m_strMessage + "|" +
           std::to_string(err.m_nPosition);
}

bool Finds(TARQ_Regex& re, const char* pszText)
{
    const char* pCur = pszText;
    int nLen;
    bool bEos;
    return re.Search(pCur, nLen, bEos);
}

TEST(Matcher, CompileResults)
{
    TARQ_Regex re('\0');
    EXPECT_FALSE(Finds(re, "abc")); // no pattern yet
    EXPECT_EQ("2|[,',( or ident expected|0", Result(re.Compile("")));
    EXPECT_FALSE(Finds(re, "abc"));
    EXPECT_FALSE(Finds(re, ""));

    EXPECT_EQ("0||0", Result(re.Compile("abc")));
    EXPECT_EQ("2|unexpected symbol|1", Result(re.Compile("a)")));
    EXPECT_TRUE(Finds(re, "xabc")); // the previous tables stay
    EXPECT_EQ("2|) expected\r\n  |2", Result(re.Compile("(a")));
    EXPECT_TRUE(Finds(re, "xabc"));

    EXPECT_EQ("0||0", Result(re.Compile("x")));
    EXPECT_FALSE(Finds(re, "abc"));
}

TEST(Matcher, DefineResults)
{
    struct DefineCase
    {
        const char* pszName;
        const char* pszExpr;
        const char* pszResult;
    };
    const DefineCase aCases[] = {
        {"$d", "[0-9]", "0||0"},
        {"$d", "*", "2|[,',( or ident expected|0"},
        {"$d", "", "2|[,',( or ident expected|0"},
        {"$d", "ab)", "2|unexpected symbol|2"},
        {"$a=", "x", "1|[,',( or ident expected|3"},
        {"d", "x", "1| expected\r\n  |0"},
        {"$d x", "y", "1|= expected\r\n  |3"},
        {"$d", "$zz", "2|$zz not found in name dictionary|0"},
    };
    for (const DefineCase& c : aCases)
    {
        TARQ_Regex re('\0');
        EXPECT_EQ(c.pszResult, Result(re.Define(c.pszName, c.pszExpr)))
            << c.pszName << " = " << c.pszExpr;
    }

    TARQ_Regex re('\0');
    ASSERT_EQ("0||0", Result(re.Define("$d", "[0-9]")));
    ASSERT_EQ("0||0", Result(re.Compile("x$d")));
    EXPECT_TRUE(Finds(re, "ax7"));
    EXPECT_FALSE(Finds(re, "axa"));
}

// The rule of the table state that a walk over pszText from the start ends in.
int RuleAfter(const TARQ_Regex& re, const char* pszText)
{
    const DFAState* pState = re.Tables();
    for (const char* p = pszText; *p; ++p)
        pState = pState->m_pNext[(unsigned char)*p];
    return pState->m_nRule;
}

TEST(Matcher, RuleNumbersAdvanceOnFailureToo)
{
    TARQ_Regex re('\0');
    EXPECT_EQ(TARQ_ERR_EXPR, re.Define("$bad", "(").m_nStatus); // rule 0, used up
    ASSERT_EQ(TARQ_OK, re.Define("$k", "if").m_nStatus);        // rule 1
    ASSERT_EQ(TARQ_ERR_NAME, re.Define("bad", "x").m_nStatus);  // rule 2, used up
    ASSERT_EQ(TARQ_OK, re.Define("$w", "[a-z]+").m_nStatus);    // rule 3
    ASSERT_EQ(TARQ_OK, re.Compile("$k|$w").m_nStatus);
    EXPECT_TRUE(Finds(re, "if"));
    EXPECT_EQ(1, RuleAfter(re, "if"));
    EXPECT_EQ(3, RuleAfter(re, "ix"));
}

TEST(Matcher, UndefineAndListNames)
{
    TARQ_Regex re('\0');
    re.Define("$b", "b");
    re.Define("$a", "a");
    re.Undefine("$never");
    std::vector<std::string> vecNames(1, "x");
    re.ListNames(vecNames);
    EXPECT_EQ(std::vector<std::string>({"x", "$a", "$b"}), vecNames);

    ASSERT_EQ(TARQ_OK, re.Compile("$a$b").m_nStatus);
    re.Undefine("$a");
    EXPECT_TRUE(Finds(re, "ab")); // earlier tables are not affected
    EXPECT_EQ(TARQ_ERR_EXPR, re.Compile("$a").m_nStatus);
}

} // namespace
