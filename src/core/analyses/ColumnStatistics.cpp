/*
 * Derives a column's descriptive statistics from the document's valid values. SummariseColumn
 * gathers the values once and computes the sum, mean, extremes, central sums, standard deviations,
 * shape and quartiles from them. The Skewness and Kurtosis wrappers each run that whole summary to
 * return one field, while StandardError asks the document directly.
 */
#include "analyses/ColumnStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "doc/KALDODoc.h"
#include "statlib/Moments.h"

namespace kaldo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Shape {
    double skewness, kurtosis;
};

// Nothing guards small n: n = 3 gives the non-finite kurtosis the report shows as it is. A
// constant column has no shape at all.
Shape ShapeOf(double n, const CentralSums& sums, double s) {
    // The negated test also sends a NaN s to the no-shape result, and with n = 1 the sample
    // deviation is 0, so a single value has NaN shape too.
    if (!(s > 0)) return {kNaN, kNaN};
    const double s2 = s * s;
    const double skewness = n / ((n - 1) * (n - 2)) * (sums.cubes / (s2 * s));
    const double kurtosis = n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * (sums.fourths / (s2 * s2)) -
                            3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
    return {skewness, kurtosis};
}

}  // namespace

double StandardError(const CKALDODoc& doc, int c) {
    return doc.StdDevSample(c) / std::sqrt(static_cast<double>(doc.CountValid(c)));
}

double Skewness(const CKALDODoc& doc, int c) { return SummariseColumn(doc, c).skewness; }

double Kurtosis(const CKALDODoc& doc, int c) { return SummariseColumn(doc, c).kurtosis; }

ColumnSummary SummariseColumn(const CKALDODoc& doc, int c) {
    ColumnSummary s;
    std::vector<double> v = doc.ValidValues(c);
    s.n = static_cast<int>(v.size());
    // An empty column returns the all-zero summary with n = 0.
    if (v.empty()) return s;
    const double n = static_cast<double>(v.size());
    for (double x : v) s.sum += x;
    s.mean = s.sum / n;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    s.minimum = *lo;
    s.maximum = *hi;
    const CentralSums sums = CentralSumsOf(v);
    s.sdPopulation = std::sqrt(sums.squares / n);
    // One value gives 0 here rather than dividing by n - 1 = 0, which makes the standard error 0
    // and the shape NaN.
    s.sdSample = v.size() < 2 ? 0.0 : std::sqrt(sums.squares / (n - 1));
    s.standardError = s.sdSample / std::sqrt(n);
    const Shape shape = ShapeOf(n, sums, s.sdSample);
    s.skewness = shape.skewness;
    s.kurtosis = shape.kurtosis;
    // v moves into QuartilesOf only after the extremes and central sums have been taken from it,
    // since it is not read again afterwards.
    const CKALDODoc::Quartiles q = CKALDODoc::QuartilesOf(std::move(v));
    s.median = q.median;
    s.firstQuartile = q.first;
    s.thirdQuartile = q.third;
    return s;
}

}  // namespace kaldo
