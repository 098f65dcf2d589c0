// compiler.h - the handle that runs one expression through the whole pipeline:
// parse into an automaton without empty moves, build the state-set table over
// alphabet classes, convert it into linked 256-entry transition tables.
//
// Classes: Compiler.
// Tests: tests/compiler_test.cpp.
#ifndef TARQ_COMPILER_H
#define TARQ_COMPILER_H

#include <string>
#include <vector>

class CompilerImpl;
struct DFAState;

// Owns one CompilerImpl with its name dictionary and every automaton state it
// made. The tables that Compile returns belong to the caller.
class Compiler
{
public:
    explicit Compiler(char cEos);
    ~Compiler();

    // Throws TARQ_Exception on a syntax error; the caller owns the returned graph.
    DFAState* Compile(std::string strExpr);
    // Enters strName = strExpr with rule number nRule; throws TARQ_Exception.
    void Define(std::string strName, std::string strExpr, int nRule);
    void Undefine(std::string strName);
    void ListNames(std::vector<std::string>& vecNames);

    // The compiler proper, for tests that inspect the automaton.
    CompilerImpl* Impl() const { return m_pImpl; }

private:
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    CompilerImpl* m_pImpl;
};

#endif
