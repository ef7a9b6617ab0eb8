#include "statlib/ExactTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ReferenceData.h"
#include "statlib/Numeric.h"

namespace kaldo {
namespace {

using test::Close;
using test::ReadReference;

// Against R's pwilcox, psignrank, dhyper and choose, from the far tails (1e-12 and below) to the
// middle, for groups from 1 to 200 (among them 80 and 80, past the 128-bit counts).
TEST(ExactTests, AgreeWithR) {
    const auto rows = ReadReference("exact.csv");
    ASSERT_GT(rows.size(), 300u);
    for (const auto& r : rows) {
        double got;
        if (r.kind == "MannWhitney")
            got = MannWhitneyExactP(r.Int(0), r.Int(1), r.Int(2));
        else if (r.kind == "Wilcoxon")
            got = WilcoxonExactP(r.Int(0), r.Int(2));
        else if (r.kind == "Fisher")
            got = FisherTableP(r.Int(0), r.Int(1), r.Int(2), r.Int(3));
        else if (r.kind == "Combination")
            got = Combination(r.Int(0), r.Int(1));
        else
            got = kInvalid, ADD_FAILURE() << "unknown row " << r.text;
        EXPECT_TRUE(Close(got, r.Expected(), 1e-13)) << r.text << "  got " << got;
    }
}

// The probabilities of the DP agree with the exact 128-bit counts wherever those fit, including
// the far lower tail, where a cancellation in the probability DP would show first.
TEST(ExactTests, MannWhitneyProbabilitiesAgreeWithExactCounts) {
    for (int m = 1; m <= 40; m += 3)
        for (int n = m; n <= 130; n += 9) {
            if (std::lgamma(m + n + 1.0) - std::lgamma(m + 1.0) - std::lgamma(n + 1.0) > 119 * std::log(2.0))
                continue;
            const int middle = m * n / 2;
            for (int u = 0; u < middle; u += middle / 23 + 1) {
                const double exact = detail::MannWhitneyLowerTail(m, n, u, true);
                const double dp = detail::MannWhitneyLowerTail(m, n, u, false);
                EXPECT_TRUE(Close(dp, exact, 1e-13)) << m << " " << n << " " << u;
            }
        }
}

TEST(ExactTests, MannWhitneyIsSymmetricInTheGroups) {
    for (int u : {0, 5, 40, 100, 134})
        EXPECT_EQ(MannWhitneyExactP(9, 30, u), MannWhitneyExactP(30, 9, u)) << u;
}

// The smallest U has probability 1 / C(nA + nB, nA), far below what counts in doubles can hold
// once they pass 2^53; here C(10009, 9) is about 2.9e30.
TEST(ExactTests, MannWhitneyNineAgainstTenThousand) {
    EXPECT_TRUE(Close(MannWhitneyExactP(9, 10000, 0), 2 / Combination(10009, 9), 1e-13));
    EXPECT_TRUE(Close(MannWhitneyExactP(9, 10000, 1), 4 / Combination(10009, 9), 1e-13));
    // The normal approximation with continuity correction is close in the body.
    const double mean = 9 * 10000 / 2.0;
    const double sd = std::sqrt(9.0 * 10000 * (9 + 10000 + 1) / 12);
    const int u = 30000;
    const double z = (u + 0.5 - mean) / sd;
    EXPECT_NEAR(MannWhitneyExactP(9, 10000, u), std::erfc(-z / std::sqrt(2.0)), 2e-3);
}

// Two-sided probabilities never exceed 1, however far into the upper half the statistic lies.
TEST(ExactTests, TwoSidedProbabilitiesAreCappedAtOne) {
    for (int n : {0, 1, 5, 19})
        for (int t : {n * (n + 1) / 4, n * (n + 1) / 2, n * (n + 1) / 2 + 7})
            EXPECT_EQ(WilcoxonExactP(n, t), 1.0) << n << " " << t;
    EXPECT_LT(WilcoxonExactP(5, 6), 1.0);
    for (int u : {12, 13, 20, 24, 25, 1000}) EXPECT_EQ(MannWhitneyExactP(5, 5, u), 1.0) << u;
    EXPECT_LT(MannWhitneyExactP(5, 5, 11), 1.0);
    EXPECT_EQ(MannWhitneyExactP(0, 7, 0), 1.0);
}

TEST(ExactTests, StatisticsBelowZero) {
    EXPECT_EQ(WilcoxonExactP(10, -3), WilcoxonExactP(10, 0));  // taken as 0
    EXPECT_EQ(WilcoxonExactP(10, 0), 2.0 / 1024);
    EXPECT_EQ(MannWhitneyExactP(4, 6, -1), 0.0);               // nothing lies below 0
}

TEST(ExactTests, InvalidArguments) {
    EXPECT_EQ(WilcoxonExactP(-1, 3), kInvalid);
    EXPECT_EQ(MannWhitneyExactP(-1, 3, 1), kInvalid);
    EXPECT_EQ(MannWhitneyExactP(3, -2, 1), kInvalid);
    EXPECT_EQ(FisherTableP(-1, 2, 3, 4), kInvalid);
    EXPECT_EQ(FisherTableP(1, 2, 3, -4), kInvalid);
    EXPECT_EQ(FisherTableP(1000, 1000, 1, 0), kInvalid);  // total 2001 lies past the table
    EXPECT_GT(FisherTableP(1000, 999, 1, 0), 0.0);        // total 2000 is the last one it holds
    EXPECT_EQ(Combination(2, 5), 0.0);
    EXPECT_EQ(Combination(5, -1), 0.0);
    EXPECT_EQ(Combination(-5, 2), 0.0);
}

// The probabilities of all tables with the same margins add up to 1.
TEST(ExactTests, FisherTablesOfOneMarginSumToOne) {
    const int row1 = 700, row2 = 1300, col1 = 900;
    double sum = 0;
    for (int a = 0; a <= std::min(row1, col1); ++a) {
        const int c = col1 - a;
        if (c > row2) continue;
        sum += FisherTableP(a, row1 - a, c, row2 - c);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(ExactTests, CombinationsAreExactIntegersWhileRepresentable) {
    EXPECT_EQ(Combination(5, 2), 10.0);
    EXPECT_EQ(Combination(50, 25), 126410606437752.0);
    EXPECT_EQ(Combination(62, 31), 465428353255261088.0);  // above 2^53, still the nearest double
    EXPECT_EQ(Combination(1100, 550), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace kaldo
