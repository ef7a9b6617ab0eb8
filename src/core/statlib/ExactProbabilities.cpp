#include "statlib/ExactProbabilities.h"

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

double SignedRankExactPWithTies(const std::vector<int>& doubledRanks, long long doubledSum) {
    if (doubledSum < 0 || std::any_of(doubledRanks.begin(), doubledRanks.end(), [](int r) { return r < 0; }))
        return kInvalid;
    long long total = 0;
    for (int r : doubledRanks) total += r;
    // The distribution is symmetric about total / 2 (every sign flipped), so a sum on the far
    // side of the middle has a lower tail of at least one half.
    if (2 * doubledSum >= total) return 1.0;
    // P(W+ = s) for s = 0..doubledSum, one rank at a time: each is positive with probability 1/2.
    const auto top = static_cast<std::size_t>(doubledSum);
    std::vector<double> p(top + 1, 0.0);
    p[0] = 1.0;
    for (int r : doubledRanks) {
        const auto step = static_cast<std::size_t>(r);
        for (std::size_t s = top + 1; s-- > 0;) p[s] = (p[s] + (s >= step ? p[s - step] : 0.0)) / 2;
    }
    double tail = 0.0;
    for (double x : p) tail += x;
    return std::min(1.0, 2.0 * tail);
}

double RankSumExactPWithTies(const std::vector<int>& doubledRanks, int m, long long doubledSum) {
    const int n = static_cast<int>(doubledRanks.size());
    if (m < 0 || m > n || std::any_of(doubledRanks.begin(), doubledRanks.end(), [](int r) { return r < 0; }))
        return kInvalid;
    long long total = 0;
    for (int r : doubledRanks) total += r;
    // The rank sum is symmetric about m times the mean rank (the ranks reversed are the mid-ranks
    // of the values negated); the tail beyond the observed sum on its own side is the smaller.
    // An upper tail is the lower tail of the reversed ranks.
    std::vector<int> ranks = doubledRanks;
    long long w = doubledSum;
    if (static_cast<long long>(n) * w == m * total) return 1.0;
    if (static_cast<long long>(n) * w > m * total) {
        const long long mirror = 2 * (total / std::max(n, 1));  // twice the mean, a whole number: N + 1
        for (int& r : ranks) r = static_cast<int>(mirror - r);
        w = m * mirror - w;
    }
    if (w < 0) return 0.0;
    std::sort(ranks.begin(), ranks.end());
    // ways[k][s]: ways to choose k of the ranks seen so far with sum s. Ties are taken a group at a
    // time, j of a group of t in C(t, j) ways; ranks come in ascending order, so the m - k still to
    // choose add at least (m - k) times the current rank, and larger partial sums can be dropped.
    const auto top = static_cast<std::size_t>(w);
    std::vector<std::vector<double>> ways(static_cast<std::size_t>(m) + 1, std::vector<double>(top + 1, 0.0));
    ways[0][0] = 1.0;
    int seen = 0;
    for (std::size_t g = 0; g < ranks.size();) {
        std::size_t h = g;
        while (h < ranks.size() && ranks[h] == ranks[g]) ++h;
        const int t = static_cast<int>(h - g);
        const long long v = ranks[g];
        for (int k = std::min(m, seen + t); k >= 1; --k) {
            const long long room = w - static_cast<long long>(m - k) * v;
            if (room < 0) continue;
            std::vector<double>& to = ways[static_cast<std::size_t>(k)];
            for (int j = 1; j <= std::min(t, k); ++j) {
                const long long shift = j * v;
                if (shift > room) break;
                const double weight = Combination(t, j);
                const std::vector<double>& from = ways[static_cast<std::size_t>(k - j)];
                const auto offset = static_cast<std::size_t>(shift);
                for (auto s = offset; s <= static_cast<std::size_t>(room); ++s) to[s] += weight * from[s - offset];
            }
        }
        seen += t;
        g = h;
    }
    double count = 0.0;
    for (double x : ways[static_cast<std::size_t>(m)]) count += x;
    return std::min(1.0, 2.0 * count / Combination(n, m));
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
