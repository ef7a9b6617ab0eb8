#include <algorithm>
#include <cmath>
#include <limits>

#include "analyses/Regression.h"
#include "analyses/Report.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "statlib/Distributions.h"
#include "statlib/Matrix.h"
#include "statlib/Moments.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

constexpr double kStart = 1e-6;
// The log-likelihood is flat at its maximum, so a relative change of 1e-5 still leaves the
// coefficients wrong in their fourth or fifth digit, while six decimals are printed; 1e-10 puts the
// error of the coefficients after the last (quadratically converging) step far below that.
constexpr double kTolerance = 1e-10;
constexpr int kPassLimit = 19;
// After the fit has stopped, Newton steps go on quietly from its coefficients to tell a maximum
// that is merely slow to reach from one that lies at infinity (separated data).
constexpr int kProbeSteps = 30;
constexpr double kProbeSettled = 1e-8;

using Vector = std::vector<double>;

// The explanatory columns, those far from zero beside their spread taken about their means: the
// Hessian of columns sharing a large common part (dates, readings near a million) is as good as
// singular, while the centred one is not. Newton's method is unchanged by the shift, so from
// corresponding coefficients its steps and log-likelihoods are those of the raw columns.
struct Design {
    const RegressionData& data;
    std::vector<Vector> x;
    Vector means;
    std::size_t k;

    double Eta(const Vector& beta, std::size_t r) const {
        double e = beta[0];
        for (std::size_t j = 0; j < k; ++j) e += beta[j + 1] * x[j][r];
        return e;
    }
    double X(std::size_t r, std::size_t j) const { return j == 0 ? 1.0 : x[j - 1][r]; }

    // The coefficients of the raw columns: the slopes are the same, the intercept moves.
    Vector Raw(Vector beta) const {
        for (std::size_t j = 0; j < k; ++j) beta[0] -= beta[j + 1] * means[j];
        return beta;
    }
};

// The mean of a column whose mean lies more than ten standard deviations from zero, else 0: such a
// column costs the Hessian more digits than its spread keeps, while nearer columns lose no more than
// a couple and are fitted as they stand.
double Shift(const Vector& v) {
    const CentralSums sums = CentralSumsOf(v);
    const double n = static_cast<double>(v.size());
    return std::abs(sums.mean) > 10 * std::sqrt(sums.squares / n) ? sums.mean : 0.0;
}

double Probability(double eta) { return 1 / (1 + std::exp(-eta)); }

// log(1 + e^eta) without overflow.
double Softplus(double eta) { return std::max(eta, 0.0) + std::log1p(std::exp(-std::abs(eta))); }

// y ln(pi) + (1 - y) ln(1 - pi) summed, written so that a fitted 0 or 1 does not give -inf.
double LogLikelihood(const Design& d, const Vector& beta) {
    double l = 0;
    for (std::size_t r = 0; r < d.data.y.size(); ++r) {
        const double eta = d.Eta(beta, r);
        l += d.data.y[r] * eta - Softplus(eta);
    }
    return l;
}

// The inverse of the Hessian of the log-likelihood at beta into c, and the gradient into g.
bool InverseHessian(const Design& d, const Vector& beta, CMatrix15& c, Vector& g) {
    const std::size_t order = d.k + 1;
    if (order > static_cast<std::size_t>(CMatrix15::kOrder)) return false;
    std::vector<Vector> h(order, Vector(order, 0.0));
    g.assign(order, 0.0);
    for (std::size_t r = 0; r < d.data.y.size(); ++r) {
        const double pi = Probability(d.Eta(beta, r));
        const double w = pi * (1 - pi);
        for (std::size_t j = 0; j < order; ++j) {
            g[j] += (d.data.y[r] - pi) * d.X(r, j);
            for (std::size_t l = 0; l < order; ++l) h[j][l] -= d.X(r, j) * d.X(r, l) * w;
        }
    }
    c.Reset();
    for (std::size_t j = 0; j < order; ++j)
        for (std::size_t l = 0; l < order; ++l) c.SetElement(static_cast<int>(j + 1), static_cast<int>(l + 1), h[j][l]);
    return c.Invert(static_cast<int>(order));
}

// One Newton step; the size of the largest change into *moved.
bool NewtonStep(const Design& d, Vector& beta, double* moved = nullptr) {
    CMatrix15 c;
    Vector g;
    if (!InverseHessian(d, beta, c, g)) return false;
    Vector next = beta;
    double largest = 0;
    for (std::size_t j = 0; j < beta.size(); ++j) {
        for (std::size_t l = 0; l < beta.size(); ++l)
            next[j] -= c.GetInverseElement(static_cast<int>(j + 1), static_cast<int>(l + 1)) * g[l];
        largest = std::max(largest, std::abs(next[j] - beta[j]));
    }
    if (!std::all_of(next.begin(), next.end(), [](double b) { return std::isfinite(b); })) return false;
    beta = next;
    if (moved) *moved = largest;
    return true;
}

// Whether Newton steps from beta settle: they do near a finite maximum, and they do not when the
// maximum lies at infinity. The coefficients where they settled go to *settled.
bool Settles(const Design& d, Vector beta, Vector* settled) {
    for (int i = 0; i < kProbeSteps; ++i) {
        const Vector before = d.Raw(beta);
        if (!NewtonStep(d, beta)) return false;
        const Vector after = d.Raw(beta);
        double moved = 0, size = 1;
        for (std::size_t j = 0; j < after.size(); ++j) {
            moved = std::max(moved, std::abs(after[j] - before[j]));
            size = std::max(size, std::abs(after[j]));
        }
        if (moved <= kProbeSettled * size) {
            *settled = beta;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- report

enum class Method { All, Backward, Forward };

void AppendSelectedY(CKALDODoc& doc) {
    const int y = doc.Designation().regressionY;
    AppendText(doc, KTEXT("[選択されたデータ]\n"));
    Append(doc, "y　：第%2d列　%s\n", y, doc.GetColumnName(y));
}

void AppendColumns(CKALDODoc& doc, const std::vector<int>& columns) {
    int i = 0;
    for (int c : columns) Append(doc, "x%d　：第%2d列　%s\n", ++i, c, doc.GetColumnName(c));
}

void AppendFailure(CKALDODoc& doc, const LogisticFit& f) {
    AppendText(doc, KTEXT("\nLogistic回帰式を計算することが出来ません。\n"));
    if (f.status == LogisticFit::Status::Separated)
        AppendText(
            doc,
            KTEXT("Ｙの0と1が説明変数によって完全に分けられるため（完全分離）、回帰係数が無限大に発散します。\n\n"));
    else if (f.k + 1 > CMatrix15::kOrder) AppendText(doc, KTEXT("説明変数は14個までしか扱えません。\n\n"));
    else AppendText(doc, KTEXT("対象データが適切ではありません。\n\n"));
}

void AppendFit(CKALDODoc& doc, const LogisticFit& f) {
    if (!f.Usable()) {
        AppendFailure(doc, f);
        return;
    }
    AppendText(doc, KTEXT("\n[回帰式]\n"));
    AppendText(doc, "Z=a0+a1*x1");
    for (int i = 2; i <= f.k; ++i) Append(doc, "+a%d*x%d", i, i);
    AppendText(doc, KTEXT("\n発生確率：p(x)=1/(1+exp(-Z))\n\n"));
    AppendText(doc, KTEXT("[回帰係数]\n"));
    Append(doc, "\t推定値　\t標準誤差\tp値\t\tオッズ比\tオッズ比の95%%信頼区間（Wald）\n");
    Append(doc, "a0\t%3.6f\t%.6f\t%.6f\n", f.beta[0], f.se[0], f.p[0]);
    const double z = NormalUpperQuantile(0.025);
    for (int i = 1; i <= f.k; ++i) {
        const auto u = static_cast<std::size_t>(i);
        Append(doc, "a%d\t%3.6f\t%.6f\t%.6f\t%.6f\t%.6f-%.6f\n", i, f.beta[u], f.se[u], f.p[u], std::exp(f.beta[u]),
               std::exp(f.beta[u] - z * f.se[u]), std::exp(f.beta[u] + z * f.se[u]));
    }
    Append(doc, "\n反復回数%d\n", f.iterations);
    Append(doc, "|{L(β(k+1))-L(β(k))}/L(β(k))|=%.9f\n\n", f.change);
    if (f.status == LogisticFit::Status::NotConverged)
        AppendText(doc, KTEXT("反復回数の上限に達したため、回帰係数は収束していません。\n\n"));
    Append(doc, "回帰式の的中率：%d件中%d件＝%.2f%%\n\n", f.n, f.hits, f.hits * 100.0 / f.n);
}

// ---------------------------------------------------------------- stepwise selection

using WorkingSet = std::vector<int>;

double PValueOf(const LogisticFit& f, int column) {
    const auto it = std::find(f.columns.begin(), f.columns.end(), column);
    return f.p[static_cast<std::size_t>(it - f.columns.begin()) + 1];
}

bool BackwardStep(const CKALDODoc& doc, const RegressionData& data, WorkingSet& set) {
    if (set.empty()) return false;
    const LogisticFit f = FitLogistic(data, set);
    // p values of a fit that does not exist judge nothing.
    if (!f.Usable()) return false;
    std::size_t weakest = 0;
    for (std::size_t i = 1; i < set.size(); ++i)
        if (f.p[i + 1] >= f.p[weakest + 1]) weakest = i;
    if (!(doc.Designation().pOut < f.p[weakest + 1])) return false;
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(weakest));
    return true;
}

bool ForwardStep(const CKALDODoc& doc, const RegressionData& data, WorkingSet& set) {
    int best = 0;
    double pMin = 1.0;
    for (int c : data.columns) {
        if (std::find(set.begin(), set.end(), c) != set.end()) continue;
        WorkingSet trial = set;
        trial.insert(std::upper_bound(trial.begin(), trial.end(), c), c);
        const LogisticFit f = FitLogistic(data, trial);
        if (!f.Usable()) continue;
        const double p = PValueOf(f, c);
        if (p < pMin) {
            pMin = p;
            best = c;
        }
    }
    if (best == 0 || !(doc.Designation().pIn > pMin)) return false;
    set.insert(std::upper_bound(set.begin(), set.end(), best), best);
    return true;
}

void Stepwise(CKALDODoc& doc, Method m) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::Regression);
    const RegressionData data = RegressionData::Read(doc);
    const bool backward = m == Method::Backward;
    WorkingSet set = backward ? data.columns : WorkingSet{};
    for (std::size_t step = 0; step < data.columns.size(); ++step) {
        const bool changed = backward ? BackwardStep(doc, data, set) : ForwardStep(doc, data, set);
        if (!changed) break;
    }
    AppendText(doc, "\n\n");
    AppendText(doc, backward ? KTEXT("<<<Logistic回帰分析---変数減少法>>>\n\n")
                             : KTEXT("<<<Logistic回帰分析---変数増加法>>>\n\n"));
    const double threshold = backward ? doc.Designation().pOut : doc.Designation().pIn;
    if (set.empty()) {
        Append(doc, "%s：%f\n", backward ? KTEXT("除外p値") : KTEXT("採用p値"), threshold);
        AppendText(doc, backward ? KTEXT("すべての説明変数が削除されました。\n\n")
                                 : KTEXT("説明変数が採用されませんでした。\n\n"));
        exclusion.Finish();
        return;
    }
    Append(doc, "%s：%f\n\n", backward ? KTEXT("除外p値") : KTEXT("採用p値"), threshold);
    AppendSelectedY(doc);
    AppendText(doc, backward ? KTEXT("変数減少法により、以下の説明変数が選択されました。\n")
                             : KTEXT("変数増加法により、以下の説明変数が選択されました。\n"));
    AppendColumns(doc, set);
    AppendFit(doc, FitLogistic(data, set));
    exclusion.Finish();
}

CheckResult Refuse(CommandContext& view, const std::string& message) {
    view.Message(message);
    return CheckResult::Refused;
}

}  // namespace

// ---------------------------------------------------------------- fit

LogisticFit FitLogistic(const RegressionData& data, const std::vector<int>& columns) {
    LogisticFit f;
    f.columns = columns;
    f.k = static_cast<int>(columns.size());
    f.n = data.n;
    Design d{data, {}, {}, columns.size()};
    for (int c : columns) {
        const Vector& v = data.Values(c);
        const double m = Shift(v);
        Vector centred(v.size());
        std::transform(v.begin(), v.end(), centred.begin(), [m](double x) { return x - m; });
        d.x.push_back(std::move(centred));
        d.means.push_back(m);
    }
    // The start is taken on the shifted columns too: on raw dates the linear predictor would start
    // near twenty, every fitted probability at 1 and the first step lost.
    Vector beta(d.k + 1, kStart);

    // A Hessian that cannot be inverted at the start, where every fitted probability is nearly
    // one half, comes from the columns themselves: dependent, constant or too many.
    f.status = LogisticFit::Status::Singular;
    if (data.n < 1 || !NewtonStep(d, beta)) return f;
    bool converged = false;
    bool broke = false;
    for (int pass = 1; pass <= kPassLimit && !converged; ++pass) {
        f.lOld = LogLikelihood(d, beta);
        if (!NewtonStep(d, beta)) {
            broke = true;
            break;
        }
        f.lNew = LogLikelihood(d, beta);
        f.change = std::abs((f.lNew - f.lOld) / f.lOld);
        f.iterations = pass;
        converged = f.change < kTolerance;
    }
    if (!converged) f.iterations = kPassLimit + 1;
    // Later on, a Hessian that cannot be inverted or steps that never settle mean that fitted
    // probabilities run to 0 and 1: the maximum lies at infinity.
    Vector settled;
    if (broke || !Settles(d, beta, &settled)) {
        f.status = LogisticFit::Status::Separated;
        return f;
    }
    f.status = converged ? LogisticFit::Status::Converged : LogisticFit::Status::NotConverged;
    // The stopping rule leaves an error that the intercept of raw columns far from zero multiplies
    // by their means (a date times a slope's last digits); the settled coefficients have none.
    if (converged) beta = settled;

    // Standard errors at the reported coefficients, where the Wald statistics belong.
    CMatrix15 c;
    Vector g;
    if (!InverseHessian(d, beta, c, g)) {
        f.status = LogisticFit::Status::Separated;
        return f;
    }
    f.beta = d.Raw(beta);
    f.se.assign(d.k + 1, 0.0);
    f.p.assign(d.k + 1, 0.0);
    // The raw intercept is u'beta with u = (1, -means): its variance is u'C u, C the covariance.
    Vector u(d.k + 1, 1.0);
    for (std::size_t j = 0; j < d.k; ++j) u[j + 1] = -d.means[j];
    for (std::size_t j = 0; j <= d.k; ++j) {
        double cjj = 0;
        if (j == 0) {
            for (std::size_t a = 0; a <= d.k; ++a)
                for (std::size_t b = 0; b <= d.k; ++b)
                    cjj += u[a] * u[b] * c.GetInverseElement(static_cast<int>(a + 1), static_cast<int>(b + 1));
        } else {
            cjj = c.GetInverseElement(static_cast<int>(j + 1), static_cast<int>(j + 1));
        }
        f.se[j] = std::sqrt(-cjj);
        f.p[j] = ChiSquareUpperP(1, -f.beta[j] * f.beta[j] / cjj);
    }
    for (std::size_t r = 0; r < data.y.size(); ++r) {
        const int predicted = Probability(d.Eta(beta, r)) >= 0.5 ? 1 : 0;
        if (predicted == static_cast<int>(data.y[r])) ++f.hits;
    }
    return f;
}

// ---------------------------------------------------------------- procedures

void LogisticRegressionAll(CKALDODoc& doc) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::Regression);
    const RegressionData data = RegressionData::Read(doc);
    AppendText(doc, "\n\n");
    AppendText(doc, KTEXT("<<<Logistic回帰分析>>>\n\n"));
    AppendSelectedY(doc);
    AppendColumns(doc, data.columns);
    AppendFit(doc, FitLogistic(data, data.columns));
    exclusion.Finish();
}

void LogisticRegressionBackward(CKALDODoc& doc) { Stepwise(doc, Method::Backward); }
void LogisticRegressionForward(CKALDODoc& doc) { Stepwise(doc, Method::Forward); }

// ---------------------------------------------------------------- the command

CheckResult CheckLogisticRegression(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(d.regressionY, r) &&
            (doc.GetCellTextLength(d.regressionY, r) != 1 || doc.GetCellValue(d.regressionY, r) > 1))
            return Refuse(view, KTEXT("Ｙに0と1以外のデータが入力されているため、計算できません。"));
    return CheckMultipleRegression(view);
}

RunOutcome RunLogisticRegression(CommandContext& view) {
    CKALDODoc& doc = view.GetDocument();
    BeginReport(view);
    switch (doc.Designation().regressionMethod) {
        case 0: LogisticRegressionForward(doc); break;
        case 1: LogisticRegressionBackward(doc); break;
        default: LogisticRegressionAll(doc); break;
    }
    return RunOutcome::Reported;
}

}  // namespace kaldo
