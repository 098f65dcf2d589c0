// lexer.h - the scanner of the pattern dialect: turns a pattern text into
// tokens on demand, and the exception that carries every syntax error.
//
// Classes: TARQ_Exception, Lexer.
// Tests: tests/lexer_test.cpp.
#ifndef TARQ_LEXER_H
#define TARQ_LEXER_H

#include <string>
#include <utility>

#include "charset.h"

// Token codes, one bit each, so that the parser can test against a mask.
enum TokenCode
{
    TOK_EOS = 0x1,
    TOK_ILLEGAL = 0x2,
    TOK_IDENT = 0x4,
    TOK_STAR = 0x20,
    TOK_PLUS = 0x40,
    TOK_ASSIGN = 0x80,
    TOK_QUESTION = 0x100,
    TOK_OR = 0x200,
    TOK_CHARSET = 0x400,
    TOK_LPAREN = 0x800,
    TOK_RPAREN = 0x1000,
    TOK_IGNORECASE = 0x2000
};

struct TokenNameRow
{
    int nCode;
    const char* pszText;
};
extern const TokenNameRow g_aTokenNames[10];

// The text of a token code, empty for a code without a row.
std::string TokenName(int nCode);

typedef std::pair<const char*, const char*> TextSpan;

// A syntax error: its message and the offset of the offending token.
class TARQ_Exception
{
public:
    TARQ_Exception(const char* pTokenStart, const char* pBegin, const std::string& strMessage);
    // "<token> expected\r\n  " at the span's first position.
    TARQ_Exception(int nExpected, TextSpan span, const char* pBegin);
    TARQ_Exception(const TARQ_Exception& e);
    ~TARQ_Exception();

    std::string m_strMessage;
    int m_nPosition;
};

// Scans a NUL-terminated text that the caller keeps alive while it scans.
class Lexer
{
public:
    explicit Lexer(const char* pText);
    ~Lexer();

    void Reset(const char* pText);
    int Next();
    int GetToken() const { return m_nToken; }
    CharSet GetTokenSet() const { return m_csToken; }
    TextSpan GetTokenSpan() const { return TextSpan(m_pTokenStart, m_pCursor); }
    const std::string& GetIdent() const { return m_strIdent; }
    void Expect(int nToken);
    void ExpectNext(int nToken);
    const char* SkipSpace() const;

    static char ReadChar(const char*& pCursor, bool& bIsEscape);
    static void AddRange(unsigned char cFrom, unsigned char cTo, CharSet& cs);

    const char* m_pBegin;
    const char* m_pTokenStart;

private:
    void ReadClass();
    void ReadIdent();

    const char* m_pCursor;
    CharSet m_csToken;
    std::string m_strIdent;
    int m_nToken;
};

#endif
