// lexer.cpp - the scanner: white space, operators, escapes, the dot, bracketed
// classes and $identifiers, read one token at a time.
//
// Every character test takes the byte as unsigned and uses the plain ASCII
// classes; bytes 0x80 to 0xFF are ordinary characters. The scanner never reads
// past the terminating NUL.
// Tests: tests/lexer_test.cpp.
#include "lexer.h"

#include "messages.h"

const TokenNameRow g_aTokenNames[10] = {{TOK_EOS, "end of string"},
                                        {TOK_ILLEGAL, "illegal character"},
                                        {TOK_STAR, "*"},
                                        {TOK_PLUS, "+"},
                                        {TOK_ASSIGN, "="},
                                        {TOK_QUESTION, "?"},
                                        {TOK_OR, "|"},
                                        {TOK_CHARSET, "[<characters>]"},
                                        {TOK_LPAREN, "("},
                                        {TOK_RPAREN, ")"}};

std::string TokenName(int nCode)
{
    for (const TokenNameRow& row : g_aTokenNames)
        if (row.nCode == nCode)
            return row.pszText;
    return std::string();
}

TARQ_Exception::TARQ_Exception(const char* pTokenStart, const char* pBegin,
                               const std::string& strMessage)
    : m_strMessage(strMessage), m_nPosition(int(pTokenStart - pBegin))
{
}

TARQ_Exception::TARQ_Exception(int nExpected, TextSpan span, const char* pBegin)
    : m_strMessage(TokenName(nExpected) + MSG_EXPECTED), m_nPosition(int(span.first - pBegin))
{
}

TARQ_Exception::TARQ_Exception(const TARQ_Exception& e)
    : m_strMessage(e.m_strMessage), m_nPosition(e.m_nPosition)
{
}

TARQ_Exception::~TARQ_Exception() {}

static bool IsSpace(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}
static bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
static bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
static int HexValue(unsigned char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

Lexer::Lexer(const char* pText) : m_nToken(TOK_EOS)
{
    Reset(pText);
}

Lexer::~Lexer() {}

void Lexer::Reset(const char* pText)
{
    m_pBegin = m_pTokenStart = m_pCursor = pText;
    m_nToken = TOK_EOS;
}

const char* Lexer::SkipSpace() const
{
    const char* p = m_pCursor;
    while (IsSpace((unsigned char)*p))
        ++p;
    return p;
}

int Lexer::Next()
{
    // 1. Skip white space; the token starts after it.
    m_pCursor = SkipSpace();
    m_pTokenStart = m_pCursor;

    // 2. Decide by the character at the cursor.
    int nToken;
    unsigned char c = (unsigned char)*m_pCursor;
    switch (c)
    {
    case '\0':
        nToken = TOK_EOS; // the cursor stays on the NUL
        break;
    case '(':
        nToken = TOK_LPAREN;
        ++m_pCursor;
        break;
    case ')':
        nToken = TOK_RPAREN;
        ++m_pCursor;
        break;
    case '*':
        nToken = TOK_STAR;
        ++m_pCursor;
        break;
    case '+':
        nToken = TOK_PLUS;
        ++m_pCursor;
        break;
    case '=':
        nToken = TOK_ASSIGN;
        ++m_pCursor;
        break;
    case '?':
        nToken = TOK_QUESTION;
        ++m_pCursor;
        break;
    case '|':
        nToken = TOK_OR;
        ++m_pCursor;
        break;
    case '.':
        ++m_pCursor;
        m_csToken.SetAll();
        nToken = TOK_CHARSET;
        break;
    case '[':
        ReadClass();
        nToken = TOK_CHARSET;
        break;
    default:
        if (c == '$' && (IsLetter((unsigned char)m_pCursor[1]) || m_pCursor[1] == '_'))
        {
            ReadIdent();
            nToken = TOK_IDENT;
        }
        else if (c == '\\' && m_pCursor[1] == 'i')
        {
            m_pCursor += 2;
            nToken = TOK_IGNORECASE;
        }
        else
        {
            bool bIsEscape;
            char ch = ReadChar(m_pCursor, bIsEscape);
            m_csToken.Clear();
            m_csToken.Set((unsigned char)ch);
            nToken = TOK_CHARSET;
        }
        break;
    }

    // 3. Store and return the token.
    m_nToken = nToken;
    return nToken;
}

void Lexer::ReadIdent()
{
    ++m_pCursor; // the '$'
    m_strIdent.clear();
    while (IsLetter((unsigned char)*m_pCursor) || IsDigit((unsigned char)*m_pCursor) ||
           *m_pCursor == '_')
        m_strIdent += *m_pCursor++;
}

// A class: '[', an optional '^', members and ranges, ']'. Every NUL met before
// the closing ']' (the end of the text or the escape \0) fails it at the '['.
void Lexer::ReadClass()
{
    CharSet cset;
    bool bIsEscape;
    bool bNegated = false;

    // 1. Past the '[', read the first member.
    ++m_pCursor;
    char first = ReadChar(m_pCursor, bIsEscape);

    // 2. A leading unescaped '^' negates.
    if (first == '^' && !bIsEscape)
    {
        bNegated = true;
        first = ReadChar(m_pCursor, bIsEscape);
    }

    // 3. Members and ranges up to the closing ']'.
    for (;;)
    {
        if (first == '\0')
            throw TARQ_Exception(m_pTokenStart, m_pBegin, MSG_CLASS_MISSING);
        if (first == ']' && !bIsEscape)
            break;
        char c = ReadChar(m_pCursor, bIsEscape);
        if (c == '-' && !bIsEscape)
        {
            c = ReadChar(m_pCursor, bIsEscape); // the upper bound, whatever it is
            if (c == '\0')
                throw TARQ_Exception(m_pTokenStart, m_pBegin, MSG_CLASS_MISSING);
            AddRange((unsigned char)first, (unsigned char)c, cset);
            first = ReadChar(m_pCursor, bIsEscape);
        }
        else
        {
            cset.Set((unsigned char)first);
            first = c;
        }
    }

    // 4. The token set, complemented for a negated class.
    m_csToken = bNegated ? ~cset : cset;
}

char Lexer::ReadChar(const char*& pCursor, bool& bIsEscape)
{
    bIsEscape = false;
    char c = *pCursor;
    if (c == '\0')
        return c;
    ++pCursor;
    if (c != '\\')
        return c;

    bIsEscape = true;
    c = *pCursor;
    switch (c)
    {
    case '\0':
        return c; // the backslash ended the text: stay on the NUL
    case '0':
        return '\0'; // the '0' is read again as the next character
    case 'a':
        ++pCursor;
        return 7;
    case 'b':
        ++pCursor;
        return 8;
    case 't':
        ++pCursor;
        return 9;
    case 'n':
        ++pCursor;
        return 10;
    case 'v':
        ++pCursor;
        return 11;
    case 'r':
        ++pCursor;
        return 13;
    case 'x':
    {
        ++pCursor;
        int nHigh = HexValue((unsigned char)pCursor[0]);
        if (nHigh < 0)
            return 'x';
        int nLow = HexValue((unsigned char)pCursor[1]);
        if (nLow < 0)
            return 'x';
        pCursor += 2;
        return char(nHigh * 16 + nLow);
    }
    default:
        ++pCursor;
        return c;
    }
}

void Lexer::AddRange(unsigned char cFrom, unsigned char cTo, CharSet& cs)
{
    if (cFrom > cTo)
    {
        unsigned char t = cFrom;
        cFrom = cTo;
        cTo = t;
    }
    for (int c = cFrom; c <= cTo; ++c)
        cs.Set((unsigned char)c);
}

void Lexer::Expect(int nToken)
{
    if (m_nToken != nToken)
        throw TARQ_Exception(nToken, GetTokenSpan(), m_pBegin);
}

void Lexer::ExpectNext(int nToken)
{
    Next();
    Expect(nToken);
}
