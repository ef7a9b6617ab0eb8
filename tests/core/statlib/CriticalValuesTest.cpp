#include "statlib/CriticalValues.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ReferenceData.h"
#include "statlib/Distributions.h"
#include "statlib/Numeric.h"

namespace kaldo {
namespace {

using test::Close;
using test::ReadReference;

// Published four-decimal points of the studentized range (df 0: infinitely many).
struct TableEntry {
    int k, df;
    double alpha, value;
};
constexpr TableEntry kRangeTable[] = {
    {2, 1, 0.01, 90.0242}, {2, 2, 0.01, 14.0358},  {2, 10, 0.01, 4.4820}, {2, 12, 0.01, 4.3198},
    {2, 60, 0.01, 3.7622}, {2, 120, 0.01, 3.7016}, {2, 0, 0.01, 3.6428},  {20, 1, 0.01, 297.9972},
    {20, 0, 0.01, 5.6452}, {8, 40, 0.01, 5.3920},  {8, 60, 0.01, 5.2525}, {8, 120, 0.01, 5.1176},
    {8, 0, 0.01, 4.9872},  {2, 1, 0.05, 17.9693},  {2, 2, 0.05, 6.0849},  {2, 3, 0.05, 4.5007},
    {2, 60, 0.05, 2.8288}, {2, 120, 0.05, 2.8000}, {2, 0, 0.05, 2.7718},  {30, 1, 0.05, 65.1490},
    {30, 0, 0.05, 5.3013}, {3, 6, 0.05, 4.3392},
};

TEST(StudentizedRange, MatchesThePublishedTableToItsFourDecimals) {
    for (const auto& e : kRangeTable) {
        const double q = e.alpha == 0.01 ? StudentizedRange01(e.k, e.df) : StudentizedRange05(e.k, e.df);
        EXPECT_NEAR(q, e.value, 0.5e-4 + 1e-9) << "k " << e.k << " df " << e.df << " alpha " << e.alpha;
    }
}

// Upper probabilities and quantiles against a separate double integration in R (adaptive
// quadrature in both dimensions; R's own ptukey is good to 1e-7 at best, and to 1e-4 at df 2).
TEST(StudentizedRange, AgreesWithAnIndependentIntegration) {
    const auto rows = ReadReference("tukey.csv");
    ASSERT_GT(rows.size(), 250u);
    for (const auto& r : rows) {
        const int k = r.Int(0), df = r.Int(1);
        if (r.kind == "Q")
            EXPECT_TRUE(Close(StudentizedRangeUpperQuantile(k, df, r.values[2]), r.Expected(), 1e-10)) << r.text;
        else EXPECT_TRUE(Close(StudentizedRangeUpperP(k, df, r.values[2]), r.Expected(), 1e-10, 5e-13)) << r.text;
    }
}

// The 1% and 5% look-ups are the general quantile at those levels; a df of 0 or less means
// infinitely many, and with two means the range is sqrt 2 times a two-sided t.
TEST(StudentizedRange, SpecialArguments) {
    EXPECT_EQ(StudentizedRange01(7, 33), StudentizedRangeUpperQuantile(7, 33, 0.01));
    EXPECT_EQ(StudentizedRange05(7, 33), StudentizedRangeUpperQuantile(7, 33, 0.05));
    EXPECT_EQ(StudentizedRange01(5, 0), StudentizedRange01(5, -4));
    EXPECT_NEAR(StudentizedRange05(2, 17), std::sqrt(2.0) * TUpperQuantile(17, 0.025), 1e-13);
    EXPECT_NEAR(StudentizedRange01(2, 0), std::sqrt(2.0) * NormalUpperQuantile(0.005), 1e-13);
    // Values for the actual df, not bucketed up to the next tabulated row.
    EXPECT_GT(StudentizedRange05(2, 11), StudentizedRange05(2, 12));
    EXPECT_GT(StudentizedRange05(14, 20), StudentizedRange05(10, 20));
}

TEST(StudentizedRange, ManyMeans) {
    // Up to 100 designated columns and 250 cells of a two-way grid; the range grows with k.
    double previous = 0;
    for (int k : {31, 50, 100, 250, kMaxMeans}) {
        const double q = StudentizedRange05(k, 40);
        EXPECT_GT(q, previous) << k;
        EXPECT_NEAR(StudentizedRangeUpperP(k, 40, q), 0.05, 1e-10) << k;
        previous = q;
    }
}

TEST(StudentizedRange, InvalidArguments) {
    EXPECT_EQ(StudentizedRange01(1, 10), kInvalid);
    EXPECT_EQ(StudentizedRange05(kMaxMeans + 1, 10), kInvalid);
    EXPECT_EQ(StudentizedRangeUpperQuantile(5, 10, 0.0), kInvalid);
    EXPECT_EQ(StudentizedRangeUpperQuantile(5, 10, 1e-12), kInvalid);  // not resolved by 1 - cdf
    EXPECT_EQ(StudentizedRangeUpperP(1, 10, 3.0), kInvalid);
}

// The published two-sided table of Dunnett's method, columns of one and two groups against the
// control (rows 21-24 and so on at their upper df, the last row at infinity). One group is a
// two-sided t, rounded correctly throughout; the two-group column is one unit off in its last
// digit at 1% for df 6 (4.22 for 4.2124) and df 120 (2.84 for 2.8453). The columns for three and
// more groups of that table lie up to 0.64 above the exact values and are not used.
struct DunnettRow {
    int df;
    double p1At1, p2At1, p1At5, p2At5;
};
constexpr DunnettRow kDunnettTable[] = {
    {5, 4.03, 4.63, 2.57, 3.03},  {6, 3.71, 4.22, 2.45, 2.86},  {7, 3.50, 3.95, 2.36, 2.75},
    {8, 3.36, 3.77, 2.31, 2.67},  {9, 3.25, 3.63, 2.26, 2.61},  {10, 3.17, 3.53, 2.23, 2.57},
    {11, 3.11, 3.45, 2.20, 2.53}, {12, 3.05, 3.39, 2.18, 2.50}, {13, 3.01, 3.33, 2.16, 2.48},
    {14, 2.98, 3.29, 2.14, 2.46}, {15, 2.95, 3.25, 2.13, 2.44}, {16, 2.92, 3.22, 2.12, 2.42},
    {17, 2.90, 3.19, 2.11, 2.41}, {18, 2.88, 3.17, 2.10, 2.40}, {19, 2.86, 3.15, 2.09, 2.39},
    {20, 2.85, 3.13, 2.09, 2.38}, {24, 2.80, 3.07, 2.06, 2.35}, {30, 2.75, 3.01, 2.04, 2.32},
    {40, 2.70, 2.95, 2.02, 2.29}, {60, 2.66, 2.90, 2.00, 2.27}, {120, 2.62, 2.84, 1.98, 2.24},
    {0, 2.58, 2.79, 1.96, 2.21},
};

TEST(Dunnett, MatchesThePublishedTableForOneAndTwoGroups) {
    constexpr double kHalfDigit = 0.005 + 1e-9;
    for (const auto& row : kDunnettTable) {
        const double lastDigit = row.df == 6 || row.df == 120 ? 2 * kHalfDigit : kHalfDigit;
        EXPECT_NEAR(DunnettCritical01(1, row.df), row.p1At1, kHalfDigit) << row.df;
        EXPECT_NEAR(DunnettCritical01(2, row.df), row.p2At1, lastDigit) << row.df;
        EXPECT_NEAR(DunnettCritical05(1, row.df), row.p1At5, kHalfDigit) << row.df;
        EXPECT_NEAR(DunnettCritical05(2, row.df), row.p2At5, kHalfDigit) << row.df;
    }
}

// Every column against a separate double integration in R.
TEST(Dunnett, AgreesWithAnIndependentIntegration) {
    const auto rows = ReadReference("dunnett.csv");
    ASSERT_EQ(rows.size(), 9u * 22 * 2);
    for (const auto& r : rows)
        EXPECT_TRUE(Close(DunnettUpperQuantile(r.Int(0), r.Int(1), r.values[2]), r.Expected(), 1e-10)) << r.text;
}

TEST(Dunnett, SpecialArguments) {
    EXPECT_NEAR(DunnettCritical05(1, 500), TUpperQuantile(500, 0.025), 1e-13);  // 1.9647
    EXPECT_NEAR(DunnettUpperP(4, 12, DunnettCritical01(4, 12)), 0.01, 1e-10);
    EXPECT_EQ(DunnettCritical01(3, 0), DunnettCritical01(3, -1));
    EXPECT_GT(DunnettCritical05(3, 21), DunnettCritical05(3, 24));  // not bucketed
}

TEST(Dunnett, InvalidArguments) {
    EXPECT_EQ(DunnettCritical01(1, 4), kInvalid);    // too few degrees of freedom
    EXPECT_EQ(DunnettCritical05(10, 20), kInvalid);  // more than ten groups
    EXPECT_EQ(DunnettCritical05(0, 20), kInvalid);
    EXPECT_EQ(DunnettUpperQuantile(2, 20, 1.0), kInvalid);
    EXPECT_EQ(DunnettUpperP(0, 20, 2.0), kInvalid);
}

// The published Grubbs-Smirnov entries; where the table differs from exact rounding (at 5% for
// n = 4: 1.462 for 1.4625, n = 50: 2.956 for 2.9570, n = 1000: 3.87 for 3.8769) one unit of its
// last digit is allowed.
struct GrubbsEntry {
    int n;
    double at1, at5, digit;
};
constexpr GrubbsEntry kGrubbsTable[] = {
    {3, 1.155, 1.153, 0.001},  {4, 1.493, 1.462, 0.001},  {10, 2.410, 2.176, 0.001},
    {30, 3.103, 2.745, 0.001}, {50, 3.337, 2.956, 0.001}, {55, 3.38, 2.99, 0.01},
    {100, 3.60, 3.21, 0.01},   {150, 3.73, 3.34, 0.01},   {1000, 4.25, 3.87, 0.01},
};

TEST(Grubbs, MatchesThePublishedTable) {
    for (const auto& e : kGrubbsTable) {
        const double allowed = e.n == 4 || e.n == 50 || e.n == 1000 ? e.digit : e.digit / 2;
        EXPECT_NEAR(GrubbsCritical01(e.n), e.at1, e.digit / 2 + 1e-9) << e.n;
        EXPECT_NEAR(GrubbsCritical05(e.n), e.at5, allowed + 1e-9) << e.n;
    }
}

TEST(Grubbs, AgreesWithTheTFormulaInR) {
    const auto rows = ReadReference("grubbs.csv");
    ASSERT_GT(rows.size(), 100u);
    for (const auto& r : rows) {
        const double got = r.values[1] == 0.01 ? GrubbsCritical01(r.Int(0)) : GrubbsCritical05(r.Int(0));
        EXPECT_TRUE(Close(got, r.Expected(), 1e-12)) << r.text;
    }
}

TEST(Grubbs, Domain) {
    EXPECT_EQ(GrubbsCritical05(2), kInvalid);
    EXPECT_EQ(GrubbsCritical01(-1), kInvalid);
    // A sheet holds up to 20000 rows: larger samples get their own value, not the invalid one.
    EXPECT_GT(GrubbsCritical05(1001), GrubbsCritical05(1000));
    EXPECT_GT(GrubbsCritical01(20000), GrubbsCritical01(1001));
    // The exact value at 52, below the 51-55 row's 3.38.
    EXPECT_LT(GrubbsCritical01(52), 3.375);
}

}  // namespace
}  // namespace kaldo
