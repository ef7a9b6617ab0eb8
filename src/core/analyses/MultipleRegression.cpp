/*
 * Fits least-squares regressions of the designated y on sets of explanatory columns and reports
 * the equation, an analysis-of-variance test and a sign check for collinearity.
 * RegressionData::Read gathers, once, the rows complete in y and every candidate x. FitLinear then
 * solves the normal equations in deviation form for any subset of those columns, so the stepwise
 * procedures refit freely without rereading the document. Backward and forward selection move one
 * column per step by its partial F against the designated F-out or F-in, writing each move as it
 * happens, and the final set is fitted and reported. CheckMultipleRegression screens the
 * designation before RunMultipleRegression picks the procedure.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "analyses/Regression.h"
#include "analyses/Report.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "statlib/Distributions.h"
#include "statlib/Matrix.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An empty vector gives 0 rather than a division by zero.
double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// Sums of products of deviations rather than sums of products less a correction, so that data
// far from zero keep their digits.
double Products(const std::vector<double>& u, const std::vector<double>& v) {
    // Example: u = (1, 2, 3), v = (2, 4, 9) have means 2 and 5, deviations (-1, 0, 1) and (-3, -1,
    // 4), and a sum of 3 + 0 + 4 = 7. u and v must have the same length.
    const double mu = Mean(u), mv = Mean(v);
    double s = 0;
    for (std::size_t i = 0; i < u.size(); ++i) s += (u[i] - mu) * (v[i] - mv);
    return s;
}

double Correlation(const std::vector<double>& u, const std::vector<double>& v) {
    // Pearson's r from deviation sums; callers pass vectors from the same complete rows, so their
    // lengths agree.
    return Products(u, v) / std::sqrt(Products(u, u) * Products(v, v));
}

enum class Method { All, Backward, Forward };

const std::string& Title(Method m) {
    switch (m) {
        case Method::Backward: return KTEXT("<<<重回帰分析---変数減少法>>>\n\n");
        case Method::Forward: return KTEXT("<<<重回帰分析---変数増加法>>>\n\n");
        default: return KTEXT("<<<重回帰分析>>>\n\n");
    }
}

void AppendHeading(CKALDODoc& doc, Method m) {
    AppendText(doc, "\n\n");
    AppendText(doc, Title(m));
}

void AppendSelectedData(CKALDODoc& doc, const RegressionData& data, Method m) {
    const int y = doc.Designation().regressionY;
    AppendText(doc, KTEXT("[選択されたデータ]\n"));
    Append(doc, "y　：第%2d列　%s\n", y, doc.GetColumnName(y));
    int i = 0;
    // The All procedure numbers the columns x1..xk as its equation does; the stepwise ones list
    // every candidate unnumbered, and the chosen ones are numbered later when the final set is
    // printed.
    for (int c : data.columns) {
        if (m == Method::All) Append(doc, "x%d　：第%2d列　%s\n", ++i, c, doc.GetColumnName(c));
        else Append(doc, "x　：第%2d列　%s\n", c, doc.GetColumnName(c));
    }
}

const std::string& VerdictReason(const LinearFit& f) {
    // Tried in this order, so zero residual df outranks zero variation of y; the last reason is
    // given only when neither holds.
    if (f.n - f.k - 1 <= 0) return KTEXT("残差の自由度が０です");
    if (!(f.syy > 0)) return KTEXT("Ｙの変動が０です");
    return KTEXT("残差変動が０です");
}

void AppendEquation(CKALDODoc& doc, const LinearFit& f) {
    AppendText(doc, KTEXT("\n[重回帰式]\n"));
    AppendText(doc, "y=a1*x1");
    for (int i = 2; i <= f.k; ++i) Append(doc, "+a%d*x%d", i, i);
    AppendText(doc, "+a0\n\n");
    AppendText(doc, KTEXT("[偏回帰係数]\n"));
    Append(doc, "a0=%.4f\n", f.a[0]);
    for (int i = 1; i <= f.k; ++i) Append(doc, "a%d=%.4f\n", i, f.a[static_cast<std::size_t>(i)]);
    AppendText(doc, KTEXT("\n[標準偏回帰係数]\n"));
    for (int i = 1; i <= f.k; ++i) Append(doc, "a%d'=%.4f\n", i, f.standardized[static_cast<std::size_t>(i)]);
    Append(doc, "\n決定係数\tR2=%.4f\n重相関係数\tR=%.4f\n", f.r2, f.r);
    Append(doc, "自由度決定済み決定係数\t\tR2'=%.4f\n自由度決定済み重相関係数\tR'=%.4f\n\n", f.r2adj, f.radj);
}

void AppendAnovaTable(CKALDODoc& doc, const LinearFit& f) {
    AppendText(doc, KTEXT("[重回帰式の検定]\n\n"));
    AppendText(doc, KTEXT("要因\t\t偏差平方和\t自由度\t不偏分散\t分散比\t\t危険率\n"));
    AppendRule(doc, 89);
    // The df column reads n - 1 total, k for regression and n - k - 1 residual, which add up.
    Append(doc, "全体変動\tSyy=%6.3f\t%d\n", f.syy, f.n - 1);
    Append(doc, "回帰による変動\tSR=%6.3f\t%d\tVR=%6.2f\tF=%6.3f%s\t%s\n", f.sr, f.k, f.vr, f.f,
           SignificanceMarks(f.f, f.p), PValueText(f.p));
    Append(doc, "残差変動\tSE=%6.3f\t%d\tVE=%6.3f\n\n", f.se, f.n - f.k - 1, f.ve);
    AppendText(doc, KTEXT("[判定]\n"));
    if (!IsJudgeable(f.f, f.p)) AppendVerdict(doc, f.f, f.p, VerdictReason(f));
    else if (f.p < 0.01) AppendText(doc, KTEXT("有意水準１％で重回帰式の当てはまりは有意である。\n\n"));
    else if (f.p < 0.05) AppendText(doc, KTEXT("有意水準５％で重回帰式の当てはまりは有意である。\n\n"));
    else AppendText(doc, KTEXT("有意水準５％で重回帰式の当てはまりは有意とは言えない。\n\n"));
}

void AppendCollinearity(CKALDODoc& doc, const RegressionData& data, const LinearFit& f) {
    AppendText(doc, KTEXT("[多重共線性の検討]\n\n"));
    AppendText(doc, KTEXT("r：yとxの単相関係数、a：重回帰式の偏回帰係数\n\n"));
    bool conflict = false;
    for (int i = 1; i <= f.k; ++i) {
        const int c = f.columns[static_cast<std::size_t>(i - 1)];
        const double r = Correlation(data.y, data.Values(c));
        const double a = f.a[static_cast<std::size_t>(i)];
        Append(doc, "yとx%d(第%d列)：r=%.4f\ta%d=%.4f\n", i, c, r, i, a);
        // A product of exactly zero, from a zero r or a zero coefficient, does not count as a sign
        // conflict.
        if (a * r < 0) conflict = true;
    }
    if (!conflict) {
        AppendText(doc, KTEXT("\nrとaの符号が違う説明変数はありません。\n"));
        AppendText(doc, KTEXT("多重共線性はありません。\n\n"));
        return;
    }
    AppendText(doc, KTEXT("\nrとaの符号が違う説明変数があります。\n"));
    AppendText(doc, KTEXT("多重共線性があるため、説明変数の絞り込みを行う必要があります。\n\n"));
    AppendText(doc, KTEXT("r：２つの説明変数の単相関係数\n\n"));
    // Correlations between the explanatory columns are printed only when some sign conflict was
    // found.
    for (std::size_t i = 0; i < f.columns.size(); ++i)
        for (std::size_t j = i + 1; j < f.columns.size(); ++j)
            Append(doc, "第%d列と第%d列：r=%.4f\n", f.columns[i], f.columns[j],
                   Correlation(data.Values(f.columns[i]), data.Values(f.columns[j])));
    AppendText(doc, KTEXT("\n説明変数間のrが高い場合はどちらかの変数を削除する必要があります。\n\n"));
}

void AppendCannotCompute(CKALDODoc& doc) {
    AppendText(doc, KTEXT("\n重回帰式を計算することが出来ません。\n対象データが適切ではありません。\n\n"));
}

void AppendEcho(CKALDODoc& doc, const RegressionData& data) {
    // y comes first, then the explanatory columns in the order Read kept them.
    std::vector<int> echoed{doc.Designation().regressionY};
    echoed.insert(echoed.end(), data.columns.begin(), data.columns.end());
    AppendDataEcho(doc, echoed.data(), echoed.size());
}

void AppendFit(CKALDODoc& doc, const RegressionData& data, const LinearFit& f) {
    AppendEquation(doc, f);
    AppendAnovaTable(doc, f);
    AppendCollinearity(doc, data, f);
}

// ---------------------------------------------------------------- stepwise selection

// The working set: the columns currently in the equation, ascending.
using WorkingSet = std::vector<int>;

bool BackwardStep(CKALDODoc& doc, const RegressionData& data, WorkingSet& set) {
    if (set.empty()) return false;
    const LinearFit f = FitLinear(data, set);
    // Partial F values of a set that cannot be fitted mean nothing; no variable is judged by them.
    if (!f.ok) return false;
    std::size_t weakest = 0;
    // Strict < keeps the first of tied columns, the lowest column number since the set is
    // ascending; partialF is 1-based, hence i + 1.
    for (std::size_t i = 1; i < set.size(); ++i)
        if (f.partialF[i + 1] < f.partialF[weakest + 1]) weakest = i;
    const double fMin = f.partialF[weakest + 1];
    const double fOut = doc.Designation().fOut;
    // A column leaves only when its F is strictly below fOut; a NaN F, as with no residual df,
    // never removes one.
    if (!(fOut > fMin)) return false;
    const int c = set[weakest];
    Append(doc, "第%d列：%sのF=%.2f < %.2f\n", c, doc.GetColumnName(c), fMin, fOut);
    Append(doc, "第%d列は説明変数から削除されました。\n\n", c);
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(weakest));
    return true;
}

bool ForwardStep(CKALDODoc& doc, const RegressionData& data, WorkingSet& set) {
    int best = 0;
    double fMax = -std::numeric_limits<double>::infinity();
    for (int c : data.columns) {
        if (std::find(set.begin(), set.end(), c) != set.end()) continue;
        WorkingSet trial = set;
        // c goes last in the trial, so partialF.back() is its partial F; the set stays ascending
        // because best is placed by upper_bound.
        trial.push_back(c);
        const LinearFit f = FitLinear(data, trial);
        if (!f.ok) continue;  // c adds nothing that the set does not already hold
        if (f.partialF.back() > fMax) {
            fMax = f.partialF.back();
            best = c;
        }
    }
    const double fIn = doc.Designation().fIn;
    // best stays 0 when no trial fit is ok; a column enters only when its F is strictly above fIn.
    if (best == 0 || !(fIn < fMax)) return false;
    Append(doc, "第%d列：%sのF=%.2f > %.2f\n", best, doc.GetColumnName(best), fMax, fIn);
    Append(doc, "第%d列は説明変数に採択されました。\n\n", best);
    set.insert(std::upper_bound(set.begin(), set.end(), best), best);
    return true;
}

void Stepwise(CKALDODoc& doc, Method m) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::Regression);
    const RegressionData data = RegressionData::Read(doc);
    AppendHeading(doc, m);
    WorkingSet set = m == Method::Backward ? data.columns : WorkingSet{};
    // Each step adds or removes exactly one column, so the number of candidates bounds the loop.
    for (std::size_t step = 0; step < data.columns.size(); ++step) {
        const bool changed = m == Method::Backward ? BackwardStep(doc, data, set) : ForwardStep(doc, data, set);
        if (!changed) break;  // a step that changes nothing leaves every later step nothing to change
    }
    AppendSelectedData(doc, data, m);
    const LinearFit f = FitLinear(data, set);
    // An empty set also fails to fit (k < 1), but it gets its own message below rather than the
    // cannot-compute line.
    if (!f.ok && !set.empty()) {
        AppendCannotCompute(doc);
        exclusion.Finish();
        return;
    }
    const bool backward = m == Method::Backward;
    Append(doc, "%s：%.2f\n", backward ? KTEXT("除外Ｆ値") : KTEXT("採用Ｆ値"),
           backward ? doc.Designation().fOut : doc.Designation().fIn);
    if (set.empty()) {
        AppendText(doc, backward ? KTEXT("\n変数減少法により、すべての説明変数が削除されました。\n\n")
                                 : KTEXT("\n変数増加法により、説明変数が一つも選択されませんでした。\n\n"));
        exclusion.Finish();
        return;
    }
    AppendText(doc, backward ? KTEXT("\n変数減少法により、以下の説明変数を選択します。\n\n")
                             : KTEXT("\n変数増加法により、以下の説明変数を選択します。\n\n"));
    int i = 0;
    for (int c : set) Append(doc, "x%d　：第%2d列　%s\n", ++i, c, doc.GetColumnName(c));
    AppendFit(doc, data, f);
    AppendEcho(doc, data);
    exclusion.Finish();
}

CheckResult Refuse(CommandContext& view, const std::string& message) {
    view.Message(message);
    return CheckResult::Refused;
}

}  // namespace

// ---------------------------------------------------------------- data

RegressionData RegressionData::Read(const CKALDODoc& doc) {
    RegressionData d;
    const int yc = doc.Designation().regressionY;
    d.columns = doc.RegressionXColumns();
    // y is dropped from the candidates even when designated among them, so it is never regressed
    // on itself.
    d.columns.erase(std::remove(d.columns.begin(), d.columns.end(), yc), d.columns.end());
    d.x.resize(d.columns.size());
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        if (!doc.IsValid(yc, r)) continue;
        // A row is kept only when y and every candidate are valid, so all vectors stay aligned by
        // row and every subset fitted later uses the same rows.
        if (!std::all_of(d.columns.begin(), d.columns.end(), [&](int c) { return doc.IsValid(c, r); })) continue;
        d.y.push_back(doc.GetCellValue(yc, r));
        for (std::size_t i = 0; i < d.columns.size(); ++i) d.x[i].push_back(doc.GetCellValue(d.columns[i], r));
    }
    d.n = static_cast<int>(d.y.size());
    return d;
}

const std::vector<double>& RegressionData::Values(int column) const {
    const auto it = std::find(columns.begin(), columns.end(), column);
    // column must be one of columns; the x vector at the same position is returned.
    return x[static_cast<std::size_t>(it - columns.begin())];
}

// ---------------------------------------------------------------- fit

LinearFit FitLinear(const RegressionData& data, const std::vector<int>& columns) {
    LinearFit f;
    f.columns = columns;
    f.k = static_cast<int>(columns.size());
    f.n = data.n;
    // Each early return comes before ok is set at the end, so callers treat the fit as failed.
    if (f.k < 1 || f.k > CMatrix15::kOrder || f.n < 1) return f;
    const auto k = static_cast<std::size_t>(f.k);
    std::vector<const std::vector<double>*> x;
    for (int c : columns) x.push_back(&data.Values(c));

    CMatrix15 m;
    // m holds the 1-based deviation sums of cross-products of the columns; its inverse applied to
    // the sums of y with each column gives the slopes.
    for (int i = 1; i <= f.k; ++i)
        for (int j = 1; j <= f.k; ++j)
            m.SetElement(i, j, Products(*x[static_cast<std::size_t>(i - 1)], *x[static_cast<std::size_t>(j - 1)]));
    if (!m.Invert(f.k)) return f;
    std::vector<double> b(k + 1, 0.0);
    for (int j = 1; j <= f.k; ++j)
        b[static_cast<std::size_t>(j)] = Products(data.y, *x[static_cast<std::size_t>(j - 1)]);

    f.a.assign(k + 1, 0.0);
    // The intercept is the mean of y less a_i times each column's mean, so the fitted plane passes
    // through the means.
    f.a[0] = Mean(data.y);
    for (int i = 1; i <= f.k; ++i) {
        double ai = 0;
        for (int j = 1; j <= f.k; ++j) ai += m.GetInverseElement(i, j) * b[static_cast<std::size_t>(j)];
        f.a[static_cast<std::size_t>(i)] = ai;
        f.a[0] -= ai * Mean(*x[static_cast<std::size_t>(i - 1)]);
    }

    const double my = Mean(data.y);
    f.syy = Products(data.y, data.y);
    f.sr = f.se = 0;
    for (std::size_t r = 0; r < data.y.size(); ++r) {
        double fitted = f.a[0];
        for (std::size_t i = 0; i < k; ++i) fitted += f.a[i + 1] * (*x[i])[r];
        // sr and se split syy into sums of squares of the fitted values about the mean and of the
        // residuals.
        f.sr += (fitted - my) * (fitted - my);
        f.se += (data.y[r] - fitted) * (data.y[r] - fitted);
    }
    const int dfE = f.n - f.k - 1;
    f.r2 = 1 - f.se / f.syy;
    f.r = std::sqrt(f.r2);
    // Example: n = 10, k = 2, SE = 3, Syy = 30 give R2 = 0.9 and R2' = 1 - 9 * 3 / (7 * 30) =
    // 0.871.
    f.r2adj = 1 - (f.n - 1) * f.se / (dfE * f.syy);
    // A negative adjusted R2 has no square root and shows as NaN.
    f.radj = f.r2adj >= 0 ? std::sqrt(f.r2adj) : kNaN;
    f.vr = f.sr / f.k;
    // With no residual df, VE, F and p become NaN while the fit still counts as ok; VerdictReason
    // then names the cause.
    f.ve = dfE > 0 ? f.se / dfE : kNaN;
    f.f = f.vr / f.ve;
    f.p = dfE > 0 && std::isfinite(f.f) ? FUpperP(f.k, dfE, f.f) : kNaN;
    f.standardized.assign(k + 1, 0.0);
    f.partialF.assign(k + 1, 0.0);
    for (int i = 1; i <= f.k; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // m's own elements still hold column i's sum of squared deviations, so this is a_i times
        // the column's standard deviation over that of y.
        f.standardized[u] = f.a[u] * std::sqrt(m.GetElement(i, i) / f.syy);
        // The inverse's diagonal times VE is the variance of a_i, so the partial F is the square
        // of its t statistic, with 1 and n - k - 1 df.
        f.partialF[u] = f.a[u] * f.a[u] / (m.GetInverseElement(i, i) * f.ve);
    }
    f.ok = true;
    return f;
}

// ---------------------------------------------------------------- procedures

void MultipleRegressionAll(CKALDODoc& doc) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::Regression);
    const RegressionData data = RegressionData::Read(doc);
    AppendHeading(doc, Method::All);
    AppendSelectedData(doc, data, Method::All);
    const LinearFit f = FitLinear(data, data.columns);
    if (!f.ok) {
        AppendCannotCompute(doc);
    } else {
        AppendFit(doc, data, f);
        AppendEcho(doc, data);
    }
    exclusion.Finish();
}

void MultipleRegressionBackward(CKALDODoc& doc) { Stepwise(doc, Method::Backward); }
void MultipleRegressionForward(CKALDODoc& doc) { Stepwise(doc, Method::Forward); }

// ---------------------------------------------------------------- the command

CheckResult CheckMultipleRegression(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
    const std::vector<int> xs = doc.RegressionXColumns();
    const int k = static_cast<int>(xs.size());
    // Needs at least k + 3 valid y values; only y is counted here, and rows missing an x are
    // dropped later by Read.
    if (doc.CountValid(d.regressionY) - k < 3) return Refuse(view, KTEXT("標本数が少なすぎます。"));
    if (std::find(xs.begin(), xs.end(), d.regressionY) != xs.end())
        return Refuse(view, KTEXT("Ｘ、Ｙに同じ列データが設定されています。"));
    if (k < 1 || k > 16) return Refuse(view, KTEXT("データ設定が正しくありません。"));
    if (doc.IsRegressionPaired()) return CheckResult::Pass;
    // Unless the regression columns are paired, the user is asked about excluding incomplete rows;
    // a false answer cancels the command.
    return AskExcludeIncompleteOneFactor(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

RunOutcome RunMultipleRegression(CommandContext& view) {
    CKALDODoc& doc = view.GetDocument();
    BeginReport(view);
    // 0 selects forward, 1 backward, and any other value fits all candidates at once.
    switch (doc.Designation().regressionMethod) {
        case 0: MultipleRegressionForward(doc); break;
        case 1: MultipleRegressionBackward(doc); break;
        default: MultipleRegressionAll(doc); break;
    }
    return RunOutcome::Reported;
}

}  // namespace kaldo
