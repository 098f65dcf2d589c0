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

    // Whether the start state sends every byte but m_cFirst and NUL to the
    // dead state: the skip then stops only on m_cFirst or on the NUL.
    bool m_bOneFirst = false;
    char m_cFirst = 0;
    // Up to four bytes that lie in every match, NUL-terminated; a text that
    // lacks one of them has no match. Empty when the start state accepts.
    char m_szRequired[5] = {0, 0, 0, 0, 0};
};

#endif
