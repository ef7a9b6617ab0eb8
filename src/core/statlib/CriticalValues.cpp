#include "statlib/CriticalValues.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "statlib/Distributions.h"
#include "statlib/Numeric.h"
#include "statlib/StatPolicy.h"

namespace kaldo {
namespace {

constexpr double kInvSqrt2 = 0.70710678118654752440;
constexpr double kInvSqrt2Pi = 0.39894228040143267794;

double Phi(double z) { return 0.5 * std::erfc(-z * kInvSqrt2); }
double PhiUpper(double z) { return 0.5 * std::erfc(z * kInvSqrt2); }
double Density(double z) { return kInvSqrt2Pi * std::exp(-0.5 * z * z); }

// Both integrands are k phi(x) D(x)^(k-1) with D <= 1; beyond |x| = 9 phi is below 1e-18.
constexpr double kInnerLimit = 9.0;
constexpr double kInnerTolerance = 1e-13;

// P(range of k standard normals <= w) = k * integral phi(x) (Phi(x) - Phi(x - w))^(k-1) dx.
double RangeCdf(int k, double w) {
    if (w <= 0.0) return 0.0;
    auto f = [k, w](double x) {
        // Both terms from the tail nearer to x, so that neither difference cancels.
        const double d = x > 0.5 * w ? PhiUpper(x - w) - PhiUpper(x) : Phi(x) - Phi(x - w);
        return Density(x) * std::pow(d, k - 1);
    };
    // The integrand is below the density of the largest of k normals, k phi(x) Phi(x)^(k-1), whose
    // mass left of x0 is Phi(x0)^k: start where that is 1e-17.
    const double x0 = std::max(-kInnerLimit, -NormalUpperQuantile(std::pow(1e-17, 1.0 / k)));
    const double r =
        boost::math::quadrature::gauss_kronrod<double, 31>::integrate(f, x0, kInnerLimit, 12, kInnerTolerance);
    return std::min(1.0, k * r);
}

// P(|Z_i - Z_0| <= w for i = 1..p), Z independent standard normals: the probability that p
// equicorrelated (rho = 0.5) standardised differences from one control all lie within w / sqrt 2.
double ManyToOneCdf(int p, double w) {
    if (w <= 0.0) return 0.0;
    auto f = [p, w](double y) {
        const double d = 1.0 - PhiUpper(y + w) - PhiUpper(w - y);
        return Density(y) * std::pow(std::max(d, 0.0), p);
    };
    const double r =
        boost::math::quadrature::gauss_kronrod<double, 31>::integrate(f, 0.0, kInnerLimit, 12, kInnerTolerance);
    return std::min(1.0, 2.0 * r);
}

// A normal-theory cdf of w, tabulated once as piecewise Chebyshev interpolants on [0, kMaxW],
// above which it is 1 to double precision (for k = kMaxMeans, 1 - cdf(16) < 1e-20). Building it
// costs some 1300 quadratures; afterwards an evaluation is a short Clenshaw sum, so that the
// mixing over s and the root search for every df and level reuse the same table.
class CdfTable {
public:
    template <class Cdf>
    explicit CdfTable(Cdf cdf) : coef_(kPieces * (kDegree + 1)) {
        constexpr double kPi = 3.14159265358979323846;
        double f[kDegree + 1];
        for (int piece = 0; piece < kPieces; ++piece) {
            const double mid = (piece + 0.5) * kWidth;
            for (int i = 0; i <= kDegree; ++i)
                f[i] = cdf(mid + 0.5 * kWidth * std::cos(kPi * (i + 0.5) / (kDegree + 1)));
            for (int j = 0; j <= kDegree; ++j) {
                double sum = 0;
                for (int i = 0; i <= kDegree; ++i) sum += f[i] * std::cos(kPi * j * (i + 0.5) / (kDegree + 1));
                coef_[piece * (kDegree + 1) + j] = sum * (j == 0 ? 1.0 : 2.0) / (kDegree + 1);
            }
        }
    }

    double operator()(double w) const {
        if (w <= 0.0) return 0.0;
        if (w >= kMaxW) return 1.0;
        const int piece = std::min(static_cast<int>(w / kWidth), kPieces - 1);
        const double u = 2.0 * (w - (piece + 0.5) * kWidth) / kWidth;
        const double* c = &coef_[piece * (kDegree + 1)];
        double b1 = 0, b2 = 0;
        for (int j = kDegree; j >= 1; --j) {
            const double b = 2.0 * u * b1 - b2 + c[j];
            b2 = b1;
            b1 = b;
        }
        return std::clamp(u * b1 - b2 + c[0], 0.0, 1.0);
    }

private:
    static constexpr double kMaxW = 16.0;
    static constexpr int kPieces = 64;
    static constexpr double kWidth = kMaxW / kPieces;
    static constexpr int kDegree = 20;
    std::vector<double> coef_;
};

// Quadrature nodes for the mixing over the scale s = sqrt(X / df), X chi-square with df degrees
// of freedom, as a composite Gauss-Legendre rule in t = ln s between the 1e-15 quantiles. In t the
// density is proportional to exp(df (t - (e^(2t) - 1) / 2)); the weights are normalised to sum to
// 1, which absorbs the constant and the clipped tails.
struct ScaleRule {
    std::vector<double> s;       // ascending
    std::vector<double> weight;  // sums to 1
    std::vector<double> below;   // below[j] = sum of weight[0..j-1]
};

ScaleRule MakeScaleRule(int df) {
    using ChiSquared = boost::math::chi_squared_distribution<double, StatPolicy>;
    const ChiSquared chi(df);
    const double tLo = 0.5 * std::log(boost::math::quantile(chi, 1e-15) / df);
    const double tHi = 0.5 * std::log(boost::math::quantile(boost::math::complement(chi, 1e-15)) / df);
    constexpr double kPieceWidth = 0.5;
    const int pieces = std::max(24, static_cast<int>(std::ceil((tHi - tLo) / kPieceWidth)));
    const double h = (tHi - tLo) / pieces;

    using Rule = boost::math::quadrature::gauss<double, 20>;
    const auto& x = Rule::abscissa();
    const auto& w = Rule::weights();
    ScaleRule rule;
    auto add = [&](double t, double gw) {
        rule.s.push_back(std::exp(t));
        rule.weight.push_back(gw * 0.5 * h * std::exp(df * (t - 0.5 * std::expm1(2 * t))));
    };
    for (int piece = 0; piece < pieces; ++piece) {
        const double mid = tLo + (piece + 0.5) * h;
        // The rule stores the non-negative abscissae only (the first is 0 for an odd order).
        for (std::size_t i = x.size(); i-- > 0;)
            if (x[i] != 0.0) add(mid - 0.5 * h * x[i], w[i]);
        for (std::size_t i = 0; i < x.size(); ++i) add(mid + 0.5 * h * x[i], w[i]);
    }
    double total = 0;
    for (double v : rule.weight) total += v;
    rule.below.resize(rule.weight.size());
    double below = 0;
    for (std::size_t j = 0; j < rule.weight.size(); ++j) {
        rule.weight[j] /= total;
        rule.below[j] = below;
        below += rule.weight[j];
    }
    return rule;
}

std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

const ScaleRule& ScaleRuleFor(int df) {
    static std::map<int, ScaleRule> rules;  // guarded by CacheMutex, held by the caller
    auto it = rules.find(df);
    if (it == rules.end()) it = rules.emplace(df, MakeScaleRule(df)).first;
    return it->second;
}

// P(max statistic <= c) for a statistic that is (normal-theory statistic) / s: the normal-theory
// cdf cdf(c s) averaged over s. cdf is increasing, so once cdf(c s_j) times the weight still below
// s_j is negligible, the rest is skipped. Called with CacheMutex held.
template <class Cdf>
double MixedCdf(int df, double c, Cdf cdf) {
    if (df <= 0) return cdf(c);
    const ScaleRule& rule = ScaleRuleFor(df);
    double sum = 0;
    for (std::size_t j = rule.s.size(); j-- > 0;) {
        const double v = cdf(c * rule.s[j]);
        sum += rule.weight[j] * v;
        if (v * rule.below[j] < 1e-17) break;
    }
    return std::min(sum, 1.0);
}

double TwoSidedT(int df, double alpha) {
    return df <= 0 ? NormalUpperQuantile(alpha / 2) : TUpperQuantile(df, alpha / 2);
}

// Solves upperP(c) = alpha for c in [lo, hi], where upperP decreases.
template <class UpperP>
double SolveUpper(double alpha, double lo, double hi, UpperP upperP) {
    auto f = [&](double c) { return upperP(c) - alpha; };
    double fLo = f(lo);
    double fHi = f(hi);
    // The bounds are exact inequalities; widen them only if quadrature noise put them a hair off.
    while (fLo < 0) fLo = f(lo *= 0.9);
    while (fHi > 0) fHi = f(hi *= 1.1);
    std::uintmax_t iterations = 100;
    const auto root = boost::math::tools::toms748_solve(
        f, lo, hi, fLo, fHi, boost::math::tools::eps_tolerance<double>(44), iterations, StatPolicy());
    return 0.5 * (root.first + root.second);
}

enum class Kind { kRange, kDunnett };

const CdfTable& RangeTable(int k) {
    static std::map<int, CdfTable> tables;  // guarded by CacheMutex, held by the caller
    auto it = tables.find(k);
    if (it == tables.end()) it = tables.emplace(k, CdfTable([k](double w) { return RangeCdf(k, w); })).first;
    return it->second;
}

const CdfTable& ManyToOneTable(int p) {
    static std::map<int, CdfTable> tables;  // guarded by CacheMutex, held by the caller
    auto it = tables.find(p);
    if (it == tables.end()) it = tables.emplace(p, CdfTable([p](double w) { return ManyToOneCdf(p, w); })).first;
    return it->second;
}

double RangeUpperLocked(int k, int df, double q) {
    const CdfTable& table = RangeTable(k);
    return 1.0 - MixedCdf(df, q, [&table](double w) { return table(w); });
}

double DunnettUpperLocked(int p, int df, double d) {
    const CdfTable& table = ManyToOneTable(p);
    return 1.0 - MixedCdf(df, d, [&table](double w) { return table(std::sqrt(2.0) * w); });
}

double Memoised(Kind kind, int a, int df, double alpha) {
    if (df <= 0) df = 0;
    std::uint64_t alphaBits;
    std::memcpy(&alphaBits, &alpha, sizeof alpha);
    const auto key = std::make_tuple(kind, a, df, alphaBits);
    std::lock_guard<std::mutex> lock(CacheMutex());
    static std::map<std::tuple<Kind, int, int, std::uint64_t>, double> values;
    if (auto it = values.find(key); it != values.end()) return it->second;

    double value;
    if (kind == Kind::kRange) {
        // The range of two means is sqrt 2 |t|; with more means it lies between that and the
        // Bonferroni bound over the k (k - 1) / 2 pairs.
        const double lo = std::sqrt(2.0) * TwoSidedT(df, alpha);
        if (a == 2) {
            value = lo;
        } else {
            const double hi = std::sqrt(2.0) * TwoSidedT(df, alpha * 2 / (static_cast<double>(a) * (a - 1)));
            value = SolveUpper(alpha, lo, hi, [&](double q) { return RangeUpperLocked(a, df, q); });
        }
    } else {
        const double lo = TwoSidedT(df, alpha);
        if (a == 1) {
            value = lo;
        } else {
            const double hi = TwoSidedT(df, alpha / a);
            value = SolveUpper(alpha, lo, hi, [&](double d) { return DunnettUpperLocked(a, df, d); });
        }
    }
    values.emplace(key, value);
    return value;
}

bool LevelValid(double alpha) { return alpha >= kMinCriticalAlpha && alpha < 1; }

bool RangeArgumentsValid(int k, double alpha) { return k >= 2 && k <= kMaxMeans && LevelValid(alpha); }

bool DunnettArgumentsValid(int p, int df, double alpha) {
    return p >= 1 && p <= kMaxDunnettGroups && (df <= 0 || df >= kMinDunnettDf) && LevelValid(alpha);
}

double Grubbs(int n, double alpha) {
    if (n < 3) return kInvalid;
    const double t = TUpperQuantile(n - 2, alpha / n);
    return (n - 1) / std::sqrt(static_cast<double>(n)) * std::sqrt(t * t / (n - 2 + t * t));
}

}  // namespace

double StudentizedRangeUpperQuantile(int k, int df, double alpha) {
    if (!RangeArgumentsValid(k, alpha)) return kInvalid;
    return Memoised(Kind::kRange, k, df, alpha);
}

double StudentizedRange01(int k, int df) { return StudentizedRangeUpperQuantile(k, df, 0.01); }
double StudentizedRange05(int k, int df) { return StudentizedRangeUpperQuantile(k, df, 0.05); }

double StudentizedRangeUpperP(int k, int df, double q) {
    if (k < 2 || k > kMaxMeans || std::isnan(q)) return kInvalid;
    std::lock_guard<std::mutex> lock(CacheMutex());
    return RangeUpperLocked(k, std::max(df, 0), q);
}

double DunnettUpperQuantile(int p, int df, double alpha) {
    if (!DunnettArgumentsValid(p, df, alpha)) return kInvalid;
    return Memoised(Kind::kDunnett, p, df, alpha);
}

double DunnettCritical01(int p, int df) { return DunnettUpperQuantile(p, df, 0.01); }
double DunnettCritical05(int p, int df) { return DunnettUpperQuantile(p, df, 0.05); }

double DunnettUpperP(int p, int df, double d) {
    if (!DunnettArgumentsValid(p, df, 0.5) || std::isnan(d)) return kInvalid;
    std::lock_guard<std::mutex> lock(CacheMutex());
    return DunnettUpperLocked(p, std::max(df, 0), d);
}

double GrubbsCritical01(int n) { return Grubbs(n, 0.01); }
double GrubbsCritical05(int n) { return Grubbs(n, 0.05); }

}  // namespace kaldo
