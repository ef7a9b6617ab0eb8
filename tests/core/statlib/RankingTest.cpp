/*
 * Tests CRanking, which collects values one Add at a time and rounds each to seven decimals. It
 * ranks each value by mid-rank, both by value and by absolute value. The tests also cover tie
 * sums, rank sums by index range, lookups from a rank, and sorting that keeps each value's ranks.
 * A random check compares the ranks with their definition, and another compares the rounding with
 * printf output. The Numeric helpers are checked at the end.
 */
#include "statlib/Ranking.h"

#include <random>

#include <gtest/gtest.h>

#include "statlib/Numeric.h"

namespace kaldo {
namespace {

// Builds a ranking in argument order, so index i is the i-th value given.
CRanking Of(std::initializer_list<double> values) {
    CRanking r;
    for (double v : values) r.Add(v);
    return r;
}

TEST(Ranking, MidRanksOfValuesAndAbsoluteValues) {
    // The two 3s share ranks 2 and 3, so each gets 2.5.
    CRanking r = Of({3, 1, 3});
    EXPECT_EQ(r.Rank(0), 2.5);
    EXPECT_EQ(r.Rank(1), 1.0);
    EXPECT_EQ(r.Rank(2), 2.5);
    // By value, -2 is ranked 1. Its absolute value ties with 2, so both get 1.5, and the negative
    // and positive sums of absolute ranks are 1.5 each.
    CRanking s = Of({-2, 2});
    EXPECT_EQ(s.AbsRank(0), 1.5);
    EXPECT_EQ(s.AbsRank(1), 1.5);
    EXPECT_EQ(s.Rank(0), 1.0);
    EXPECT_EQ(s.NegativeAbsRankSum(), 1.5);
    EXPECT_EQ(s.PositiveAbsRankSum(), 1.5);
}

TEST(Ranking, RoundsToSevenDecimalsSoNearValuesTie) {
    // The first value rounds down to 0.1234567 and the second rounds up to the same number, so
    // they tie.
    CRanking r = Of({0.12345674, 0.12345666});
    EXPECT_EQ(r.Value(0), 0.1234567);
    EXPECT_EQ(r.Rank(0), 1.5);
    EXPECT_EQ(r.Rank(1), 1.5);
    EXPECT_EQ(CRanking::Round7(-2.00000005), -2.0000001);  // printf rounding of the binary value
}

TEST(Ranking, TieSumsAndLookups) {
    CRanking r = Of({1, 2, 2, 3});
    // Tie group sizes are 1, 2 and 1, so the cubes sum to 1 + 8 + 1 = 10 and the first powers to
    // 4.
    EXPECT_EQ(r.TiePowerSum(3), 10.0);
    EXPECT_EQ(r.TiePowerSum(1), 4.0);
    // TieCount and ValueOfRank look up by rank: 2.5 is the shared rank of the two 2s, and no value
    // holds rank 2.0.
    EXPECT_EQ(r.TieCount(2.5), 2);
    EXPECT_EQ(r.TieCount(2.0), 0);
    EXPECT_EQ(r.ValueOfRank(2.5), 2.0);
    EXPECT_EQ(r.ValueOfRank(2.0), kInvalid);
    // Index bounds are inclusive: ranks 1 + 2.5 + 2.5 + 4 = 10. The power sum over indices 1 to 2
    // is 2.5² + 2.5² = 12.5.
    EXPECT_EQ(r.RankSum(0, 3), 10.0);
    EXPECT_EQ(r.RankPowerSum(1, 2, 2), 12.5);
    // Any index outside 0 to Count() - 1 gives kInvalid rather than a partial sum.
    EXPECT_EQ(r.RankSum(-1, 2), kInvalid);
    EXPECT_EQ(r.RankSum(0, 4), kInvalid);
    EXPECT_EQ(r.Value(4), kInvalid);
}

TEST(Ranking, SortIsStableAndCarriesRanks) {
    CRanking r = Of({5, -1, 5, 0});
    // The sorted order is -1, 0, 5, 5. The ranks move with their values, so the 5s keep 3.5, and
    // -1 keeps its absolute rank of 2 among the absolute values 0, 1, 5, 5.
    r.Sort();
    EXPECT_EQ(r.Value(0), -1.0);
    EXPECT_EQ(r.Value(3), 5.0);
    EXPECT_EQ(r.Rank(2), 3.5);
    EXPECT_EQ(r.AbsRank(0), 2.0);
    // After UseAbsolute the stored value at index 0 becomes 1, and its rank is 2 among 0, 1, 5, 5.
    r.UseAbsolute();
    EXPECT_EQ(r.Value(0), 1.0);
    EXPECT_EQ(r.Rank(0), 2.0);
}

// Ranks must equal the definition (1 + smaller + equal others / 2) beyond the old 10000 limit.
TEST(Ranking, MatchesDefinitionForManyTiedValues) {
    std::mt19937 gen(7);
    // Quarters from -12.5 to 12.5 give only 101 distinct values across 20000 draws, so every value
    // has many ties.
    std::uniform_int_distribution<int> d(-50, 50);
    CRanking r;
    std::vector<double> v;
    for (int i = 0; i < 20000; ++i) {
        v.push_back(d(gen) / 4.0);
        r.Add(v.back());
    }
    ASSERT_EQ(r.Count(), 20000);
    for (int i : {0, 1, 777, 19999}) {
        double smaller = 0, equal = 0, absSmaller = 0, absEqual = 0;
        for (double w : v) {
            smaller += w < v[i];
            equal += w == v[i];
            absSmaller += std::fabs(w) < std::fabs(v[i]);
            absEqual += std::fabs(w) == std::fabs(v[i]);
        }
        // The count in equal includes v[i] itself, hence the minus one.
        EXPECT_EQ(r.Rank(i), 1 + smaller + (equal - 1) / 2);
        EXPECT_EQ(r.AbsRank(i), 1 + absSmaller + (absEqual - 1) / 2);
    }
}

TEST(Numeric, Helpers) {
    // Halves round toward positive infinity: 2.5 goes to 3 but -2.5 goes to -2.
    EXPECT_EQ(NearestInteger(2.5), 3.0);
    EXPECT_EQ(NearestInteger(2.4), 2.0);
    EXPECT_EQ(NearestInteger(-2.5), -2.0);
    EXPECT_TRUE(IsWhole(4.0));
    EXPECT_FALSE(IsWhole(4.5));
    // The equality tolerance lies between 1e-29 and 1e-27.
    EXPECT_TRUE(NearlyEqual(0.0, 1e-29));
    EXPECT_FALSE(NearlyEqual(0.0, 1e-27));
}

}  // namespace
}  // namespace kaldo

namespace kaldo {
namespace {

// The rounding must equal printing with "%.7f" and reading back, for every kind of value.
TEST(Ranking, RoundingMatchesPrintingAndReadingBack) {
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> wide(-1e9, 1e9), narrow(-10, 10);
    std::uniform_int_distribution<long long> decimals(-99999999999LL, 99999999999LL);
    for (int i = 0; i < 200000; ++i) {
        // The inputs cycle through large values, small values and exact seven-decimal fractions,
        // so the rounding is tested at all three scales.
        double x = i % 3 == 0 ? wide(gen) : i % 3 == 1 ? narrow(gen) : decimals(gen) / 1e7;
        char text[400];
        std::snprintf(text, sizeof text, "%.7f", x);
        ASSERT_EQ(CRanking::Round7(x), std::strtod(text, nullptr)) << text;
    }
}

}  // namespace
}  // namespace kaldo
