// compiler.cpp - the compile pipeline: text -> automaton -> state-set table ->
// transition tables, and the operations on the name dictionary.
// Tests: tests/compiler_test.cpp.
#include "compiler.h"

#include "dfa.h"
#include "parser.h"
#include "subset.h"

Compiler::Compiler(char cEos) : m_pImpl(new CompilerImpl(cEos)) {}

Compiler::~Compiler()
{
    delete m_pImpl;
}

DFAState* Compiler::Compile(std::string strExpr)
{
    // 1. The automaton of the whole expression; a syntax error leaves at once.
    NFAState* pStart = m_pImpl->ParseExpression(strExpr);

    // 2. The state-set table over alphabet classes, on the parse's budget.
    StateSetTable table(pStart, &m_pImpl->m_budget);

    // 3., 4. The linked tables, owned by the caller.
    NDFAToDFA ndfaToDfa(&table, m_pImpl->m_cEos, &m_pImpl->m_budget);
    DFAState* pResult = ndfaToDfa.Convert();

    // 5. The table goes with this call.
    return pResult;
}

void Compiler::Define(std::string strName, std::string strExpr, int nRule)
{
    std::string str = strName + "=" + strExpr;
    m_pImpl->AddDefinition(str, nRule);
}

void Compiler::Undefine(std::string strName)
{
    m_pImpl->m_mapNames.erase(strName);
}

void Compiler::ListNames(std::vector<std::string>& vecNames)
{
    for (const std::pair<const std::string, NFAState*>& entry : m_pImpl->m_mapNames)
        vecNames.push_back(entry.first);
}
