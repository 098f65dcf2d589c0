// Bounds: long patterns, deep nesting and automata that outgrow their limits
// end quickly with a result or with one of the two limit errors, and a failed
// compile keeps the previous tables.
#include <gtest/gtest.h>

#include "helpers.h"

namespace
{

const std::string TOO_COMPLEX = "expression too complex";
const std::string TOO_DEEP = "expression nested too deeply";

std::string Repeat(const std::string& str, size_t nTimes)
{
    std::string strResult;
    strResult.reserve(str.size() * nTimes);
    for (size_t i = 0; i < nTimes; ++i)
        strResult += str;
    return strResult;
}

// Compiles strPattern after "keep" compiled; either it succeeds or it fails
// with one of the limit errors at its position and "keep" still matches.
void ExpectResultOrLimit(const std::string& strPattern, const char* pszWhat)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    TARQ_Error err = re.Compile(strPattern);
    if (err.m_nStatus == TARQ_OK)
        return;
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus) << pszWhat;
    EXPECT_TRUE(err.m_strMessage == TOO_COMPLEX || err.m_strMessage == TOO_DEEP)
        << pszWhat << ": " << err.m_strMessage;
    if (err.m_strMessage == TOO_COMPLEX)
    {
        EXPECT_EQ(0, err.m_nPosition) << pszWhat;
    }
    EXPECT_TRUE(Accepts(re, "keep")) << pszWhat;
}

TEST(Limits, MebibytePatterns)
{
    const size_t MiB = 1 << 20;
    ExpectResultOrLimit(std::string(MiB, 'a'), "literal");
    ExpectResultOrLimit("x" + Repeat("|a", MiB / 2), "alternation");
    ExpectResultOrLimit(Repeat("a*", MiB / 2), "stars");
    ExpectResultOrLimit(Repeat("[a-z]", MiB / 5), "classes");
    ExpectResultOrLimit(Repeat("(a|b)", MiB / 5), "groups");
    ExpectResultOrLimit(Repeat("(a+)", MiB / 4), "plus groups");
    ExpectResultOrLimit(std::string(MiB, ' ') + "a", "blanks");
}

TEST(Limits, LongLiteralMatches)
{
    TARQ_Regex re('\0');
    std::string strLiteral = Repeat("0123456789", 5000);
    ASSERT_EQ(TARQ_OK, re.Compile(strLiteral).m_nStatus);
    EXPECT_TRUE(Accepts(re, strLiteral));
    EXPECT_FALSE(Accepts(re, strLiteral.substr(1)));
}

TEST(Limits, DeepNesting)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    std::string strDeep = std::string(100000, '(') + "a" + std::string(100000, ')');
    TARQ_Error err = re.Compile(strDeep);
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(TOO_DEEP, err.m_strMessage);
    EXPECT_EQ(1000, err.m_nPosition);
    EXPECT_TRUE(Accepts(re, "keep"));

    // In a definition the position counts within the expression.
    err = re.Define("$d", std::string(2000, '(') + "a");
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(1000, err.m_nPosition);
}

TEST(Limits, NestedPlus)
{
    std::string str = "a";
    for (int i = 0; i < 20; ++i)
        str = "(" + str + "+)";
    str = str.substr(1, str.size() - 2); // «((((...(a+)+...)+» without the outer group
    ExpectResultOrLimit(str, "nested plus");
    ExpectResultOrLimit(Repeat("(", 30) + "a*" + Repeat(")*", 30), "nested stars");
}

TEST(Limits, TooManyTableStates)
{
    // The last 17 bytes must be remembered: 2^17 table states and more.
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    TARQ_Error err = re.Compile("(a|b)*a" + Repeat("(a|b)", 17));
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(TOO_COMPLEX, err.m_strMessage);
    EXPECT_EQ(0, err.m_nPosition);
    EXPECT_TRUE(Accepts(re, "keep"));

    // Twelve bytes fit.
    ASSERT_EQ(TARQ_OK, re.Compile("(a|b)*a" + Repeat("(a|b)", 12)).m_nStatus);
    EXPECT_TRUE(Accepts(re, "bba" + std::string(12, 'b')));
    EXPECT_FALSE(Accepts(re, "bbb" + std::string(12, 'b')));
}

TEST(Limits, TooManyAutomatonStatesInADefinition)
{
    TARQ_Regex re('\0');
    TARQ_Error err = re.Define("$d", std::string(600000, 'a'));
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(TOO_COMPLEX, err.m_strMessage);
    EXPECT_EQ(0, err.m_nPosition);
    std::vector<std::string> vecNames;
    re.ListNames(vecNames);
    EXPECT_TRUE(vecNames.empty());
}

} // namespace
