/*
 * Computes a one-way analysis of variance over the one-factor columns and writes it to the
 * document as a table, a verdict and the chosen multiple comparisons. In the factorial path each
 * column's valid values form a group. In the repeated path only rows complete in every column
 * count, and they act as blocks. The Anova fields are computed first and then shared by the table,
 * the verdict and the comparisons, which all use its error degrees of freedom and error variance.
 * The repeated path, the intraclass correlation and Hotelling's test read rows while a temporary
 * exclusion is held, which each top-level function finishes at its end.
 */
#include "analyses/Oneway.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analyses/MultipleComparisons.h"
#include "analyses/Report.h"
#include "dialogs/OnewayDialog.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "statlib/Distributions.h"
#include "statlib/Matrix.h"
#include "statlib/Moments.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

// Anova fields start as NaN, so a statistic left unset by an early return prints and judges as
// undefined rather than as zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMaxHotellingColumns = 15;  // the order the 15-by-15 inverse can take, plus one

// A is the column factor, B the blocks, E the error and T the total; s holds sums of squares, v
// mean squares and f ratios. b, dfB, sb, vb and fb are only set by RepeatedAnova, and emptyGroup
// only by FactorialAnova.
struct Anova {
    int k = 0, b = 0;
    int dfA = 0, dfB = 0, dfE = 0, dfT = 0;
    double sa = kNaN, sb = kNaN, se = kNaN, st = kNaN;
    double va = kNaN, vb = kNaN, ve = kNaN, fa = kNaN, fb = kNaN, p = kNaN, eta = kNaN;
    bool emptyGroup = false;
};

double Square(double x) { return x * x; }

// As good as the sum allows: a plain sum over n can leave values that are all equal a rounding
// apart from their mean, and the rounding then reads as variation.
double Average(const std::vector<double>& v) { return v.empty() ? kNaN : MeanOfValues(v); }

// Scans rows 1 through the last used row and keeps only valid cells, so groups may differ in size.
std::vector<double> ColumnValues(const CKALDODoc& doc, int c) {
    std::vector<double> v;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(c, r)) v.push_back(doc.GetCellValue(c, r));
    return v;
}

// The rows in which every column holds a value, each as the values of the columns in order.
std::vector<std::vector<double>> CompleteRows(const CKALDODoc& doc, const std::vector<int>& cols) {
    std::vector<std::vector<double>> rows;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        // A row missing any column is dropped whole, so each kept row has exactly one value per
        // column and row[i] belongs to cols[i].
        if (!std::all_of(cols.begin(), cols.end(), [&](int c) { return doc.IsValid(c, r); })) continue;
        std::vector<double> row;
        for (int c : cols) row.push_back(doc.GetCellValue(c, r));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A p only for a finite F with proper degrees of freedom: the library would answer kInvalid for
// the latter, and a p of -100 would read as significant.
double FProbability(int df1, int df2, double f) {
    return std::isfinite(f) && df1 > 0 && df2 > 0 ? FUpperP(df1, df2, f) : kNaN;
}

// Sums of squares are formed from deviations rather than as sums of squares less a correction,
// so that data far from zero keep their digits.
Anova FactorialAnova(const CKALDODoc& doc, const std::vector<int>& cols) {
    Anova a;
    a.k = static_cast<int>(cols.size());
    std::vector<std::vector<double>> groups;
    std::vector<double> all;
    for (int c : cols) {
        groups.push_back(ColumnValues(doc, c));
        all.insert(all.end(), groups.back().begin(), groups.back().end());
        // An empty group's mean is NaN, and 0 * NaN still makes sa NaN, so Reason must test
        // emptyGroup first.
        if (groups.back().empty()) a.emptyGroup = true;
    }
    const int n = static_cast<int>(all.size());
    const double m = Average(all);
    a.sa = a.se = a.st = 0;
    for (const auto& g : groups) {
        const double mi = Average(g);
        // Example: groups {1,2,3} and {5,6,7} have means 2 and 6 and grand mean 4, giving sa = 3*4
        // + 3*4 = 24, se = 2 + 2 = 4 and st = 28.
        a.sa += static_cast<double>(g.size()) * Square(mi - m);
        for (double x : g) {
            a.se += Square(x - mi);
            a.st += Square(x - m);
        }
    }
    // With one column dfA is 0 and va becomes NaN. With one value per column dfE is 0, and ve is
    // set to NaN instead of being divided.
    a.dfA = a.k - 1;
    a.dfE = n - a.k;
    a.dfT = n - 1;
    a.va = a.sa / a.dfA;
    a.ve = a.dfE > 0 ? a.se / a.dfE : kNaN;
    // A zero ve with a positive va gives an infinite fa; FProbability then answers NaN and the
    // verdict names the zero error variance.
    a.fa = a.va / a.ve;
    a.p = FProbability(a.dfA, a.dfE, a.fa);
    // sa / (sa + se) rather than sa / st; the two agree up to rounding, 24 / 28 ≈ 0.857 in the
    // example above.
    a.eta = a.sa / (a.sa + a.se);
    return a;
}

// Columns as treatments and complete rows as blocks, without interaction.
Anova RepeatedAnova(const CKALDODoc& doc, const std::vector<int>& cols) {
    Anova a;
    const auto rows = CompleteRows(doc, cols);
    a.k = static_cast<int>(cols.size());
    a.b = static_cast<int>(rows.size());
    // With fewer than two complete rows the sums stay NaN; every caller tests a.b before printing
    // the table.
    if (a.b < 2) return a;
    // Means as good as the sums allow: a mean built from b rounded shares is off in its last
    // digits, and a table of equal values then shows rounding as variation between its columns.
    std::vector<double> colMean, rowMean, all;
    for (const auto& row : rows) {
        rowMean.push_back(MeanOfValues(row));
        all.insert(all.end(), row.begin(), row.end());
    }
    for (std::size_t i = 0; i < cols.size(); ++i) {
        std::vector<double> column;
        for (const auto& row : rows) column.push_back(row[i]);
        colMean.push_back(MeanOfValues(column));
    }
    const double m = MeanOfValues(all);
    a.sa = a.sb = a.se = 0;
    for (double mi : colMean) a.sa += a.b * Square(mi - m);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        a.sb += a.k * Square(rowMean[j] - m);
        // The residual is zero for additive data. Example: rows {1,2} and {3,4} have column means
        // 2 and 3, row means 1.5 and 3.5 and grand mean 2.5, so 1 - 2 - 1.5 + 2.5 = 0.
        for (std::size_t i = 0; i < cols.size(); ++i) a.se += Square(rows[j][i] - colMean[i] - rowMean[j] + m);
    }
    if (NearlyEqual(a.se, 0)) a.se = 0;  // additive data: rounding must not stand in for an error term
    // The total is the sum of its parts, so the printed total line always equals SA + SB + SE.
    a.st = a.sa + a.sb + a.se;
    a.dfA = a.k - 1;
    a.dfB = a.b - 1;
    // Example: k = 3 columns and b = 5 rows give dfE = 2 * 4 = 8 and dfT = 14, which is kb - 1.
    a.dfE = a.dfA * a.dfB;
    a.dfT = a.dfA + a.dfB + a.dfE;
    a.va = a.sa / a.dfA;
    a.vb = a.sb / a.dfB;
    a.ve = a.se / a.dfE;
    a.fa = a.va / a.ve;
    a.fb = a.vb / a.ve;
    a.p = FProbability(a.dfA, a.dfE, a.fa);
    // Unlike the factorial case, eta here divides by a total that includes the block variation.
    a.eta = a.sa / a.st;
    return a;
}

// Only reached for an unjudgeable result, and checked in order: empty column, zero error df,
// otherwise zero error variance.
const std::string& Reason(const Anova& a) {
    if (a.emptyGroup) return KTEXT("値のない列があります");
    if (a.dfE <= 0) return KTEXT("誤差の自由度が０です");
    return KTEXT("誤差分散が０です");
}

const std::string& ReasonTooFewRows() { return KTEXT("対応のあるデータが２組未満です"); }

void AppendTitle(CKALDODoc& doc, const std::string& title, const std::vector<int>& cols) {
    AppendText(doc, "\n\n");
    AppendText(doc, title);
    AppendText(doc, KTEXT("選択されたデータ\n"));
    for (int c : cols) Append(doc, "第%d列:%s\n", c, doc.GetColumnName(c));
    AppendText(doc, "\n");
}

void AppendTableHead(CKALDODoc& doc) {
    AppendText(doc, KTEXT("要因\t\t偏差平方和\t自由度\t不偏分散\t分散比\t\t危険率\t\tη2\n"));
    AppendRule(doc, 89);
}

// The factor line; the format decides how many decimals VA gets.
void AppendFactorLine(CKALDODoc& doc, const Anova& a,
                      FormatString<double, int, double, double, const char*, std::string, double> format) {
    Append(doc, format, a.sa, a.dfA, a.va, a.fa, SignificanceMarks(a.fa, a.p), PValueText(a.p), a.eta);
}

void AppendErrorLine(CKALDODoc& doc, const Anova& a) {
    Append(doc, "誤差変動\tSE=%7.3f\t%d\tVE=%7.3f\n\n", a.se, a.dfE, a.ve);
}

void AppendAnovaVerdict(CKALDODoc& doc, const Anova& a) {
    // The 1% test comes before the 5% test, so p = 0.003 reads as significant at both levels.
    if (!IsJudgeable(a.fa, a.p)) AppendVerdict(doc, a.fa, a.p, Reason(a));
    else if (a.p < 0.01) AppendText(doc, KTEXT("有意水準５％有意差あり １％有意差あり\n\n"));
    else if (a.p < 0.05) AppendText(doc, KTEXT("有意水準５％有意差あり １％有意差なし\n\n"));
    else AppendText(doc, KTEXT("有意水準５％有意差なし １％有意差なし\n\n"));
}

void AppendRepeatedTable(CKALDODoc& doc, const Anova& a) {
    AppendTableHead(doc);
    Append(doc, "全体変動\tS=%7.3f\t%d\n", a.sa + a.sb + a.se, a.dfA + a.dfB + a.dfE);
    // VA gets three decimals here and two in the factorial line.
    AppendFactorLine(doc, a, "因子間変動\tSA=%7.3f\t%d\tVA=%7.3f\tFA=%7.3f%s\t%s\t\t%5.6f\n");
    Append(doc, "ブロック間変動\tSB=%7.3f\t%d\tVB=%7.3f\tFB=%7.3f\n", a.sb, a.dfB, a.vb, a.fb);
    AppendErrorLine(doc, a);
}

std::size_t ControlIndex(const CKALDODoc& doc, const std::vector<int>& cols) {
    const auto it = std::find(cols.begin(), cols.end(), doc.Designation().oneFactorControl);
    // Returns a position in cols, not a column number, because the groups passed to Dunnett are
    // built in cols order.
    return it == cols.end() ? 0 : static_cast<std::size_t>(it - cols.begin());
}

void AppendComparisons(CKALDODoc& doc, const std::vector<int>& cols, const OnewayComparisons& chosen, const Anova& a,
                       bool factorial) {
    std::vector<ComparedGroup> groups;
    // Means and counts come from the document, so in the repeated path they cover only the rows
    // the exclusion leaves.
    for (int c : cols) groups.push_back({c, doc.Mean(c), doc.CountValid(c)});
    const std::vector<ComparisonFamily> families{{ColumnPairLabel(), groups}};
    using M = ComparisonMethod;
    // Output order is fixed whatever order the dialog lists them in: Tukey, Scheffé, Bonferroni,
    // then Dunnett, then Holm.
    for (auto [wanted, method] : {std::pair{chosen.tukey, M::Tukey}, std::pair{chosen.scheffe, M::Scheffe},
                                  std::pair{chosen.bonferroni, M::Bonferroni}})
        if (wanted) AppendPairwiseComparisons(doc, method, ComparisonHeading(method), families, a.dfE, a.ve);
    if (chosen.dunnett) AppendDunnettComparisons(doc, groups, ControlIndex(doc, cols), a.dfE, a.ve, factorial);
    if (chosen.holm) AppendPairwiseComparisons(doc, M::Holm, ComparisonHeading(M::Holm), families, a.dfE, a.ve);
}

void AppendEcho(CKALDODoc& doc, const std::vector<int>& cols) { AppendDataEcho(doc, cols.data(), cols.size()); }

}  // namespace

void OnewayFactorial(CKALDODoc& doc, const OnewayComparisons& comparisons) {
    // Printing happens only after the ANOVA is computed; the title and table head come before the
    // figures.
    const std::vector<int> cols = doc.OneFactorGroups();
    const Anova a = FactorialAnova(doc, cols);
    AppendTitle(doc, KTEXT("<<< 一元配置---Factorial >>>\n"), cols);
    AppendTableHead(doc);
    Append(doc, "全体変動\tS=%7.3f\t%d\n", a.st, a.dfT);
    AppendFactorLine(doc, a, "因子間変動\tSA=%7.3f\t%d\tVA=%7.2f\tFA=%7.3f%s\t%s\t\t%5.6f\n");
    AppendErrorLine(doc, a);
    AppendAnovaVerdict(doc, a);
    AppendComparisons(doc, cols, comparisons, a, true);
    AppendEcho(doc, cols);
}

void OnewayRepeated(CKALDODoc& doc, const OnewayComparisons& comparisons) {
    // The exclusion is taken before the columns are read, so the ANOVA, the comparisons and
    // Hotelling's test all see the same rows.
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::OneFactor);
    const std::vector<int> cols = doc.OneFactorGroups();
    const Anova a = RepeatedAnova(doc, cols);
    AppendTitle(doc, KTEXT("<<< 一元配置---Repeated measures >>>\n"), cols);
    // Without two complete rows only the reason is written: no table, comparisons or Hotelling
    // test.
    if (a.b < 2) {
        AppendVerdict(doc, kNaN, kNaN, ReasonTooFewRows());
    } else {
        AppendRepeatedTable(doc, a);
        AppendAnovaVerdict(doc, a);
        // Holm's method alone makes no use of the interaction, so it goes unmentioned then.
        if (comparisons.tukey || comparisons.scheffe || comparisons.bonferroni || comparisons.dunnett)
            AppendText(doc, KTEXT("交互作用が存在しないと仮定し、多重比較を行ないます。\n\n"));
        AppendComparisons(doc, cols, comparisons, a, false);
        // Runs while the exclusion is still held, which its header comment requires.
        HotellingT2OneFactor(doc);
    }
    AppendEcho(doc, cols);
    exclusion.Finish();
}

void IntraclassCorrelation(CKALDODoc& doc) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::OneFactor);
    const std::vector<int> cols = doc.OneFactorGroups();
    const Anova a = RepeatedAnova(doc, cols);
    AppendTitle(doc, KTEXT("<<< 級内相関係数 >>>\n"), cols);
    if (a.b < 2) {
        AppendVerdict(doc, kNaN, kNaN, ReasonTooFewRows());
    } else {
        AppendRepeatedTable(doc, a);
        // Two-way random effects, absolute agreement, single rater: Shrout and Fleiss's ICC(2,1).
        const double subjects = (a.vb - a.ve) / a.k;
        const double raters = (a.va - a.ve) / a.b;
        Append(doc, "級内相関係数ICC(2,1)=%1.6f\n\n", subjects / (a.ve + subjects + raters));
    }
    AppendEcho(doc, cols);
    exclusion.Finish();
}

void HotellingT2OneFactor(CKALDODoc& doc) {
    const std::vector<int> cols = doc.OneFactorGroups();
    const int p = static_cast<int>(cols.size());
    // Refused before the heading is written, so the report then shows only this line.
    if (p > kMaxHotellingColumns) {
        AppendText(doc, KTEXT("列数が多すぎるため、HotellingのT2検定は行えません。\n"));
        return;
    }
    AppendText(doc, "\n\n");
    AppendText(doc, KTEXT("[HotellingのT2検定]\n\n"));
    const auto rows = CompleteRows(doc, cols);
    const int n = static_cast<int>(rows.size());
    // The denominator df n - p + 1 must be at least 1. Example: 3 columns need at least 3 complete
    // rows.
    if (n - p + 1 < 1) {
        AppendText(doc, KTEXT("標本数が少ないため、HotellingのT2検定は行えません。\n\n"));
        return;
    }

    std::vector<double> mean(static_cast<std::size_t>(p), 0.0);
    for (const auto& row : rows)
        for (int i = 0; i < p; ++i) mean[static_cast<std::size_t>(i)] += row[static_cast<std::size_t>(i)] / n;
    // Matrices are indexed from 1, so they are sized beyond p.
    CSquareMatrix s(p + 2), c(p + 2), cs(p + 2), m(p + 2);
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j <= p; ++j) {
            double sum = 0;
            for (const auto& row : rows)
                sum += (row[static_cast<std::size_t>(i - 1)] - mean[static_cast<std::size_t>(i - 1)]) *
                       (row[static_cast<std::size_t>(j - 1)] - mean[static_cast<std::size_t>(j - 1)]);
            s.Set(i, j, sum / (n - 1));
        }
    // Contrasts of the first column with each of the others.
    for (int i = 1; i <= p - 1; ++i)
        for (int j = 1; j <= p; ++j) c.Set(i, j, j == 1 ? 1.0 : j == i + 1 ? -1.0 : 0.0);
    CSquareMatrix ct = c;
    ct.Transpose();
    CSquareMatrix::Multiply(c, s, cs);
    CSquareMatrix::Multiply(cs, ct, m);

    CMatrix15 inverse;
    for (int i = 1; i <= p - 1; ++i)
        for (int j = 1; j <= p - 1; ++j) inverse.SetElement(i, j, m.Get(i, j));
    if (!inverse.Invert(p - 1)) {
        AppendText(doc, KTEXT("差の分散共分散行列が特異なため、HotellingのT2検定は行えません。\n\n"));
        return;
    }
    double t2 = 0;
    // T2 is n times the quadratic form d M⁻¹ d, where d holds the differences of the first
    // column's mean from each other mean.
    for (int i = 1; i <= p - 1; ++i)
        for (int j = 1; j <= p - 1; ++j)
            t2 += (mean[0] - mean[static_cast<std::size_t>(i)]) * inverse.GetInverseElement(i, j) *
                  (mean[0] - mean[static_cast<std::size_t>(j)]);
    t2 *= n;
    Append(doc, "HotellingのT2統計量：%.3f\n", t2);
    // Example: n = 10 and p = 3 give F = 8 T2 / 18, tested on 2 and 8 degrees of freedom.
    const double f = (n - p + 1) * t2 / ((n - 1.0) * (p - 1));
    const double pr = FProbability(p - 1, n - p + 1, f);
    // Small p-values are printed as a bound rather than rounded to 0.0000.
    if (pr < 0.0001) Append(doc, "F=%.3f  p<0.0001\n", f);
    else Append(doc, "F=%.3f  p=%.4f\n", f, pr);
    if (!IsJudgeable(f, pr)) AppendVerdict(doc, f, pr, ReasonZeroVariance());
    else if (pr < 0.01) AppendText(doc, KTEXT("有意水準１％有意差あり\n\n"));
    else if (pr < 0.05) AppendText(doc, KTEXT("有意水準５％有意差あり\n\n"));
    else AppendText(doc, KTEXT("有意水準５％有意差なし\n\n"));
}

// ---------------------------------------------------------------- the commands' steps

RunOutcome RunOneway(CommandContext& view) {
    CKALDODoc& doc = view.GetDocument();
    COnewayDialog dialog;
    dialog.SetColumns(doc, doc.OneFactorGroups());
    if (!view.Platform().RunDialog(dialog)) return RunOutcome::DialogCancelled;
    // The control is stored before any analysis runs so that ControlIndex can find it.
    doc.SetOneFactorControl(dialog.ControlIndex());
    using D = COnewayDialog;
    const OnewayComparisons chosen{dialog.Checked(D::kTukey), dialog.Checked(D::kScheffe),
                                   dialog.Checked(D::kBonferroni), dialog.Checked(D::kDunnett),
                                   dialog.Checked(D::kHolm)};
    if (dialog.Repeated()) {
        // Declining to exclude incomplete rows cancels before any report is begun.
        if (!doc.IsOneFactorPaired() && !AskExcludeIncompleteOneFactor(view)) return RunOutcome::DialogCancelled;
        BeginReport(view);
        OnewayRepeated(doc, chosen);
    } else {
        BeginReport(view);
        OnewayFactorial(doc, chosen);
    }
    return RunOutcome::Reported;
}

RunOutcome RunIntraclassCorrelation(CommandContext& view) {
    // The intraclass correlation has no dialog of its own and reports at once.
    BeginReport(view);
    IntraclassCorrelation(view.GetDocument());
    return RunOutcome::Reported;
}

}  // namespace kaldo
