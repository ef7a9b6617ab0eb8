#include "analyses/RegressionLine.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "RegressionLineTestSupport.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;
using testing::FillPairs;

using Analysis = std::function<void(CKALDODoc&)>;

Analysis Curve(int kind) {
    return [kind](CKALDODoc& doc) { EXPECT_TRUE(RegressionCurve(doc, kind)); };
}

// ---------------------------------------------------------------- R's numbers

struct RCase {
    std::string name;
    std::string dataSet;
    Analysis analysis;
};

TEST_F(AnalysisTest, ReportsHoldRsNumbers) {
    std::vector<RCase> cases;
    for (const char* set : {"grow", "decay", "line", "gaps", "years", "flat"})
        cases.push_back({std::string("line_") + set, set, RegressionLine});
    for (int kind = 0; kind < 6; ++kind)
        for (const char* set : {"grow", "decay"})
            cases.push_back({"curve" + std::to_string(kind) + "_" + set, set, Curve(kind)});
    cases.push_back({"curve5_recip", "recip", Curve(kCurveReciprocal)});
    for (const char* set : {"tied", "round", "gaps", "grow", "flat", "likert"}) {
        cases.push_back({std::string("spearman_") + set, set, SpearmanRankCorrelation});
        cases.push_back({std::string("kendall_") + set, set, KendallRankCorrelation});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Session s;
        FillPairs(s, c.dataSet);
        c.analysis(s.doc);
        testing::ExpectRegressionRLines(c.name, s.doc.GetResult());
    }
}

// ---------------------------------------------------------------- whole reports

struct GoldenCase {
    const char* golden;
    const char* dataSet;
    Analysis analysis;
    bool echo;
};

// Each equation form by sign, each curve's wording, ties, missing values with the data echo, and
// the data that leave a statistic undefined.
TEST_F(AnalysisTest, ReportsMatchGoldens) {
    const GoldenCase cases[] = {
        {"regline_negative_intercept", "grow", RegressionLine, false},
        {"regline_positive_intercept", "decay", RegressionLine, false},
        {"regline_zero_intercept", "line", RegressionLine, false},
        {"regline_gaps_echo", "gaps", RegressionLine, true},
        {"regline_constant_x", "constx", RegressionLine, false},
        {"regline_constant_y", "consty", RegressionLine, false},
        {"regline_two_pairs", "two", RegressionLine, false},
        {"regcurve_log_decay", "decay", Curve(kCurveCommonLog), false},
        {"regcurve_ln_grow", "grow", Curve(kCurveNaturalLog), false},
        {"regcurve_power_decay", "decay", Curve(kCurvePower), false},
        {"regcurve_power_constant_y", "consty", Curve(kCurvePower), false},
        {"regcurve_tenpower_decay", "decay", Curve(kCurveTenPower), false},
        {"regcurve_tenpower_constant_y", "consty", Curve(kCurveTenPower), false},
        {"regcurve_exp_constant_y", "consty", Curve(kCurveExponential), false},
        {"regcurve_exp_grow_echo", "gaps", Curve(kCurveExponential), true},
        {"regcurve_reciprocal_grow", "grow", Curve(kCurveReciprocal), false},
        {"spearman_tied", "tied", SpearmanRankCorrelation, false},
        {"spearman_gaps_echo", "gaps", SpearmanRankCorrelation, true},
        {"spearman_constant_x", "constx", SpearmanRankCorrelation, false},
        {"kendall_tied", "tied", KendallRankCorrelation, false},
        {"kendall_constant_y", "consty", KendallRankCorrelation, false},
        {"kendall_one_pair", "one", KendallRankCorrelation, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        testing::Session s;
        FillPairs(s, c.dataSet);
        s.doc.SetOutputDataToResult(c.echo ? 1 : 0);
        c.analysis(s.doc);
        testing::ExpectGolden(c.golden, s.doc.GetResult());
    }
}

// ---------------------------------------------------------------- the computation itself

TEST(LeastSquares, UndefinedPartsAreNaNAndNothingElse) {
    const double nan = std::nan("");
    struct Case {
        std::vector<double> x, y;
        double slope, intercept, r;
        bool testable;
    };
    const Case cases[] = {
        {{1, 2, 3}, {2, 4, 6}, 2, 0, 1, true},        {{1, 2, 3}, {6, 4, 2}, -2, 8, -1, true},
        {{2, 2, 2}, {1, 2, 3}, nan, nan, nan, false}, {{1, 2, 3}, {5, 5, 5}, 0, 5, nan, false},
        {{1, 3}, {1, 2}, 0.5, 0.5, 1, false},         {{}, {}, nan, nan, nan, false},
    };
    for (const auto& c : cases) {
        const LeastSquares f = FitLeastSquares(c.x, c.y);
        const auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : a == b; };
        EXPECT_TRUE(same(f.slope, c.slope)) << f.slope;
        EXPECT_TRUE(same(f.intercept, c.intercept)) << f.intercept;
        EXPECT_TRUE(same(f.r, c.r)) << f.r;
        EXPECT_EQ(std::isfinite(f.p), c.testable) << f.p;
    }
}

// Perfect correlation: an infinite t and p = 0, never a NaN from 1 - r*r rounding below 0.
TEST(LeastSquares, PerfectCorrelationHasPZero) {
    const LeastSquares f = FitLeastSquares({0.1, 0.2, 0.3, 0.7}, {0.3, 0.6, 0.9, 2.1});
    EXPECT_EQ(f.p, 0.0);
    EXPECT_TRUE(std::isinf(f.t));
}

}  // namespace
}  // namespace kaldo
