#pragma once
// The rank tests: Wilcoxon's signed-rank test on the two-group designation as pairs, the
// Mann-Whitney U test on it as two samples, and the Kruskal-Wallis and Friedman tests on the
// one-factor designation, the latter two with rank-based comparisons of every pair of columns.
#include <vector>

#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

// Fewer differing pairs (signed-rank) or values in the smaller group (U test) than these use the
// exact null distribution instead of the normal approximation.
inline constexpr int kSignedRankExactBelow = 20;
inline constexpr int kRankSumExactUpTo = 9;

// Leaves out the rows where only one of X and Y holds a value, lists them and enables them again.
void SignedRankTest(CKALDODoc& doc);
void MannWhitneyTest(CKALDODoc& doc);
void KruskalWallisTest(CKALDODoc& doc, int tukey, int scheffe);
// Leaves out the rows where some but not all designated columns hold a value, as above.
void FriedmanTest(CKALDODoc& doc, int tukey, int scheffe);

// Noether's probability of superiority: the share of pairs i < j with d_i + d_j > 0, and the
// share of pairs (x, y) with y < x; a tied pair counts as half, so that data without any
// difference give 0.5 (no effect) rather than 0 (the largest). 0.5 when there are no pairs.
double SignedRankSuperiority(std::vector<double> differences);
double RankSumSuperiority(std::vector<double> x, std::vector<double> y);

RunOutcome RunSignedRankTest(CommandContext& view);
RunOutcome RunMannWhitneyTest(CommandContext& view);
RunOutcome RunKruskalWallisTest(CommandContext& view);
RunOutcome RunFriedmanTest(CommandContext& view);

}  // namespace kaldo
