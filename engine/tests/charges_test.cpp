// The work charges: for each charge of the work budget, a pattern that the
// charge brings over TARQ_MAX_WORK. With every charge in place the pattern is
// refused; without that one charge its compile would stay within the limit.
// So a charge that is lost, or whose weight drops to 0, lets its row compile.
//
// Each row says roughly what its compile spends in all, and without its
// charge; the shapes are chosen so that the charge is as large a share of the
// work as it can be, to keep the rows valid when the other charges move a
// little. A refused compile stops at the limit, so each row costs about one
// full budget of time.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "helpers.h"

namespace
{

std::string Hex(int c)
{
    char sz[8];
    std::snprintf(sz, sizeof sz, "\\x%02x", c);
    return sz;
}

// «(.*|.*|...|.*)|......»: nLoops loops that stay in every set, beside a
// chain of nDots dots that makes each set new. Every set accepts.
std::string LoopsBesideDots(size_t nLoops, size_t nDots)
{
    return "(" + Repeat(".*|", nLoops - 1) + ".*)|" + std::string(nDots, '.');
}

// «(\x01|\x02|...|\xff)»: every byte a class of its own.
std::string EveryByteApart()
{
    std::string str = "(" + Hex(1);
    for (int c = 2; c < 256; ++c)
        str += "|" + Hex(c);
    return str + ")";
}

// «[\x01]|[\x02]|...|[\x01\x02]|...|[\x01\x02\x03]|...»: nSets distinct
// classes of one, two and then three bytes, each leading to a state of its own.
std::string DistinctClasses(size_t nSets)
{
    std::string str;
    size_t nMade = 0;
    auto Add = [&](const std::string& strMembers)
    {
        if (nMade++ != 0)
            str += "|";
        str += "[" + strMembers + "]";
    };
    for (int a = 1; a < 256 && nMade < nSets; ++a)
        Add(Hex(a));
    for (int a = 1; a < 256 && nMade < nSets; ++a)
        for (int b = a + 1; b < 256 && nMade < nSets; ++b)
            Add(Hex(a) + Hex(b));
    for (int a = 1; a < 256 && nMade < nSets; ++a)
        for (int b = a + 1; b < 256 && nMade < nSets; ++b)
            for (int c = b + 1; c < 256 && nMade < nSets; ++c)
                Add(Hex(a) + Hex(b) + Hex(c));
    return str;
}

// The text after «|\x00» is parsed but never reached: the end character is on
// no move, so the move on it leads nowhere.
const std::string UNREACHED = "|\\x00";

// Amounts in millions of units (M), measured in a Release build.
std::string TableAndStopStates()
{
    // 50,002 accepting table states, 1,024 for each and 1,024 again for its
    // stop state: 139 M; 37 M without the table-state weight, and 75 M
    // without the stop states' charge (64 M).
    return LoopsBesideDots(1, 50000);
}

std::string ClassScan()
{
    // 39,002 table states and stop states over one class of 255 bytes: 256 of
    // each one's 1,280 units read the class. 108 M; 89 M without.
    return LoopsBesideDots(1, 39000);
}

std::string MemberReads()
{
    // Sets of 1,002 members: the conversion reads each member twice, 2 of
    // the about 35 units a member costs in all, so these reads are at most
    // about 6% of any compile. 103 M; 97 M without. The narrowest row: it
    // holds while the rest moves by less than 3%.
    return LoopsBesideDots(1000, 2875);
}

std::string AutomatonStates()
{
    // 900,000 unreached automaton states beside the tables of 25,000 dots:
    // the states at 30 each are 29 M of 115 M; 86 M without. States can be no
    // more than 30 M of any compile: 1,000,000 of them at 30.
    return LoopsBesideDots(1, 25000) + UNREACHED + std::string(450000, 'a');
}

std::string AutomatonMoves()
{
    // 1,300 unreached stars make 1,690,000 moves beside the tables of 29,000
    // dots: the moves at 20 each are 35 M of 115 M; 80 M without. Moves can
    // be no more than 40 M of any compile: 2,000,000 of them at 20.
    return LoopsBesideDots(1, 29000) + UNREACHED + Repeat("a*", 1300);
}

std::string SetMembers()
{
    // 3,102 sets of 1,002 members, 20 each: 62 M of 111 M; 49 M without.
    return LoopsBesideDots(1000, 3100);
}

std::string SetSorts()
{
    // 317 sets of 10,002 members, each sorted when it is new: 22 M of 113 M;
    // 91 M without. Sorting is at most about a fifth of any compile: half the
    // bits of a set's size per member, beside about 35 units for the rest.
    return LoopsBesideDots(10000, 315);
}

std::string SetLookups()
{
    // 11,755 rows of 255 classes, each class's target looked up: 72 M of
    // 113 M; 41 M without.
    return EveryByteApart() + "|" + std::string(11500, '.');
}

std::string TargetPairs()
{
    // Sets of 102 loops over 255 classes: each row pairs every member with
    // every class, 65 M of 114 M; 48 M without.
    return EveryByteApart() + "|" + LoopsBesideDots(100, 1000);
}

std::string RowMoves()
{
    // «(a|a|...|a)*»: 300 members of 300 moves each in 1,100 rows, read in
    // every row: 99 M of 116 M; 17 M without.
    return "(" + Repeat("a|", 299) + "a)*|" + std::string(1100, '.');
}

std::string MoveSetClasses()
{
    // 185,000 distinct move sets, each matched against 255 classes once:
    // 47 M of 113 M; 66 M without.
    return DistinctClasses(185000);
}

struct ChargeRow
{
    const char* pszName;
    std::string (*pPattern)();
};

// Names the row, not its bytes, in the test's listing.
void PrintTo(const ChargeRow& row, std::ostream* pOs)
{
    *pOs << row.pszName;
}

const ChargeRow s_aRows[] = {
    {"TableAndStopStates", TableAndStopStates},
    {"ClassScan", ClassScan},
    {"MemberReads", MemberReads},
    {"AutomatonStates", AutomatonStates},
    {"AutomatonMoves", AutomatonMoves},
    {"SetMembers", SetMembers},
    {"SetSorts", SetSorts},
    {"SetLookups", SetLookups},
    {"TargetPairs", TargetPairs},
    {"RowMoves", RowMoves},
    {"MoveSetClasses", MoveSetClasses},
};

class WorkCharges : public ::testing::TestWithParam<ChargeRow>
{
};

TEST_P(WorkCharges, BringThePatternOverTheLimit)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("keep").m_nStatus);
    TARQ_Error err = re.Compile(GetParam().pPattern());
    EXPECT_EQ(TARQ_ERR_EXPR, err.m_nStatus);
    EXPECT_EQ("expression too complex", err.m_strMessage);
    EXPECT_EQ(0, err.m_nPosition);
    EXPECT_TRUE(Accepts(re, "keep"));
}

INSTANTIATE_TEST_SUITE_P(Limits, WorkCharges, ::testing::ValuesIn(s_aRows),
                         [](const ::testing::TestParamInfo<ChargeRow>& info)
                         { return std::string(info.param.pszName); });

} // namespace
