// Transition tables: their shape for patterns whose move sets are disjoint or
// nested, the shared stop states and the release of a graph.
#include <gtest/gtest.h>

#include "budget.h"
#include "dfa.h"
#include "helpers.h"
#include "lexer.h"
#include "live_bytes.h"
#include "parser.h"
#include "subset.h"

namespace
{

int CountStates(DFAState* pStart)
{
    std::set<DFAState*> setStates;
    DFAState::CollectStates(pStart, setStates);
    int n = 0;
    for (DFAState* p : setStates)
        n += p != g_pDeadState && p != g_pEndState;
    return n;
}

// Every byte of a non-accepting state leads to the dead state but those listed
// and NUL, which leads to the end state.
void ExpectNonAccepting(DFAState* d, const char* pszOwnBytes)
{
    EXPECT_FALSE(d->m_bAccepting);
    EXPECT_FALSE(d->m_bStop);
    EXPECT_EQ(RULE_NONE, d->m_nRule);
    EXPECT_EQ(g_pEndState, d->m_pNext[0]);
    CharSet csOwn = SetOf(pszOwnBytes);
    for (int c = 1; c < 256; ++c)
        if (!csOwn.Test((unsigned char)c))
        {
            EXPECT_EQ(g_pDeadState, d->m_pNext[c]) << c;
        }
}

// An accepting table state whose every move but those listed leads to its stop state.
DFAState* ExpectAccepting(DFAState* d, const char* pszOwnBytes)
{
    EXPECT_TRUE(d->m_bAccepting);
    EXPECT_FALSE(d->m_bStop);
    DFAState* q = d->m_pNext[0];
    EXPECT_TRUE(q->m_bStop);
    EXPECT_TRUE(q->m_bAccepting);
    EXPECT_EQ(d->m_nRule, q->m_nRule);
    CharSet csOwn = SetOf(pszOwnBytes);
    for (int c = 0; c < 256; ++c)
        if (!csOwn.Test((unsigned char)c))
        {
            EXPECT_EQ(q, d->m_pNext[c]) << c;
        }
    for (DFAState* p : q->m_pNext)
        EXPECT_EQ(nullptr, p);
    return q;
}

TEST(Tables, Literal)
{
    Compiler compiler('\0');
    DFAState* s0 = compiler.Compile("abc");
    ExpectNonAccepting(s0, "a");
    DFAState* s1 = s0->m_pNext['a'];
    ExpectNonAccepting(s1, "b");
    DFAState* s2 = s1->m_pNext['b'];
    ExpectNonAccepting(s2, "c");
    DFAState* s3 = s2->m_pNext['c'];
    ExpectAccepting(s3, "");
    EXPECT_EQ(RULE_NONE, s3->m_nRule);
    EXPECT_EQ(5, CountStates(s0));
    s0->DeleteGraph();
}

TEST(Tables, Alternation)
{
    Compiler compiler('\0');
    DFAState* s0 = compiler.Compile("a|b");
    ExpectNonAccepting(s0, "ab");
    EXPECT_NE(s0->m_pNext['a'], s0->m_pNext['b']);
    DFAState* qa = ExpectAccepting(s0->m_pNext['a'], "");
    DFAState* qb = ExpectAccepting(s0->m_pNext['b'], "");
    EXPECT_NE(qa, qb);
    EXPECT_EQ(5, CountStates(s0));
    s0->DeleteGraph();
}

TEST(Tables, Star)
{
    Compiler compiler('\0');
    DFAState* s0 = compiler.Compile("a*");
    DFAState* q0 = ExpectAccepting(s0, "a"); // NUL leads to the stop state, not the end
    DFAState* s1 = s0->m_pNext['a'];
    DFAState* q1 = ExpectAccepting(s1, "a");
    EXPECT_EQ(s1, s1->m_pNext['a']);
    EXPECT_NE(q0, q1);
    EXPECT_EQ(4, CountStates(s0));
    s0->DeleteGraph();
}

TEST(Tables, DotBeforeALiteral)
{
    Compiler compiler('\0');
    DFAState* s0 = compiler.Compile(".x");
    DFAState* s1 = s0->m_pNext[1];
    for (int c = 1; c < 256; ++c)
        EXPECT_EQ(s1, s0->m_pNext[c]) << c;
    EXPECT_EQ(g_pEndState, s0->m_pNext[0]);
    ExpectNonAccepting(s1, "x");
    ExpectAccepting(s1->m_pNext['x'], "");
    EXPECT_EQ(4, CountStates(s0));
    s0->DeleteGraph();
}

// A conversion that runs out of work, at its first table state, among the
// table states or among the stop states, deletes every state it made.
TEST(Tables, RefusedConversionFreesWhatItMade)
{
    CompilerImpl impl('\0');
    StateSetTable table(impl.ParseExpression("(a|b)*a(a|b)(a|b)")); // 8 table states, 4 accepting
    Budget budgetFull;
    NDFAToDFA(&table, '\0', &budgetFull).Convert()->DeleteGraph();
    const long long nCost = budgetFull.m_nWork;

    for (long long nLeft : {0LL, nCost / 3, nCost * 5 / 6, nCost - 1})
    {
        long long nBefore = LiveBytes();
        Budget budget;
        budget.Work(TARQ_MAX_WORK - nLeft);
        NDFAToDFA converter(&table, '\0', &budget);
        EXPECT_THROW(converter.Convert(), TARQ_Exception) << nLeft;
        EXPECT_EQ(nBefore, LiveBytes()) << nLeft << " of " << nCost;
    }
}

TEST(Tables, SharedStopStates)
{
    EXPECT_EQ(g_pDeadState, DFAState::DeadState());
    EXPECT_EQ(g_pEndState, DFAState::EndState());
    EXPECT_TRUE(g_pDeadState->m_bStop);
    EXPECT_FALSE(g_pDeadState->m_bAccepting);
    EXPECT_EQ(RULE_NONE, g_pDeadState->m_nRule);
    EXPECT_TRUE(g_pEndState->m_bStop);
    EXPECT_FALSE(g_pEndState->m_bAccepting);
    EXPECT_EQ(RULE_END, g_pEndState->m_nRule);
    for (DFAState* p : g_pEndState->m_pNext)
        EXPECT_EQ(g_pEndState, p);
    g_pEndState->DeleteGraph(); // deletes nothing
    EXPECT_EQ(RULE_END, g_pEndState->m_nRule);
}

} // namespace
