#include "statlib/Distributions.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "ReferenceData.h"
#include "statlib/Numeric.h"

namespace kaldo {
namespace {

using test::Close;
using test::ReadReference;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Each reference row against the function of its name: relative error at most 1e-12, tails
// included (the table reaches 1e-300 for the normal, 1e-250 for t, F and chi-square).
TEST(Distributions, AgreeWithRToTwelveDigitsOverTheReferenceGrid) {
    const std::map<std::string, std::function<double(int, int, double)>> functions = {
        {"NormalUpperP", [](int, int, double x) { return NormalUpperP(x); }},
        {"NormalUpperQuantile", [](int, int, double p) { return NormalUpperQuantile(p); }},
        {"TUpperP", [](int df, int, double t) { return TUpperP(df, t); }},
        {"TUpperQuantile", [](int df, int, double p) { return TUpperQuantile(df, p); }},
        {"FUpperP", [](int m, int n, double f) { return FUpperP(m, n, f); }},
        {"FUpperQuantile", [](int m, int n, double p) { return FUpperQuantile(m, n, p); }},
        {"ChiSquareUpperP", [](int df, int, double x) { return ChiSquareUpperP(df, x); }},
        {"ChiSquareUpperQuantile", [](int df, int, double p) { return ChiSquareUpperQuantile(df, p); }},
    };
    const auto rows = ReadReference("continuous.csv");
    ASSERT_GT(rows.size(), 1000u);
    std::map<std::string, int> checked;
    for (const auto& row : rows) {
        const auto& f = functions.at(row.kind);
        const double got = f(row.Int(0), row.Int(1), row.values[2]);
        // A quantile of 0 (the median of t) can only be met absolutely.
        const double abs = row.kind.find("Quantile") != std::string::npos ? 1e-14 : 0.0;
        EXPECT_TRUE(Close(got, row.Expected(), 1e-12, abs)) << row.text << "  got " << got;
        ++checked[row.kind];
    }
    EXPECT_EQ(checked.size(), functions.size());
}

// Quantile and probability invert each other for every degree of freedom up to 120 (both
// parities of both F degrees of freedom) and some large ones, down to 1e-300, not only at the
// tabulated arguments. (Where Boost's own inverse gives up, as for F with 5 and 7 df at 1e-300,
// the result must still be right.)
TEST(Distributions, QuantilesInvertTheProbabilities) {
    std::vector<int> dfs;
    for (int df = 1; df <= 120; ++df) dfs.push_back(df);
    for (int df : {1000, 54321, 100000}) dfs.push_back(df);
    for (int df : dfs) {
        for (double p : {1e-300, 1e-12, 0.001, 0.025, 0.3, 0.5, 0.95}) {
            EXPECT_TRUE(Close(TUpperP(df, TUpperQuantile(df, p)), p, 1e-11)) << df << " " << p;
            EXPECT_TRUE(Close(ChiSquareUpperP(df, ChiSquareUpperQuantile(df, p)), p, 1e-11)) << df << " " << p;
            for (int df2 : {1, 2, 7, 30, 31}) {
                if (df2 == 1 && p < 1e-100) continue;  // the quantile lies past the largest double
                EXPECT_TRUE(Close(FUpperP(df, df2, FUpperQuantile(df, df2, p)), p, 1e-11))
                    << df << " " << df2 << " " << p;
            }
        }
    }
    // There, infinity is the answer.
    EXPECT_EQ(FUpperQuantile(1, 1, 1e-300), std::numeric_limits<double>::infinity());
}

TEST(Distributions, ExactValuesAtSimplePoints) {
    EXPECT_EQ(NormalUpperP(0), 0.5);
    EXPECT_EQ(NormalUpperQuantile(0.5), 0.0);
    EXPECT_NEAR(NormalUpperP(1.96), 0.024997895148220435, 1e-17);
    for (int df : {1, 2, 10, 100000}) EXPECT_EQ(TUpperP(df, 0), 0.5) << df;
    EXPECT_NEAR(FUpperP(2, 2, 19), 0.05, 1e-16);  // 1 / (1 + f) for 2 and 2 df
    EXPECT_NEAR(2 * TUpperP(10, 2.228), 0.05001, 5e-6);
    EXPECT_NEAR(ChiSquareUpperP(1, 3.841), 0.05001, 5e-6);
    EXPECT_NEAR(ChiSquareUpperQuantile(2, 0.05), -2 * std::log(0.05), 1e-14);
    EXPECT_NEAR(TUpperQuantile(1, 0.025), 12.706204736174707, 1e-12);  // the tangent of 0.475 pi
    EXPECT_NEAR(TUpperQuantile(10, 0.025), 2.2281388519862744, 1e-14);
}

// Probabilities at and below zero for every parity of the degrees of freedom, and at infinity.
TEST(Distributions, ProbabilitiesAtTheEndsOfTheRange) {
    for (int m : {1, 2, 3, 4})
        for (int n : {1, 2, 5, 6}) {
            EXPECT_EQ(FUpperP(m, n, 0), 1.0);
            EXPECT_EQ(FUpperP(m, n, -3), 1.0);
            EXPECT_EQ(FUpperP(m, n, kInf), 0.0);
        }
    for (int k : {1, 2, 3, 40, 41, 1000}) {
        EXPECT_EQ(ChiSquareUpperP(k, 0), 1.0);
        EXPECT_EQ(ChiSquareUpperP(k, -1), 1.0);
        EXPECT_EQ(ChiSquareUpperP(k, kInf), 0.0);
    }
    EXPECT_EQ(NormalUpperP(kInf), 0.0);
    EXPECT_EQ(NormalUpperP(-kInf), 1.0);
    EXPECT_EQ(TUpperP(3, kInf), 0.0);
    EXPECT_EQ(TUpperP(3, -kInf), 1.0);
    EXPECT_EQ(FUpperQuantile(3, 4, 1.0), 0.0);
    EXPECT_EQ(FUpperQuantile(3, 4, 0.0), kInf);
    EXPECT_EQ(ChiSquareUpperQuantile(3, 1.0), 0.0);
    EXPECT_EQ(ChiSquareUpperQuantile(3, 0.0), kInf);
}

TEST(Distributions, ArgumentsOutsideTheDomainGiveTheInvalidValue) {
    const double invalid[] = {
        NormalUpperQuantile(0),
        NormalUpperQuantile(1),
        NormalUpperQuantile(-0.5),
        NormalUpperQuantile(2),
        TUpperQuantile(0, 0.05),
        TUpperQuantile(-1, 0.05),
        TUpperQuantile(5, 0),
        TUpperQuantile(5, 1),
        TUpperP(0, 1.0),
        FUpperP(0, 3, 1.0),
        FUpperP(3, -1, 1.0),
        FUpperQuantile(2, 3, -0.1),
        FUpperQuantile(2, 3, 1.1),
        FUpperQuantile(0, 3, 0.5),
        ChiSquareUpperP(0, 1.0),
        ChiSquareUpperQuantile(0, 0.05),
        ChiSquareUpperQuantile(-2, 0.05),
        ChiSquareUpperQuantile(3, 1.5),
    };
    for (double v : invalid) EXPECT_EQ(v, kInvalid);
}

// A statistic that is not a number (a zero variance) must not come out as a small p value.
TEST(Distributions, NotANumberStaysNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(NormalUpperP(nan)));
    EXPECT_TRUE(std::isnan(TUpperP(5, nan)));
    EXPECT_TRUE(std::isnan(FUpperP(2, 5, nan)));
    EXPECT_TRUE(std::isnan(ChiSquareUpperP(2, nan)));
    EXPECT_EQ(NormalUpperQuantile(nan), kInvalid);
}

// The formulas with R's quantiles (tests/statlib/make_reference.R), including the cases whose
// starting size would give no degrees of freedom.
TEST(PowerAndSampleSize, AgreeWithTheFormulasEvaluatedInR) {
    const auto rows = ReadReference("power.csv");
    ASSERT_GT(rows.size(), 20u);
    for (const auto& r : rows) {
        const auto& v = r.values;
        if (r.kind == "PowerUnpaired")
            EXPECT_NEAR(TTestPowerUnpaired(v[0], v[1], v[2], r.Int(3), r.Int(4)), r.Expected(), 1e-12) << r.text;
        else if (r.kind == "PowerPaired")
            EXPECT_NEAR(TTestPowerPaired(v[0], v[1], v[2], r.Int(3)), r.Expected(), 1e-12) << r.text;
        else if (r.kind == "SizeUnpaired")
            EXPECT_EQ(TTestSampleSizeUnpaired(v[0], v[1], v[2], v[3]), r.Expected()) << r.text;
        else if (r.kind == "SizePaired")
            EXPECT_EQ(TTestSampleSizePaired(v[0], v[1], v[2], v[3]), r.Expected()) << r.text;
        else if (r.kind == "NoetherU")
            EXPECT_EQ(NoetherSampleSizeU(v[0], v[1], v[2], r.Int(3), r.Int(4)), r.Expected()) << r.text;
        else if (r.kind == "NoetherSignedRank")
            EXPECT_EQ(NoetherSampleSizeSignedRank(v[0], v[1], v[2]), r.Expected()) << r.text;
        else ADD_FAILURE() << "unknown row " << r.text;
    }
}

// A zero effect needs more observations than an int holds: the sizes stop at INT_MAX instead of
// wrapping round to a negative or small number.
TEST(PowerAndSampleSize, ZeroEffectIsCappedNotWrapped) {
    EXPECT_EQ(TTestSampleSizeUnpaired(0.0, 1.0, 0.05, 0.2), INT_MAX);
    EXPECT_EQ(TTestSampleSizePaired(0.0, 1.0, 0.05, 0.2), INT_MAX);
    EXPECT_EQ(TTestSampleSizeUnpaired(1e-6, 1.0, 0.05, 0.2), INT_MAX);
    EXPECT_EQ(NoetherSampleSizeU(0.5, 0.05, 0.2, 10, 10), INT_MAX);
    EXPECT_EQ(NoetherSampleSizeSignedRank(0.5, 0.05, 0.2), INT_MAX);
    EXPECT_EQ(NoetherSampleSizeU(0.7, 0.05, 0.2, 0, 10), INT_MAX);  // all in one group
    // With no effect the power is the one-sided level, whatever the size.
    EXPECT_NEAR(TTestPowerUnpaired(0.0, 1.0, 0.05, 10, 10), 0.025, 1e-15);
    EXPECT_NEAR(TTestPowerPaired(0.0, 1.0, 0.05, 1000), 0.025, 1e-15);
}

TEST(PowerAndSampleSize, InvalidArgumentsGiveTheInvalidValue) {
    EXPECT_EQ(TTestPowerUnpaired(1.0, 0.0, 0.05, 10, 10), kInvalid);
    EXPECT_EQ(TTestPowerPaired(1.0, -1.0, 0.05, 10), kInvalid);
    EXPECT_EQ(TTestPowerPaired(1.0, 1.0, 1.0, 10), kInvalid);
    EXPECT_EQ(TTestSampleSizeUnpaired(1.0, 0.0, 0.05, 0.2), -100);
    EXPECT_EQ(TTestSampleSizePaired(1.0, 1.0, 0.05, 0.0), -100);
    EXPECT_EQ(NoetherSampleSizeU(0.7, 0.0, 0.2, 10, 10), -100);
    EXPECT_EQ(NoetherSampleSizeU(0.7, 0.05, 0.2, 0, 0), -100);
    EXPECT_EQ(NoetherSampleSizeSignedRank(0.7, 0.05, 1.0), -100);
}

}  // namespace
}  // namespace kaldo
