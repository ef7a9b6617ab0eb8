#pragma once
// The regression line, the six regression curves (a line fitted to transformed columns) and
// Spearman's and Kendall's rank correlations, all on the two-group designation read as pairs.
#include <optional>
#include <string>
#include <vector>

#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CKALDOView;

// The least-squares line of y on x and the t test of its correlation coefficient. What cannot be
// formed is NaN: the slope and r when x is constant, r when y is constant (whose slope is 0),
// t and p when there are fewer than 3 pairs. |r| = 1 gives an infinite t and p = 0.
struct LeastSquares {
    int n = 0;
    double slope, intercept, r, t, p;
    bool constantX, constantY;
};
LeastSquares FitLeastSquares(const std::vector<double>& x, const std::vector<double>& y);

// The line over the rows on which both designated columns hold a valid value, as the scatter
// plot draws it.
LeastSquares TwoGroupLeastSquares(const CKALDODoc& doc);

enum CurveKind : int {
    kCurveCommonLog = 0,    // y = a*log(x) + b
    kCurveNaturalLog = 1,   // y = a*ln(x) + b
    kCurvePower = 2,        // y = a*x^b
    kCurveTenPower = 3,     // y = a*10^(bx)
    kCurveExponential = 4,  // y = a*exp(bx)
    kCurveReciprocal = 5,   // y = a*(1/x) + b
};

// The message that refuses kind for the designated columns' valid values, if any: a negative
// value (or, for the logarithms, a zero) where the kind takes a logarithm, a zero where it takes
// the reciprocal.
std::optional<std::string> CurveDataRefusal(const CKALDODoc& doc, int kind);

// Each leaves out the rows where only one of X and Y holds a value, lists them and enables them
// again.
void RegressionLine(CKALDODoc& doc);
// Writes nothing and returns false when CurveDataRefusal refuses.
bool RegressionCurve(CKALDODoc& doc, int kind);
void SpearmanRankCorrelation(CKALDODoc& doc);
void KendallRankCorrelation(CKALDODoc& doc);

// The ranking objects hold this many values.
inline constexpr int kMaxRankPairs = 10000;

CheckResult CheckRegressionPairs(CKALDOView& view);
CheckResult CheckRankCorrelationPairs(CKALDOView& view);

RunOutcome RunRegressionLine(CKALDOView& view);
RunOutcome RunRegressionCurve(CKALDOView& view);
RunOutcome RunSpearmanRankCorrelation(CKALDOView& view);
RunOutcome RunKendallRankCorrelation(CKALDOView& view);

}  // namespace kaldo
