#pragma once
// Pairwise comparisons of means after an analysis of variance, by Tukey's, Scheffe's,
// Bonferroni's and Holm's methods, and Dunnett's comparisons with a control. Every variant the
// analyses need (one-way factorial or repeated measures, rows and columns of a two-way layout,
// cells or main effects of a two-way grid) is one of these with its own groups, sizes, error
// term and labels: with the studentized statistic |m_i - m_j| / sqrt(VE (1/n_i + 1/n_j)) the
// formulas of the variants coincide.
#include <string>
#include <vector>

#include "text/Numbers.h"

namespace kaldo {

class CKALDODoc;

enum class ComparisonMethod { Tukey, Scheffe, Bonferroni, Holm };

struct ComparedGroup {
    int number;  // the number shown in the pair label (a column, a row, a level)
    double mean;
    int n;
};

// Groups compared pair by pair; pairLabel holds two %d for the numbers of the pair, e.g.
// "第%d列 vs. 第%d列:".
struct ComparisonFamily {
    FormatString<int, int> pairLabel;
    std::vector<ComparedGroup> groups;
};

enum class PairMark { None, At5, At1 };

// Critical values on the scale of a method's own statistic; not positive when they cannot be had.
struct CriticalValues {
    double at1, at5;
};

// The statistic of one pair: Tukey's divides by sqrt(VE (1/n_i + 1/n_j) / 2), the others by
// sqrt(VE (1/n_i + 1/n_j)).
double PairStatistic(ComparisonMethod method, const ComparedGroup& a, const ComparedGroup& b, double ve);
// The 1 % and 5 % critical values of a family of k groups with the error's df; for Holm those of
// the step-down over the given statistics. Bonferroni's and Holm's are two-sided.
CriticalValues PairCriticalValues(ComparisonMethod method, int k, int df, const std::vector<double>& statistics);
// Marks of the pairs (i, j), i < j, i in the outer loop; strict comparisons.
std::vector<PairMark> PairMarks(ComparisonMethod method, const std::vector<ComparedGroup>& groups, int df, double ve);

// The heading "[Tukeyの方法]\n" and the like (CP932).
const std::string& ComparisonHeading(ComparisonMethod method);
// The pair label of the designated-columns variants (CP932).
FormatString<int, int> ColumnPairLabel();

// Appends heading, legend, one line per pair of every family and a closing blank line. When the
// error mean square or its df leave nothing to compare with, a line saying so replaces the pairs.
void AppendPairwiseComparisons(CKALDODoc& doc, ComparisonMethod method, const std::string& heading,
                               const std::vector<ComparisonFamily>& families, int df, double ve);

// Dunnett's comparisons of every group with groups[control]; with requireEqualSizes the groups
// must all have the control's size.
void AppendDunnettComparisons(CKALDODoc& doc, const std::vector<ComparedGroup>& groups, std::size_t control, int df,
                              double ve, bool requireEqualSizes);

}  // namespace kaldo
