#pragma once
// The class rule of the histograms (also the scatter matrix's diagonal).
#include <vector>

namespace kaldo {

// floor(sqrt(n)) + 1 classes; a count above 20 becomes 10 and one below 5 becomes 5.
int ProposedClassCount(int n);

// k classes of width w = (max - min)/(k - 1) centred on min, min + w, ..., max.
struct ClassLimits {
    double lower, upper;
};
ClassLimits ProposedLimits(double min, double max, int k);

// Frequencies of k classes of equal width from lower to upper: class i holds the values v with
// lower + i*c <= v < lower + (i + 1)*c, the last class also upper. Values outside are not
// counted. With no width (every value equal) the values all go to the middle class.
std::vector<int> CountClasses(const std::vector<double>& values, double lower, double upper, int k);

}  // namespace kaldo
