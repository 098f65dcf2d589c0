// Bounds: long patterns, deep nesting and automata that outgrow their limits
// end quickly with a result or with one of the two limit errors, a compile
// that runs out of memory ends in std::bad_alloc, and a failed compile keeps
// the previous tables.
#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <string>

#include "budget.h"
#include "helpers.h"
#include "lexer.h"
#include "live_bytes.h"
#include "parser.h"

namespace
{

const std::string TOO_COMPLEX = "expression too complex";
const std::string TOO_DEEP = "expression nested too deeply";

// Compiles strPattern after "keep" compiled and checks the one outcome
// expected: success (pszMessage null), or the error pszMessage at nPosition
// with "keep" still in force.
void ExpectOutcome(const std::string& strPattern, const char* pszMessage, int nPosition,
                   const char* pszWhat)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    TARQ_Error err = re.Compile(strPattern);
    if (pszMessage == nullptr)
    {
        EXPECT_EQ(TARQ_OK, err.m_nStatus) << pszWhat << ": " << err.m_strMessage;
        return;
    }
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus) << pszWhat;
    EXPECT_EQ(pszMessage, err.m_strMessage) << pszWhat;
    EXPECT_EQ(nPosition, err.m_nPosition) << pszWhat;
    EXPECT_TRUE(Accepts(re, "keep")) << pszWhat;
}

const char* const OK = nullptr;
const char* const COMPLEX = "expression too complex";

// A pattern of 1 MiB ends with its outcome: the limit that its shape reaches
// first, or success. Each row is a test of its own, so that the long compiles
// run side by side.
struct MebibyteRow
{
    const char* pszName; // the shape, then the limit it reaches
    std::string (*pPattern)();
    const char* pszMessage; // null when the pattern compiles
};

// Names the row, not its bytes, in the test's listing.
void PrintTo(const MebibyteRow& row, std::ostream* pOs)
{
    *pOs << row.pszName;
}

const size_t MiB = 1 << 20;

const MebibyteRow s_aMebibyteRows[] = {
    {"LiteralAutomatonStates", [] { return std::string(MiB, 'a'); }, COMPLEX},
    {"AlternationAutomatonStates", [] { return "x" + Repeat("|a", MiB / 2); }, COMPLEX},
    {"StarsAutomatonMoves", [] { return Repeat("a*", MiB / 2); }, COMPLEX},
    {"ClassesTableStates", [] { return Repeat("[a-z]", MiB / 5); }, COMPLEX},
    {"GroupsTableStates", [] { return Repeat("(a|b)", MiB / 5); }, COMPLEX},
    {"PlusGroupsAutomatonStates", [] { return Repeat("(a+)", MiB / 4); }, COMPLEX},
    {"Blanks", [] { return std::string(MiB, ' ') + "a"; }, OK},
};

class MebibytePatterns : public ::testing::TestWithParam<MebibyteRow>
{
};

TEST_P(MebibytePatterns, EndWithTheirOutcome)
{
    ExpectOutcome(GetParam().pPattern(), GetParam().pszMessage, 0, GetParam().pszName);
}

INSTANTIATE_TEST_SUITE_P(Limits, MebibytePatterns, ::testing::ValuesIn(s_aMebibyteRows),
                         [](const ::testing::TestParamInfo<MebibyteRow>& info)
                         { return std::string(info.param.pszName); });

TEST(Limits, LongLiteralMatches)
{
    TARQ_Regex re('\0');
    std::string strLiteral = Repeat("0123456789", 5000);
    ASSERT_EQ(TARQ_OK, re.Compile(strLiteral).m_nStatus);
    EXPECT_TRUE(Accepts(re, strLiteral));
    EXPECT_FALSE(Accepts(re, strLiteral.substr(1)));
}

TEST(Limits, DeepNesting)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    std::string strDeep = std::string(100000, '(') + "a" + std::string(100000, ')');
    TARQ_Error err = re.Compile(strDeep);
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(TOO_DEEP, err.m_strMessage);
    EXPECT_EQ(1000, err.m_nPosition);
    EXPECT_TRUE(Accepts(re, "keep"));

    // In a definition the position counts within the expression.
    err = re.Define("$d", std::string(2000, '(') + "a");
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(1000, err.m_nPosition);
}

TEST(Limits, NestedPlus)
{
    std::string str = "a";
    for (int i = 0; i < 20; ++i)
        str = "(" + str + "+)";
    str = str.substr(1, str.size() - 2); // «((((...(a+)+...)+» without the outer group
    ExpectOutcome(str, COMPLEX, 0, "nested plus");
    ExpectOutcome(Repeat("(", 30) + "a*" + Repeat(")*", 30), OK, 0, "nested stars");
}

// Exactly at each limit a compile succeeds, one past it fails. The amounts
// are written out here, so that a test fails when a limit moves.
TEST(Limits, NestingBoundary)
{
    ExpectOutcome(std::string(1000, '(') + "a" + std::string(1000, ')'), OK, 0, "1,000 levels");
    ExpectOutcome(std::string(1001, '(') + "a" + std::string(1001, ')'), TOO_DEEP.c_str(), 1000,
                  "1,001 levels");
}

TEST(Limits, TableStatesBoundary)
{
    // A literal of n bytes has n + 1 table states.
    ExpectOutcome(std::string(65535, 'a'), OK, 0, "65,536 table states");
    ExpectOutcome(std::string(65536, 'a'), COMPLEX, 0, "65,537 table states");
}

TEST(Limits, AutomatonStatesBoundary)
{
    // In definitions, which build no tables: a byte makes two states, a copy
    // of «a|b» three (its second start state is left behind), and a copy of
    // $k, 1,000 bytes, 2,000. Most of the states are copied, which takes
    // fewer allocations than making them from bytes.
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Define("$e", "a|b").m_nStatus);
    ASSERT_EQ(TARQ_OK, re.Define("$k", std::string(1000, 'a')).m_nStatus);
    EXPECT_EQ(TARQ_OK, re.Define("$d", std::string(1000, 'a') + Repeat("$k", 499)).m_nStatus)
        << "1,000,000";
    TARQ_Error err = re.Define("$f", "($e)" + std::string(999, 'a') + Repeat("$k", 499));
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus) << "1,000,001";
    EXPECT_EQ(TOO_COMPLEX, err.m_strMessage);
    EXPECT_EQ(0, err.m_nPosition);
}

// Every amount of the budget, charged up to its limit and one unit past it.
TEST(Limits, BudgetBoundaries)
{
    struct Amount
    {
        const char* pszName;
        long long nLimit;
        void (Budget::*pCharge)(long long);
    };
    const Amount aAmounts[] = {
        {"automaton states", 1000000, &Budget::NfaStates},
        {"automaton moves", 2000000, &Budget::NfaMoves},
        {"state-set entries", 4000000, &Budget::SetEntries},
        {"table states", 65536, &Budget::TableStates},
        {"work", 100000000, &Budget::Work},
    };
    for (const Amount& amount : aAmounts)
    {
        Budget budget;
        budget.Reset(7);
        (budget.*amount.pCharge)(amount.nLimit - 1);
        (budget.*amount.pCharge)(1);
        try
        {
            (budget.*amount.pCharge)(1);
            ADD_FAILURE() << amount.pszName << ": one past the limit was allowed";
        }
        catch (const TARQ_Exception& e)
        {
            EXPECT_EQ(TOO_COMPLEX, e.m_strMessage) << amount.pszName;
            EXPECT_EQ(7, e.m_nPosition) << amount.pszName;
        }
    }
}

TEST(Limits, AutomatonMovesBoundary)
{
    // A run of stars makes moves with the square of its length: 1,154 stars
    // make 1,998,151 of the 2,000,000 moves, one more star too many.
    ExpectOutcome(Repeat("a*", 1154), OK, 0, "1,154 stars");
    ExpectOutcome(Repeat("a*", 1155), COMPLEX, 0, "1,155 stars");
}

TEST(Limits, TooManyTableStates)
{
    // The last 16 bytes must be remembered: 2^16 + 1 table states, and no
    // other amount runs out first.
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    TARQ_Error err = re.Compile("(a|b)*a" + Repeat("(a|b)", 15));
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(TOO_COMPLEX, err.m_strMessage);
    EXPECT_EQ(0, err.m_nPosition);
    EXPECT_TRUE(Accepts(re, "keep"));

    // Fifteen bytes fit: 32,769 table states.
    ASSERT_EQ(TARQ_OK, re.Compile("(a|b)*a" + Repeat("(a|b)", 14)).m_nStatus);
    EXPECT_TRUE(Accepts(re, "bba" + std::string(14, 'b')));
    EXPECT_FALSE(Accepts(re, "bbb" + std::string(14, 'b')));
}

TEST(Limits, TooManyAutomatonStatesInADefinition)
{
    TARQ_Regex re('\0');
    TARQ_Error err = re.Define("$d", std::string(600000, 'a'));
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ(TOO_COMPLEX, err.m_strMessage);
    EXPECT_EQ(0, err.m_nPosition);
    std::vector<std::string> vecNames;
    re.ListNames(vecNames);
    EXPECT_TRUE(vecNames.empty());
}

// The memory of a matcher's automaton pool: the states, their moves and the
// list that owns them.
long long PoolBytes(const TARQ_Regex& re)
{
    const CompilerImpl& impl = *re.GetCompiler().Impl();
    long long nBytes = (long long)(impl.m_vecStates.capacity() * sizeof(NFAState*));
    for (const NFAState* pState : impl.m_vecStates)
        nBytes += (long long)(sizeof(NFAState) +
                              pState->m_vecTransitions.capacity() * sizeof(Transition));
    return nBytes;
}

// A refused compile leaves nothing behind but its automaton states: compiled
// again and again in one matcher, the rest of the memory stays as it was
// after the first time. The pattern is refused while its tables are made,
// when all of its 50,002 table states are known: after every table state and
// about 20,000 of their stop states were made.
TEST(Limits, RefusedCompilesKeepOnlyTheirAutomaton)
{
    const std::string strPattern = "(.*)|" + std::string(50000, '.');
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    EXPECT_EQ(COMPLEX, re.Compile(strPattern).m_strMessage);
    EXPECT_EQ(50002, re.GetCompiler().Impl()->m_budget.m_nTableStates);
    long long nOther = LiveBytes() - PoolBytes(re);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(COMPLEX, re.Compile(strPattern).m_strMessage);
    EXPECT_EQ(nOther, LiveBytes() - PoolBytes(re));
    EXPECT_TRUE(Accepts(re, "keep"));
}

std::string Result(const TARQ_Error& err)
{
    return std::to_string(err.m_nStatus) + "|" + err.m_strMessage + "|" +
           std::to_string(err.m_nPosition);
}

// The first match in pszText, "-" when there is none.
std::string FirstMatch(TARQ_Regex& re, const char* pszText)
{
    const char* pCur = pszText;
    int nLen = 0;
    bool bEos = false;
    if (!re.Search(pCur, nLen, bEos))
        return "-";
    return std::string(pCur - nLen, pCur);
}

// A compile, or a definition of pszName, that runs out of memory at each of
// its allocations in turn: the caller gets std::bad_alloc, the memory is as it
// was but for the automaton states that stay with the compiler, the previous
// tables stay in force, and the same call afterwards has its usual outcome.
// The sweep ends at the first call that makes fewer allocations than the one
// made to fail.
TEST(Limits, CompilesThatRunOutOfMemory)
{
    struct MemoryCase
    {
        const char* pszName;
        std::string strExpr;
        const char* pszResult; // of the call
        const char* pszMatch;  // the first match in the text after it
    };
    const char* const pszText = "keep ABab12 abab";
    const MemoryCase aCases[] = {
        {nullptr, "(a|b)*a(a|b)(a|b)", "0||0", "aba"},
        {nullptr, "((AB)+|c+)\\i($x|d)?", "0||0", "ABab12"},
        {nullptr, "((AB)+|c+)\\i(d|$y)?", "2|$y not found in name dictionary|15", "keep"},
        {nullptr, std::string(1001, '(') + "a", "2|expression nested too deeply|1000", "keep"},
        {"$d", "a|$z", "2|$z not found in name dictionary|2", "keep"},
        {"$x", "(a|b)+", "0||0", "keep"},
    };
    for (const MemoryCase& c : aCases)
    {
        const std::string strWhat =
            c.pszName != nullptr ? c.pszName + (" = " + c.strExpr) : c.strExpr.substr(0, 30);
        auto Run = [&c](TARQ_Regex& re)
        { return c.pszName != nullptr ? re.Define(c.pszName, c.strExpr) : re.Compile(c.strExpr); };
        for (long long nNth = 1;; ++nNth)
        {
            TARQ_Regex re('\0');
            ASSERT_EQ(TARQ_OK, re.Define("$x", "[0-9]+").m_nStatus);
            ASSERT_EQ(TARQ_OK, re.Compile("ke+p").m_nStatus);
            const long long nBefore = LiveBytes() - PoolBytes(re);

            TARQ_Error err;
            bool bBadAlloc = false;
            FailAllocation(nNth);
            try
            {
                err = Run(re);
            }
            catch (const std::bad_alloc&)
            {
                bBadAlloc = true;
            }
            FailAllocation(0);

            if (!AllocationFailed())
            {
                EXPECT_EQ(c.pszResult, Result(err)) << strWhat;
                EXPECT_EQ(c.pszMatch, FirstMatch(re, pszText)) << strWhat;
                break;
            }
            ASSERT_TRUE(bBadAlloc) << strWhat << ", allocation " << nNth;
            EXPECT_EQ(nBefore, LiveBytes() - PoolBytes(re)) << strWhat << ", allocation " << nNth;
            // The walks of the next parse index their marks by id.
            const CompilerImpl& impl = *re.GetCompiler().Impl();
            EXPECT_EQ(impl.m_vecStates.size(), std::size_t(impl.m_nNextId))
                << strWhat << ", allocation " << nNth;
            EXPECT_EQ("keep", FirstMatch(re, pszText)) << strWhat << ", allocation " << nNth;
            EXPECT_EQ(c.pszResult, Result(Run(re))) << strWhat << ", allocation " << nNth;
        }
    }
}

} // namespace
