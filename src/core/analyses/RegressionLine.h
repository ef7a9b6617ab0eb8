#pragma once
// The regression line, the six regression curves (a line fitted to transformed columns) and
// Spearman's and Kendall's rank correlations, all on the two-group designation read as pairs.
#include <optional>
#include <string>
#include <vector>

#include "analyses/StatisticsFrame.h"
#include "statlib/LeastSquares.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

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

CheckResult CheckRegressionPairs(CommandContext& view);
CheckResult CheckRankCorrelationPairs(CommandContext& view);

RunOutcome RunRegressionLine(CommandContext& view);
RunOutcome RunRegressionCurve(CommandContext& view);
RunOutcome RunSpearmanRankCorrelation(CommandContext& view);
RunOutcome RunKendallRankCorrelation(CommandContext& view);

}  // namespace kaldo
