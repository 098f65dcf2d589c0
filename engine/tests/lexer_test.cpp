// Scanner: tokens, escapes, classes and their errors.
#include <gtest/gtest.h>

#include "helpers.h"
#include "lexer.h"

namespace
{

// Every token of a text, as "[members]" for sets, "$name" for identifiers and
// the operator itself otherwise; the end as "EOS".
std::string Scan(const std::string& strText)
{
    Lexer lexer(strText.c_str());
    std::string str;
    for (int i = 0; i < 64; ++i)
    {
        int nToken = lexer.Next();
        switch (nToken)
        {
        case TOK_EOS:
            return str + "EOS";
        case TOK_CHARSET:
            str += "[" + SetText(lexer.GetTokenSet()) + "]";
            break;
        case TOK_IDENT:
            str += "$" + lexer.GetIdent();
            break;
        case TOK_IGNORECASE:
            str += "\\i";
            break;
        default:
            str += TokenName(nToken);
            break;
        }
    }
    return str + "...";
}

struct ScanCase
{
    const char* pszText;
    const char* pszTokens;
};

TEST(Lexer, Tokens)
{
    const ScanCase aCases[] = {
        {"", "EOS"},
        {"a b", "[a][b]EOS"},
        {"a\tb", "[a][b]EOS"},
        {"\\ ", "[\\x20]EOS"},
        {"()*+=?|", "()*+=?|EOS"},
        {"$1", "[$][1]EOS"},
        {"$-", "[$][-]EOS"},
        {"$", "[$]EOS"},
        {"$\xe9", "[$][\\xe9]EOS"},
        {"$a_b2+", "$a_b2+EOS"},
        {"$_", "$_EOS"},
        {"\\x41", "[A]EOS"},
        {"\\x4a\\x4A", "[J][J]EOS"},
        {"\\xff", "[\\xff]EOS"},
        {"\\x4", "[x][4]EOS"},
        {"\\xg1", "[x][g][1]EOS"},
        {"\\0", "[\\x00][0]EOS"},
        {"\\a\\b\\t\\n\\v\\r", "[\\x07][\\x08][\\x09][\\x0a][\\x0b][\\x0d]EOS"},
        {"\\.", "[.]EOS"},
        {".", "[ALL]EOS"},
        {"\\\\i", "[\\][i]EOS"},
        {"\\q\\$\\=", "[q][$][=]EOS"},
        {"a\\i", "[a]\\iEOS"},
        {"[\\i]", "[i]EOS"},
        {"[]", "[]EOS"},
        {"[^]", "[ALL]EOS"},
        {"[]]", "[][]]EOS"},
        {"[-a]", "[-a]EOS"},
        {"[a-c-e]", "[-abce]EOS"},
        {"[z-a]", "[abcdefghijklmnopqrstuvwxyz]EOS"},
        {"[a-]]", "[]^_`a]EOS"},
        {"[\\]]", "[]]EOS"},
        {"[\\^a]", "[^a]EOS"},
        {"[a^]", "[^a]EOS"},
        {"[ a]", "[\\x20a]EOS"},
        {"[\\x41-\\x43]", "[ABC]EOS"},
        {"a\\", "[a][\\x00]EOS"},
        {"^a{2}", "[^][a][{][2][}]EOS"},
    };
    for (const ScanCase& c : aCases)
        EXPECT_EQ(c.pszTokens, Scan(c.pszText)) << "text: " << c.pszText;
}

TEST(Lexer, NegatedClassExcludesOnlyItsMembers)
{
    Lexer lexer("[^^]");
    ASSERT_EQ(TOK_CHARSET, lexer.Next());
    CharSet cs = lexer.GetTokenSet();
    EXPECT_EQ(255, cs.Count());
    EXPECT_FALSE(cs.Test('^'));
}

TEST(Lexer, EndRepeatsAndSpans)
{
    Lexer lexer("");
    EXPECT_EQ(TOK_EOS, lexer.Next());
    EXPECT_EQ(TOK_EOS, lexer.Next());
    TextSpan span = lexer.GetTokenSpan();
    EXPECT_EQ(span.first, span.second);
    EXPECT_EQ(0, span.first - lexer.m_pBegin);

    const char* pszText = " $a_b2+";
    lexer.Reset(pszText);
    EXPECT_EQ(TOK_EOS, lexer.GetToken());
    ASSERT_EQ(TOK_IDENT, lexer.Next());
    span = lexer.GetTokenSpan();
    EXPECT_EQ("$a_b2", std::string(span.first, span.second));
    EXPECT_EQ("a_b2", lexer.GetIdent());
    EXPECT_EQ(TOK_PLUS, lexer.Next());
}

TEST(Lexer, UnclosedClassFailsAtTheBracket)
{
    const std::pair<const char*, int> aCases[] = {
        {"[a", 0}, {"[a\\0]", 0}, {"[a-", 0}, {"[a-]", 0}, {"[ab-]", 0}, {"  [a", 2}, {"x\t[", 2}};
    for (const std::pair<const char*, int>& c : aCases)
    {
        Lexer lexer(c.first);
        try
        {
            while (lexer.Next() != TOK_EOS)
                ;
            ADD_FAILURE() << "no error for " << c.first;
        }
        catch (TARQ_Exception e)
        {
            EXPECT_EQ("closing ] missing", e.m_strMessage) << c.first;
            EXPECT_EQ(c.second, e.m_nPosition) << c.first;
        }
    }
}

TEST(Lexer, TokenNames)
{
    EXPECT_EQ("end of string", TokenName(TOK_EOS));
    EXPECT_EQ("illegal character", TokenName(TOK_ILLEGAL));
    EXPECT_EQ("[<characters>]", TokenName(TOK_CHARSET));
    EXPECT_EQ(")", TokenName(TOK_RPAREN));
    EXPECT_EQ("", TokenName(TOK_IDENT));
    EXPECT_EQ("", TokenName(TOK_IGNORECASE));
    EXPECT_EQ("", TokenName(0x8));
}

TEST(Lexer, ExpectThrowsTheExpectedTokenName)
{
    Lexer lexer("ab");
    lexer.Next();
    try
    {
        lexer.ExpectNext(TOK_RPAREN);
        ADD_FAILURE();
    }
    catch (TARQ_Exception e)
    {
        EXPECT_EQ(")"
                  " expected\r\n  ",
                  e.m_strMessage);
        EXPECT_EQ(1, e.m_nPosition);
    }
}

} // namespace
