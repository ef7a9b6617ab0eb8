/*
 * Computes two-way analyses of variance and writes their tables, verdicts and multiple comparisons
 * to the document's report. There are three analyses. The first takes the selected range with one
 * value per cell and uses the interaction as the error. The second is a factorial design on
 * unweighted means, weighted by the harmonic mean nh of the cell sizes. The third is a
 * repeated-measures design with a first-order error between subjects and a second-order error
 * within them, adding Hotelling's profile analysis when A has two levels. Each reduces its grid of
 * cell means to sums of squares through EffectsOfMeans, wraps every sum and its degrees of freedom
 * in an Effect, and tests it against an error Effect before printing. RunTwoway and
 * RunTwowayRepeat run the dialog first and call BeginReport only after it is accepted, then hand
 * off to the analysis.
 */
#include "analyses/Twoway.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analyses/MultipleComparisons.h"
#include "analyses/Report.h"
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

// Marks values that were not formed, such as the average of no values and the F and p of an Effect
// that Test has not yet filled in.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// ProfileAnalysis refuses b of 16 or more, so at most 14 successive differences reach the matrix.
constexpr int kMaxProfileLevels = 15;  // b - 1 contrasts must fit the 15-by-15 inverse, with room to spare

using Values = std::vector<double>;
using Grid = std::vector<std::vector<double>>;  // [i][j]

double Square(double x) { return x * x; }

// As good as the sum allows: a plain sum over n can leave values that are all equal a rounding
// apart from their mean, and the rounding then reads as variation.
double Average(const Values& v) { return v.empty() ? kNaN : MeanOfValues(v); }

// Rounding must not stand in for an error term when the data are exactly additive.
double Residual(double s) { return NearlyEqual(s, 0) ? 0.0 : s; }

// A p only for a finite F with proper degrees of freedom: the library answers kInvalid for the
// latter, and a p of -100 would read as significant.
double FProbability(int df1, int df2, double f) {
    return std::isfinite(f) && df1 > 0 && df2 > 0 ? FUpperP(df1, df2, f) : kNaN;
}

// One row of the variance table: sum of squares s, degrees of freedom df, mean square v = s / df,
// and the F and p that Test fills in.
struct Effect {
    double s = kNaN;
    int df = 0;
    double v = kNaN, f = kNaN, p = kNaN;
};

// With df 0 the division gives an infinite or NaN v. Any F tested against such an error gets a NaN
// p, because FProbability needs df2 > 0.
Effect MakeEffect(double s, int df) { return {s, df, s / df, kNaN, kNaN}; }

// F is this effect's mean square over the error's. A zero error variance gives an infinite or NaN
// F, and p then stays NaN.
void Test(Effect& e, const Effect& error) {
    e.f = e.v / error.v;
    e.p = FProbability(e.df, error.df, e.f);
}

// The heading's tab-separated columns line up with the fields that AppendEffectLine writes.
void AppendTableHead(CKALDODoc& doc) {
    AppendText(doc, KTEXT("要因\t\t偏差平方和\t自由度\t不偏分散\t分散比\t\t危険率\n"));
    AppendRule(doc, 89);
}

// label as in "因子間変動(A)", name as in "A" for SA, VA and FA.
void AppendEffectLine(CKALDODoc& doc, const std::string& label, const char* name, const Effect& e) {
    // The significance marks follow the F value directly, before the tab that precedes the p text.
    Append(doc, "%s\tS%s=%7.3f\t%d\tV%s=%7.3f\tF%s=%7.3f%s\t%s\n", label, name, e.s, e.df, name, e.v, name, e.f,
           SignificanceMarks(e.f, e.p), PValueText(e.p));
}

// Main effects and interaction of a grid of cell means, weighted by nh as in the analysis of
// unweighted means. Formed from deviations from the means, not as sums of squares less a
// correction term, so that data far from zero keep their digits.
struct MeansEffects {
    double sa = 0, sb = 0, sab = 0;
};

// m must be non-empty and rectangular, since b is read from m[0]. Example: m = {{1,2},{3,4}} and
// nh = 1 give row means 1.5 and 3.5, column means 2 and 3, and g = 2.5. That yields sa = 2·(1+1) =
// 4, sb = 2·(0.25+0.25) = 1, and sab = 0, because every residual 1−1.5−2+2.5 is zero.
MeansEffects EffectsOfMeans(const Grid& m, double nh) {
    const std::size_t a = m.size(), b = m[0].size();
    Values rowMean(a, 0.0), colMean(b, 0.0);
    double g = 0;
    for (std::size_t i = 0; i < a; ++i)
        for (std::size_t j = 0; j < b; ++j) {
            // Each term is divided before it is added, so the partial sums stay on the scale of
            // the means.
            rowMean[i] += m[i][j] / static_cast<double>(b);
            colMean[j] += m[i][j] / static_cast<double>(a);
            g += m[i][j] / static_cast<double>(a * b);
        }
    MeansEffects e;
    for (std::size_t i = 0; i < a; ++i) e.sa += Square(rowMean[i] - g);
    for (std::size_t j = 0; j < b; ++j) e.sb += Square(colMean[j] - g);
    for (std::size_t i = 0; i < a; ++i)
        for (std::size_t j = 0; j < b; ++j) e.sab += Square(m[i][j] - rowMean[i] - colMean[j] + g);
    // A row mean stands for nh·b values and a column mean for nh·a values, hence the weights.
    e.sa *= nh * static_cast<double>(b);
    e.sb *= nh * static_cast<double>(a);
    e.sab = Residual(nh * e.sab);
    return e;
}

// ---------------------------------------------------------------- the selected range

struct Range {
    // Inclusive bounds: a range with c1 = c2 has one column.
    int c1, c2, r1, r2;
    int Rows() const { return r2 - r1 + 1; }
    int Columns() const { return c2 - c1 + 1; }
};

Range SelectedRange(const CKALDODoc& doc) {
    const auto s = doc.GetSelection();
    return {s.Left(), s.Right(), s.Top(), s.Bottom()};
}

FormatString<int, int> RowPairLabel() { return "第%d行 vs. 第%d行："; }
FormatString<int, int> ColumnPairLabelFullWidth() { return "第%d列 vs. 第%d列："; }

// Any method other than Tukey or Scheffe gets the Bonferroni heading.
const std::string& RangeHeading(ComparisonMethod method, bool rows) {
    switch (method) {
        case ComparisonMethod::Tukey:
            return rows ? KTEXT("[Tukeyの方法：行方向の因子]\n") : KTEXT("[Tukeyの方法：列方向の因子]\n");
        case ComparisonMethod::Scheffe:
            return rows ? KTEXT("[Scheffeの方法：行方向の因子]\n") : KTEXT("[Scheffeの方法：列方向の因子]\n");
        default: break;
    }
    return rows ? KTEXT("[Bonferroniの方法：行方向の因子]\n") : KTEXT("[Bonferroniの方法：列方向の因子]\n");
}

// A fixed order: callers print the chosen methods in this order whatever order the flags were set
// in.
std::vector<std::pair<bool, ComparisonMethod>> Chosen(const TwowayComparisons& c) {
    using M = ComparisonMethod;
    return {{c.tukey, M::Tukey}, {c.scheffe, M::Scheffe}, {c.bonferroni, M::Bonferroni}};
}

// Writes the text of every cell in the range row by row, and only when the designation asks for
// the data to be echoed to the result.
void AppendRangeEcho(CKALDODoc& doc, const Range& g) {
    if (!doc.Designation().outputDataToResult) return;
    AppendText(doc, KTEXT("\n選択されたセル範囲\n\n"));
    for (int r = g.r1; r <= g.r2; ++r) {
        for (int c = g.c1; c <= g.c2; ++c) Append(doc, "%s\t", doc.GetCellText(c, r));
        AppendText(doc, "\n");
    }
}

// ---------------------------------------------------------------- the two-factor designation

struct Cell {
    // a and b are 1-based levels. column is the sheet column holding the cell's values.
    int a, b, column;
    Values values;
    double Mean() const { return Average(values); }
    int N() const { return static_cast<int>(values.size()); }
};

struct Design {
    int a = 0, b = 0;
    std::vector<Cell> cells;  // B level by B level, A level by A level within
    // Index follows the read order of ReadDesign. With a = 2, cell A2-B3 sits at (3−1)·2 + (2−1) =
    // 5, the sixth cell pushed.
    const Cell& At(int i, int j) const { return cells[static_cast<std::size_t>((j - 1) * a + (i - 1))]; }
    Grid Means() const {
        Grid m(static_cast<std::size_t>(a), Values(static_cast<std::size_t>(b)));
        // A cell without values gets a NaN mean.
        for (const auto& c : cells) m[static_cast<std::size_t>(c.a - 1)][static_cast<std::size_t>(c.b - 1)] = c.Mean();
        return m;
    }
    std::vector<int> Columns() const {
        std::vector<int> cols;
        for (const auto& c : cells) cols.push_back(c.column);
        return cols;
    }
};

// Collects the valid values of column c from row 1 to the last used row and drops their row
// positions.
Values ColumnValues(const CKALDODoc& doc, int c) {
    Values v;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(c, r)) v.push_back(doc.GetCellValue(c, r));
    return v;
}

Design ReadDesign(const CKALDODoc& doc) {
    Design d;
    d.a = doc.TwoFactorLevelsA();
    d.b = doc.TwoFactorLevelsB();
    const auto& t = doc.Designation().twoFactor;
    for (int j = 1; j <= d.b; ++j)
        for (int i = 1; i <= d.a; ++i) {
            // The designation table is indexed from 1 on both axes, by A level and then B level.
            const int col = t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            d.cells.push_back({i, j, col, ColumnValues(doc, col)});
        }
    return d;
}

void AppendDesignTitle(CKALDODoc& doc, const std::string& title, const Design& d) {
    AppendText(doc, "\n\n");
    AppendText(doc, title);
    AppendText(doc, KTEXT("選択されたデータ\n"));
    for (const auto& c : d.cells) Append(doc, "A%d-B%d:第%d列\n", c.a, c.b, c.column);
    AppendText(doc, "\n");
}

void AppendDesignEcho(CKALDODoc& doc, const Design& d) {
    const std::vector<int> cols = d.Columns();
    AppendDataEcho(doc, cols.data(), cols.size());
}

// Levels of one factor over all their cells: the mean of every value of the level.
std::vector<ComparedGroup> LevelGroups(const Design& d, bool factorA) {
    std::vector<ComparedGroup> groups;
    const int levels = factorA ? d.a : d.b;
    for (int l = 1; l <= levels; ++l) {
        Values all;
        for (const auto& c : d.cells)
            if ((factorA ? c.a : c.b) == l) all.insert(all.end(), c.values.begin(), c.values.end());
        groups.push_back({l, Average(all), static_cast<int>(all.size())});
    }
    return groups;
}

// df and v are the error the caller chose, pooled or not. Both factors' families go to each chosen
// method together.
void AppendMainEffectComparisons(CKALDODoc& doc, const Design& d, const TwowayComparisons& chosen, int df, double v) {
    const std::vector<ComparisonFamily> levels{{"A%d vs. A%d:", LevelGroups(d, true)},
                                               {"B%d vs. B%d:", LevelGroups(d, false)}};
    for (auto [wanted, method] : Chosen(chosen))
        if (wanted) AppendPairwiseComparisons(doc, method, ComparisonHeading(method), levels, df, v);
}

// Cells are labelled by their sheet column.
void AppendCellComparisons(CKALDODoc& doc, const Design& d, const TwowayComparisons& chosen, int df, double v) {
    std::vector<ComparedGroup> cells;
    for (const auto& c : d.cells) cells.push_back({c.column, c.Mean(), c.N()});
    for (auto [wanted, method] : Chosen(chosen))
        if (wanted)
            AppendPairwiseComparisons(doc, method, ComparisonHeading(method), {{ColumnPairLabel(), cells}}, df, v);
}

// ---------------------------------------------------------------- profile analysis

struct Subjects {
    std::vector<Values> rows;  // one subject's values at the b levels of B
};

// The subjects of A level i: the rows in which its first cell holds a value.
Subjects SubjectsOf(const CKALDODoc& doc, int i, int b) {
    Subjects s;
    const auto& t = doc.Designation().twoFactor;
    const auto level = static_cast<std::size_t>(i);
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        if (!doc.IsValid(t[level][1], r)) continue;
        Values row;
        for (int j = 1; j <= b; ++j) row.push_back(doc.GetCellValue(t[level][static_cast<std::size_t>(j)], r));
        s.rows.push_back(std::move(row));
    }
    return s;
}

// both prints verdicts at 5 % and at 1 %; otherwise only the level reached is printed.
void AppendProfileVerdict(CKALDODoc& doc, double f, double p, bool both) {
    if (!IsJudgeable(f, p)) AppendVerdict(doc, f, p, ReasonZeroVariance());
    else if (p < 0.01)
        AppendText(doc,
                   both ? KTEXT("有意水準５％有意差あり １％有意差あり\n\n") : KTEXT("有意水準１％有意差あり\n\n"));
    else if (p < 0.05)
        AppendText(doc,
                   both ? KTEXT("有意水準５％有意差あり １％有意差なし\n\n") : KTEXT("有意水準５％有意差あり\n\n"));
    else
        AppendText(doc,
                   both ? KTEXT("有意水準５％有意差なし １％有意差なし\n\n") : KTEXT("有意水準５％有意差なし\n\n"));
}

void AppendT2AndF(CKALDODoc& doc, double t2, double f, double p) {
    Append(doc, "HotellingのT2統計量：%.3f\n", t2);
    // A p below 0.0001 is printed as a bound rather than a value.
    if (p < 0.0001) Append(doc, "F=%.3f  p<0.0001\n", f);
    else Append(doc, "F=%.3f  p=%.4f\n", f, p);
}

// Uses only A levels 1 and 2, so callers invoke it only when A has two levels.
void ProfileAnalysis(CKALDODoc& doc, int b) {
    AppendText(doc, "\n\n");
    if (b >= kMaxProfileLevels + 1) {
        AppendText(doc, KTEXT("因子Ｂの水準が多すぎるため、HotellingのT2検定は行えません。\n"));
        return;
    }
    const Subjects g1 = SubjectsOf(doc, 1, b), g2 = SubjectsOf(doc, 2, b);
    const int n1 = static_cast<int>(g1.rows.size()), n2 = static_cast<int>(g2.rows.size());
    const int nn = n1 + n2;
    const auto bs = static_cast<std::size_t>(b);
    AppendText(doc, KTEXT("[HotellingのT2検定]\n\n"));
    // The F statistics need nn − b ≥ 1 as denominator degrees of freedom.
    if (nn - b < 1) {
        AppendText(doc, KTEXT("標本数が少ないため、HotellingのT2検定は行えません。\n\n"));
        return;
    }

    // Pooled within-group covariance of the b measurements.
    std::vector<Values> sp(bs, Values(bs, 0.0));
    Values d(bs), s(bs);
    for (const Subjects* g : {&g1, &g2}) {
        Values mean(bs, 0.0);
        for (const auto& row : g->rows)
            for (std::size_t j = 0; j < bs; ++j) mean[j] += row[j] / static_cast<double>(g->rows.size());
        for (const auto& row : g->rows)
            for (std::size_t p = 0; p < bs; ++p)
                for (std::size_t q = 0; q < bs; ++q) sp[p][q] += (row[p] - mean[p]) * (row[q] - mean[q]) / (nn - 2);
        for (std::size_t j = 0; j < bs; ++j) {
            // d becomes the difference of the two groups' profiles and s their sum.
            d[j] += g == &g1 ? mean[j] : -mean[j];
            s[j] += mean[j];
        }
    }
    // Example: n1 = 4 and n2 = 6 give k = 24 / 10 = 2.4.
    const double k = static_cast<double>(n1) * n2 / nn;

    // C Sp C' for the successive differences, and its inverse.
    const int order = b - 1;
    CMatrix15 contrasts;
    for (int p = 1; p <= order; ++p)
        for (int q = 1; q <= order; ++q) {
            const auto i = static_cast<std::size_t>(p - 1), j = static_cast<std::size_t>(q - 1);
            // The covariance of differences x_p − x_{p+1} and x_q − x_{q+1}, taken from four
            // entries of sp. CMatrix15 is addressed from 1.
            contrasts.SetElement(p, q, sp[i][j] - sp[i][j + 1] - sp[i + 1][j] + sp[i + 1][j + 1]);
        }
    // A difference that moves by the same amount in every subject has no variance; what its
    // variance keeps of the covariances it is formed from is their rounding, which the inversion's
    // scaling would lift to the size of a real variance and so return a meaningless inverse.
    bool degenerate = false;
    for (std::size_t i = 0; i + 1 < bs; ++i) {
        const double terms = std::fabs(sp[i][i]) + 2 * std::fabs(sp[i][i + 1]) + std::fabs(sp[i + 1][i + 1]);
        // Checks only the variances of the differences, against 1e-10 of the size of their terms.
        // The negated comparison also counts a NaN as degenerate.
        if (!(sp[i][i] - 2 * sp[i][i + 1] + sp[i + 1][i + 1] > 1e-10 * terms)) degenerate = true;
    }
    // Invert is not attempted once a difference is degenerate.
    const bool invertible = !degenerate && contrasts.Invert(order);
    auto quadratic = [&](const Values& v) {
        double t2 = 0;
        for (int p = 1; p <= order; ++p)
            for (int q = 1; q <= order; ++q) {
                const auto i = static_cast<std::size_t>(p - 1), j = static_cast<std::size_t>(q - 1);
                // The quadratic form of the successive differences of v in the inverse, scaled by
                // k.
                t2 += (v[i] - v[i + 1]) * contrasts.GetInverseElement(p, q) * (v[j] - v[j + 1]);
            }
        return k * t2;
    };
    auto contrastTest = [&](const Values& v, bool both) {
        if (!invertible) {
            AppendText(doc, KTEXT("差の分散共分散行列が特異なため、この検定は行えません。\n\n"));
            return;
        }
        const double t2 = quadratic(v);
        // Example: nn = 10 and b = 3 give F = 7·T2 / (8·2) on 2 and 7 degrees of freedom.
        const double f = (nn - b) * t2 / ((nn - 2.0) * (b - 1));
        const double p = FProbability(b - 1, nn - b, f);
        AppendT2AndF(doc, t2, f, p);
        AppendProfileVerdict(doc, f, p, both);
    };

    AppendText(doc, KTEXT("[1]平行性の検定\n\n"));
    // Parallelism: are the successive differences of the two profiles alike?
    contrastTest(d, false);

    AppendText(doc, KTEXT("[2]因子Ａのレベルの差の検定\n\n"));
    double sumD = 0, sumSp = 0;
    for (std::size_t p = 0; p < bs; ++p) {
        sumD += d[p];
        for (std::size_t q = 0; q < bs; ++q) sumSp += sp[p][q];
    }
    // The difference of the summed profiles, set against the variance of that sum. With one degree
    // of freedom T2 is itself the F on 1 and nn − 2 degrees of freedom.
    const double t2 = k * Square(sumD) / sumSp;
    const double p = FProbability(1, nn - 2, t2);
    AppendT2AndF(doc, t2, t2, p);
    AppendProfileVerdict(doc, t2, p, false);

    AppendText(doc, KTEXT("[3]繰り返し測定間の平均の差の検定\n\n"));
    // The successive differences of the summed profiles, testing whether the mean profile is flat.
    contrastTest(s, true);
}

void AppendFactorJudgement(CKALDODoc& doc, const Effect& e, const std::string& factor) {
    if (!IsJudgeable(e.f, e.p)) Append(doc, "%sの間の差は計算できません（%s）。\n", factor, ReasonZeroVariance());
    else if (e.p < 0.01) Append(doc, "%sの間に有意水準１％で有意差あり。\n", factor);
    else if (e.p < 0.05) Append(doc, "%sの間に有意水準５％で有意差あり。\n", factor);
    else Append(doc, "%sの間に有意水準５％で有意差なし。\n", factor);
}

}  // namespace

// ---------------------------------------------------------------- analyses

void TwowayNoRepetition(CKALDODoc& doc, const TwowayComparisons& comparisons) {
    const Range g = SelectedRange(doc);
    const int rows = g.Rows(), cols = g.Columns();
    Grid x(static_cast<std::size_t>(rows), Values(static_cast<std::size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            x[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = doc.GetCellValue(g.c1 + c, g.r1 + r);
    // One value a cell: the cell means are the values, and the interaction is the error.
    const MeansEffects m = EffectsOfMeans(x, 1.0);
    Effect ea = MakeEffect(m.sa, rows - 1), eb = MakeEffect(m.sb, cols - 1);
    const Effect ee = MakeEffect(m.sab, (rows - 1) * (cols - 1));
    Test(ea, ee);
    Test(eb, ee);

    AppendText(doc, "\n\n");
    Append(doc, "<<< 二元配置 >>>\n選択されたセル範囲C%dR%d-C%dR%d\n\n", g.c1, g.r1, g.c2, g.r2);
    AppendTableHead(doc);
    // The total is the sum of the parts rather than being computed separately.
    Append(doc, "全体変動\tS=%7.3f\t%d\n", ea.s + eb.s + ee.s, ea.df + eb.df + ee.df);
    AppendEffectLine(doc, KTEXT("因子間変動(行)"), "A", ea);
    AppendEffectLine(doc, KTEXT("因子間変動(列)"), "B", eb);
    Append(doc, "誤差変動\tSE=%7.3f\t%d\tVE=%7.3f\n\n", ee.s, ee.df, ee.v);

    if (comparisons.Any()) {
        AppendText(doc, KTEXT("交互作用が存在しないと仮定し、多重比較を行ないます。\n\n"));
        std::vector<ComparedGroup> rowGroups, colGroups;
        // Rows are labelled by their sheet row number. Each row mean rests on cols values.
        for (int r = 0; r < rows; ++r) rowGroups.push_back({g.r1 + r, Average(x[static_cast<std::size_t>(r)]), cols});
        for (int c = 0; c < cols; ++c) {
            Values column;
            for (const auto& row : x) column.push_back(row[static_cast<std::size_t>(c)]);
            colGroups.push_back({g.c1 + c, Average(column), rows});
        }
        for (bool byRow : {true, false})
            for (auto [wanted, method] : Chosen(comparisons))
                if (wanted)
                    AppendPairwiseComparisons(
                        doc, method, RangeHeading(method, byRow),
                        {{byRow ? RowPairLabel() : ColumnPairLabelFullWidth(), byRow ? rowGroups : colGroups}}, ee.df,
                        ee.v);
    }
    AppendRangeEcho(doc, g);
}

void TwowayFactorial(CKALDODoc& doc, const TwowayComparisons& comparisons) {
    const Design d = ReadDesign(doc);
    double reciprocals = 0, se = 0;
    int n = 0;
    for (const auto& c : d.cells) {
        reciprocals += 1.0 / c.N();
        n += c.N();
        const double mean = c.Mean();
        for (double x : c.values) se += Square(x - mean);
    }
    // Harmonic mean of the cell sizes. Example: a 2 × 2 design with sizes 2, 2, 4 and 4 gives
    // reciprocals 1.5 and nh = 4 / 1.5 ≈ 2.667.
    const double nh = d.a * d.b / reciprocals;
    const MeansEffects m = EffectsOfMeans(d.Means(), nh);
    Effect ea = MakeEffect(m.sa, d.a - 1), eb = MakeEffect(m.sb, d.b - 1),
           eab = MakeEffect(m.sab, (d.a - 1) * (d.b - 1));
    // Within-cell variation about each cell's mean, on n − ab degrees of freedom.
    const Effect ee = MakeEffect(Residual(se), n - d.a * d.b);
    for (Effect* e : {&ea, &eb, &eab}) Test(*e, ee);

    AppendDesignTitle(doc, KTEXT("<<< 二元配置：繰り返しあり---Factorial >>>\n\n"), d);
    AppendTableHead(doc);
    Append(doc, "全体変動\tS=%7.3f\t%d\n", ea.s + eb.s + eab.s + ee.s, ea.df + eb.df + eab.df + ee.df);
    AppendEffectLine(doc, KTEXT("因子間変動(A)"), "A", ea);
    AppendEffectLine(doc, KTEXT("因子間変動(B)"), "B", eb);
    AppendEffectLine(doc, KTEXT("交互作用(A*B)"), "AB", eab);
    Append(doc, "誤差変動\tSE=%7.3f\t%d\tVE=%7.3f\n\n", ee.s, ee.df, ee.v);

    // Pools only an interaction that can be judged and is not significant at 5 %.
    if (IsJudgeable(eab.f, eab.p) && eab.p >= 0.05) {
        AppendText(doc, KTEXT("有意水準５％：交互作用なし。\n\n"));
        AppendText(doc, KTEXT("交互作用を誤差項にプールします。\n\n"));
        const int df = ee.df + eab.df;
        // Pooled variance: (SE + SAB) / (dfE + dfAB), on the combined degrees of freedom.
        AppendMainEffectComparisons(doc, d, comparisons, df, (ee.s + eab.s) / df);
    } else {
        // An interaction that cannot be judged is not pooled: the cells are compared on the
        // error as it stands, which says why it cannot serve.
        if (IsJudgeable(eab.f, eab.p)) AppendText(doc, KTEXT("有意水準５％：交互作用あり。\n\n"));
        else AppendVerdict(doc, eab.f, eab.p, ReasonZeroVariance());
        // Compares every cell as its own group rather than comparing factor levels.
        AppendCellComparisons(doc, d, comparisons, ee.df, ee.v);
    }
    AppendDesignEcho(doc, d);
}

void TwowayRepeated(CKALDODoc& doc) {
    const Design d = ReadDesign(doc);
    std::vector<Subjects> levels;
    int subjects = 0;
    double reciprocals = 0;
    bool equal = true;
    for (int i = 1; i <= d.a; ++i) {
        levels.push_back(SubjectsOf(doc, i, d.b));
        const int ni = static_cast<int>(levels.back().rows.size());
        subjects += ni;
        reciprocals += 1.0 / ni;
        // Tracks whether every level has as many subjects as the first.
        equal = equal && ni == static_cast<int>(levels.front().rows.size());
    }
    // Equal sizes use the count itself, avoiding the rounding of the harmonic mean.
    const double nh = equal ? static_cast<double>(levels.front().rows.size()) : d.a / reciprocals;
    const Grid means = d.Means();
    const MeansEffects m = EffectsOfMeans(means, nh);
    // Subjects about their level's mean, and what is left within subjects.
    double se1 = 0, se2 = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A level's mean is the mean of its cell means.
        const double level = Average(means[i]);
        for (const auto& row : levels[i].rows) {
            const double subject = Average(row);
            // A subject's mean stands for its b measurements, hence the factor b.
            se1 += d.b * Square(subject - level);
            // What is left of each value after the subject, the cell and the level have been taken
            // out.
            for (std::size_t j = 0; j < row.size(); ++j) se2 += Square(row[j] - subject - means[i][j] + level);
        }
    }
    Effect ea = MakeEffect(m.sa, d.a - 1), e1 = MakeEffect(Residual(se1), subjects - d.a);
    Effect eb = MakeEffect(m.sb, d.b - 1), eab = MakeEffect(m.sab, (d.a - 1) * (d.b - 1));
    const Effect e2 = MakeEffect(Residual(se2), (subjects - d.a) * (d.b - 1));
    // A is tested between subjects against the first-order error. B and the interaction are tested
    // within subjects against the second-order error.
    Test(ea, e1);
    Test(eb, e2);
    Test(eab, e2);

    AppendDesignTitle(doc, KTEXT("<<< 二元配置：繰り返しあり---Repeated measures >>>\n\n"), d);
    AppendTableHead(doc);
    Append(doc, "全体変動\tS=%7.3f\t%d\n", ea.s + e1.s + eb.s + eab.s + e2.s, ea.df + e1.df + eb.df + eab.df + e2.df);
    AppendEffectLine(doc, KTEXT("因子間変動(A)"), "A", ea);
    // FE1 compares the two error variances and is printed without a p.
    Append(doc, "１次誤差\tSE1=%7.3f\t%d\tVE1=%7.3f\tFE1=%7.3f\n", e1.s, e1.df, e1.v, e1.v / e2.v);
    AppendEffectLine(doc, KTEXT("因子間変動(B)"), "B", eb);
    AppendEffectLine(doc, KTEXT("交互作用(A*B)"), "AB", eab);
    Append(doc, "２次誤差\tSE2=%7.3f\t%d\tVE2=%7.3f\n\n", e2.s, e2.df, e2.v);

    // The factors are judged on their own only when no interaction is found.
    if (!IsJudgeable(eab.f, eab.p)) {
        AppendVerdict(doc, eab.f, eab.p, ReasonZeroVariance());
    } else if (eab.p < 0.01) {
        AppendText(doc, KTEXT("[判定]\n有意水準１％で交互作用あり。\n"));
    } else if (eab.p < 0.05) {
        AppendText(doc, KTEXT("[判定]\n有意水準５％で交互作用あり。\n"));
    } else {
        AppendText(doc, KTEXT("[判定]\n有意水準５％で交互作用なし。\n"));
        AppendFactorJudgement(doc, ea, KTEXT("因子Ａ"));
        AppendFactorJudgement(doc, eb, KTEXT("因子Ｂ"));
    }
    if (d.a == 2) ProfileAnalysis(doc, d.b);
    else AppendText(doc, KTEXT("\n因子Ａが３水準以上ですので、HotellingのT2検定は行えません。\n"));
    AppendDesignEcho(doc, d);
}

// ---------------------------------------------------------------- the commands' steps

RunOutcome RunTwoway(CommandContext& view) {
    CTwowayDialog1 dialog;
    // A cancelled dialog returns before BeginReport, so nothing is written.
    if (!view.Platform().RunDialog(dialog)) return RunOutcome::DialogCancelled;
    BeginReport(view);
    TwowayNoRepetition(view.GetDocument(), dialog.Comparisons());
    return RunOutcome::Reported;
}

RunOutcome RunTwowayRepeat(CommandContext& view) {
    CKALDODoc& doc = view.GetDocument();
    CTwowayDialog2 dialog;
    if (!view.Platform().RunDialog(dialog)) return RunOutcome::DialogCancelled;
    if (dialog.Repeated()) {
        // The refusal comes before BeginReport, so a mismatched designation leaves the report
        // untouched.
        if (!doc.IsTwoFactorRepeated()) {
            view.Message(MessageTwoFactorNotMatched());
            return RunOutcome::Refused;
        }
        BeginReport(view);
        TwowayRepeated(doc);
    } else {
        BeginReport(view);
        TwowayFactorial(doc, dialog.Comparisons());
    }
    return RunOutcome::Reported;
}

}  // namespace kaldo
