// prefilter.h - what the search may skip, read off a graph's tables once at
// compile time: the one byte that begins every match, when there is one, and
// bytes that every match contains.
//
// Classes: Prefilter.
// Tests: tests/prefilter_test.cpp.
#ifndef TARQ_PREFILTER_H
#define TARQ_PREFILTER_H

struct DFAState;

struct Prefilter
{
    // Reads the graph of pStart; the result stays valid as long as the graph.
    static Prefilter Analyse(const DFAState* pStart);

    // The byte values besides NUL that the start state does not send to the
    // dead state, when there are one to three, NUL-terminated: the skip then
    // stops only on one of them or on the NUL. Empty when more can.
    char m_szFirst[4] = {0, 0, 0, 0};
    // Up to four bytes that lie in every match, NUL-terminated; a text that
    // lacks one of them has no match. Empty when the start state accepts.
    char m_szRequired[5] = {0, 0, 0, 0, 0};
};

#endif
