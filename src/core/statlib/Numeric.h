#pragma once
// Scalar helpers shared by the whole statistics library.
#include <cmath>
#include <initializer_list>

namespace kaldo {

// The invalid-result value returned by quantiles, look-ups and accessors outside their domain.
inline constexpr double kInvalid = -100.0;

// Two doubles are equal when they differ by less than 1e-28 (all tests against zero use this).
inline bool NearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-28; }

inline bool IsWhole(double x) { return x - std::trunc(x) == 0.0; }

// Among trunc(x)-1, trunc(x), trunc(x)+1 the one nearest to x; on a tie the larger.
inline double NearestInteger(double x) {
    double t = std::trunc(x);
    double best = t - 1;
    for (double c : {t, t + 1})
        if (std::fabs(c - x) <= std::fabs(best - x)) best = c;
    return best;
}

// The platform's next pseudo-random value modulo n (n > 0).
int RandomBelow(int n);

}  // namespace kaldo
