/*
 * Computes and appends the reports of the tests on counts and on spreads. Each public test reads
 * the selection or the designation from the document, computes its statistic and p, and appends
 * its table, verdict and data echo through the Report helpers. The Run functions are the frame's
 * steps: each calls BeginReport and then its analysis, and the Fisher step first refuses a
 * negative corner count. FisherExact works on the four counts alone and needs no document. The two
 * outlier tests share RunOutlierReport and differ only in the sd divisor, the statistic and its
 * critical values.
 */
#include "analyses/TablesAndOutliers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "analyses/Report.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "statlib/CriticalValues.h"
#include "statlib/Distributions.h"
#include "statlib/ExactProbabilities.h"
#include "statlib/Moments.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

// Marks a missing result, such as the mean of an empty column or the p of a statistic that is not
// finite, and is passed to the report helpers in place of a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Table probabilities computed along different sums of logarithms differ in the last bits even
// when they are equal; a table counts as no more probable than the observed one within this.
constexpr double kFisherTolerance = 1e-7;

const std::string& ReasonZeroExpected() { return KTEXT("期待度数が０の行があります"); }
const std::string& ReasonFewValues() { return KTEXT("データが２個未満の列があります"); }
const std::string& ReasonZeroVarianceColumn() { return KTEXT("分散が０の列があります"); }
const std::string& ReasonBadCounts() { return KTEXT("度数が正しくありません"); }
const std::string& Independence() { return KTEXT("仮説：列方向の因子と行方向の因子は独立である。\n"); }

// Inclusive bounds of the selection: columns c1..c2 across and rows r1..r2 down.
struct CellRange {
    int c1, c2, r1, r2;
};

CellRange SelectedRange(const CKALDODoc& doc) {
    const auto s = doc.GetSelection();
    return {s.Left(), s.Right(), s.Top(), s.Bottom()};
}

// The verdict on a hypothesis, worded by the levels at which it is rejected.
void AppendHypothesisVerdict(CKALDODoc& doc, double statistic, double p, const std::string& reason) {
    // A pair that IsJudgeable refuses goes to AppendVerdict with the caller's reason. Otherwise
    // both thresholds are strict, so p = 0.05 exactly is rejected at neither level.
    if (!IsJudgeable(statistic, p)) AppendVerdict(doc, statistic, p, reason);
    else if (p < 0.01) AppendText(doc, KTEXT("判定：有意水準５％仮説を棄却 １％仮説を棄却\n\n"));
    else if (p < 0.05) AppendText(doc, KTEXT("判定：有意水準５％仮説を棄却 １％仮説を採択\n\n"));
    else AppendText(doc, KTEXT("判定：有意水準５％仮説を採択 １％仮説を採択\n\n"));
}

void AppendRangeEcho(CKALDODoc& doc, const CellRange& g) {
    // The selected cells are echoed as tab-separated text only when the designation asks for data
    // in the result; otherwise nothing is appended.
    if (!doc.Designation().outputDataToResult) return;
    AppendText(doc, KTEXT("\n選択されたセル範囲\n\n"));
    for (int r = g.r1; r <= g.r2; ++r) {
        for (int c = g.c1; c <= g.c2; ++c) Append(doc, "%s\t", doc.GetCellText(c, r));
        AppendText(doc, "\n");
    }
}

struct Column {
    std::vector<double> values;
    std::vector<int> rows;
};

// Collects the valid cells of column c from row 1 to its last data row and keeps each value's row,
// so a report can name the row of an extreme. Invalid cells are skipped and not counted.
Column ValidCells(const CKALDODoc& doc, int c) {
    Column column;
    const int last = doc.GetLastDataRow(c);
    for (int r = 1; r <= last; ++r) {
        if (!doc.IsValid(c, r)) continue;
        column.values.push_back(doc.GetCellValue(c, r));
        column.rows.push_back(r);
    }
    return column;
}

// As good as the sum allows: a plain sum over n can leave values that are all equal a rounding
// apart from their mean, and the rounding then reads as variation.
double MeanOf(const std::vector<double>& v) { return v.empty() ? kNaN : MeanOfValues(v); }

// Only the sum of squares is computed here; each caller chooses its own divisor, n or n - 1.
double SquaredDeviations(const std::vector<double>& v, double mean) {
    double sum = 0;
    for (double x : v) sum += (x - mean) * (x - mean);
    return sum;
}

// ---------------------------------------------------------------- outliers

enum class OutlierVerdict { RejectAt1, RejectAt5, Keep, NotComputable };

// Comparisons are strict, so a statistic equal to a critical value is kept at that level. A NaN
// statistic, as from a zero standard deviation, is judged not computable before any comparison.
OutlierVerdict Judge(double statistic, double critical1, double critical5) {
    if (std::isnan(statistic)) return OutlierVerdict::NotComputable;
    if (statistic > critical1) return OutlierVerdict::RejectAt1;
    if (statistic > critical5) return OutlierVerdict::RejectAt5;
    return OutlierVerdict::Keep;
}

void AppendOutlier(CKALDODoc& doc, const std::string& label, int column, int row, double value,
                   OutlierVerdict verdict) {
    Append(doc, "%s(C%dR%d)\t%8.4f\n", label, column, row, value);
    switch (verdict) {
        case OutlierVerdict::RejectAt1: AppendText(doc, KTEXT("有意水準１％で棄却できます。\n\n")); break;
        case OutlierVerdict::RejectAt5:
            AppendText(doc, KTEXT("有意水準５％で棄却できます。１％で棄却できません。\n\n"));
            break;
        case OutlierVerdict::Keep: AppendText(doc, KTEXT("有意水準５％で棄却できません。\n\n")); break;
        // The reason printed for this case is always the zero-variance one.
        case OutlierVerdict::NotComputable: Append(doc, "計算できません（%s）\n\n", ReasonZeroVariance()); break;
    }
}

struct Extremes {
    double maximum, minimum;
    int maxRow, minRow;  // the last row holding the maximum, the first holding the minimum
};

// Needs at least one value, which the caller ensures with n > 0. With >= for the maximum and < for
// the minimum, the values 5, 9, 9, 1, 1 in rows 1..5 give maxRow 3 and minRow 4.
Extremes FindExtremes(const Column& column) {
    Extremes e{column.values[0], column.values[0], column.rows[0], column.rows[0]};
    for (std::size_t i = 1; i < column.values.size(); ++i) {
        const double v = column.values[i];
        if (v >= e.maximum) {
            e.maximum = v;
            e.maxRow = column.rows[i];
        }
        if (v < e.minimum) {
            e.minimum = v;
            e.minRow = column.rows[i];
        }
    }
    return e;
}

// Statistic of the largest and smallest value, and the critical values at 1 % and 5 %.
struct OutlierTest {
    // Formatted with the column number first and then its name.
    FormatString<int, std::string_view> title;
    // True divides the squared deviations by n, as Thompson does; false divides by n - 1, as
    // Grubbs-Smirnov does.
    bool populationSd;
    // Turns the standardized deviation of one extreme into the statistic that is compared with the
    // critical values.
    double (*statistic)(double deviation, int n);
    // The critical value for n values at level alpha; it is called with 0.01 and 0.05 only.
    double (*critical)(int n, double alpha);
};

// The column tested is the selection's anchor column. The maximum is judged by (max - mean)/s and
// the minimum by (mean - min)/s, so both statistics are 0 or more, and both use the same two
// critical values. With no valid value, only the title and the data echo are written. With one
// value or all values equal, s is 0 and the division gives NaN, which is reported as not
// computable.
void RunOutlierReport(CKALDODoc& doc, const OutlierTest& test) {
    const int c = doc.GetSelection().anchor.col;
    const Column column = ValidCells(doc, c);
    const int n = static_cast<int>(column.values.size());
    AppendText(doc, "\n\n");
    Append(doc, test.title, c, doc.GetColumnName(c));
    if (n > 0) {
        const double mean = MeanOf(column.values);
        const double s = std::sqrt(SquaredDeviations(column.values, mean) / (test.populationSd ? n : n - 1));
        const Extremes e = FindExtremes(column);
        const double critical1 = test.critical(n, 0.01), critical5 = test.critical(n, 0.05);
        AppendOutlier(doc, KTEXT("最大値"), c, e.maxRow, e.maximum,
                      Judge(test.statistic((e.maximum - mean) / s, n), critical1, critical5));
        AppendOutlier(doc, KTEXT("最小値"), c, e.minRow, e.minimum,
                      Judge(test.statistic((mean - e.minimum) / s, n), critical1, critical5));
    }
    AppendDataEcho(doc, {c});
}

// Converts Thompson's tau, the deviation over the population sd, into a t with n - 2 degrees of
// freedom: t = sqrt(n - 2) tau / sqrt(n - 1 - tau^2). For n = 5 and tau = 1, room is 3 and t =
// sqrt(3)/sqrt(3) = 1.
double ThompsonT(double tau, int n) {
    // tau cannot exceed sqrt(n - 1); at that bound, which rounding may overshoot, t is infinite.
    const double room = n - 1 - tau * tau;
    if (std::isnan(room)) return kNaN;
    if (room <= 0) return std::numeric_limits<double>::infinity();
    return std::sqrt(n - 2.0) * tau / std::sqrt(room);
}

// The critical values are the upper t quantiles at alpha with n - 2 degrees of freedom.
double ThompsonCritical(int n, double alpha) { return TUpperQuantile(n - 2, alpha); }
double GrubbsStatistic(double g, int) { return g; }
// Any alpha below 0.05 selects the 1 % table and any other alpha the 5 % table.
double GrubbsCritical(int n, double alpha) { return alpha < 0.05 ? GrubbsCritical01(n) : GrubbsCritical05(n); }

}  // namespace

// ---------------------------------------------------------------- chi-square test

void ChiSquareTest(CKALDODoc& doc) {
    // The whole selection is the contingency table: its cell rows and columns are the table's rows
    // and columns, with df = (rows - 1)(cols - 1). m, the smaller side, is used for Cramer's V.
    const CellRange g = SelectedRange(doc);
    const int rows = g.r2 - g.r1 + 1, cols = g.c2 - g.c1 + 1;
    const int df = (cols - 1) * (rows - 1);
    const int m = std::min(rows, cols);
    auto cell = [&](int i, int j) { return doc.GetCellValue(g.c1 + j, g.r1 + i); };
    std::vector<double> rowTotal(static_cast<std::size_t>(rows), 0.0), colTotal(static_cast<std::size_t>(cols), 0.0);
    double total = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            rowTotal[static_cast<std::size_t>(i)] += cell(i, j);
            colTotal[static_cast<std::size_t>(j)] += cell(i, j);
            total += cell(i, j);
        }

    const bool twoByTwo = rows == 2 && cols == 2;
    double x, x0 = 0, p0 = 0;
    // For a 2x2 table, N(ad - bc)^2 over the product of the four margins gives the uncorrected x0
    // and its p0. Yates' correction subtracts N/2 from |ad - bc| and gives 0 when the result is
    // negative. For a=10, b=5, c=5, d=10: N=30, ad-bc=75, margins 15^4 = 50625, so x0 = 3.33 and x
    // = 60^2 * 30 / 50625 = 2.13.
    if (twoByTwo) {
        const double a = cell(0, 0), b = cell(0, 1), c = cell(1, 0), d = cell(1, 1);
        const double margins = (a + c) * (b + d) * (a + b) * (c + d);
        const double cross = a * d - b * c;
        x0 = cross * cross * total / margins;
        const double w = std::fabs(cross) - total / 2;
        x = w < 0 ? 0.0 : w * w * total / margins;
        p0 = ChiSquareUpperP(1, x0);
    } else {
        // Other shapes use X^2 = N (sum of O^2 / (row total * column total) - 1), which equals the
        // sum of (O - E)^2 / E. A zero row or column total divides by zero and leaves x not
        // finite.
        double sum = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                sum += cell(i, j) * cell(i, j) /
                       (colTotal[static_cast<std::size_t>(j)] * rowTotal[static_cast<std::size_t>(i)]);
        x = total * (sum - 1);
    }
    // A statistic that is not finite gets a NaN p. For a 2x2 table, x and p here are the
    // Yates-corrected ones.
    const double p = std::isfinite(x) ? ChiSquareUpperP(df, x) : kNaN;
    // V = sqrt(x / ((m - 1) N)). For a 2x2 table m is 2, so this is phi = sqrt(x / N), taken from
    // the corrected x.
    const double v = std::sqrt(x / ((m - 1) * total));

    AppendText(doc, "\n\n");
    Append(doc, "<<< カイ２乗検定 >>>\n選択されたセル範囲：C%dR%d-C%dR%d\n\n", g.c1, g.r1, g.c2, g.r2);
    AppendText(doc, KTEXT("自由度\tT-Value\t\t危険率\n"));
    AppendRule(doc, 60);
    const char* marks = SignificanceMarks(x, p);
    // Only a 2x2 table prints two lines: the uncorrected x0 with p0, then the corrected x with its
    // p.
    if (twoByTwo) {
        Append(doc, "%d\t%9.6f%s\tp=%5.4f\n", df, x0, marks, p0);
        Append(doc, "%d\t%9.6f%s\t%s\tYatesの補正後\n\n", df, x, marks, PValueText(p));
    } else {
        Append(doc, "%d\t%9.6f%s\t%s\n\n", df, x, marks, PValueText(p));
    }
    AppendText(doc, Independence());
    AppendText(doc, "\n");
    AppendHypothesisVerdict(doc, x, p, ReasonBadCounts());
    Append(doc, "%s=%5.6f\n\n", twoByTwo ? KTEXT("効果量φ") : std::string("Cramer's V"), v);
    AppendRangeEcho(doc, g);
}

// ---------------------------------------------------------------- Fisher's exact test

FisherProbabilities FisherExact(int a, int b, int c, int d) {
    // FisherTableP gives the probability of one table under its margins. A negative result is
    // taken as no table, and all three probabilities come back NaN.
    const double observed = FisherTableP(a, b, c, d);
    if (observed < 0) return {kNaN, kNaN, kNaN};
    // Every table with these margins is fixed by one cell: the smallest (the first of equals).
    const std::array<int, 4> cells{a, b, c, d};
    // f indexes the cells in row-major order a, b, c, d. row and col locate the smallest cell, and
    // its row and column totals bound the values that cell can take.
    const int f = static_cast<int>(std::min_element(cells.begin(), cells.end()) - cells.begin());
    const int row = f / 2, col = f % 2;
    const int rowTotal = cells[static_cast<std::size_t>(2 * row)] + cells[static_cast<std::size_t>(2 * row + 1)];
    const int colTotal = cells[static_cast<std::size_t>(col)] + cells[static_cast<std::size_t>(col + 2)];
    const int total = a + b + c + d;
    // The probability of the table whose free cell holds x; 0 when a cell would be negative.
    auto probability = [&](int x) {
        std::array<int, 4> t{};
        t[static_cast<std::size_t>(f)] = x;
        // Given x in the free cell, the margins fix the other three cells: the rest of its row,
        // the rest of its column, and the opposite cell as total - rowTotal - colTotal + x. For
        // a=1, b=2, c=3, d=4: f is 0, rowTotal is 3, colTotal is 4, and x = 1 rebuilds 1, 2, 3, 4.
        t[static_cast<std::size_t>(2 * row + (1 - col))] = rowTotal - x;
        t[static_cast<std::size_t>(2 * (1 - row) + col)] = colTotal - x;
        t[static_cast<std::size_t>(2 * (1 - row) + (1 - col))] = total - rowTotal - colTotal + x;
        if (std::any_of(t.begin(), t.end(), [](int v) { return v < 0; })) return 0.0;
        return FisherTableP(t[0], t[1], t[2], t[3]);
    };
    const double limit = observed * (1 + kFisherTolerance);
    const int x0 = cells[static_cast<std::size_t>(f)];
    double twoSided = 0;
    // The two-sided p sums every table no more probable than the observed one, with the free cell
    // running from 0 to the smaller of its margins. A table with a negative cell adds 0.
    for (int x = 0; x <= std::min(rowTotal, colTotal); ++x) {
        const double q = probability(x);
        if (q <= limit) twoSided += q;
    }
    // The one-sided tail runs in the direction where the neighbouring table is no more probable
    // than the observed one. It is summed outward from the observed table until a probability of 0
    // or less stops it, which the first negative cell ensures. When the free cell is 0, x0 - 1
    // already gives 0, so the step is -1 and the one-sided p is the observed table's probability
    // alone.
    const int step = probability(x0 - 1) <= limit ? -1 : 1;
    double oneSided = observed;
    for (int x = x0 + step;; x += step) {
        const double q = probability(x);
        if (q <= 0) break;
        oneSided += q;
    }
    // Sums of rounded terms can exceed 1 slightly, so both sums are capped at 1.
    return {observed, std::min(twoSided, 1.0), std::min(oneSided, 1.0)};
}

void FisherExactTest(CKALDODoc& doc) {
    const CellRange g = SelectedRange(doc);
    // The counts are read as ints from the four corners of the selection: top-left, top-right,
    // bottom-left, bottom-right.
    auto cell = [&](int c, int r) { return static_cast<int>(doc.GetCellValue(c, r)); };
    const FisherProbabilities f = FisherExact(cell(g.c1, g.r1), cell(g.c2, g.r1), cell(g.c1, g.r2), cell(g.c2, g.r2));

    Append(doc, "\n<<< Fisherの直接確率計算法 >>>\n選択されたセル範囲：C%dR%d-C%dR%d\n\n", g.c1, g.r1, g.c2, g.r2);
    Append(doc, "両側確率：%s\n", PValueText(f.twoSided));
    AppendText(doc, Independence());
    // FisherExact returns no statistic, so each probability is passed as both the statistic and
    // the p.
    AppendHypothesisVerdict(doc, f.twoSided, f.twoSided, ReasonBadCounts());
    Append(doc, "片側確率：%s\n", PValueText(f.oneSided));
    AppendText(doc, Independence());
    AppendHypothesisVerdict(doc, f.oneSided, f.oneSided, ReasonBadCounts());
    AppendRangeEcho(doc, g);
}

// ---------------------------------------------------------------- goodness of fit

void GoodnessOfFitTest(CKALDODoc& doc) {
    // X holds the observed counts and Y the expected ones in the same rows. df is the number of
    // valid X cells minus 1, and each valid X row reads Y at that same row.
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const int df = doc.CountValid(cx) - 1;
    double x2 = 0;
    const int last = doc.GetLastDataRow(cx);
    for (int r = 1; r <= last; ++r) {
        if (!doc.IsValid(cx, r)) continue;
        const double o = doc.GetCellValue(cx, r), e = doc.GetCellValue(cy, r);
        // An expected count of 0 makes a term infinite or NaN, so p is NaN and the verdict is
        // worded with the zero-expected reason.
        x2 += (o - e) * (o - e) / e;
    }
    const double p = std::isfinite(x2) ? ChiSquareUpperP(df, x2) : kNaN;

    AppendText(doc, "\n\n");
    Append(doc, "<<< 適合度検定 >>>\nＸ（観測度数）：第%d列 %s\n", cx, doc.GetColumnName(cx));
    Append(doc, "Ｙ（期待度数）：第%d列 %s\n\n", cy, doc.GetColumnName(cy));
    AppendText(doc, KTEXT("自由度\tカイ２乗値\t危険率\n"));
    AppendRule(doc, 60);
    Append(doc, "%d\t%9.6f%s\t%s\n\n", df, x2, SignificanceMarks(x2, p), PValueText(p));
    AppendText(doc, KTEXT("仮説：想定した確率モデルは正しい。\n\n"));
    AppendHypothesisVerdict(doc, x2, p, ReasonZeroExpected());
    AppendDataEcho(doc, {cx, cy});
}

// ---------------------------------------------------------------- Bartlett's test

void BartlettTest(CKALDODoc& doc) {
    // The groups are the columns of the one-factor designation. Every column contributes even with
    // fewer than two values, and such a column leaves NaN or infinite terms and a B that is not
    // finite.
    const std::vector<int> columns = doc.OneFactorGroups();
    const int k = static_cast<int>(columns.size());
    int total = 0;
    bool fewValues = false;
    double pooled = 0, logs = 0, reciprocals = 0;
    for (int c : columns) {
        const std::vector<double> values = ValidCells(doc, c).values;
        const int n = static_cast<int>(values.size());
        const double squares = n > 0 ? SquaredDeviations(values, MeanOf(values)) : kNaN;
        const double variance = squares / (n - 1);
        fewValues = fewValues || n < 2;
        total += n;
        pooled += squares;
        logs += (n - 1) * std::log(variance);
        reciprocals += 1.0 / (n - 1);
    }
    // B = ((N - k) ln(pooled / (N - k)) - sum of (n_i - 1) ln s_i^2) / C, with C = 1 + (sum of
    // 1/(n_i - 1) - 1/(N - k)) / (3(k - 1)). For two columns of 3 values each, N - k = 4, the
    // reciprocals sum to 1, and C = 1 + 0.75/3 = 1.25.
    const double within = total - k;
    const double correction = 1 + (reciprocals - 1 / within) / (3.0 * (k - 1));
    const double b = (within * std::log(pooled / within) - logs) / correction;
    const double p = std::isfinite(b) ? ChiSquareUpperP(k - 1, b) : kNaN;

    AppendText(doc, "\n\n");
    AppendText(doc, KTEXT("<<< Bartlett検定 >>>\n選択された列\n"));
    for (int c : columns) Append(doc, "第%d列:%s\n", c, doc.GetColumnName(c));
    Append(doc, "\nB=%6.6f\n", b);
    Append(doc, "%s\n[判定]\n", PValueText(p));
    // When B cannot be judged, the reason names too few values if any column had fewer than two,
    // and otherwise a zero-variance column.
    if (!IsJudgeable(b, p))
        Append(doc, "計算できません（%s）\n", fewValues ? ReasonFewValues() : ReasonZeroVarianceColumn());
    else if (p < 0.01) AppendText(doc, KTEXT("有意水準１％で少なくとも１つの水準の母分散は異なる。\n"));
    else if (p < 0.05) AppendText(doc, KTEXT("有意水準５％で少なくとも１つの水準の母分散は異なる。\n"));
    else AppendText(doc, KTEXT("有意水準５％で母分散は互いに等しいと仮定できる。\n"));
    AppendDataEcho(doc, columns.data(), columns.size());
}

// ---------------------------------------------------------------- outlier tests

void ThompsonTest(CKALDODoc& doc) {
    RunOutlierReport(doc, {"<<< Thompson棄却検定 >>>\n第%d列：%s\n\n", true, ThompsonT, ThompsonCritical});
}

void GrubbsSmirnovTest(CKALDODoc& doc) {
    // Grubbs-Smirnov uses the sample sd and compares the standardized deviation itself with the
    // tabled critical values; Thompson, above, uses the population sd and t critical values.
    RunOutlierReport(doc, {"<<< Grubbs-Smirnov棄却検定 >>>\n第%d列：%s\n\n", false, GrubbsStatistic, GrubbsCritical});
}

// ---------------------------------------------------------------- the commands' steps

namespace {

// The step shared by the commands that have no dialog: BeginReport positions the result window,
// the analysis runs on the document, and the outcome is always Reported.
RunOutcome Report(CommandContext& view, void (*analysis)(CKALDODoc&)) {
    BeginReport(view);
    analysis(view.GetDocument());
    return RunOutcome::Reported;
}

}  // namespace

RunOutcome RunChiSquareTest(CommandContext& view) { return Report(view, ChiSquareTest); }

RunOutcome RunFisherTest(CommandContext& view) {
    // Whole numbers are checked before; a negative count makes no table.
    const CKALDODoc& doc = view.GetDocument();
    const CellRange g = SelectedRange(doc);
    // The table comes from the four corners of the selection. A negative count there is refused
    // with a message before BeginReport, so no report is started.
    for (int c : {g.c1, g.c2})
        for (int r : {g.r1, g.r2})
            if (doc.GetCellValue(c, r) < 0) {
                view.Message(KTEXT("データが正しくありません。"));
                return RunOutcome::Refused;
            }
    return Report(view, FisherExactTest);
}

RunOutcome RunGoodnessOfFitTest(CommandContext& view) { return Report(view, GoodnessOfFitTest); }
RunOutcome RunBartlettTest(CommandContext& view) { return Report(view, BartlettTest); }
RunOutcome RunThompsonTest(CommandContext& view) { return Report(view, ThompsonTest); }
RunOutcome RunGrubbsSmirnovTest(CommandContext& view) { return Report(view, GrubbsSmirnovTest); }

}  // namespace kaldo
