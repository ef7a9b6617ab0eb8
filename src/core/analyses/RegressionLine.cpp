#include "analyses/RegressionLine.h"

#include <cmath>
#include <limits>

#include "analyses/Report.h"
#include "dialogs/KyokusenDialog.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "statlib/Distributions.h"
#include "statlib/Numeric.h"
#include "statlib/Ranking.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::string& ReasonFewerThanTwoPairs() { return KTEXT("対応のあるデータが２組未満です"); }
const std::string& ReasonNoDegreesOfFreedom() { return KTEXT("自由度が０です"); }
const std::string& ReasonConstantX() { return KTEXT("Ｘの分散が０です"); }
const std::string& ReasonConstantY() { return KTEXT("Ｙの分散が０です"); }
const std::string& ReasonTiedX() { return KTEXT("Ｘのデータが全て同じ値です"); }
const std::string& ReasonTiedY() { return KTEXT("Ｙのデータが全て同じ値です"); }

const std::string& MsgNegativeX() { return KTEXT("Ｘに設定された列に負の数があります。計算できません。"); }
const std::string& MsgNegativeY() { return KTEXT("Ｙに設定された列に負の数があります。計算できません。"); }
const std::string& MsgZeroX() { return KTEXT("Ｘに設定された列に０のデータがあります。計算できません。"); }
const std::string& MsgZeroY() { return KTEXT("Ｙに設定された列に０のデータがあります。計算できません。"); }
const std::string& MsgTooManyPairs() {
    return KTEXT("データの個数が多すぎます。10000組を超えるデータでは計算できません。");
}

struct Pairs {
    std::vector<double> x, y;
};

// The values of the rows on which both designated columns are valid, in row order.
Pairs ReadPairs(const CKALDODoc& doc) {
    Pairs p;
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        if (!doc.IsValid(cx, r) || !doc.IsValid(cy, r)) continue;
        p.x.push_back(doc.GetCellValue(cx, r));
        p.y.push_back(doc.GetCellValue(cy, r));
    }
    return p;
}

// -1, 0 or +1 under the near-equality of zero; a value that is not a number counts as positive,
// so that it is printed with its sign spelled out ("+nan") rather than merged into another term.
int SignOf(double v) {
    if (NearlyEqual(v, 0)) return 0;
    return v < 0 ? -1 : 1;
}

const std::string& WhyNotTestable(const LeastSquares& f) {
    if (f.n < 2) return ReasonFewerThanTwoPairs();
    if (f.constantX) return ReasonConstantX();
    if (f.constantY) return ReasonConstantY();
    return ReasonNoDegreesOfFreedom();
}

void AppendHeading(CKALDODoc& doc, const std::string& title) {
    const int cx = doc.Designation().x;
    AppendText(doc, "\n\n");
    AppendText(doc, title);
    Append(doc, "\nX:第%d列：%s\n", cx, doc.GetColumnName(cx));
}

// The two-sided p and the words on the correlation; a p that could not be formed gets the
// shared "cannot be computed" verdict instead of any words on significance.
void AppendPLines(CKALDODoc& doc, const std::string& label, double statistic, double p, const std::string& reason) {
    AppendText(doc, KTEXT("[両側検定]\n"));
    if (!IsJudgeable(statistic, p)) {
        AppendVerdict(doc, statistic, p, reason);
        return;
    }
    AppendText(doc, label + PValueText(p) + "\n");
    if (p < 0.01) AppendText(doc, KTEXT("有意水準１％相関関係あり\n\n"));
    else if (p < 0.05) AppendText(doc, KTEXT("有意水準５％相関関係あり\n\n"));
    else AppendText(doc, KTEXT("有意水準５％相関関係なし\n\n"));
}

void AppendRegressionPLines(CKALDODoc& doc, const LeastSquares& f) {
    AppendPLines(doc, KTEXT("危険率："), f.r, f.p, WhyNotTestable(f));
}

// The equation forms by the sign of the term that picks them: greater than 0, exactly 0, less
// than 0. The form for 0 drops its second number.
struct EquationForms {
    FormatString<double, double> positive;
    FormatString<double> zero;
    FormatString<double, double> negative;
};

// a, b and the number whose sign picks the form.
struct Equation {
    double a, b, sign;
};

void AppendEquation(CKALDODoc& doc, const EquationForms& forms, const Equation& e, const LeastSquares& f) {
    const int cy = doc.Designation().y;
    Append(doc, "Y:第%d列：%s\n", cy, doc.GetColumnName(cy));
    // A coefficient that is not a number leaves no equation to write, rather than one with a
    // word in place of each number.
    if (!std::isfinite(e.a) || !std::isfinite(e.b)) {
        Append(doc, "y=%s", NotComputable());
        Append(doc, "\n相関係数r=%.6f\n寄与率r2=%.6f\n\n", f.r, f.r * f.r);
        return;
    }
    switch (SignOf(e.sign)) {
        case 0: Append(doc, forms.zero, e.a); break;
        case 1: Append(doc, forms.positive, e.a, e.b); break;
        default: Append(doc, forms.negative, e.a, e.b); break;
    }
    Append(doc, "\n相関係数r=%.6f\n寄与率r2=%.6f\n\n", f.r, f.r * f.r);
}

void FinishReport(CKALDODoc& doc, CTemporaryExclusion& exclusion) {
    AppendDataEcho(doc, {doc.Designation().x, doc.Designation().y});
    exclusion.Finish();
}

// ---------------------------------------------------------------- curves

struct CurveSpec {
    bool logX10, lnX, reciprocalX;  // what replaces X
    bool logY10, lnY;               // what replaces Y
    bool exponentialA;              // a = base^intercept, b = slope (else a = slope, b = intercept)
    double base;
    EquationForms forms;
};

const CurveSpec& Curve(int kind) {
    static const CurveSpec specs[CKyokusenDialog::kKinds] = {
        {true, false, false, false, false, false, 0, {"y=%.6flog(x)+%.6f", "y=%.6flog(x)", "y=%.6flog(x)%.6f"}},
        {false, true, false, false, false, false, 0, {"y=%.6fln(x)+%.6f", "y=%.6fln(x)", "y=%.6fln(x)%.6f"}},
        {true, false, false, true, false, true, 10, {"y=%.6fx^%.6f", "y=%.6fx^0", "y=%.6fx^(%.6f)"}},
        {false, false, false, true, false, true, 10, {"y=%.6f*10^%.6fx", "y=%.6f*10^(0*x)", "y=%.6f*10^(%.6fx)"}},
        {false,
         false,
         false,
         false,
         true,
         true,
         std::exp(1.0),
         {"y=%.6fexp(%.6fx)", "y=%.6fexp(0*x)", "y=%.6fexp(%.6fx)"}},
        {false, false, true, false, false, false, 0, {"y=%.6f/x+%.6f", "y=%.6f/x", "y=%.6f/x%.6f"}},
    };
    return specs[kind >= 0 && kind < CKyokusenDialog::kKinds ? kind : 0];
}

// The first valid value of column c (rows in order) that bad accepts, if any.
template <class Bad>
bool AnyValid(const CKALDODoc& doc, int c, Bad bad) {
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(c, r) && bad(doc.GetCellValue(c, r))) return true;
    return false;
}

bool ReplaceValues(CSheetColumn& x, CSheetColumn& y, const CurveSpec& s) {
    bool ok = true;
    if (s.logX10) ok = ok && x.ToCommonLog();
    if (s.lnX) ok = ok && x.ToNaturalLog();
    if (s.reciprocalX) ok = ok && x.ToReciprocal();
    if (s.logY10) ok = ok && y.ToCommonLog();
    if (s.lnY) ok = ok && y.ToNaturalLog();
    return ok;
}

// ---------------------------------------------------------------- rank correlations

struct Ranks {
    CRanking x, y;
    int n = 0;
};

void FillRanks(const CKALDODoc& doc, Ranks& ranks) {
    const Pairs p = ReadPairs(doc);
    const double sx = CRanking::ScaleFor(p.x), sy = CRanking::ScaleFor(p.y);
    for (double v : p.x) ranks.x.Add(v * sx);
    for (double v : p.y) ranks.y.Add(v * sy);
    ranks.n = static_cast<int>(p.x.size());
}

const std::string& WhyNoRankCorrelation(const Ranks& ranks) {
    if (ranks.n < 2) return ReasonFewerThanTwoPairs();
    if (ranks.x.TieCount(ranks.x.Rank(0)) == ranks.n) return ReasonTiedX();
    return ReasonTiedY();
}

void AppendRankCorrelation(CKALDODoc& doc, const std::string& title, double r, double p, const std::string& reason) {
    const int cy = doc.Designation().y;
    AppendHeading(doc, title);
    Append(doc, "Y:第%d列：%s\n同順位補正後のr=%.6f\n\n", cy, doc.GetColumnName(cy), r);
    AppendPLines(doc, KTEXT("同順位補正後の"), r, p, reason);
}

int CountPairs(const CKALDODoc& doc) {
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const int last = doc.GetLastUsedRow();
    int n = 0;
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(cx, r) && doc.IsValid(cy, r)) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- least squares

LeastSquares TwoGroupLeastSquares(const CKALDODoc& doc) {
    const Pairs p = ReadPairs(doc);
    return FitLeastSquares(p.x, p.y);
}

// ---------------------------------------------------------------- regression line

void RegressionLine(CKALDODoc& doc) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::TwoGroup);
    const LeastSquares f = TwoGroupLeastSquares(doc);
    AppendHeading(doc, KTEXT("<<< 回帰直線 >>>"));
    AppendEquation(doc, {"y=%.6fx+%.6f", "y=%.6fx", "y=%.6fx%.6f"}, {f.slope, f.intercept, f.intercept}, f);
    AppendRegressionPLines(doc, f);
    FinishReport(doc, exclusion);
}

// ---------------------------------------------------------------- regression curves

std::optional<std::string> CurveDataRefusal(const CKALDODoc& doc, int kind) {
    const CurveSpec& s = Curve(kind);
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const auto negative = [](double v) { return v < 0; };
    // A logarithm needs every value above 0; the negative values have their own message first.
    const auto zero = [](double v) { return !(v > 0) && !(v < 0); };
    const bool logX = s.logX10 || s.lnX, logY = s.logY10 || s.lnY;
    if (logX && AnyValid(doc, cx, negative)) return MsgNegativeX();
    if (logY && AnyValid(doc, cy, negative)) return MsgNegativeY();
    if (s.reciprocalX && AnyValid(doc, cx, [](double v) { return NearlyEqual(v, 0); })) return MsgZeroX();
    if (logX && AnyValid(doc, cx, zero)) return MsgZeroX();
    if (logY && AnyValid(doc, cy, zero)) return MsgZeroY();
    return std::nullopt;
}

bool RegressionCurve(CKALDODoc& doc, int kind) {
    if (CurveDataRefusal(doc, kind)) return false;
    const CurveSpec& s = Curve(kind);
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::TwoGroup);
    CSheetColumn& x = doc.GetColumn(doc.Designation().x);
    CSheetColumn& y = doc.GetColumn(doc.Designation().y);
    const bool replaced = ReplaceValues(x, y, s);
    const LeastSquares f = TwoGroupLeastSquares(doc);
    x.RestoreValues();
    y.RestoreValues();
    if (!replaced) return false;  // the refusal above leaves no value a transformation rejects

    Equation e{f.slope, f.intercept, f.intercept};
    if (s.exponentialA) e = {std::pow(s.base, f.intercept), f.slope, f.slope};
    AppendHeading(doc, KTEXT("<<< 回帰曲線 >>>"));
    AppendEquation(doc, s.forms, e, f);
    AppendRegressionPLines(doc, f);
    FinishReport(doc, exclusion);
    return true;
}

// ---------------------------------------------------------------- rank correlations

void SpearmanRankCorrelation(CKALDODoc& doc) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::TwoGroup);
    Ranks ranks;
    FillRanks(doc, ranks);
    const double n = ranks.n;
    double d = 0;
    for (int i = 0; i < ranks.n; ++i) {
        const double diff = ranks.x.Rank(i) - ranks.y.Rank(i);
        d += diff * diff;
    }
    const double tx = ((n * n * n - n) - (ranks.x.TiePowerSum(3) - ranks.x.TiePowerSum(1))) / 12;
    const double ty = ((n * n * n - n) - (ranks.y.TiePowerSum(3) - ranks.y.TiePowerSum(1))) / 12;
    const double r = tx > 0 && ty > 0 ? (tx + ty - d) / 2 / std::sqrt(tx * ty) : kNaN;
    const double p = 2 * NormalUpperP(std::fabs(std::sqrt(n - 1) * r));
    AppendRankCorrelation(doc, KTEXT("<<< Spearmanの順位相関係数 >>>"), r, p, WhyNoRankCorrelation(ranks));
    FinishReport(doc, exclusion);
}

namespace {

// The variance of S = P - Q under independence, allowing for the ties of both rankings, so that
// the p labelled as tie-corrected is; with no ties it is n (n - 1)(2n + 5) / 18, which turns z
// into tau sqrt(9n(n - 1) / (2(2n + 5))). Sums run over the tie groups of t values.
double KendallVariance(double n, const CRanking& x, const CRanking& y) {
    struct Ties {
        double pairs, triples, weighted;
    };  // sums of t(t-1), t(t-1)(t-2), t(t-1)(2t+5)
    const auto ties = [](const CRanking& r) {
        const double s1 = r.TiePowerSum(1), s2 = r.TiePowerSum(2), s3 = r.TiePowerSum(3);
        return Ties{s2 - s1, s3 - 3 * s2 + 2 * s1, 2 * s3 + 3 * s2 - 5 * s1};
    };
    const Ties tx = ties(x), ty = ties(y);
    const double triples = n > 2 ? tx.triples * ty.triples / (9 * n * (n - 1) * (n - 2)) : 0.0;
    return (n * (n - 1) * (2 * n + 5) - tx.weighted - ty.weighted) / 18 + tx.pairs * ty.pairs / (2 * n * (n - 1)) +
           triples;
}

}  // namespace

void KendallRankCorrelation(CKALDODoc& doc) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::TwoGroup);
    Ranks ranks;
    FillRanks(doc, ranks);
    std::vector<double> rx(static_cast<std::size_t>(ranks.n)), ry(rx.size());
    for (int i = 0; i < ranks.n; ++i) {
        rx[static_cast<std::size_t>(i)] = ranks.x.Rank(i);
        ry[static_cast<std::size_t>(i)] = ranks.y.Rank(i);
    }
    double concordant = 0, discordant = 0;
    for (std::size_t i = 0; i < rx.size(); ++i)
        for (std::size_t j = i + 1; j < rx.size(); ++j) {
            const double s = (rx[i] - rx[j]) * (ry[i] - ry[j]);
            if (s > 0) ++concordant;
            else if (s < 0) ++discordant;
        }
    const double n = ranks.n;
    const double n0 = n * (n - 1) / 2;
    const double tx = (ranks.x.TiePowerSum(2) - ranks.x.TiePowerSum(1)) / 2;
    const double ty = (ranks.y.TiePowerSum(2) - ranks.y.TiePowerSum(1)) / 2;
    const double tau = n0 - tx > 0 && n0 - ty > 0 ? (concordant - discordant) / std::sqrt((n0 - tx) * (n0 - ty)) : kNaN;
    const double z =
        std::isnan(tau) ? kNaN : (concordant - discordant) / std::sqrt(KendallVariance(n, ranks.x, ranks.y));
    const double p = 2 * NormalUpperP(std::fabs(z));
    AppendRankCorrelation(doc, KTEXT("<<< Kendallの順位相関係数 >>>"), tau, p, WhyNoRankCorrelation(ranks));
    FinishReport(doc, exclusion);
}

// ---------------------------------------------------------------- the commands' steps

CheckResult CheckRegressionPairs(CommandContext& view) {
    if (view.GetDocument().IsTwoGroupPaired()) return CheckResult::Pass;
    return AskExcludeUnpairedTwoGroup(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

CheckResult CheckRankCorrelationPairs(CommandContext& view) {
    // Refused before the missing-value question, which would otherwise be asked in vain.
    if (CountPairs(view.GetDocument()) > kMaxRankPairs) {
        view.Message(MsgTooManyPairs());
        return CheckResult::Refused;
    }
    return CheckRegressionPairs(view);
}

RunOutcome RunRegressionLine(CommandContext& view) {
    BeginReport(view);
    RegressionLine(view.GetDocument());
    return RunOutcome::Reported;
}

RunOutcome RunRegressionCurve(CommandContext& view) {
    CKyokusenDialog dialog;
    dialog.SetKind(kCurveCommonLog);
    if (!view.Platform().RunDialog(dialog)) {
        // A cancelled dialog is recorded, a refused one is not; the frame records only reports
        // for this command, so the cancelled case is recorded here.
        view.Record(RecordedLine(cmd::kRegressionCurve));
        return RunOutcome::DialogCancelled;
    }
    const int kind = dialog.Kind();
    if (auto refusal = CurveDataRefusal(view.GetDocument(), kind)) {
        view.Message(*refusal);
        return RunOutcome::Refused;
    }
    BeginReport(view);
    RegressionCurve(view.GetDocument(), kind);
    return RunOutcome::Reported;
}

RunOutcome RunSpearmanRankCorrelation(CommandContext& view) {
    BeginReport(view);
    SpearmanRankCorrelation(view.GetDocument());
    return RunOutcome::Reported;
}

RunOutcome RunKendallRankCorrelation(CommandContext& view) {
    BeginReport(view);
    KendallRankCorrelation(view.GetDocument());
    return RunOutcome::Reported;
}

}  // namespace kaldo
