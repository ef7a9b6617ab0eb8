/*
 * Checks that FitLeastSquares gives exact slope, intercept and correlation wherever they are
 * defined. Each undefined part must come out as NaN, and nothing else may turn into NaN.
 */
#include "statlib/LeastSquares.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace kaldo {
namespace {

TEST(LeastSquares, UndefinedPartsAreNaNAndNothingElse) {
    const double nan = std::nan("");
    struct Case {
        std::vector<double> x, y;
        double slope, intercept, r;
        bool testable;
    };
    const Case cases[] = {
        {{1, 2, 3}, {2, 4, 6}, 2, 0, 1, true},        {{1, 2, 3}, {6, 4, 2}, -2, 8, -1, true},
        {{2, 2, 2}, {1, 2, 3}, nan, nan, nan, false}, {{1, 2, 3}, {5, 5, 5}, 0, 5, nan, false},
        {{1, 3}, {1, 2}, 0.5, 0.5, 1, false},         {{}, {}, nan, nan, nan, false},
    };
    for (const auto& c : cases) {
        const LeastSquares f = FitLeastSquares(c.x, c.y);
        // An expected NaN must be matched by a NaN, since NaN never compares equal; every other
        // expected value must match exactly.
        const auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : a == b; };
        EXPECT_TRUE(same(f.slope, c.slope)) << f.slope;
        EXPECT_TRUE(same(f.intercept, c.intercept)) << f.intercept;
        EXPECT_TRUE(same(f.r, c.r)) << f.r;
        // Only the first two fits have a finite p. The two-point fit has an exact slope of 0.5 ((2
        // - 1) / (3 - 1)), an intercept of 0.5 and r = 1, yet still no finite p.
        EXPECT_EQ(std::isfinite(f.p), c.testable) << f.p;
    }
}

// Perfect correlation: an infinite t and p = 0, never a NaN from 1 - r*r rounding below 0.
TEST(LeastSquares, PerfectCorrelationHasPZero) {
    const LeastSquares f = FitLeastSquares({0.1, 0.2, 0.3, 0.7}, {0.3, 0.6, 0.9, 2.1});
    EXPECT_EQ(f.p, 0.0);
    EXPECT_TRUE(std::isinf(f.t));
}

}  // namespace
}  // namespace kaldo
