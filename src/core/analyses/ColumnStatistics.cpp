#include "analyses/ColumnStatistics.h"

#include <algorithm>
#include <cmath>

#include "doc/KALDODoc.h"

namespace kaldo {
namespace {

// Sum of ((x - m) / s)^p over the valid cells. Nothing guards s = 0 or small n: such columns
// give the non-finite values the reports show as they are.
double SumOfStandardisedPowers(const CKALDODoc& doc, int c, int p) {
    const double m = doc.Mean(c);
    const double s = doc.StdDevSample(c);
    const int last = std::min(doc.GetLastUsedRow(), doc.GetColumn(c).GetLastRow());
    double sum = 0;
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(c, r)) sum += std::pow((doc.GetCellValue(c, r) - m) / s, p);
    return sum;
}

}  // namespace

double StandardError(const CKALDODoc& doc, int c) {
    return doc.StdDevSample(c) / std::sqrt(static_cast<double>(doc.CountValid(c)));
}

double Skewness(const CKALDODoc& doc, int c) {
    const double n = doc.CountValid(c);
    return n / ((n - 1) * (n - 2)) * SumOfStandardisedPowers(doc, c, 3);
}

double Kurtosis(const CKALDODoc& doc, int c) {
    const double n = doc.CountValid(c);
    return n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * SumOfStandardisedPowers(doc, c, 4) -
           3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
}

}  // namespace kaldo
