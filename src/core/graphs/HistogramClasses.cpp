#include "graphs/HistogramClasses.h"

#include <cmath>

namespace kaldo {

int ProposedClassCount(int n) {
    int k = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n > 0 ? n : 0)))) + 1;
    if (k > 20) k = 10;
    if (k < 5) k = 5;
    return k;
}

ClassLimits ProposedLimits(double min, double max, int k) {
    const double w = k > 1 ? (max - min) / (k - 1) : 0.0;
    return {min - w / 2, max + w / 2};
}

std::vector<int> CountClasses(const std::vector<double>& values, double lower, double upper, int k) {
    std::vector<int> counts(static_cast<std::size_t>(k > 0 ? k : 0), 0);
    if (k <= 0) return counts;
    const double c = (upper - lower) / k;
    for (double v : values) {
        if (!(c > 0)) {
            ++counts[static_cast<std::size_t>(k / 2)];
            continue;
        }
        if (v < lower || v > upper) continue;
        int i = static_cast<int>(std::floor((v - lower) / c));
        // Rounding can put a value a hair off its boundary; the boundary itself decides.
        if (i > 0 && v < lower + i * c) --i;
        if (i + 1 < k && v >= lower + (i + 1) * c) ++i;
        if (i >= k) i = k - 1;
        if (i < 0) i = 0;
        ++counts[static_cast<std::size_t>(i)];
    }
    return counts;
}

}  // namespace kaldo
