#include "statlib/ExactProbabilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceData.h"
#include "statlib/Numeric.h"

namespace kaldo {
namespace {

using test::Close;
using test::ReadReference;

// Against R's pwilcox, psignrank, dhyper and choose, from the far tails (1e-12 and below) to the
// middle, for groups from 1 to 200 (among them 80 and 80, past the 128-bit counts).
TEST(ExactProbabilities, AgreeWithR) {
    const auto rows = ReadReference("exact.csv");
    ASSERT_GT(rows.size(), 300u);
    for (const auto& r : rows) {
        double got;
        if (r.kind == "MannWhitney") got = MannWhitneyExactP(r.Int(0), r.Int(1), r.Int(2));
        else if (r.kind == "Wilcoxon") got = WilcoxonExactP(r.Int(0), r.Int(2));
        else if (r.kind == "Fisher") got = FisherTableP(r.Int(0), r.Int(1), r.Int(2), r.Int(3));
        else if (r.kind == "Combination") got = Combination(r.Int(0), r.Int(1));
        else got = kInvalid, ADD_FAILURE() << "unknown row " << r.text;
        EXPECT_TRUE(Close(got, r.Expected(), 1e-13)) << r.text << "  got " << got;
    }
}

// The probabilities of the DP agree with the exact 128-bit counts wherever those fit, including
// the far lower tail, where a cancellation in the probability DP would show first.
TEST(ExactProbabilities, MannWhitneyProbabilitiesAgreeWithExactCounts) {
    for (int m = 1; m <= 40; m += 3)
        for (int n = m; n <= 130; n += 9) {
            if (std::lgamma(m + n + 1.0) - std::lgamma(m + 1.0) - std::lgamma(n + 1.0) > 119 * std::log(2.0)) continue;
            const int middle = m * n / 2;
            for (int u = 0; u < middle; u += middle / 23 + 1) {
                const double exact = detail::MannWhitneyLowerTail(m, n, u, true);
                const double dp = detail::MannWhitneyLowerTail(m, n, u, false);
                EXPECT_TRUE(Close(dp, exact, 1e-13)) << m << " " << n << " " << u;
            }
        }
}

TEST(ExactProbabilities, MannWhitneyIsSymmetricInTheGroups) {
    for (int u : {0, 5, 40, 100, 134}) EXPECT_EQ(MannWhitneyExactP(9, 30, u), MannWhitneyExactP(30, 9, u)) << u;
}

// The smallest U has probability 1 / C(nA + nB, nA), far below what counts in doubles can hold
// once they pass 2^53; here C(10009, 9) is about 2.9e30.
TEST(ExactProbabilities, MannWhitneyNineAgainstTenThousand) {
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
TEST(ExactProbabilities, TwoSidedProbabilitiesAreCappedAtOne) {
    for (int n : {0, 1, 5, 19})
        for (int t : {n * (n + 1) / 4, n * (n + 1) / 2, n * (n + 1) / 2 + 7})
            EXPECT_EQ(WilcoxonExactP(n, t), 1.0) << n << " " << t;
    EXPECT_LT(WilcoxonExactP(5, 6), 1.0);
    for (int u : {12, 13, 20, 24, 25, 1000}) EXPECT_EQ(MannWhitneyExactP(5, 5, u), 1.0) << u;
    EXPECT_LT(MannWhitneyExactP(5, 5, 11), 1.0);
    EXPECT_EQ(MannWhitneyExactP(0, 7, 0), 1.0);
}

TEST(ExactProbabilities, StatisticsBelowZero) {
    EXPECT_EQ(WilcoxonExactP(10, -3), WilcoxonExactP(10, 0));  // taken as 0
    EXPECT_EQ(WilcoxonExactP(10, 0), 2.0 / 1024);
    EXPECT_EQ(MannWhitneyExactP(4, 6, -1), 0.0);  // nothing lies below 0
}

TEST(ExactProbabilities, InvalidArguments) {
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
TEST(ExactProbabilities, FisherTablesOfOneMarginSumToOne) {
    const int row1 = 700, row2 = 1300, col1 = 900;
    double sum = 0;
    for (int a = 0; a <= std::min(row1, col1); ++a) {
        const int c = col1 - a;
        if (c > row2) continue;
        sum += FisherTableP(a, row1 - a, c, row2 - c);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

// ---------------------------------------------------------------- exact p with ties

// Twice the smaller tail of a statistic at w by counting every equally likely outcome.
double TwiceSmallerTail(const std::vector<long long>& outcomes, long long w) {
    double below = 0, above = 0;
    for (long long s : outcomes) {
        below += s <= w;
        above += s >= w;
    }
    return std::min(1.0, 2 * std::min(below, above) / static_cast<double>(outcomes.size()));
}

// Every sum of m of the doubled ranks, and every sum of the ranks given a plus sign.
std::vector<long long> ChoiceSums(const std::vector<int>& ranks, int m) {
    std::vector<bool> chosen(ranks.size(), false);
    std::fill(chosen.end() - m, chosen.end(), true);
    std::vector<long long> sums;
    do {
        long long s = 0;
        for (std::size_t i = 0; i < ranks.size(); ++i) s += chosen[i] ? ranks[i] : 0;
        sums.push_back(s);
    } while (std::next_permutation(chosen.begin(), chosen.end()));
    return sums;
}
std::vector<long long> SignSums(const std::vector<int>& ranks) {
    std::vector<long long> sums{0};
    for (int r : ranks) {
        const std::size_t half = sums.size();
        for (std::size_t i = 0; i < half; ++i) sums.push_back(sums[i] + r);
    }
    return sums;
}

// Doubled mid-ranks of the values.
std::vector<int> DoubledMidRanks(const std::vector<double>& v) {
    std::vector<int> r;
    for (double x : v) {
        int below = 0, equal = 0;
        for (double y : v) below += y < x, equal += y == x;
        r.push_back(2 * below + equal + 1);
    }
    return r;
}

TEST(ExactProbabilitiesWithTies, WithoutTiesTheyAreTheUntiedDistributions) {
    for (int n = 1; n <= 19; ++n) {
        std::vector<int> ranks;
        for (int i = 1; i <= n; ++i) ranks.push_back(2 * i);
        for (int t = 0; t <= n * (n + 1) / 2; ++t)
            EXPECT_TRUE(Close(SignedRankExactPWithTies(ranks, 2 * t), WilcoxonExactP(n, t), 1e-12)) << n << " " << t;
    }
    for (int m = 1; m <= 9; ++m)
        for (int n : {1, 4, 9, 13}) {
            std::vector<int> ranks;
            for (int i = 1; i <= m + n; ++i) ranks.push_back(2 * i);
            for (int u = 0; u <= m * n; ++u) {
                const long long w = 2LL * u + static_cast<long long>(m) * (m + 1);
                // The untied function takes the smaller of U and mn - U, as the report passes it.
                EXPECT_TRUE(
                    Close(RankSumExactPWithTies(ranks, m, w), MannWhitneyExactP(m, n, std::min(u, m * n - u)), 1e-12))
                    << m << " " << n << " " << u;
            }
        }
}

// Scores with many ties, by counting every choice of group and every sign pattern; the untied
// distribution at the truncated statistic would give less.
TEST(ExactProbabilitiesWithTies, AgreeWithCountingEveryOutcome) {
    const std::vector<double> x = {4, 5, 3, 2, 2, 3, 1, 5, 5}, y = {5, 6, 5, 4, 3, 4, 2, 5, 5, 6, 6, 5};
    std::vector<double> both = x;
    both.insert(both.end(), y.begin(), y.end());
    const std::vector<int> ranks = DoubledMidRanks(both);
    const std::vector<long long> choices = ChoiceSums(ranks, 9);
    long long wx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) wx += ranks[i];
    const double p = RankSumExactPWithTies(ranks, 9, wx);
    EXPECT_TRUE(Close(p, TwiceSmallerTail(choices, wx), 1e-12)) << p;
    EXPECT_NEAR(p, 0.0512, 5e-5);  // R, by counting over the same mid-ranks (check_rank.R)
    EXPECT_GT(p, MannWhitneyExactP(9, 12, 26));
    // The larger group's sum tells the same, from the other side.
    EXPECT_TRUE(Close(RankSumExactPWithTies(ranks, 12, 21 * 22 - wx), p, 1e-12));
    for (long long w : {wx - 7, wx + 3, 9LL * 22, 9LL * 22 + 5, 2LL * 45, 2LL * 45 - 1})
        EXPECT_TRUE(Close(RankSumExactPWithTies(ranks, 9, w), TwiceSmallerTail(choices, w), 1e-12)) << w;

    const std::vector<double> d = {1, 1, 2, -1, 2, 1, -1, 3, 1, 1, 2};
    std::vector<double> absolute;
    for (double v : d) absolute.push_back(std::fabs(v));
    const std::vector<int> abs = DoubledMidRanks(absolute);
    const std::vector<long long> signs = SignSums(abs);
    for (long long t : {0LL, 5LL, 20LL, 37LL, 66LL})
        EXPECT_TRUE(Close(SignedRankExactPWithTies(abs, t), TwiceSmallerTail(signs, t), 1e-12)) << t;
}

TEST(ExactProbabilitiesWithTies, InvalidArguments) {
    EXPECT_EQ(SignedRankExactPWithTies({2, -1}, 1), kInvalid);
    EXPECT_EQ(SignedRankExactPWithTies({2, 4}, -1), kInvalid);
    EXPECT_EQ(RankSumExactPWithTies({2, 4, 6}, 4, 6), kInvalid);
    EXPECT_EQ(RankSumExactPWithTies({3, 3, 6}, -1, 6), kInvalid);
    EXPECT_EQ(RankSumExactPWithTies({3, 3, 6}, 0, 0), 1.0);
}

TEST(ExactProbabilities, CombinationsAreExactIntegersWhileRepresentable) {
    EXPECT_EQ(Combination(5, 2), 10.0);
    EXPECT_EQ(Combination(50, 25), 126410606437752.0);
    EXPECT_EQ(Combination(62, 31), 465428353255261088.0);  // above 2^53, still the nearest double
    EXPECT_EQ(Combination(1100, 550), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace kaldo
