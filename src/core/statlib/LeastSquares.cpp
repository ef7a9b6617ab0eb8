#include "statlib/LeastSquares.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "statlib/Distributions.h"

namespace kaldo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool AllEqual(const std::vector<double>& v) {
    for (double x : v)
        if (x != v.front()) return false;
    return true;
}

double MeanOf(const std::vector<double>& v) {
    if (v.empty()) return 0.0;  // a column without values has mean 0
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

}  // namespace

LeastSquares FitLeastSquares(const std::vector<double>& x, const std::vector<double>& y) {
    LeastSquares f;
    f.n = static_cast<int>(x.size());
    f.constantX = AllEqual(x);
    f.constantY = AllEqual(y);
    // Deviations from the means rather than raw power sums: data far from zero (years, say)
    // would otherwise lose every significant digit to cancellation.
    const double mx = MeanOf(x), my = MeanOf(y);
    double sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - mx, dy = y[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    if (f.constantX) f.slope = kNaN;
    else if (f.constantY) f.slope = 0.0;  // exactly, not the rounding left in the deviations
    else f.slope = sxy / sxx;
    f.intercept = f.constantY && !f.constantX ? my : my - f.slope * mx;
    if (f.constantX || f.constantY) f.r = kNaN;
    else f.r = std::fmax(-1.0, std::fmin(1.0, sxy / std::sqrt(sxx * syy)));

    const int df = f.n - 2;
    if (df <= 0 || std::isnan(f.r)) {
        f.t = f.p = kNaN;
    } else if (std::fabs(f.r) == 1.0) {
        f.t = std::copysign(std::numeric_limits<double>::infinity(), f.r);
        f.p = 0.0;
    } else {
        f.t = f.r * std::sqrt(df / (1 - f.r * f.r));
        f.p = 2 * TUpperP(df, std::fabs(f.t));
    }
    return f;
}

}  // namespace kaldo
