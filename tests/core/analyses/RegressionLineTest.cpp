/*
 * Runs the regression line, the six curve kinds, and the Spearman and Kendall analyses directly on
 * a document, without the view. Their reports are checked two ways: against the lines R computed
 * for each named case, and against whole golden reports. Each case loads a named pair of data sets
 * as X and Y through FillPairs in a fresh Session, so no state passes from one case to the next.
 * The analyses are wrapped in one function type, so line, curve and rank analyses share a single
 * table of cases.
 */
#include "analyses/RegressionLine.h"

#include <functional>

#include <gtest/gtest.h>

#include "RegressionLineTestSupport.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;
using testing::FillPairs;

using Analysis = std::function<void(CKALDODoc&)>;

// Binds a curve kind into an Analysis. Running it also checks that RegressionCurve reports success
// for that kind.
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
    // Case names join the analysis and the data set, so kind 3 on decay becomes "curve3_decay".
    // The expected-lines file is looked up by that name.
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
        // Turns on echoing the data into the report for the cases whose golden report includes the
        // data listing.
        s.doc.SetOutputDataToResult(c.echo ? 1 : 0);
        c.analysis(s.doc);
        testing::ExpectGolden(c.golden, s.doc.GetResult());
    }
}

}  // namespace
}  // namespace kaldo
