#pragma once
// Column statistics the descriptive reports and the t tests add to the document's own: over the
// valid cells of one column, m the mean and s the sample standard deviation.
namespace kaldo {

class CKALDODoc;

// s / sqrt(n).
double StandardError(const CKALDODoc& doc, int c);
// n / ((n - 1)(n - 2)) * sum ((x - m) / s)^3.
double Skewness(const CKALDODoc& doc, int c);
// Excess kurtosis: n (n + 1) / ((n - 1)(n - 2)(n - 3)) * sum ((x - m) / s)^4
// - 3 (n - 1)^2 / ((n - 2)(n - 3)).
double Kurtosis(const CKALDODoc& doc, int c);

// Everything the basic statistics print about a column, from its valid values gathered once.
// Moments come from deviations about the mean; skewness and kurtosis are not numbers when s = 0.
struct ColumnSummary {
    int n = 0;
    double sum = 0, mean = 0, minimum = 0, maximum = 0;
    double median = 0, firstQuartile = 0, thirdQuartile = 0;
    double sdPopulation = 0, sdSample = 0, standardError = 0, skewness = 0, kurtosis = 0;
};
ColumnSummary SummariseColumn(const CKALDODoc& doc, int c);

}  // namespace kaldo
