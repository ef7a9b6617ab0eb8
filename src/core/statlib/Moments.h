#pragma once
// Means and sums of powers and products of deviations about the mean. Every variance, covariance
// and higher moment of the program is formed from these: the sum of squares less n times the
// squared mean cancels the very digits that matter when the values share a large common part
// (dates such as 20240115, identification numbers, readings near a million).
#include <span>

namespace kaldo {

// The mean, corrected by the mean of the residuals about the first estimate, so that it is as
// good as the sum allows even for many values far from zero; 0 for no values.
double MeanOfValues(std::span<const double> v);

// Sum of (x - mx)(y - my) over the first min(|x|, |y|) values.
double SumOfDeviationProducts(std::span<const double> x, double mx, std::span<const double> y, double my);

// Sums of the second, third and fourth powers of the deviations about the mean.
struct CentralSums {
    double mean = 0, squares = 0, cubes = 0, fourths = 0;
};
CentralSums CentralSumsOf(std::span<const double> v);

}  // namespace kaldo
