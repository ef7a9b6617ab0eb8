/*
 * Derives the histogram's class count, class limits, count-axis tick and drawn-tick stride,
 * together with the text of a limit and the class frequencies. The functions are stateless and
 * independent. A proposal takes ProposedClassCount, then ProposedLimits, then TrialPeakCount and
 * CountClasses to find a peak, and finally ProposedCountTick.
 */
#include "graphs/HistogramClasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/Numbers.h"

namespace kaldo {

int ProposedClassCount(int n) {
    // A negative n counts as 0. For example, n = 10 gives 3 + 1 = 4, raised to 5, and n = 500
    // gives 22 + 1 = 23, lowered to 10.
    int k = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n > 0 ? n : 0)))) + 1;
    if (k > 20) k = 10;
    if (k < 5) k = 5;
    return k;
}

ClassLimits ProposedLimits(double min, double max, int k) {
    if (k < 1) k = 1;
    if (!(max > min)) {
        // For example, min = max = 0 with k = 5 gives w = 1 and limits -2.5..2.5.
        const double w = min != 0 ? std::fabs(min) / 10 : 1.0;
        return {min - w * k / 2, min + w * k / 2};
    }
    // For example, min 0, max 8 and k 5 give w = 2 and limits -1..9, centring the classes on 0, 2,
    // 4, 6 and 8. With k = 1 the limits are min..max.
    const double w = k > 1 ? (max - min) / (k - 1) : 0.0;
    return {min - w / 2, max + w / 2};
}

int ProposedCountTick(int peak) {
    if (peak < 6) return 1;
    if (peak <= 50) return 5;
    // For example, peak 120 fails 100 and stops at 20. The loop always returns, since the bound
    // grows without limit.
    for (int t = 10;; t *= 10)
        for (int m : {1, 2, 5})
            if (peak <= 10LL * m * t) return m * t;
}

int TickStride(double pixelsPerTick, double least) {
    if (!(pixelsPerTick > 0)) return 1;
    for (long long t = 1; t < 1000000000; t *= 10)
        for (int m : {1, 2, 5})
            if (pixelsPerTick * static_cast<double>(m * t) >= least) return static_cast<int>(m * t);
    return 1000000000;
}

int TrialPeakCount(const std::vector<double>& values, double min, double max) {
    if (!(max > min)) return static_cast<int>(values.size());
    const double d = (max - min) / 5;
    int bins[5] = {0, 0, 0, 0, 0};
    for (double v : values) {
        const double at = std::floor((v - min) / d);
        ++bins[at < 0 ? 0 : at > 4 ? 4 : static_cast<int>(at)];
    }
    return *std::max_element(bins, bins + 5);
}

std::string ClassLimitText(double limit, double dataEdge, bool lower) {
    // A limit that cuts off the data itself is shown as it is, for the check to refuse.
    const bool cuts = lower ? limit > dataEdge : limit < dataEdge;
    // The first decimal count whose read-back value keeps the data inside wins, so the text is as
    // short as possible.
    for (int decimals = 2; decimals <= 17 && !cuts; ++decimals) {
        std::string text = FormatText("%.*f", decimals, limit);
        const double shown = ParseDouble(text.c_str());
        if (lower ? !(shown > dataEdge) : !(shown < dataEdge)) return text;
    }
    return cuts ? FormatText("%.2f", limit) : FormatText("%.17g", limit);
}

std::vector<int> CountClasses(const std::vector<double>& values, double lower, double upper, int k) {
    std::vector<int> counts(static_cast<std::size_t>(k > 0 ? k : 0), 0);
    if (k <= 0) return counts;
    const double c = (upper - lower) / k;
    for (double v : values) {
        // With no width, each value lands in class k / 2, whatever its value.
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
