/*
 * Writes the two-group reports on the designation's X and Y columns: the unpaired t test, the
 * paired t test and the F test of equal variances. The unpaired test chooses between Student's and
 * Welch's test by a two-sided F comparison of the variances. Each test takes counts, means and
 * sample sds from the document through Describe, prints the group table, and appends two-sided and
 * one-sided sections with their verdicts; the t tests add power lines. The paired test holds a
 * CTemporaryExclusion for its whole report. The Run functions call BeginReport before the
 * analysis.
 */
#include "analyses/TwoGroupComparisons.h"

#include <cmath>
#include <limits>
#include <vector>

#include "analyses/ColumnStatistics.h"
#include "analyses/Report.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "statlib/Distributions.h"
#include "statlib/Moments.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Per column: the number of valid cells, the mean, the sample sd and the standard error, all taken
// from the document.
struct Group {
    int column;
    int n;
    double mean, sd, se;
};

Group Describe(const CKALDODoc& doc, int c) {
    return {c, doc.CountValid(c), doc.Mean(c), doc.StdDevSample(c), StandardError(doc, c)};
}

void AppendGroupTable(CKALDODoc& doc, const Group& x, const Group& y) {
    AppendRule(doc, 72);
    AppendText(doc, KTEXT("変数　\tデータの個数\t平均値　\t標準偏差\t標準誤差\n"));
    AppendRule(doc, 72);
    for (const Group* g : {&x, &y})
        Append(doc, "第%d列\t%d\t\t%9.6f\t%9.6f\t%9.6f\n", g->column, g->n, g->mean, g->sd, g->se);
    AppendRule(doc, 72, "\n\n");
}

void AppendInterval(CKALDODoc& doc, double centre, double halfWidth) {
    AppendText(doc, KTEXT("平均値の差の９５％信頼区間\n"));
    Append(doc, "%.6f ～ %.6f\n\n", centre - halfWidth, centre + halfWidth);
}

// The one-sided p of a t statistic; a statistic that is not a number has no p.
double OneSidedP(int df, double t) { return std::isfinite(t) ? TUpperP(df, t) : kNaN; }

void AppendTwoSided(CKALDODoc& doc, double t, int df, double p2, double d, double r) {
    AppendText(doc, KTEXT("[両側検定]\n\n"));
    AppendRule(doc, 58);
    AppendText(doc, KTEXT("t-value\t\t自由度\t\t危険率\t\tCohen's d\t効果量r\n"));
    AppendRule(doc, 58);
    Append(doc, "%9.6f\t%d\t\t%s\t%5.6f\t%5.6f\n", t, df, PValueText(p2), d, r);
    AppendRule(doc, 58);
    AppendVerdict(doc, t, p2, ReasonZeroVariance());
}

void AppendOneSided(CKALDODoc& doc, double t, int df, double p1) {
    AppendText(doc, KTEXT("\n[片側検定]\n\n"));
    AppendRule(doc, 52);
    AppendText(doc, KTEXT("t-value\t\t自由度\t\t危険率\n"));
    AppendRule(doc, 52);
    Append(doc, "%9.6f\t%d\t\t%s\n", t, df, PValueText(p1));
    AppendRule(doc, 52);
    AppendVerdict(doc, t, p1, ReasonZeroVariance());
}

// The power lines; both sections word them for the 5 % level, the one-sided passing alpha 0.1.
void AppendPower(CKALDODoc& doc, double power, int requiredSize) {
    // The threshold is inclusive: a power of exactly 0.8 counts as too low, and the required
    // sample size is printed.
    if (power <= 0.8) {
        AppendText(doc, KTEXT("有意水準５％の場合の検出力：power<=0.8\n"));
        Append(doc, "power>0.8とするのに必要な標本数はＸ、Ｙそれぞれ%d以上です。\n", requiredSize);
    } else {
        AppendText(doc, KTEXT("有意水準５％の場合の検出力：power>0.8\n"));
    }
}

// Power is given only under Student's branch, where the pooled sd applies, and nothing is printed
// for a difference near zero. Beta 0.2 asks for the sample size that reaches power 0.8.
void AppendUnpairedPower(CKALDODoc& doc, bool student, double diff, double sp, double alpha, int nX, int nY) {
    if (!student) {
        AppendText(doc, KTEXT("等分散が仮定できないため、検出力は計算できません。\n\n"));
        return;
    }
    if (NearlyEqual(diff, 0)) return;
    AppendPower(doc, TTestPowerUnpaired(diff, sp, alpha, nX, nY), TTestSampleSizeUnpaired(diff, sp, alpha, 0.2));
    if (nX != nY) {
        AppendText(doc, KTEXT("Ｘ、Ｙの標本数が異なるため、検出力の計算には２群の標本数の平均値を使いました。\n"));
        AppendText(doc, KTEXT("正確な値を求めたい場合には、２群の標本数を等しくしてください。\n\n"));
    }
}

// r = sqrt(t^2 / (t^2 + df)), which is 0 or more whatever the sign of t. For t = 2 and df = 12 it
// is sqrt(4/16) = 0.5.
double EffectSizeR(double t, int df) { return std::sqrt(t * t / (t * t + df)); }

}  // namespace

// A two-sided F comparison at 5 %. The ratio counts as equal when it lies between the lower 2.5 %
// point, taken as the reciprocal of the upper point with the degrees of freedom swapped, and the
// upper 2.5 % point. A NaN ratio fails both bounds.
bool VariancesCountAsEqual(double varianceX, int nX, double varianceY, int nY) {
    const double f = varianceX / varianceY;
    const double upper = FUpperQuantile(nX - 1, nY - 1, 0.025);
    const double lower = 1 / FUpperQuantile(nY - 1, nX - 1, 0.025);
    return lower <= f && f <= upper;
}

// Welch-Satterthwaite degrees of freedom, where c is X's share of the variance of the difference,
// rounded to the nearest integer. Equal variances with 10 values in each group give c = 0.5 and df
// = 1 / (0.25/9 + 0.25/9) = 18. A total variance that is 0 or NaN gives 0.
int WelchDegreesOfFreedom(double varianceX, int nX, double varianceY, int nY) {
    const double v = varianceX / nX + varianceY / nY;
    if (!(v > 0)) return 0;
    const double c = varianceX / nX / v;
    const double df = 1 / (c * c / (nX - 1) + (1 - c) * (1 - c) / (nY - 1));
    return static_cast<int>(NearestInteger(df));
}

// ---------------------------------------------------------------- unpaired t test

void UnpairedTTest(CKALDODoc& doc) {
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const Group x = Describe(doc, cx), y = Describe(doc, cy);
    AppendText(doc, "\n\n");
    Append(doc, "<<< 対応のないｔ検定 >>>\nＸ：第%d列 %s\n", cx, doc.GetColumnName(cx));
    Append(doc, "Ｙ：第%d列 %s\n\n", cy, doc.GetColumnName(cy));

    // The variances are recovered from the sample sds; squares is the sum of squares of both
    // groups together.
    const double vx = x.sd * x.sd, vy = y.sd * y.sd;
    const double squares = vx * (x.n - 1) + vy * (y.n - 1);
    // t is built on |mean X - mean Y|, so a defined t is 0 or more and p2 is twice the upper tail.
    // The interval is centred on the signed difference.
    const double diff = std::fabs(x.mean - y.mean);
    const double d = diff / std::sqrt(squares / (x.n + y.n));  // divisor nX + nY, not nX + nY - 2
    const double sp = std::sqrt(squares / (x.n + y.n - 2));
    AppendGroupTable(doc, x, y);

    // A NaN ratio (both variances zero) does not count as equal: Welch's branch then.
    const bool student = VariancesCountAsEqual(vx, x.n, vy, y.n);
    double t, halfWidth;
    int df;
    if (student) {
        const double scale = sp * std::sqrt(1.0 / x.n + 1.0 / y.n);
        t = diff / scale;
        df = x.n + y.n - 2;
        halfWidth = TUpperQuantile(df, 0.025) * scale;
    } else {
        const double v = vx / x.n + vy / y.n;
        t = diff / std::sqrt(v);
        df = WelchDegreesOfFreedom(vx, x.n, vy, y.n);
        // When both variances are 0 the half-width is 0 rather than a quantile of df 0; t is then
        // 0/0 or infinite.
        halfWidth = v > 0 ? TUpperQuantile(df, 0.025) * std::sqrt(v) : 0.0;
    }
    AppendInterval(doc, x.mean - y.mean, halfWidth);
    AppendText(
        doc,
        student
            ? KTEXT("Ｆ検定により有意水準５％で母分散が等しいとみなせるので、Student's t-testにより検定します。\n\n")
            : KTEXT("Ｆ検定により有意水準５％で母分散が等しいとみなせないので、Welch's t-testにより検定します。\n\n"));

    const double p1 = OneSidedP(df, t);
    const double p2 = 2 * p1;
    AppendTwoSided(doc, t, df, p2, d, EffectSizeR(t, df));
    AppendUnpairedPower(doc, student, diff, sp, 0.05, x.n, y.n);
    AppendOneSided(doc, t, df, p1);
    AppendUnpairedPower(doc, student, diff, sp, 0.1, x.n, y.n);
    AppendDataEcho(doc, {cx, cy});
}

// ---------------------------------------------------------------- paired t test

void PairedTTest(CKALDODoc& doc) {
    // Disables the rows that hold only one of the two columns for the length of this report, so n
    // comes from X's valid count under it. Finish, at the end, lists those rows and enables them
    // again; the destructor enables them again if the report stops before Finish.
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::TwoGroup);
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const Group x = Describe(doc, cx), y = Describe(doc, cy);
    const int n = x.n;
    AppendText(doc, "\n\n");
    Append(doc, "<<< 対応のあるｔ検定 >>>\nＸ：第%d列 %s\n", cx, doc.GetColumnName(cx));
    Append(doc, "Ｙ：第%d列 %s\n\n", cy, doc.GetColumnName(cy));
    AppendGroupTable(doc, x, y);

    if (n < 2) {
        // Possible only when the user chose to go on without the incomplete rows.
        AppendText(doc, KTEXT("判定：計算できません（対応のあるデータが２組未満です）\n\n"));
    } else {
        std::vector<double> differences;
        // Differences are taken only where both cells are valid, up to the last used row.
        const int last = doc.GetLastUsedRow();
        for (int r = 1; r <= last; ++r)
            if (doc.IsValid(cx, r) && doc.IsValid(cy, r))
                differences.push_back(doc.GetCellValue(cx, r) - doc.GetCellValue(cy, r));
        // The mean of the differences, not the difference of the means: data with a large common
        // part (1e6 + noise) loses its digits in the means before they are subtracted.
        const double dbar = MeanOfValues(differences);
        // vd is the sample variance of the differences, and t = dbar / sqrt(vd / n). Differences
        // 1, 2, 3 give dbar = 2, vd = 1 and t = 2 sqrt(3), about 3.46.
        const double vd = SumOfDeviationProducts(differences, dbar, differences, dbar) / (n - 1);
        // Differences that are all equal: no difference gives t = 0; a constant nonzero one has
        // no finite t, and the verdict says the test cannot be computed.
        double t;
        if (!NearlyEqual(vd, 0)) t = std::sqrt(n / vd) * dbar;
        else t = NearlyEqual(dbar, 0) ? 0.0 : std::copysign(std::numeric_limits<double>::infinity(), dbar);
        const int df = n - 1;
        // p uses |t|, so a negative mean difference still gets the upper tail.
        const double p1 = OneSidedP(df, std::fabs(t));
        const double p2 = 2 * p1;

        const double sd = std::sqrt(vd);
        const double halfWidth = TUpperQuantile(df, 0.025) * sd / std::sqrt(static_cast<double>(n));
        // Cohen's d divides |dbar| by the root of the mean of the two column variances, not by the
        // sd of the differences.
        const double d = std::fabs(dbar) / std::sqrt((x.sd * x.sd + y.sd * y.sd) / 2);

        AppendText(doc, "\n");
        AppendInterval(doc, dbar, halfWidth);
        // The power lines are skipped when there is no difference or when t is infinite.
        const bool power = !NearlyEqual(dbar, 0) && std::isfinite(t);
        AppendTwoSided(doc, t, df, p2, d, EffectSizeR(t, df));
        if (power) AppendPower(doc, TTestPowerPaired(dbar, sd, 0.05, n), TTestSampleSizePaired(dbar, sd, 0.05, 0.2));
        AppendOneSided(doc, t, df, p1);
        if (power) AppendPower(doc, TTestPowerPaired(dbar, sd, 0.1, n), TTestSampleSizePaired(dbar, sd, 0.1, 0.2));
    }
    AppendDataEcho(doc, {cx, cy});
    exclusion.Finish();
}

// ---------------------------------------------------------------- F test

void FTest(CKALDODoc& doc) {
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const Group x = Describe(doc, cx), y = Describe(doc, cy);
    // F is the variance of X over the variance of Y; p is its upper tail with nX - 1 and nY - 1
    // degrees of freedom.
    const double f = x.sd * x.sd / (y.sd * y.sd);
    const double p = std::isfinite(f) ? FUpperP(x.n - 1, y.n - 1, f) : kNaN;

    AppendText(doc, "\n\n");
    Append(doc, "<<< 等分散のＦ検定 >>>\nX：第%d列 %s\t", cx, doc.GetColumnName(cx));
    Append(doc, "Y：第%d列 %s\n\n", cy, doc.GetColumnName(cy));

    struct Section {
        const std::string& heading;
        double p;
    };
    // Both sections use the smaller tail: an upper-tail p of 0.9 gives 0.2 two-sided and 0.1
    // one-sided. A NaN p stays NaN.
    const Section sections[] = {
        {KTEXT("[両側検定]\n\n"), p > 0.5 ? 2 * (1 - p) : 2 * p},
        {KTEXT("[片側検定]\n\n"), p > 0.5 ? 1 - p : p},
    };
    for (const auto& s : sections) {
        AppendText(doc, s.heading);
        AppendText(doc, KTEXT("Ｘの自由度\tＹの自由度\tT-Value\t\t危険率\n"));  // the column holds F
        AppendRule(doc, 70);
        Append(doc, "%d\t\t%d\t\t%9.6f%s\t%s\n\n", x.n - 1, y.n - 1, f, SignificanceMarks(f, s.p), PValueText(s.p));
        AppendVerdict(doc, f, s.p, ReasonZeroVariance());
    }
    AppendDataEcho(doc, {cx, cy});
}

// ---------------------------------------------------------------- the commands' steps

RunOutcome RunUnpairedTTest(CommandContext& view) {
    // Like the other steps without a dialog: BeginReport, then the analysis, and the outcome is
    // always Reported.
    BeginReport(view);
    UnpairedTTest(view.GetDocument());
    return RunOutcome::Reported;
}

RunOutcome RunPairedTTest(CommandContext& view) {
    BeginReport(view);
    PairedTTest(view.GetDocument());
    return RunOutcome::Reported;
}

RunOutcome RunFTest(CommandContext& view) {
    BeginReport(view);
    FTest(view.GetDocument());
    return RunOutcome::Reported;
}

}  // namespace kaldo
