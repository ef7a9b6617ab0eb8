#pragma once
// The class rule of the histograms (also the scatter matrix's diagonal).
#include <string>
#include <vector>

namespace kaldo {

// floor(sqrt(n)) + 1 classes; a count above 20 becomes 10 and one below 5 becomes 5.
int ProposedClassCount(int n);

// k classes of width w = (max - min)/(k - 1) centred on min, min + w, ..., max. Values without
// spread would give classes of no width: they get classes of a tenth of their magnitude (1 for
// zeros) with the value in the middle class.
struct ClassLimits {
    double lower, upper;
};
ClassLimits ProposedLimits(double min, double max, int k);

// The largest count of a five-bin trial with bins of (max - min)/5 from min (the maximum in the
// last bin); with no spread every value is in one bin.
int TrialPeakCount(const std::vector<double>& values, double min, double max);

// The count axis's tick for a peak count: 1 below 6, 5 up to 50; above that the smallest of
// 10, 20, 50, 100, 200, ... that keeps the axis to ten intervals, so a large column's axis does
// not carry a label for every five counts.
int ProposedCountTick(int peak);

// The step, in ticks, between the ticks that are drawn (at least `least` pixels apart, with ticks
// `pixelsPerTick` apart): 1, 2, 5, 10, 20, ... so that the drawn ones stay on round multiples.
int TickStride(double pixelsPerTick, double least);

// A limit as the sheet shows it: two decimals unless the shown text, read back, would cut off
// the data (a lower limit above the data's minimum, an upper limit below its maximum), in which
// case as many more decimals as it takes.
std::string ClassLimitText(double limit, double dataEdge, bool lower);

// Frequencies of k classes of equal width from lower to upper: class i holds the values v with
// lower + i*c <= v < lower + (i + 1)*c, the last class also upper. Values outside are not
// counted. With no width (every value equal) the values all go to the middle class.
std::vector<int> CountClasses(const std::vector<double>& values, double lower, double upper, int k);

}  // namespace kaldo
