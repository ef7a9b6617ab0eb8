/*
 * Computes a two-group discriminant analysis from the columns designated for groups 1 and 2 and
 * appends it to the document as a report. ReadGroup reads each group's rows, means and corrected
 * cross-products, and Fill turns those into pooled and per-group covariance matrices in CMatrix15,
 * whose elements are numbered from 1. Box's M test compares the group matrices. The linear
 * function from the pooled inverse and the quadratic function from the two group inverses are then
 * printed, each followed by its misclassification counts. CheckDiscriminant gates the command on a
 * complete designation.
 */
#include "analyses/Discriminant.h"

#include <cmath>
#include <limits>
#include <vector>

#include "analyses/Report.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "statlib/Distributions.h"
#include "statlib/Matrix.h"
#include "statlib/Moments.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

using Vector = std::vector<double>;
using Rows = std::vector<Vector>;  // one observation per entry, variables 0..p-1

std::size_t At(int i) { return static_cast<std::size_t>(i); }

struct Group {
    std::vector<int> columns;  // slot order
    Rows rows;
    Vector mean;
    Rows cross;  // corrected cross-products
    int n() const { return static_cast<int>(rows.size()); }
};

Group ReadGroup(const CKALDODoc& doc, int g) {
    Group group;
    const auto& slots = doc.Designation().discriminant[At(g)];
    // Slots are read from 1 and stop at the first 0, so columns after an empty slot are ignored.
    for (int k = 1; k <= kDiscriminantSlots && slots[At(k)] != 0; ++k) group.columns.push_back(slots[At(k)]);
    const int p = static_cast<int>(group.columns.size());
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        // Only the first column's validity decides whether a row is taken; the other columns'
        // values are read as they stand.
        if (!doc.IsValid(group.columns[0], r)) continue;
        Vector x;
        for (int c : group.columns) x.push_back(doc.GetCellValue(c, r));
        group.rows.push_back(std::move(x));
    }
    // Deviations about the means: data far from zero would lose their digits to cancellation.
    std::vector<Vector> columns(At(p));
    for (const Vector& x : group.rows)
        for (int i = 0; i < p; ++i) columns[At(i)].push_back(x[At(i)]);
    group.mean.assign(At(p), 0.0);
    group.cross.assign(At(p), Vector(At(p), 0.0));
    for (int i = 0; i < p; ++i) group.mean[At(i)] = MeanOfValues(columns[At(i)]);
    for (int i = 0; i < p; ++i)
        for (int j = i; j < p; ++j)
            group.cross[At(i)][At(j)] = group.cross[At(j)][At(i)] =
                SumOfDeviationProducts(columns[At(i)], group.mean[At(i)], columns[At(j)], group.mean[At(j)]);
    return group;
}

// Dividing the summed cross-products of both groups by n1 + n2 - 2 gives the pooled covariance
// matrix; no second group and n - 1 give one group's own.
void Fill(CMatrix15& m, const Group& a, const Group* b, double divisor) {
    const int p = static_cast<int>(a.mean.size());
    m.Reset();
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            m.SetElement(i + 1, j + 1, (a.cross[At(i)][At(j)] + (b ? b->cross[At(i)][At(j)] : 0.0)) / divisor);
}

// Converts the zero-based indices used in this file to CMatrix15's one-based ones.
double Inverse(const CMatrix15& m, int i, int j) { return m.GetInverseElement(i + 1, j + 1); }

// The natural logarithm of the determinant of a matrix that inverted; not a number otherwise, so
// that Box's M is not computed from a singular matrix.
double LogDeterminant(const CMatrix15& m) {
    if (!m.IsOk() || !(m.Determinant() > 0)) return std::numeric_limits<double>::quiet_NaN();
    return std::log(m.Determinant());
}

// "+%.4f" before a positive coefficient, "%.4f" otherwise (the minus sign is printed by %f).
// The sign a positive coefficient is written with; printf writes a negative one's.
const char* Plus(double v) { return v > 0 ? "+" : ""; }

void AppendSelected(CKALDODoc& doc, const Group& g) {
    for (std::size_t i = 0; i < g.columns.size(); ++i)
        Append(doc, "x%d　：第%2d列　%s\n", static_cast<int>(i) + 1, g.columns[i], doc.GetColumnName(g.columns[i]));
}

void AppendBoxM(CKALDODoc& doc, double chi2, double p) {
    AppendText(doc, KTEXT("[ボックスのＭ検定]\n\n"));
    AppendText(doc, KTEXT("帰無仮説：第１群と第２群の分散共分散行列は等しい。\n\n[判定]\n"));
    Append(doc, "統計量（カイ２乗）：%.4f,p=%.4f\n", chi2, p);
    if (!IsJudgeable(chi2, p)) {
        AppendVerdict(doc, chi2, p, KTEXT("分散共分散行列が特異です"));
    } else if (p < 0.05) {
        AppendText(doc, p < 0.01 ? KTEXT("有意水準１％で、２つの群の分散共分散行列は異なると考えられます。\n")
                                 : KTEXT("有意水準５％で、２つの群の分散共分散行列は異なると考えられます。\n"));
        AppendText(doc, KTEXT("したがって、線形判別関数は判別式として適当ではありません。\n"));
        AppendText(doc, KTEXT("２次判別関数を判別式として適用して下さい。\n\n"));
    } else {
        AppendText(doc, KTEXT("有意水準５％で、２つの群の分散共分散行列は等しいと考えられます。\n"));
        AppendText(doc, KTEXT("したがって、線形判別関数を判別式として適用できます。\n\n"));
    }
}

void AppendDecisionRule(CKALDODoc& doc) {
    AppendText(doc, "\n");
    AppendText(doc, KTEXT("x1,x2,....に値を代入し、Zの値により以下の様に判定します。\n"));
    AppendText(doc, KTEXT("Z>0：第１群に属する。\nZ<0：第２群に属する。\n\n"));
}

// Breaking before the 5th, 9th and 13th terms puts at most four terms on each line of the printed
// function.
bool BreakBefore(int term) { return term == 5 || term == 9 || term == 13; }

template <class Z>
void AppendMisclassification(CKALDODoc& doc, const Group& g1, const Group& g2, Z z) {
    // An observation with Z exactly 0 is counted wrong in neither group.
    int wrong1 = 0, wrong2 = 0;
    for (const Vector& x : g1.rows)
        if (z(x) < 0) ++wrong1;
    for (const Vector& x : g2.rows)
        if (z(x) > 0) ++wrong2;
    AppendText(doc, KTEXT("[誤判別率]\n"));
    Append(doc, "第１群：%d/%d=%.4f\n", wrong1, g1.n(), static_cast<double>(wrong1) / g1.n());
    Append(doc, "第２群：%d/%d=%.4f\n", wrong2, g2.n(), static_cast<double>(wrong2) / g2.n());
    AppendText(doc, "\n");
}

}  // namespace

void DiscriminantAnalysis(CKALDODoc& doc) {
    const Group g1 = ReadGroup(doc, 1), g2 = ReadGroup(doc, 2);
    const int p = static_cast<int>(g1.columns.size());
    // A group without two observations has no covariance matrix (an empty x1 column included).
    if (g1.n() <= 1 || g2.n() <= 1 || p < 1 || p > CMatrix15::kOrder || static_cast<int>(g2.columns.size()) != p) {
        AppendText(doc, KTEXT("\n\n<<<判別分析>>>\n\n"));
        AppendText(doc, KTEXT("設定されたデータが適切ではありません。判別式を計算できません。\n\n"));
        return;
    }
    const int n1 = g1.n(), n2 = g2.n();
    CMatrix15 pooled, s1, s2;
    Fill(pooled, g1, &g2, n1 + n2 - 2);
    Fill(s1, g1, nullptr, n1 - 1);
    Fill(s2, g2, nullptr, n2 - 1);
    // The results are kept: Box's M is printed whatever they are, and only the functions below
    // depend on them.
    const bool pooledOk = pooled.Invert(p), s1Ok = s1.Invert(p), s2Ok = s2.Invert(p);

    // Box's M: (n1 + n2 - 2) ln|S| minus (ni - 1) ln|Si| for each group; any matrix that did not
    // invert makes it NaN.
    const double m =
        (n1 + n2 - 2) * LogDeterminant(pooled) - (n1 - 1) * LogDeterminant(s1) - (n2 - 1) * LogDeterminant(s2);
    // The two-group correction; for p = 2 the last factor is (8 + 6 - 1) / 18 = 13/18.
    const double c =
        (1.0 / (n1 - 1) + 1.0 / (n2 - 1) - 1.0 / (n1 + n2 - 2)) * (2.0 * p * p + 3.0 * p - 1.0) / (6.0 * (p + 1));
    const double chi2 = (1 - c) * m;
    // The chi-square has p(p + 1)/2 degrees of freedom, 3 for p = 2; a non-finite statistic gets a
    // NaN p, and AppendBoxM lets IsJudgeable decide on the pair.
    const double pValue =
        std::isfinite(chi2) ? ChiSquareUpperP(p * (p + 1) / 2, chi2) : std::numeric_limits<double>::quiet_NaN();

    AppendText(doc, KTEXT("\n\n<<<判別分析>>>\n\n"));
    AppendText(doc, KTEXT("[選択されたデータ]\n"));
    AppendText(doc, KTEXT("第１群\n"));
    AppendSelected(doc, g1);
    AppendText(doc, KTEXT("第２群\n"));
    AppendSelected(doc, g2);
    AppendText(doc, "\n");
    AppendBoxM(doc, chi2, pValue);

    AppendText(doc, KTEXT("[線形判別関数]\n\n"));
    // The pooled inverse is needed for the linear function and the group inverses for the
    // quadratic one; either failing ends the report here, with no data echo.
    if (!pooledOk) {
        AppendText(doc, KTEXT("線形判別関数を計算することが出来ません。\n対象データが適切ではありません。\n\n"));
        return;
    }
    if (!s1Ok || !s2Ok) {
        AppendText(doc,
                   KTEXT("マハラノビスの汎距離を計算することが出来ません。\n対象データが適切ではありません。\n\n"));
        return;
    }

    Vector a(At(p), 0.0);
    double a0 = 0.0;
    for (int i = 0; i < p; ++i) {
        // a is the pooled inverse times the difference of the means, m1 - m2.
        for (int j = 0; j < p; ++j) a[At(i)] += Inverse(pooled, i, j) * (g1.mean[At(j)] - g2.mean[At(j)]);
    }
    // The constant makes Z zero at the midpoint of the means, so Z > 0 leans to group 1.
    for (int i = 0; i < p; ++i) a0 -= a[At(i)] * (g1.mean[At(i)] + g2.mean[At(i)]) / 2.0;
    Append(doc, "Z=%.4f*x1", a[0]);
    for (int i = 2; i <= p; ++i) {
        if (BreakBefore(i)) AppendText(doc, "\n  ");
        Append(doc, "%s%.4f*x%d", Plus(a[At(i - 1)]), a[At(i - 1)], i);
    }
    Append(doc, "%s%.4f\n", Plus(a0), a0);
    AppendDecisionRule(doc);
    // The printed function evaluated about the midpoint of the means, which it equals: summing
    // a_i x_i for values far from zero would cancel away the digits that decide the sign.
    const auto linear = [&](const Vector& x) {
        double z = 0.0;
        for (int i = 0; i < p; ++i) z += a[At(i)] * (x[At(i)] - (g1.mean[At(i)] + g2.mean[At(i)]) / 2.0);
        return z;
    };
    AppendMisclassification(doc, g1, g2, linear);

    Rows q(At(p), Vector(At(p), 0.0));
    Vector gl(At(p), 0.0);
    double constant = 0.0;
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < p; ++j) {
            // The square-term coefficients are S2 inverse minus S1 inverse, made symmetric by
            // averaging (i, j) with (j, i); the cross terms are printed doubled below.
            q[At(i)][At(j)] =
                i == j ? Inverse(s2, i, i) - Inverse(s1, i, i)
                       : (Inverse(s2, i, j) - Inverse(s1, i, j) + Inverse(s2, j, i) - Inverse(s1, j, i)) / 2.0;
            // gl gathers S2 inverse times m2 minus S1 inverse times m1, and constant gathers m2'S2
            // inverse m2 minus m1'S1 inverse m1, so that after the -2 scaling the polynomial
            // expands the difference of the two squared distances.
            gl[At(i)] += Inverse(s2, i, j) * g2.mean[At(j)] - Inverse(s1, i, j) * g1.mean[At(j)];
            constant += g2.mean[At(i)] * Inverse(s2, i, j) * g2.mean[At(j)] -
                        g1.mean[At(i)] * Inverse(s1, i, j) * g1.mean[At(j)];
        }
    }
    for (double& v : gl) v *= -2.0;
    AppendText(doc, KTEXT("\n\n[２次判別関数]\n\n"));
    Append(doc, "Z=%.4f*x1*x1", q[0][0]);
    for (int i = 2; i <= p; ++i) {
        if (BreakBefore(i)) AppendText(doc, "\n  ");
        Append(doc, "%s%.4f*x%d*x%d", Plus(q[At(i - 1)][At(i - 1)]), q[At(i - 1)][At(i - 1)], i, i);
    }
    // The squares, the cross products and the linear terms each start on their own indented line.
    AppendText(doc, "\n  ");
    for (int i = 1; i <= p - 1; ++i)
        for (int j = i + 1; j <= p; ++j) {
            // A cross-product line breaks before each pair whose i + j is 6, 10, 14 and so on; for
            // p = 4 it breaks once, before x2*x4.
            if ((i + j - 3) % 4 == 3) AppendText(doc, "\n  ");
            const double v = 2.0 * q[At(i - 1)][At(j - 1)];
            Append(doc, "%s%.4f*x%d*x%d", Plus(v), v, i, j);
        }
    AppendText(doc, "\n  ");
    for (int i = 1; i <= p; ++i) {
        if (BreakBefore(i)) AppendText(doc, "\n  ");
        Append(doc, "%s%.4f*x%d", Plus(gl[At(i - 1)]), gl[At(i - 1)], i);
    }
    AppendText(doc, "\n");
    Append(doc, "  %s%.4f\n\n", Plus(constant), constant);
    AppendText(doc, KTEXT("x1,x2,....に値を代入し、Zの値により以下の様に判定します。\n"));
    AppendText(doc, KTEXT("Z>0：第１群に属する。\nZ<0：第２群に属する。\n\n"));
    // The printed polynomial equals the difference of the squared Mahalanobis distances, which
    // is evaluated from the deviations for the same reason as the linear function.
    const auto distance = [&](const CMatrix15& inverse, const Group& g, const Vector& x) {
        double d2 = 0.0;
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                d2 += (x[At(i)] - g.mean[At(i)]) * Inverse(inverse, i, j) * (x[At(j)] - g.mean[At(j)]);
        return d2;
    };
    // Z is the squared distance to group 2 minus that to group 1, so a positive Z places x in
    // group 1, as the printed rule says.
    const auto quadratic = [&](const Vector& x) { return distance(s2, g2, x) - distance(s1, g1, x); };
    AppendMisclassification(doc, g1, g2, quadratic);

    // Group 1's columns are echoed first, then group 2's; a column designated in both appears
    // twice.
    std::vector<int> echoed = g1.columns;
    echoed.insert(echoed.end(), g2.columns.begin(), g2.columns.end());
    AppendDataEcho(doc, echoed.data(), echoed.size());
}

CheckResult CheckDiscriminant(CommandContext& view) {
    // Only a complete designation passes; otherwise the command is refused with a message and
    // writes no report.
    if (view.GetDocument().IsDiscriminantComplete()) return CheckResult::Pass;
    view.Message(KTEXT("データ設定が正しくありません。"));
    return CheckResult::Refused;
}

RunOutcome RunDiscriminant(CommandContext& view) {
    BeginReport(view);
    DiscriminantAnalysis(view.GetDocument());
    return RunOutcome::Reported;
}

}  // namespace kaldo
