// matcher.cpp - the matcher classes: compile a pattern into tables, keep the
// tables of the last pattern that compiled, and the name dictionary.
// Tests: tests/matcher_test.cpp.
#include "tarq.h"

#include "dfa.h"
#include "lexer.h"

static const char s_szEmpty[] = "";

TARQ_Matcher::TARQ_Matcher(char cEos)
    : m_cEos(cEos), m_pBegin(s_szEmpty), m_pMatchStart(s_szEmpty), m_pCursor(s_szEmpty),
      m_compiler('\0'), m_pStart(g_pEndState)
{
}

TARQ_Matcher::~TARQ_Matcher()
{
    FreeDFA();
}

void TARQ_Matcher::FreeDFA()
{
    m_pStart->DeleteGraph();
}

TARQ_Error TARQ_Matcher::Compile(std::string strExpr)
{
    // 1. Success until an error is caught.
    TARQ_Error defErr;
    defErr.m_nStatus = TARQ_OK;
    defErr.m_nPosition = 0;
    try
    {
        // 2. The new tables are complete, with their prefilter, before the old ones go.
        DFAState* pStart = m_compiler.Compile(strExpr);
        Prefilter prefilter;
        try
        {
            prefilter = Prefilter::Analyse(pStart);
        }
        catch (...)
        {
            pStart->DeleteGraph();
            throw;
        }
        FreeDFA();
        m_pStart = pStart;
        m_prefilter = prefilter;
    }
    catch (const TARQ_Exception& e)
    {
        // 3. The previous tables stay in force.
        defErr.m_nStatus = TARQ_ERR_EXPR;
        defErr.m_strMessage = e.m_strMessage;
        defErr.m_nPosition = e.m_nPosition;
    }
    return defErr;
}

TARQ_Error TARQ_Matcher::Define(std::string strName, std::string strExpr, int nRule)
{
    TARQ_Error defErr;
    defErr.m_nStatus = TARQ_OK;
    defErr.m_nPosition = 0;
    try
    {
        m_compiler.Define(strName, strExpr, nRule);
    }
    catch (const TARQ_Exception& e)
    {
        // The joined text is name "=" expression: place the error in one of them.
        int L = int(strName.size()) + 1;
        defErr.m_strMessage = e.m_strMessage;
        if (e.m_nPosition >= L)
        {
            defErr.m_nStatus = TARQ_ERR_EXPR;
            defErr.m_nPosition = e.m_nPosition - L;
        }
        else
        {
            defErr.m_nStatus = TARQ_ERR_NAME;
            defErr.m_nPosition = e.m_nPosition;
        }
    }
    return defErr;
}

void TARQ_Matcher::Undefine(std::string strName)
{
    m_compiler.Undefine(strName);
}

void TARQ_Matcher::ListNames(std::vector<std::string>& vecNames)
{
    m_compiler.ListNames(vecNames);
}

TARQ_Regex::TARQ_Regex(char cEos) : TARQ_Matcher(cEos), m_nNextRule(0) {}

TARQ_Regex::~TARQ_Regex() {}

TARQ_Error TARQ_Regex::Define(std::string strName, std::string strExpr)
{
    int nRule = m_nNextRule++;
    return TARQ_Matcher::Define(strName, strExpr, nRule);
}

TARQ_Error TARQ_Regex::Compile(std::string strExpr)
{
    return TARQ_Matcher::Compile(strExpr);
}
