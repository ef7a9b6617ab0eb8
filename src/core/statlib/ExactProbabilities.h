#pragma once
// Exact null distributions of the rank tests and of a 2x2 table, and the binomial coefficient.
// Two-sided probabilities are twice the lower tail, capped at 1.
#include <vector>

namespace kaldo {

// Largest table total that FisherTableP accepts.
inline constexpr int kFisherMaxTotal = 2000;

// Binomial coefficient as a double; 0 if k < 0, n < 0 or k > n; +infinity past the double range.
double Combination(int n, int k);

// Two-sided exact probability of a signed-rank sum of t or less for n non-zero differences;
// t < 0 counts as 0. kInvalid when n < 0.
double WilcoxonExactP(int n, int t);

// Two-sided exact probability of a Mann-Whitney U of u or less for groups of nA and nB; 0 for
// u < 0, 1 for u at or above the middle of the distribution. kInvalid for a negative group size.
double MannWhitneyExactP(int nA, int nB, int u);

// Exact two-sided probabilities conditional on tied observations. Mid-ranks are given in half
// units (twice each mid-rank, an integer), so that sums of ranks stay whole numbers; the
// probability is twice the smaller tail at the observed sum, capped at 1. Without ties they equal
// WilcoxonExactP and MannWhitneyExactP.
//
// Signed-rank test: the absolute mid-ranks of the non-zero differences and the smaller of the two
// signed rank sums, both doubled. kInvalid for a negative rank or sum.
double SignedRankExactPWithTies(const std::vector<int>& doubledRanks, long long doubledSum);
// Rank-sum test: the mid-ranks of both groups together, doubled, the size m of one group and the
// doubled rank sum of that group. Counts in doubles: meant for the small groups (m of a few tens
// at most) whose exact p the report prints. kInvalid when m is outside 0..N or a rank is negative.
double RankSumExactPWithTies(const std::vector<int>& doubledRanks, int m, long long doubledSum);

// Probability of the table (a b / c d) under fixed margins. kInvalid for a negative cell or a
// total above kFisherMaxTotal.
double FisherTableP(int a, int b, int c, int d);

}  // namespace kaldo

namespace kaldo::detail {
// P(U <= u) for groups of nA and nB, from exact 128-bit counts (only while C(nA + nB, nA) stays
// below 2^120) or from probabilities. Exposed so that the tests can hold the two against each other.
double MannWhitneyLowerTail(int nA, int nB, int u, bool exactCounts);
}  // namespace kaldo::detail
