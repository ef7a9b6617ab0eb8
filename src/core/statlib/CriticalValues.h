#pragma once
// Critical values of the multiple-comparison and outlier tests, computed for the actual number of
// means and degrees of freedom. The studentized range and Dunnett values come from numerical
// integration and root finding and are remembered per argument, so only the first look-up of an
// argument costs more than a few nanoseconds.
//
// A df of 0 or less stands for infinitely many degrees of freedom.
namespace kaldo {

inline constexpr int kMaxMeans = 1000;       // studentized range: 2..kMaxMeans means
inline constexpr int kMaxDunnettGroups = 9;  // Dunnett: 1..9 groups against the control
inline constexpr int kMinDunnettDf = 5;
// The upper probabilities are formed as 1 - cdf, good to about 1e-13 absolutely, so levels below
// this are not resolved and are refused.
inline constexpr double kMinCriticalAlpha = 1e-10;

// Upper 1% / 5% points of the studentized range of k means; kInvalid unless 2 <= k <= kMaxMeans.
double StudentizedRange01(int k, int df);
double StudentizedRange05(int k, int df);
// The same for any upper-tail probability kMinCriticalAlpha <= alpha < 1.
double StudentizedRangeUpperQuantile(int k, int df, double alpha);
// P(Q > q) for the studentized range of k means, to about 1e-13 absolutely; kInvalid unless
// 2 <= k <= kMaxMeans.
double StudentizedRangeUpperP(int k, int df, double q);

// Two-sided critical values of Dunnett's method for p groups against one control at 1% / 5%;
// kInvalid unless 1 <= p <= kMaxDunnettGroups and df >= kMinDunnettDf (or df <= 0, infinite).
double DunnettCritical01(int p, int df);
double DunnettCritical05(int p, int df);
double DunnettUpperQuantile(int p, int df, double alpha);
// P(max |T_i| > d) for p equicorrelated (rho = 0.5) t statistics with df degrees of freedom.
double DunnettUpperP(int p, int df, double d);

// Critical values of the Grubbs-Smirnov statistic max |x - mean| / s at 1% / 5% for n values,
// from the Bonferroni t bound; kInvalid when n < 3.
double GrubbsCritical01(int n);
double GrubbsCritical05(int n);

}  // namespace kaldo
