// parser.cpp - the recursive-descent parser and the name dictionary.
//
//   expression    = alternation EOS
//   definition    = IDENT "=" alternation EOS
//   alternation   = concatenation { "|" concatenation }
//   concatenation = postfix { postfix }          (while IDENT, CHARSET or "(")
//   postfix       = primary [ "*" | "+" | "?" | "\i" ]
//   primary       = IDENT | CHARSET | "(" alternation ")"
//
// One token of look-ahead, no backtracking. The recursion goes one level per
// pair of parentheses and is bounded by TARQ_MAX_NESTING.
// Tests: tests/parser_test.cpp.
#include "parser.h"

#include "messages.h"
#include "tarq.h"

CompilerImpl::CompilerImpl(char cEos)
    : m_cEos(cEos), m_lexer(""), m_nConcatMask(TOK_IDENT | TOK_CHARSET | TOK_LPAREN), m_nNextId(0),
      m_nMark(0), m_nDepth(0)
{
}

CompilerImpl::~CompilerImpl()
{
    for (NFAState* pState : m_vecStates)
        delete pState;
}

// Starts a parse over pText: the lexer on its first token, fresh budgets.
void CompilerImpl::BeginParse(const char* pText)
{
    m_nDepth = 0;
    m_budget.Reset(0);
    m_lexer.Reset(pText);
    m_lexer.Next();
}

// Releases what the parse worked with, so that only the states stay.
void CompilerImpl::EndParse()
{
    std::unordered_map<const NFAState*, FragmentEnds>().swap(m_mapEnds);
    std::vector<FoldedRange>().swap(m_vecFolded);
    std::vector<std::uint32_t>().swap(m_vecMarks);
    std::vector<NFAState*>().swap(m_vecCopies);
    m_nMark = 0;
}

namespace
{

// Ends the parse on every way out of it, an exception included.
struct ParseScope
{
    explicit ParseScope(CompilerImpl* pImpl) : m_pImpl(pImpl) {}
    ~ParseScope() { m_pImpl->EndParse(); }
    CompilerImpl* m_pImpl;
};

} // namespace

NFAState* CompilerImpl::ParseExpression(std::string strExpr)
{
    // 1. The lexer on the text's first token.
    ParseScope scope(this);
    BeginParse(strExpr.c_str());

    // 2. The alternation.
    NFAState* pFragment = ParseAlternation();

    // 3. Nothing may be left over.
    if (m_lexer.GetToken() != TOK_EOS)
        throw TARQ_Exception(m_lexer.m_pTokenStart, m_lexer.m_pBegin, MSG_UNEXPECTED);
    return pFragment;
}

bool CompilerImpl::AddDefinition(std::string strDefinition, int nRule)
{
    ParseScope scope(this);
    BeginParse(strDefinition.c_str());
    ParseDefinition(nRule);
    return true;
}

void CompilerImpl::ParseDefinition(int nRule)
{
    // 1. An identifier, whose span is the name.
    m_lexer.Expect(TOK_IDENT);
    TextSpan name = m_lexer.GetTokenSpan();

    // 2. "=", then the expression.
    m_lexer.ExpectNext(TOK_ASSIGN);
    m_budget.Reset(int(m_lexer.GetTokenSpan().second - m_lexer.m_pBegin));
    m_lexer.Next();
    NFAState* pFragment = ParseAlternation();

    // 3. Nothing left over; only then does the dictionary change.
    if (m_lexer.GetToken() != TOK_EOS)
        throw TARQ_Exception(m_lexer.m_pTokenStart, m_lexer.m_pBegin, MSG_UNEXPECTED);
    DefineName(name.first, name.second, pFragment, nRule);
}

NFAState* CompilerImpl::ParseAlternation()
{
    NFAState* pLeft = ParseConcatenation();
    while (m_lexer.GetToken() == TOK_OR)
    {
        m_lexer.Next();
        NFAState* pRight = ParseConcatenation();
        pLeft = Alternate(pLeft, pRight);
    }
    return pLeft;
}

NFAState* CompilerImpl::ParseConcatenation()
{
    NFAState* pLeft = ParsePostfix();
    while (m_lexer.GetToken() & m_nConcatMask)
    {
        NFAState* pRight = ParsePostfix();
        pLeft = Concatenate(pLeft, pRight);
    }
    return pLeft;
}

// At most one operator: a second one stays current and ends the enclosing rules.
NFAState* CompilerImpl::ParsePostfix()
{
    size_t nFirst = m_vecStates.size();
    NFAState* pFragment = ParsePrimary();
    switch (m_lexer.GetToken())
    {
    case TOK_STAR:
        pFragment = Star(pFragment);
        break;
    case TOK_PLUS:
        pFragment = Plus(pFragment);
        break;
    case TOK_QUESTION:
        pFragment = Optional(pFragment);
        break;
    case TOK_IGNORECASE:
        pFragment = IgnoreCase(pFragment, nFirst);
        break;
    default:
        return pFragment;
    }
    m_lexer.Next();
    return pFragment;
}

NFAState* CompilerImpl::ParsePrimary()
{
    NFAState* pFragment;
    switch (m_lexer.GetToken())
    {
    case TOK_IDENT:
    {
        TextSpan span = m_lexer.GetTokenSpan();
        pFragment = ReferenceName(span.first, span.second);
        m_lexer.Next();
        return pFragment;
    }
    case TOK_CHARSET:
    {
        CharSet cs = m_lexer.GetTokenSet();
        pFragment = CharSetFragment(cs);
        m_lexer.Next();
        return pFragment;
    }
    case TOK_LPAREN:
        if (m_nDepth >= TARQ_MAX_NESTING)
            throw TARQ_Exception(m_lexer.m_pTokenStart, m_lexer.m_pBegin, MSG_TOO_DEEP);
        ++m_nDepth;
        m_lexer.Next();
        pFragment = ParseAlternation();
        m_lexer.Expect(TOK_RPAREN);
        m_lexer.Next();
        --m_nDepth;
        return pFragment;
    default:
        throw TARQ_Exception(m_lexer.m_pTokenStart, m_lexer.m_pBegin, MSG_PRIMARY_EXPECTED);
    }
}

NFAState* CompilerImpl::ReferenceName(const char* pNameBegin, const char* pNameEnd)
{
    std::string strKey(pNameBegin, pNameEnd);
    std::map<std::string, NFAState*>::iterator it = m_mapNames.find(strKey);
    if (it == m_mapNames.end())
        throw TARQ_Exception(m_lexer.m_pTokenStart, m_lexer.m_pBegin, strKey + MSG_NOT_FOUND);
    // Every reference works on a fresh copy: the stored fragment never changes.
    return CopyFragment(it->second);
}

void CompilerImpl::DefineName(const char* pNameBegin, const char* pNameEnd, NFAState* pFragment,
                              int nRule)
{
    // 1. Stamp the rule number on the accepting states, in the order the
    // fragment lists them: each was charged when it was made.
    for (NFAState* pState : Ends(pFragment).vecAccepting)
        pState->m_nRule = nRule;

    // 2. Enter the fragment, replacing an earlier one of the same name.
    std::pair<std::map<std::string, NFAState*>::iterator, bool> itBool =
        m_mapNames.insert(std::make_pair(std::string(pNameBegin, pNameEnd), pFragment));
    if (!itBool.second)
        itBool.first->second = pFragment;
}
