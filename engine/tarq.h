// tarq.h - the pattern engine's public interface, the one header its users include.
//
// A matcher compiles one pattern at a time into transition tables and searches
// NUL-terminated byte strings for successive leftmost-longest matches.
//
// Classes: TARQ_Error (the outcome of a compile or a definition),
//          TARQ_Matcher (abstract matcher), TARQ_Regex (the concrete matcher).
// Tests: tests/matcher_test.cpp, tests/search_test.cpp.
#ifndef TARQ_H
#define TARQ_H

#include <string>
#include <vector>

#include "compiler.h"
#include "prefilter.h"

struct DFAState;

// What one compile may spend. A compile, or a definition, that would need more
// than any of these amounts fails with TARQ_ERR_EXPR, "expression too complex",
// at position 0 (deeper nesting: "expression nested too deeply" at the "(" that
// goes too deep), and the previous tables stay in force; what the failed
// compile built is freed again, but for its automaton states, which stay with
// the matcher's compiler until the matcher goes.
//
// Every step that grows with the pattern charges the work it does: a state,
// move or state-set member visited, compared or copied counts one unit, and
// making something counts the weight below, for the memory it allocates,
// writes and later frees; no step copies what it can keep where it lies. A
// unit is worth about 1 to 35 ns over a whole compile in a native Release
// build, most of it the first touch of memory: the slowest compile that a
// search of 256 pattern families up to 1 MiB found took 1.181 s, where
// `dotstars_k_dots_50` took 1.080 s on the same machine in the same run;
// none touched more than 1.6 times its peak in fresh pages, and the largest
// one peaked at 219 MiB (bench/README.md, section 3). The automaton states
// that earlier compiles and definitions of the same matcher keep come on top
// of that: after six definitions of 1 MiB each, 429 MiB.
//
// Each accepting table state has an accepting stop state of its own besides,
// not counted among the table states: the tables of one compile hold at most
// 2 x 65,536 states besides the two shared ones. After the compile the
// search's prefilter reads the tables within bounds of its own (prefilter.cpp:
// at most 2^20 runs of moves and 16 rounds, beyond which it requires no byte).
const int TARQ_MAX_NESTING = 1000;              // levels of parentheses
const long long TARQ_MAX_NFA_STATES = 1000000;  // automaton states made by one parse
const long long TARQ_MAX_NFA_MOVES = 2000000;   // automaton moves made by one parse
const long long TARQ_MAX_TABLE_STATES = 65536;  // table states of one compile
const long long TARQ_MAX_SET_ENTRIES = 4000000; // state-set members and class slots held
const long long TARQ_MAX_WORK = 100000000;      // units of work of one compile

const long long TARQ_WORK_NFA_STATE = 30;     // an automaton state made or copied
const long long TARQ_WORK_NFA_MOVE = 20;      // an automaton move made or copied
const long long TARQ_WORK_SET_MEMBER = 20;    // a member of a new state set
const long long TARQ_WORK_SET_LOOKUP = 24;    // a target set looked up among the rows
const long long TARQ_WORK_TABLE_STATE = 1024; // a table state or stop state made

enum
{
    TARQ_OK = 0,       // success
    TARQ_ERR_NAME = 1, // the error of a definition lies in its name
    TARQ_ERR_EXPR = 2  // the error lies in the expression
};

// The outcome of TARQ_Matcher::Compile and TARQ_Matcher::Define.
struct TARQ_Error
{
    int m_nStatus = TARQ_OK;
    std::string m_strMessage;
    int m_nPosition = 0; // byte offset of the offending token
};

// Compiles patterns and searches with the tables of the last one that compiled.
// The input text belongs to the caller and must outlive the search.
class TARQ_Matcher
{
public:
    explicit TARQ_Matcher(char cEos);
    virtual ~TARQ_Matcher() = 0;

    // Replaces the tables on success; on an error keeps the previous ones, and
    // so when memory runs out, which throws std::bad_alloc.
    TARQ_Error Compile(std::string strExpr);
    // strName is written with its leading '$', as patterns refer to it.
    TARQ_Error Define(std::string strName, std::string strExpr, int nRule);
    void Undefine(std::string strName);
    void ListNames(std::vector<std::string>& vecNames);

    // The start of the current tables, and the compiler with every automaton
    // state it made, for tests that inspect them.
    const DFAState* Tables() const { return m_pStart; }
    const Compiler& GetCompiler() const { return m_compiler; }

    // One anchored attempt at pCur.
    bool Match(const char*& pCur, int& nMatchLen, bool& bEosFound);
    // The leftmost-longest match at or after pCur; moves pCur past it.
    bool Search(const char*& pCur, int& nMatchLen, bool& bEosFound);

private:
    TARQ_Matcher(const TARQ_Matcher&) = delete;
    TARQ_Matcher& operator=(const TARQ_Matcher&) = delete;

    void FreeDFA();
    void SetInput(const char* pInput);
    bool MatchAt();
    bool LacksRequired() const;

    char m_cEos;
    const char* m_pBegin;
    const char* m_pMatchStart;
    const char* m_pCursor;
    Compiler m_compiler;
    DFAState* m_pStart;
    Prefilter m_prefilter; // what the search may skip, read off the tables of m_pStart
};

// The concrete matcher: numbers its definitions by itself.
class TARQ_Regex : public TARQ_Matcher
{
public:
    explicit TARQ_Regex(char cEos);
    virtual ~TARQ_Regex();

    // Uses the next rule number, also when the definition fails.
    TARQ_Error Define(std::string strName, std::string strExpr);
    TARQ_Error Compile(std::string strExpr);

private:
    int m_nNextRule;
};

#endif
