#pragma once
// The least-squares line of y on x and the t test of its correlation coefficient, as the
// regression report and the scatter plot's fitted forms both use it.
#include <vector>

namespace kaldo {

// What cannot be formed is NaN: the slope and r when x is constant, r when y is constant (whose
// slope is 0), t and p when there are fewer than 3 pairs. |r| = 1 gives an infinite t and p = 0.
struct LeastSquares {
    int n = 0;
    double slope, intercept, r, t, p;
    bool constantX, constantY;
};
// x and y hold the same number of values, the pairs.
LeastSquares FitLeastSquares(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace kaldo
