/*
 * Judges every pair of groups, or every group against a control, as significant at 1 %, at 5 % or
 * not, and writes one marked line per pair into the report. PairStatistic makes each pair's
 * statistic and PairCriticalValues the critical values on the same scale. Judge compares the two,
 * and PairMarks joins them in the (i, j), i < j order that the printing loop of
 * AppendPairwiseComparisons walks. Before any legend or pair is written, the error term, empty
 * groups and critical values of every family are checked, so a report holds either all pairs or
 * one line saying why there are none. Dunnett's comparisons skip the studentized statistic and
 * scale table values into limits on the raw difference of means.
 */
#include "analyses/MultipleComparisons.h"

#include <algorithm>
#include <cmath>

#include "analyses/Report.h"
#include "doc/KALDODoc.h"
#include "statlib/CriticalValues.h"
#include "statlib/Distributions.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

const std::string& Legend() { return KTEXT("**：１％有意差あり。 *：５％有意差あり。 -：有意差なし。\n\n"); }

// The newline closes the line begun by the pair label, so each pair takes exactly one line.
const char* MarkText(PairMark m) {
    switch (m) {
        case PairMark::At1: return "**\n";
        case PairMark::At5: return "*\n";
        default: return "-\n";
    }
}

// Both comparisons are strict: a statistic equal to at1 is marked At5 when it exceeds at5, and one
// equal to at5 is marked None.
PairMark Judge(double statistic, const CriticalValues& c) {
    if (statistic > c.at1) return PairMark::At1;
    if (statistic > c.at5) return PairMark::At5;
    return PairMark::None;
}

// The number of pairs among k groups, e.g. 4 groups give 6.
int PairCount(int k) { return k * (k - 1) / 2; }

// The upper point of t for a two-sided level alpha shared out over m tests.
double TwoSidedT(int df, double alpha, int m) { return TUpperQuantile(df, alpha / (2.0 * m)); }

// Holm's step-down: the largest statistic against the Bonferroni point of all m pairs, the next
// against that of m - 1, and so on while each exceeds its point; pairs above the last point
// passed are significant. Tied statistics pass or fail together whatever their order.
double HolmCritical(std::vector<double> statistics, int df, double alpha) {
    // After the ascending sort, statistics[r - 1] is the largest when r = m and the next largest
    // when r = m - 1, so the loop meets them from the top down. c starts at the point for all m
    // pairs, so if the largest fails, no statistic exceeds c and Judge marks nothing.
    std::sort(statistics.begin(), statistics.end());
    const int m = static_cast<int>(statistics.size());
    double c = TwoSidedT(df, alpha, m);
    for (int r = m; r >= 1; --r) {
        // Fewer tests leave a larger share of alpha, so e falls as r falls; c ends at the lowest
        // point reached before the first failure.
        const double e = TwoSidedT(df, alpha, r);
        if (!(e < statistics[static_cast<std::size_t>(r - 1)])) break;
        c = e;
    }
    return c;
}

// Rejects non-positive, infinite and NaN values (NaN fails the > 0 tests), so any critical value
// that could not be had stops the comparison.
bool Usable(const CriticalValues& c) { return c.at1 > 0 && c.at5 > 0 && std::isfinite(c.at1) && std::isfinite(c.at5); }

// A line in place of the pairs when the error term leaves nothing to compare with; empty when
// the comparison can go on.
std::string ErrorTermTrouble(int df, double ve) {
    // The missing-term case is tested before the zero case, so a NaN or negative VE is never
    // reported as zero.
    if (df <= 0 || !std::isfinite(ve) || ve < 0) return KTEXT("誤差分散が求められないため、多重比較は行えません。\n\n");
    if (NearlyEqual(ve, 0)) return KTEXT("誤差分散が０のため、多重比較は行えません。\n\n");
    return {};
}

bool HasEmptyGroup(const std::vector<ComparedGroup>& groups) {
    return std::any_of(groups.begin(), groups.end(), [](const ComparedGroup& g) { return g.n < 1; });
}

const std::string& EmptyGroupLine() { return KTEXT("値のない群があるため、多重比較は行えません。\n\n"); }

// Same (i, j), i < j order as PairMarks and the printing loops, so position p always names the
// same pair.
std::vector<double> FamilyStatistics(ComparisonMethod method, const std::vector<ComparedGroup>& groups, double ve) {
    std::vector<double> s;
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (std::size_t j = i + 1; j < groups.size(); ++j)
            s.push_back(PairStatistic(method, groups[i], groups[j], ve));
    return s;
}

}  // namespace

double PairStatistic(ComparisonMethod method, const ComparedGroup& a, const ComparedGroup& b, double ve) {
    const double d = std::fabs(a.mean - b.mean);
    // Example: ve = 2, n_a = n_b = 4 and a difference of 3 give spread 1, a Tukey statistic of 3 /
    // sqrt(0.5) = 4.24 and 3 for the others; the halving puts Tukey's on the scale of the
    // studentized range tables.
    const double spread = ve * (1.0 / a.n + 1.0 / b.n);
    return method == ComparisonMethod::Tukey ? d / std::sqrt(spread / 2) : d / std::sqrt(spread);
}

CriticalValues PairCriticalValues(ComparisonMethod method, int k, int df, const std::vector<double>& statistics) {
    if (df <= 0 || k < 2) return {kInvalid, kInvalid};  // a df of 0 would mean "infinite" to the tables
    switch (method) {
        case ComparisonMethod::Tukey: return {StudentizedRange01(k, df), StudentizedRange05(k, df)};
        case ComparisonMethod::Scheffe:
            // sqrt((k - 1) F) is on the scale of the pair statistic, so Judge compares the two
            // directly.
            return {std::sqrt((k - 1) * FUpperQuantile(k - 1, df, 0.01)),
                    std::sqrt((k - 1) * FUpperQuantile(k - 1, df, 0.05))};
        case ComparisonMethod::Bonferroni:
            // alpha is shared over all pairs: for k = 4 at 5 %, the t point with upper tail 0.05 /
            // 12.
            return {TwoSidedT(df, 0.01, PairCount(k)), TwoSidedT(df, 0.05, PairCount(k))};
        // Holm's points depend on the statistics themselves, which is why they are passed in.
        case ComparisonMethod::Holm: return {HolmCritical(statistics, df, 0.01), HolmCritical(statistics, df, 0.05)};
    }
    return {kInvalid, kInvalid};
}

std::vector<PairMark> PairMarks(ComparisonMethod method, const std::vector<ComparedGroup>& groups, int df, double ve) {
    const std::vector<double> s = FamilyStatistics(method, groups, ve);
    const CriticalValues c = PairCriticalValues(method, static_cast<int>(groups.size()), df, s);
    std::vector<PairMark> marks;
    for (double x : s) marks.push_back(Judge(x, c));
    return marks;
}

const std::string& ComparisonHeading(ComparisonMethod method) {
    switch (method) {
        case ComparisonMethod::Tukey: return KTEXT("[Tukeyの方法]\n");
        case ComparisonMethod::Scheffe: return KTEXT("[Scheffeの方法]\n");
        case ComparisonMethod::Bonferroni: return KTEXT("[Bonferroniの方法]\n");
        case ComparisonMethod::Holm: break;
    }
    return KTEXT("[Holmの方法]\n");
}

FormatString<int, int> ColumnPairLabel() { return "第%d列 vs. 第%d列:"; }

void AppendPairwiseComparisons(CKALDODoc& doc, ComparisonMethod method, const std::string& heading,
                               const std::vector<ComparisonFamily>& families, int df, double ve) {
    AppendText(doc, heading);
    const std::string trouble = ErrorTermTrouble(df, ve);
    if (!trouble.empty()) {
        AppendText(doc, trouble);
        return;
    }
    // Every family is checked before the legend; a one-group family has no pairs and skips the
    // critical-value test, which would refuse k < 2.
    for (const auto& f : families) {
        if (HasEmptyGroup(f.groups)) {
            AppendText(doc, EmptyGroupLine());
            return;
        }
        const int k = static_cast<int>(f.groups.size());
        if (k >= 2 && !Usable(PairCriticalValues(method, k, df, FamilyStatistics(method, f.groups, ve)))) {
            AppendText(doc, KTEXT("臨界値が求められないため、多重比較は行えません。\n\n"));
            return;
        }
    }
    AppendText(doc, Legend());
    for (const auto& f : families) {
        const std::vector<PairMark> marks = PairMarks(method, f.groups, df, ve);
        // p walks marks in the order FamilyStatistics built them.
        std::size_t p = 0;
        for (std::size_t i = 0; i < f.groups.size(); ++i)
            for (std::size_t j = i + 1; j < f.groups.size(); ++j) {
                Append(doc, f.pairLabel, f.groups[i].number, f.groups[j].number);
                AppendText(doc, MarkText(marks[p++]));
            }
    }
    AppendText(doc, "\n");
}

void AppendDunnettComparisons(CKALDODoc& doc, const std::vector<ComparedGroup>& groups, std::size_t control, int df,
                              double ve, bool requireEqualSizes) {
    const ComparedGroup& c = groups[control];
    const int others = static_cast<int>(groups.size()) - 1;
    Append(doc, "[Dunnettの方法]--コントロール群:第%d列\n", c.number);
    // The checks run in this order, so the report names the first reason met: too few df, too many
    // groups for the table, unequal sizes, an empty group, then the error term.
    if (df < kMinDunnettDf) {
        AppendText(doc, KTEXT("標本数が少ないため、Dunnettの多重比較は行えません。\n\n"));
        return;
    }
    const double d1 = DunnettCritical01(others, df), d5 = DunnettCritical05(others, df);
    if (d1 == kInvalid || d5 == kInvalid) {
        AppendText(doc, KTEXT("比較する群数が多すぎます。11群以上ではDunnettの多重比較は行えません。\n\n"));
        return;
    }
    if (requireEqualSizes)
        for (const auto& g : groups)
            if (g.n != c.n) {
                AppendText(doc, KTEXT("繰り返し数が等しくないため、Dunnettの多重比較は行えません。\n\n"));
                return;
            }
    if (HasEmptyGroup(groups)) {
        AppendText(doc, EmptyGroupLine());
        return;
    }
    const std::string trouble = ErrorTermTrouble(df, ve);
    if (!trouble.empty()) {
        AppendText(doc, trouble);
        return;
    }
    // The control's size n stands for both groups of every pair: e.g. d5 = 2.5, ve = 2, n = 8 give
    // a 5 % limit of 2.5 * sqrt(0.5) = 1.77.
    const CriticalValues limits{d1 * std::sqrt(2 * ve / c.n), d5 * std::sqrt(2 * ve / c.n)};
    AppendText(doc, Legend());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i == control) continue;
        Append(doc, ColumnPairLabel(), c.number, groups[i].number);
        // The plain |difference of means| is judged against those limits, not a studentized
        // statistic.
        AppendText(doc, MarkText(Judge(std::fabs(c.mean - groups[i].mean), limits)));
    }
    AppendText(doc, "\n");
}

}  // namespace kaldo
