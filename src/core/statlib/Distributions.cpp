#include "statlib/Distributions.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>

#include "statlib/Numeric.h"
#include "statlib/StatPolicy.h"

namespace kaldo {
namespace {

using Normal = boost::math::normal_distribution<double, StatPolicy>;
using StudentsT = boost::math::students_t_distribution<double, StatPolicy>;
using FisherF = boost::math::fisher_f_distribution<double, StatPolicy>;
using ChiSquared = boost::math::chi_squared_distribution<double, StatPolicy>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool IsOpenProbability(double p) { return p > 0.0 && p < 1.0; }

// Boost's inverses of the incomplete beta and gamma functions lose digits in the far tails (and
// give up past 200 iterations), so each quantile of a positive variable is refined from Boost's
// estimate by safeguarded Newton steps on log(tail probability) against log(x), falling back to
// bisection of log(x) inside a bracket. The tail is the upper one for p <= 0.5 and the lower one,
// with 1 - p exact, above; either way the probability keeps full relative precision, and so does
// the quantile. A quantile beyond the largest double is +infinity.
template <class Dist>
double PositiveUpperQuantile(const Dist& dist, double p, double start) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    constexpr double kSmallest = std::numeric_limits<double>::min();
    const bool upper = p <= 0.5;
    const double target = std::log(upper ? p : 1.0 - p);
    double slope = 0;  // d g / d log x at the last point
    // g > 0 while x is too small.
    auto g = [&](double x) {
        const double tail = upper ? boost::math::cdf(boost::math::complement(dist, x)) : boost::math::cdf(dist, x);
        slope = -x * boost::math::pdf(dist, x) / tail;
        return upper ? std::log(tail) - target : target - std::log(tail);
    };

    double x = std::isfinite(start) && start > 0 ? std::min(start, kLargest) : 1.0;
    double gx = g(x);
    if (gx == 0) return x;
    const double gStart = gx;
    const double slopeStart = slope;
    // Bracket [lo, hi] by widening geometrically from the estimate.
    double lo = x, hi = x;
    if (gx > 0) {
        for (double factor = 2, gHi = gx; gHi > 0; factor *= factor) {
            if (hi == kLargest) return std::numeric_limits<double>::infinity();
            lo = hi;
            hi = hi > kLargest / factor ? kLargest : hi * factor;
            gHi = g(hi);
        }
    } else {
        for (double factor = 2, gLo = gx; gLo < 0; factor *= factor) {
            if (lo == kSmallest) return 0.0;
            hi = lo;
            lo = lo < kSmallest * factor ? kSmallest : lo / factor;
            gLo = g(lo);
        }
    }

    gx = gStart;
    slope = slopeStart;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double step = -gx / slope;  // in log x
        double next = x * std::exp(step);
        if (!(next > lo && next < hi)) next = std::sqrt(lo) * std::sqrt(hi);
        const bool settled = std::fabs(next - x) <= 2 * std::numeric_limits<double>::epsilon() * x;
        x = next;
        if (settled) break;
        gx = g(x);
        if (gx == 0) break;
        (gx > 0 ? lo : hi) = x;
        if (hi - lo <= 2 * std::numeric_limits<double>::epsilon() * lo) break;
    }
    return x;
}

// Boost's inverse as a start value only. Boost 1.74 raises from inside its Newton iteration
// whatever the policy says (for example the F quantile at 1e-300 for 5 and 7 df); the refinement
// then starts from 1 instead, and brackets the root by itself.
template <class Estimate>
double StartValue(Estimate estimate) {
    try {
        return estimate();
    } catch (const std::exception&) {
        return 1.0;
    }
}

// t quantile for a real number of degrees of freedom, used where df is formed from a size that
// may not fit an int.
double TQuantile(double df, double p) {
    if (p == 0.5) return 0.0;
    if (p > 0.5) return -TQuantile(df, 1.0 - p);
    if (df == 1.0) return 1.0 / std::tan(3.14159265358979323846 * p);  // Cauchy; Boost's t^2 overflows
    const StudentsT dist(df);
    return PositiveUpperQuantile(dist, p,
                                 StartValue([&] { return boost::math::quantile(boost::math::complement(dist, p)); }));
}

double TUpper(double df, double t) {
    // Boost forms t^2, which overflows in the Cauchy case's long tail; there the arc tangent is exact.
    if (df == 1.0) return std::atan2(1.0, t) / 3.14159265358979323846;
    return boost::math::cdf(boost::math::complement(StudentsT(df), t));
}

// The sample-size searches: the normal start value n0 and ten t-refined iterates, each at least
// 2; the largest wins. groups is 2 for two groups (df = 2n - 2), 1 for pairs (df = n - 1).
int SampleSize(double delta, double sd, double alpha, double beta, double groups) {
    if (!(sd > 0.0) || std::isnan(delta) || !IsOpenProbability(alpha) || !IsOpenProbability(beta))
        return static_cast<int>(kInvalid);
    constexpr double kCap = static_cast<double>(INT_MAX);
    const double ratio = sd / std::fabs(delta);  // +infinity for a zero effect
    const double zSum = NormalUpperQuantile(alpha / 2) + NormalUpperQuantile(beta);
    const double start = std::trunc(groups * ratio * ratio * zSum * zSum);
    auto required = [&](double size) {
        const double df = groups * size - groups;
        const double v = (TQuantile(df, alpha / 2) + TQuantile(df, beta)) * ratio;
        return groups * v * v;
    };
    if (start < 2.0) {
        // The normal start would form zero degrees of freedom, and the iterate taken from the
        // smallest usable size (one degree of freedom, a huge t) would then be the largest of
        // all. An effect this large needs a handful of observations: the smallest size that
        // meets its own requirement is what the iteration settles on.
        for (double size = 2.0; size < 1000.0; ++size)
            if (required(size) <= size) return static_cast<int>(size);
    }
    double n = std::max(start, 2.0);
    double best = n;
    for (int iteration = 0; iteration < 10 && best <= kCap; ++iteration) {
        n = std::max(std::ceil(required(n)), 2.0);
        best = std::max(best, n);
    }
    return best > kCap ? INT_MAX : static_cast<int>(best);
}

int Noether(double p, double alpha, double beta, double denominatorFactor) {
    if (std::isnan(p) || std::isnan(denominatorFactor) || !IsOpenProbability(alpha) || !IsOpenProbability(beta))
        return static_cast<int>(kInvalid);
    if (NearlyEqual(p, 0.5)) p = 0.50001;
    const double zSum = NormalUpperQuantile(alpha / 2) + NormalUpperQuantile(beta);
    const double n = std::trunc(zSum * zSum / (denominatorFactor * (p - 0.5) * (p - 0.5)));
    return n > static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

}  // namespace

double NormalUpperP(double z) {
    if (std::isnan(z)) return z;
    return boost::math::cdf(boost::math::complement(Normal(), z));
}

double NormalUpperQuantile(double p) {
    if (!IsOpenProbability(p)) return kInvalid;
    return boost::math::quantile(boost::math::complement(Normal(), p));
}

double TUpperP(int df, double t) {
    if (df <= 0) return kInvalid;
    if (std::isnan(t)) return t;
    return TUpper(df, t);
}

double TUpperQuantile(int df, double p) {
    if (df <= 0 || !IsOpenProbability(p)) return kInvalid;
    return TQuantile(df, p);
}

double FUpperP(int df1, int df2, double f) {
    if (df1 <= 0 || df2 <= 0) return kInvalid;
    if (std::isnan(f)) return f;
    if (f <= 0.0) return 1.0;
    if (std::isinf(f)) return 0.0;
    return boost::math::cdf(boost::math::complement(FisherF(df1, df2), f));
}

double FUpperQuantile(int df1, int df2, double p) {
    if (df1 <= 0 || df2 <= 0 || !(p >= 0.0 && p <= 1.0)) return kInvalid;
    if (p == 1.0) return 0.0;
    if (p == 0.0) return kInfinity;
    // Boost's F quantile, but with the complement y = 1 - x initialised here.
    const double start = StartValue([&] {
        double y = 0.0;
        const double x = boost::math::ibetac_inv(df1 / 2.0, df2 / 2.0, p, &y, StatPolicy());
        return df2 * x / (df1 * y);
    });
    return PositiveUpperQuantile(FisherF(df1, df2), p, start);
}

double ChiSquareUpperP(int df, double x) {
    if (df <= 0) return kInvalid;
    if (std::isnan(x)) return x;
    if (x <= 0.0) return 1.0;
    if (std::isinf(x)) return 0.0;
    return boost::math::cdf(boost::math::complement(ChiSquared(df), x));
}

double ChiSquareUpperQuantile(int df, double p) {
    if (df <= 0 || !(p >= 0.0 && p <= 1.0)) return kInvalid;
    if (p == 1.0) return 0.0;
    if (p == 0.0) return kInfinity;
    const ChiSquared dist(df);
    return PositiveUpperQuantile(dist, p,
                                 StartValue([&] { return boost::math::quantile(boost::math::complement(dist, p)); }));
}

double TTestPowerUnpaired(double delta, double sd, double alpha, int nA, int nB) {
    if (!(sd > 0.0) || !IsOpenProbability(alpha)) return kInvalid;
    const double h = std::max((static_cast<double>(nA) + nB) / 2, 2.0);
    const double lambda = std::sqrt(h / 2) * std::fabs(delta) / sd;
    const double df = std::trunc(2 * h - 2);
    const double tc = TQuantile(df, alpha / 2);
    return TUpper(df, tc - lambda);  // = 1 - P(T > lambda - tc), without the cancellation
}

double TTestPowerPaired(double delta, double sd, double alpha, int n) {
    if (!(sd > 0.0) || !IsOpenProbability(alpha)) return kInvalid;
    const double pairs = std::max(static_cast<double>(n), 2.0);
    const double lambda = std::sqrt(pairs) * std::fabs(delta) / sd;
    const double tc = TQuantile(pairs - 1, alpha / 2);
    return TUpper(pairs - 1, tc - lambda);
}

int TTestSampleSizeUnpaired(double delta, double sd, double alpha, double beta) {
    return SampleSize(delta, sd, alpha, beta, 2.0);
}

int TTestSampleSizePaired(double delta, double sd, double alpha, double beta) {
    return SampleSize(delta, sd, alpha, beta, 1.0);
}

int NoetherSampleSizeU(double p, double alpha, double beta, int nA, int nB) {
    if (nA < 0 || nB < 0 || nA + static_cast<double>(nB) == 0.0) return static_cast<int>(kInvalid);
    const double c = static_cast<double>(nA) / (static_cast<double>(nA) + nB);
    return Noether(p, alpha, beta, 12 * c * (1 - c));
}

int NoetherSampleSizeSignedRank(double p, double alpha, double beta) { return Noether(p, alpha, beta, 3.0); }

}  // namespace kaldo
