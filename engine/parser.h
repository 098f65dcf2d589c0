// parser.h - the expression compiler: a recursive-descent parser with a name
// dictionary, and the fragment operations that build the automaton bottom-up.
//
// Classes: CompilerImpl.
// Parsing side in parser.cpp, fragment operations in nfa.cpp.
// Tests: tests/parser_test.cpp, tests/nfa_test.cpp.
#ifndef TARQ_PARSER_H
#define TARQ_PARSER_H

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "budget.h"
#include "lexer.h"
#include "nfa.h"

// Owns every automaton state it makes, until it is destroyed. A fragment is
// known by its start state; the operations change their first operand in place
// and return it, absorbing the second operand of Concatenate and Alternate.
class CompilerImpl
{
public:
    explicit CompilerImpl(char cEos);
    ~CompilerImpl();

    NFAState* ParseExpression(std::string strExpr);
    bool AddDefinition(std::string strDefinition, int nRule);

    // Fragment operations.
    NFAState* CharSetFragment(CharSet& cs);
    NFAState* Concatenate(NFAState* pLeft, NFAState* pRight);
    NFAState* Alternate(NFAState* pLeft, NFAState* pRight);
    NFAState* Star(NFAState* pFragment);
    NFAState* Plus(NFAState* pFragment);
    NFAState* Optional(NFAState* pFragment);
    // nFirst: the index in m_vecStates of the first state made for the operand.
    NFAState* IgnoreCase(NFAState* pFragment, size_t nFirst);
    NFAState* CopyFragment(NFAState* pFragment);
    std::vector<NFAState*> AcceptingStates(NFAState* pFragment);
    std::vector<std::pair<NFAState*, Transition>> TransitionsToAccepting(NFAState* pFragment);
    int NextId();
    // A new state with the next id, in the pool.
    NFAState* NewState(bool bAccepting);
    // Releases the working data of the parse that ended.
    void EndParse();

    char m_cEos;
    std::map<std::string, NFAState*> m_mapNames;
    Lexer m_lexer;
    int m_nConcatMask;
    int m_nNextId;
    std::vector<NFAState*> m_vecStates;
    Budget m_budget; // what the current compile has spent

private:
    CompilerImpl(const CompilerImpl&) = delete;
    CompilerImpl& operator=(const CompilerImpl&) = delete;

    void ParseDefinition(int nRule);
    NFAState* ParseAlternation();
    NFAState* ParseConcatenation();
    NFAState* ParsePostfix();
    NFAState* ParsePrimary();
    void DefineName(const char* pNameBegin, const char* pNameEnd, NFAState* pFragment, int nRule);
    NFAState* ReferenceName(const char* pNameBegin, const char* pNameEnd);

    // The accepting states of a fragment and its moves into them (source,
    // index of the move), kept up to date by the fragment operations so that
    // a long chain of operations does not walk the whole fragment each time.
    struct FragmentEnds
    {
        std::vector<NFAState*> vecAccepting;
        std::vector<std::pair<NFAState*, size_t>> vecToAccepting;
    };
    FragmentEnds TakeEnds(NFAState* pFragment);
    const FragmentEnds& Ends(NFAState* pFragment);
    void BeginParse(const char* pText);
    void ReachableStates(NFAState* pState, std::vector<NFAState*>& vecStates);
    void Spend(long long nStates, long long nMoves);
    void AppendMove(NFAState* pSource, const Transition& move, FragmentEnds& ends);

    // A run of m_vecStates, by index, whose moves a fold has folded, with the
    // moves appended to its states since then that a later fold must fold.
    struct FoldedRange
    {
        size_t nBegin;
        size_t nEnd;
        std::vector<std::pair<NFAState*, size_t>> vecLater;
    };
    void FoldStates(size_t nBegin, size_t nEnd);
    FoldedRange* FoldedRangeOf(const NFAState* pState);

    // What one parse works with; released when it ends, whichever way.
    std::unordered_map<const NFAState*, FragmentEnds> m_mapEnds;
    std::vector<std::uint32_t> m_vecMarks; // by state id: the walk that last met the state
    std::uint32_t m_nMark;                 // the current walk's mark
    std::vector<NFAState*> m_vecCopies;    // by state id: its copy in the current CopyFragment
    std::vector<FoldedRange> m_vecFolded; // of the current parse, in index order, disjoint
    int m_nDepth;                         // parentheses open at the current token
};

#endif
