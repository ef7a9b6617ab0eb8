#pragma once
// Upper-tail probabilities and quantiles of the normal, t, F and chi-square distributions, and
// the power and sample-size formulas printed after the t tests and the rank tests.
//
// Every probability is P(X > x); every quantile takes an upper-tail probability p and returns the
// x with P(X > x) = p. Arguments outside a function's domain give kInvalid (-100.0); a NaN
// statistic gives NaN, so a broken statistic is never reported as significant.
namespace kaldo {

double NormalUpperP(double z);
// kInvalid unless 0 < p < 1.
double NormalUpperQuantile(double p);

// kInvalid when df <= 0.
double TUpperP(int df, double t);
// kInvalid when df <= 0 or p is not strictly between 0 and 1.
double TUpperQuantile(int df, double p);

// kInvalid when a degree of freedom is <= 0. Negative f counts as 0.
double FUpperP(int df1, int df2, double f);
// kInvalid when a degree of freedom is <= 0 or p lies outside [0, 1]; p = 1 gives 0 and p = 0
// gives +infinity.
double FUpperQuantile(int df1, int df2, double p);

// kInvalid when df <= 0. Negative x counts as 0.
double ChiSquareUpperP(int df, double x);
// kInvalid when df <= 0 or p lies outside [0, 1]; p = 1 gives 0 and p = 0 gives +infinity.
double ChiSquareUpperQuantile(int df, double p);

// Power of the two-sided t tests by the normal-shift approximation (non-central t replaced by a
// shifted central t). kInvalid when sd <= 0 or alpha is not strictly between 0 and 1. Group sizes
// below 2 are taken as 2, so the degrees of freedom are at least 1.
double TTestPowerUnpaired(double delta, double sd, double alpha, int nA, int nB);
double TTestPowerPaired(double delta, double sd, double alpha, int n);

// Required size of each group (unpaired) or number of pairs (paired) for power 1 - beta at
// two-sided level alpha: the largest of the normal start value and ten t-refined iterates, each
// kept at 2 or more. Capped at INT_MAX (a zero effect needs "infinitely many"); -100 (kInvalid)
// when sd <= 0 or alpha or beta is not strictly between 0 and 1.
int TTestSampleSizeUnpaired(double delta, double sd, double alpha, double beta);
int TTestSampleSizePaired(double delta, double sd, double alpha, double beta);

// Noether's required sizes for the Mann-Whitney test (total of both groups) and the signed-rank
// test, for the probability of superiority p. p = 0.5 is taken as 0.50001; the result is capped
// at INT_MAX; -100 when alpha or beta is not strictly between 0 and 1, or a group size is negative.
int NoetherSampleSizeU(double p, double alpha, double beta, int nA, int nB);
int NoetherSampleSizeSignedRank(double p, double alpha, double beta);

}  // namespace kaldo
