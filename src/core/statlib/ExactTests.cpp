#include "statlib/ExactTests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "statlib/Numeric.h"

namespace kaldo {
namespace {

__extension__ typedef __int128 Int128;

// log2 of the binomial coefficient C(a + b, a).
double Log2Choose(int a, int b) {
    return (std::lgamma(a + b + 1.0) - std::lgamma(a + 1.0) - std::lgamma(b + 1.0)) / std::log(2.0);
}

// C(n + m, m) exactly; the caller has checked that it fits. Dividing before multiplying keeps
// every intermediate below the result.
Int128 ExactChoose(int m, int n) {
    Int128 r = 1;
    for (int i = 1; i <= m; ++i) {
        auto g = static_cast<std::int64_t>(r % i);
        std::int64_t d = i;
        while (g != 0) {
            const std::int64_t rest = d % g;
            d = g;
            g = rest;
        }
        r = (r / d) * ((n + i) / (i / d));
    }
    return r;
}

// Coefficients 0..top of the generating function of U for groups of m and n, that is of the
// Gaussian binomial [m + n, m]: the product over i = 1..m of (1 - q^(n+i)) / (1 - q^i), applied
// one factor at a time so that each stage is again a Gaussian binomial with non-negative
// coefficients. With Normalise the stage [n + i, i] is divided by C(n + i, i) and holds
// probabilities, which never overflow; otherwise it holds the exact counts.
template <class T, bool Normalise>
std::vector<T> UCoefficients(int m, int n, int top) {
    std::vector<T> c(static_cast<std::size_t>(top) + 1, T(0));
    c[0] = T(1);
    for (int i = 1; i <= m; ++i) {
        for (int j = top; j >= n + i; --j) c[j] -= c[j - n - i];
        for (int j = i; j <= top; ++j) c[j] += c[j - i];
        if constexpr (Normalise) {
            const double scale = static_cast<double>(i) / (static_cast<double>(n) + i);
            for (T& x : c) x *= scale;
        }
    }
    return c;
}

// The log-factorials 0! .. kFisherMaxTotal!, in long double so that the nine-term sum of a table
// probability keeps about 14 significant digits after the cancellation.
const std::array<long double, kFisherMaxTotal + 1>& LogFactorials() {
    static const auto table = [] {
        std::array<long double, kFisherMaxTotal + 1> t{};
        for (int i = 0; i <= kFisherMaxTotal; ++i) t[i] = std::lgamma(static_cast<long double>(i) + 1);
        return t;
    }();
    return table;
}

}  // namespace

namespace detail {

double MannWhitneyLowerTail(int nA, int nB, int u, bool exactCounts) {
    const int m = std::min(nA, nB);
    const int n = std::max(nA, nB);
    if (exactCounts) {
        const std::vector<Int128> c = UCoefficients<Int128, false>(m, n, u);
        Int128 sum = 0;
        for (Int128 x : c) sum += x;
        return static_cast<double>(sum) / static_cast<double>(ExactChoose(m, n));
    }
    const std::vector<double> c = UCoefficients<double, true>(m, n, u);
    double sum = 0;
    for (double x : c) sum += x;
    return sum;
}

}  // namespace detail

double Combination(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0.0;
    const int m = std::min(k, n - k);
    // Multiplying before dividing keeps every partial product an exact integer while it is
    // representable; long double carries 11 more bits than the result needs.
    long double r = 1;
    for (int i = 0; i < m; ++i) r = r * (n - i) / (i + 1);
    return static_cast<double>(r);
}

double WilcoxonExactP(int n, int t) {
    if (n < 0) return kInvalid;
    const std::int64_t largest = static_cast<std::int64_t>(n) * (n + 1) / 2;
    t = std::max(t, 0);
    // The distribution is symmetric about largest / 2: from there on the lower tail holds at
    // least half of it, and the two-sided probability is 1.
    if (2 * static_cast<std::int64_t>(t) >= largest - 1) return 1.0;

    // Numbers of subsets of the ranks 1..i with sums 0..t, updated in place from the top so that
    // c[j - i] still holds the count without rank i. Ranks above t cannot reach a sum of t or less
    // and are left to the final division by 2^n. The counts are scaled down by 2^-512 now and then
    // so that they never overflow; entries that underflow are below 2^-1000 of the largest.
    std::vector<double> c(static_cast<std::size_t>(t) + 1, 0.0);
    c[0] = 1.0;
    int scale = 0;
    const int used = std::min(n, t);
    for (int i = 1; i <= used; ++i) {
        const int reach = static_cast<int>(std::min<std::int64_t>(t, static_cast<std::int64_t>(i) * (i + 1) / 2));
        for (int j = reach; j >= i; --j) c[j] += c[j - i];
        if (i % 512 == 0) {
            for (double& x : c) x = std::ldexp(x, -512);
            scale += 512;
        }
    }
    double sum = 0.0;
    for (double x : c) sum += x;
    return std::min(1.0, 2.0 * std::ldexp(sum, scale - n));
}

double MannWhitneyExactP(int nA, int nB, int u) {
    if (nA < 0 || nB < 0) return kInvalid;
    if (u < 0) return 0.0;
    const std::int64_t largest = static_cast<std::int64_t>(nA) * nB;
    if (2 * static_cast<std::int64_t>(u) >= largest - 1) return 1.0;
    // Exact 128-bit counts while C(nA + nB, nA) fits with room to spare; past that, probabilities.
    const bool exactCounts = Log2Choose(nA, nB) < 120.0;
    return std::min(1.0, 2.0 * detail::MannWhitneyLowerTail(nA, nB, u, exactCounts));
}

double FisherTableP(int a, int b, int c, int d) {
    if (a < 0 || b < 0 || c < 0 || d < 0) return kInvalid;
    const std::int64_t total = static_cast<std::int64_t>(a) + b + c + d;
    if (total > kFisherMaxTotal) return kInvalid;
    const auto& L = LogFactorials();
    const long double v = L[a + b] + L[a + c] + L[b + d] + L[c + d] - L[a] - L[b] - L[c] - L[d] - L[total];
    return static_cast<double>(std::exp(v));
}

}  // namespace kaldo
