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

}  // namespace kaldo
