// The work charges: for each charge of the budget, a pattern that the charge
// brings over its limit, TARQ_MAX_WORK or the limit of the amount it counts.
// With every charge in place the pattern is refused; without that one charge,
// or with its weight halved where a row says so, its compile would stay within
// every limit. So a charge that is lost, or whose weight drops, lets its row
// compile.
//
// Each row says roughly what its compile spends in all, and without its
// charge; the shapes are chosen so that the charge is as large a share of the
// work as it can be, to keep the rows valid when the other charges move a
// little. Walks that visit what another charge made (a copy's ends, a fold, a
// member read once more) can be no more than a few percent of any compile:
// their rows hold while the rest moves by about 1%. A refused compile stops at
// the limit, so each row costs about one full budget of time.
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

// «(s|s|...|s)»: nTimes alternatives.
std::string Alternatives(const std::string& str, size_t nTimes)
{
    return "(" + Repeat(str + "|", nTimes - 1) + str + ")";
}

// «((s|s)|(s|s))...»: 2^nLevels alternatives, joined in pairs.
std::string BalancedAlternatives(const std::string& str, int nLevels)
{
    std::string strTree = str;
    for (int i = 0; i < nLevels; ++i)
        strTree = "(" + strTree + "|" + strTree + ")";
    return strTree;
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
    // about 6% of any compile. 103 M; 97 M without: it holds while the rest
    // moves by less than 3%.
    return LoopsBesideDots(1000, 2875);
}

std::string AutomatonStates()
{
    // 940,000 unreached automaton states beside the tables of 21,000 dots:
    // the states at 30 each are 28 M of 105 M; 91 M with their weight halved,
    // and 96 M without the literal's own moves (or its joins). States can be
    // no more than 30 M of any compile: 1,000,000 of them at 30.
    return LoopsBesideDots(1, 21000) + UNREACHED + std::string(470000, 'a');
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

std::string LoopMoves()
{
    // «(a|a|...|a)*»: each of the 1,700 alternatives loops on the start
    // state's 1,700 moves, 2.9 million moves against the limit of 2 million;
    // 3,399 moves without the loops' charge, and 9 M. Without it, 5,000
    // alternatives took 6.9 s and 1,359 MiB before the set entries refused
    // them.
    return Alternatives("a", 1700) + "*";
}

std::string AlternativeStarts()
{
    // «q|(q|(...(a|a|...|a)y...))»: 500 levels, each given the 20,000 first
    // moves of the one inside: 20 million moves; 40,501 without their charge,
    // and 3 M. Without it, this compiled in 7.9 s and 781 MiB.
    return Repeat("q|(", 500) + Alternatives("a", 20000) + "y" + Repeat(")", 500);
}

std::string AlternativeStartsHalved()
{
    // «q|(q|(...(a|a|...|a)y...))» as in AlternativeStarts, 66 levels, each
    // given the 40,000 first moves of the one inside, the alternatives' and
    // those on to y: 2.70 million moves against the limit of 2 million;
    // 1.36 million with their charge halved, and 29 M; 40,067 without, and
    // 3 M. Both stay about 30% from the limit, which the other 40,000 moves
    // hardly move.
    return Repeat("q|(", 66) + Alternatives("a", 20000) + "y" + Repeat(")", 66);
}

std::string JoinedStarts()
{
    // «b?(b?(...(a|a|...|a)...))»: 150 levels that accept the empty input,
    // each given the 20,000 first moves of the one inside: 3.0 million moves;
    // 40,306 without their charge, and 5 M.
    return "z" + UNREACHED + Repeat("b?(", 150) + Alternatives("a", 20000) + Repeat(")", 150);
}

std::string RightEnds()
{
    // «q|(q|(...a(b|b|...|b)...))»: 999 levels, each walking the 50,000 ends
    // of the one inside: 119 M; 18 M without.
    return Repeat("q|(", 999) + "a" + Alternatives("b", 50000) + Repeat(")", 999);
}

std::string BalancedEnds()
{
    // 1,024 stars of 40 alternatives joined in pairs, ten levels: the shorter
    // ends go into the longer at each level, 8.4 M of 104 M; 96 M without,
    // and 94 M without the walk of the right operand's ends.
    return LoopsBesideDots(1, 16000) + UNREACHED +
           BalancedAlternatives(Alternatives("a", 40) + "*", 10);
}

std::string CopyWalks()
{
    // Two copies of $d, folded, beside the tables of 10,070 dots: 820,000
    // states and 1.9 million moves copied. 101.2 M; 98.9 M without the walk
    // of the copies' ends, or with the copy's own work halved, 98.6 M without
    // the fold's walk, 96.6 M without the copy's own work.
    return LoopsBesideDots(1, 10070) + UNREACHED + "($d$d)\\i|z";
}

std::string CopyWalksDefinition()
{
    return Alternatives("a", 600) + "*" + UNREACHED + std::string(200000, 'a');
}

std::string MemberWalks()
{
    // Sets of 1,002 members as in MemberReads, and $d carries a rule: each
    // member is hashed as a row's key, read by its row, read for its targets,
    // read again for the accepting members and counted for the rules, one
    // unit each: 101.3 M; 98.6 M without any one of them, or with the
    // conversion's two reads halved.
    return "$d|" + LoopsBesideDots(1000, 2751);
}

std::string MemberWalksDefinition()
{
    return ".";
}

std::string FirstMoves()
{
    // «x(a|a|...|a)*»: 1,370 states of 1,370 moves each, met in one row: the
    // moves are collected once and distributed into the classes once, 2.0 M
    // each of 101.1 M; 99.1 M without either. Beside the tables of two chains
    // apart from the loops, so that no other row reads them.
    return "x" + Alternatives("a", 1370) + "*|" + std::string(20000, 'b') + "|(c*)|" +
           std::string(14500, 'c');
}

std::string FoldLater()
{
    // 90 folded «b?», each given the 20,000 unfolded first moves of what
    // follows it, folded again by the outer fold: 1.8 M of 101.0 M beside the
    // tables of 21,240 dots; 99.2 M without: it holds while the rest moves
    // by less than 0.8%.
    return LoopsBesideDots(1, 21240) + UNREACHED + "(" + Repeat("(b?)\\i(", 90) +
           Alternatives("B", 20000) + Repeat(")", 90) + ")\\i";
}

std::string ClassCount()
{
    // 14,256 table states over 255 classes of one byte, half of them with a
    // stop state: each reads the classes when it is made, 7.3 M of 101.8 M;
    // 94.6 M without. Each row of the construction passes over the classes
    // too, 3.6 M; 98.2 M without. The rows' 3.7 million set entries stay 7%
    // below their limit.
    return EveryByteApart() + "|b*|" + std::string(14000, 'b') + UNREACHED +
           std::string(269000, 'a') + Repeat("a*", 1100);
}

std::string IdRange()
{
    // 989,000 automaton states between the first and the last one reached,
    // mostly unreached: the construction keeps two places for each, one unit
    // each, 0.99 M of 100.47 M; 99.48 M without. States cost 30 each when
    // they are made, so this is at most 1% of any compile, and the row holds
    // only while the rest moves by less than 0.5%: the narrowest.
    return LoopsBesideDots(1, 18416) + UNREACHED + std::string(476170, 'a') + "|z";
}

// The set entries of a compile: 4,000,000 at most.
std::string ClassSlots()
{
    // 13,156 rows of 255 class slots and sets of 102 members: 4.70 million
    // entries; 3.38 million without the members, 1.34 million without the
    // slots. 87 M of work.
    return EveryByteApart() + "|" + Alternatives("b*", 100) + "|" + std::string(12900, 'b');
}

std::string MoveRuns()
{
    // The 1,390 moves of each of 1,390 loop states, kept once with their
    // classes, beside 11,750 rows of 255 class slots: 5.04 million entries;
    // 3.09 million without the moves. 71 M of work.
    return EveryByteApart() + "|x" + Alternatives("a", 1390) + "*|" + std::string(11750, 'b');
}

std::string MoveSetEntries()
{
    // 100,000 distinct move sets, each kept with its classes, beside 13,565
    // rows of 255 class slots: 4.046 million entries; 3.946 million without
    // the move sets' entries. 79 M of work.
    return DistinctClasses(100000) + "|" + std::string(13565, 'b');
}

struct ChargeRow
{
    const char* pszName;
    std::string (*pPattern)();
    std::string (*pDefinition)(); // of $d, defined first; null when the row has none
};

// Names the row, not its bytes, in the test's listing.
void PrintTo(const ChargeRow& row, std::ostream* pOs)
{
    *pOs << row.pszName;
}

const ChargeRow s_aRows[] = {
    {"TableAndStopStates", TableAndStopStates, nullptr},
    {"ClassScan", ClassScan, nullptr},
    {"MemberReads", MemberReads, nullptr},
    {"AutomatonStates", AutomatonStates, nullptr},
    {"AutomatonMoves", AutomatonMoves, nullptr},
    {"SetMembers", SetMembers, nullptr},
    {"SetSorts", SetSorts, nullptr},
    {"SetLookups", SetLookups, nullptr},
    {"TargetPairs", TargetPairs, nullptr},
    {"RowMoves", RowMoves, nullptr},
    {"MoveSetClasses", MoveSetClasses, nullptr},
    {"LoopMoves", LoopMoves, nullptr},
    {"AlternativeStarts", AlternativeStarts, nullptr},
    {"AlternativeStartsHalved", AlternativeStartsHalved, nullptr},
    {"JoinedStarts", JoinedStarts, nullptr},
    {"RightEnds", RightEnds, nullptr},
    {"BalancedEnds", BalancedEnds, nullptr},
    {"CopyWalks", CopyWalks, CopyWalksDefinition},
    {"MemberWalks", MemberWalks, MemberWalksDefinition},
    {"FirstMoves", FirstMoves, nullptr},
    {"FoldLater", FoldLater, nullptr},
    {"ClassCount", ClassCount, nullptr},
    {"IdRange", IdRange, nullptr},
    {"ClassSlots", ClassSlots, nullptr},
    {"MoveRuns", MoveRuns, nullptr},
    {"MoveSetEntries", MoveSetEntries, nullptr},
};

class WorkCharges : public ::testing::TestWithParam<ChargeRow>
{
};

TEST_P(WorkCharges, BringThePatternOverTheLimit)
{
    TARQ_Regex re('\0');
    if (GetParam().pDefinition != nullptr)
    {
        ASSERT_EQ(TARQ_OK, re.Define("$d", GetParam().pDefinition()).m_nStatus);
    }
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

// The other way round: a charge made once must not be made again. A state's
// moves are distributed into the classes, and charged, when a row first meets
// it. «.*(\x01|\x02|...|\xff|\x01|...)», every byte 80 times, holds the
// star's state and its 20,401 moves in each of its 257 rows: it compiles with
// 127,250 set entries, where those moves charged in every row would be 5.2
// million, beyond the limit of 4,000,000.
TEST(Limits, FirstVisitsAreChargedOnce)
{
    TARQ_Regex re('\0');
    const std::string strBytes = EveryByteApart().substr(1, EveryByteApart().size() - 2);
    TARQ_Error err = re.Compile(".*" + Alternatives(strBytes, 80));
    EXPECT_EQ(TARQ_OK, err.m_nStatus) << err.m_strMessage;
    EXPECT_TRUE(Accepts(re, "x\xff"));
}

} // namespace
