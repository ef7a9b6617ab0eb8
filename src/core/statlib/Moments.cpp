/*
 * Computes the mean in two passes, then forms sums of deviation products and of central powers
 * about that mean.
 */
#include "statlib/Moments.h"

#include <algorithm>

namespace kaldo {

double MeanOfValues(std::span<const double> v) {
    if (v.empty()) return 0.0;
    const double n = static_cast<double>(v.size());
    double sum = 0;
    for (double x : v) sum += x;
    const double first = sum / n;
    double residual = 0;
    // In exact arithmetic these residuals sum to zero. In floating point their mean is the
    // rounding error of the first estimate, which the next line adds back.
    for (double x : v) residual += x - first;
    return first + residual / n;
}

double SumOfDeviationProducts(std::span<const double> x, double mx, std::span<const double> y, double my) {
    const std::size_t n = std::min(x.size(), y.size());
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += (x[i] - mx) * (y[i] - my);
    return s;
}

CentralSums CentralSumsOf(std::span<const double> v) {
    CentralSums s;
    s.mean = MeanOfValues(v);
    for (double x : v) {
        const double d = x - s.mean, d2 = d * d;
        s.squares += d2;
        s.cubes += d2 * d;
        s.fourths += d2 * d2;
    }
    return s;
}

}  // namespace kaldo
