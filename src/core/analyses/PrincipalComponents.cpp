#include "analyses/PrincipalComponents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

#include "analyses/Report.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "statlib/Moments.h"
#include "statlib/Ranking.h"
#include "text/Cp932.h"

namespace kaldo {

// ---------------------------------------------------------------- CMatrix20

namespace {

constexpr double kTiny = 1e-28;
constexpr double kConverged = 1e-9;
// The absolute criterion alone would leave a matrix of small values (variances of 1e-5, say)
// unrotated, so the off-diagonal squares must also be negligible beside the matrix itself.
constexpr double kRelativeConverged = 1e-24;
// Rotations converge quadratically; far fewer than this many per element are ever needed unless
// rounding holds the off-diagonal sum above the criterion.
constexpr int kRotationsPerElement = 100;

}  // namespace

void CMatrix20::Reset() {
    for (auto& row : a_) row.fill(0.0);
    for (int i = 0; i < kOrder; ++i) {
        v_[static_cast<std::size_t>(i)].fill(0.0);
        v_[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0;
    }
    n_ = 0;
    ok_ = false;
    rotations_ = 0;
}

void CMatrix20::SetElement(int i, int j, double v) {
    if (i < 1 || i > kOrder || j < 1 || j > kOrder) return;
    a_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = v;
}

double CMatrix20::GetElement(int i, int j) const {
    if (i < 1 || i > kOrder || j < 1 || j > kOrder) return 0.0;
    return a_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
}

double CMatrix20::OffDiagonalSquares() const {
    double s = 0.0;
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j)
            if (i != j)
                s += a_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
                     a_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    return s;
}

void CMatrix20::Rotate() {
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    int g = 0, f = 1;
    for (int i = 0; i < n_; ++i)
        for (int j = i + 1; j < n_; ++j)
            if (std::fabs(a_[at(i)][at(j)]) > std::fabs(a_[at(g)][at(f)])) {
                g = i;
                f = j;
            }
    double c = 1.0, s = 0.0;
    if (std::fabs(a_[at(g)][at(f)]) >= kTiny) {
        const double theta = (a_[at(f)][at(f)] - a_[at(g)][at(g)]) / (2.0 * a_[at(g)][at(f)]);
        double t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        if (theta < 0) t = -t;
        c = 1.0 / std::sqrt(t * t + 1.0);
        s = t * c;
    }
    // The full products keep the rounding of every element as the rotation defines it.
    Block p{};
    for (int i = 0; i < n_; ++i) p[at(i)][at(i)] = 1.0;
    p[at(g)][at(g)] = c;
    p[at(f)][at(f)] = c;
    p[at(g)][at(f)] = -s;
    p[at(f)][at(g)] = s;
    Block pa{}, result{};
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n_; ++k) sum += p[at(i)][at(k)] * a_[at(k)][at(j)];
            pa[at(i)][at(j)] = sum;
        }
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n_; ++k) sum += pa[at(i)][at(k)] * p[at(j)][at(k)];
            result[at(i)][at(j)] = sum;
        }
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) a_[at(i)][at(j)] = result[at(i)][at(j)];
    a_[at(g)][at(f)] = 0.0;
    a_[at(f)][at(g)] = 0.0;
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n_; ++k) sum += v_[at(i)][at(k)] * p[at(j)][at(k)];
            result[at(i)][at(j)] = sum;
        }
    for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) v_[at(i)][at(j)] = result[at(i)][at(j)];
    ++rotations_;
}

void CMatrix20::Decompose(int n) {
    if (n < 1 || n > kOrder) {
        ok_ = false;
        return;
    }
    n_ = n;
    ok_ = true;
    rotations_ = 0;
    double size = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double x = GetElement(i, j);
            // A value that is not a number never lets the rotations settle.
            if (!std::isfinite(x)) ok_ = false;
            if (j > i && std::fabs(x - GetElement(j, i)) >= kTiny) ok_ = false;
            size += x * x;
        }
    if (!ok_) return;
    const int limit = kRotationsPerElement * n * n;
    do {
        Rotate();
    } while (!(OffDiagonalSquares() <= kConverged && OffDiagonalSquares() <= kRelativeConverged * size) &&
             rotations_ < limit);
}

int CMatrix20::PositionOfRank(int a) const {
    if (a < 1 || a > n_) return 0;
    // Values equal to seven decimals are ordered by position, the later first, so that each rank
    // has a position of its own and tied eigenvalues still give two orthogonal eigenvectors.
    // Eigenvalues all below 1 count their decimals relative to the largest: the variances of data
    // measured in units of 1e-8 are all zero to seven decimals, which would order the components
    // by position alone.
    double largest = 0.0;
    for (int i = 1; i <= n_; ++i) largest = std::max(largest, std::fabs(GetElement(i, i)));
    const double unit = largest > 0.0 && largest < 1.0 ? largest : 1.0;
    std::vector<int> order(static_cast<std::size_t>(n_));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const double rx = CRanking::Round7(GetElement(x, x) / unit), ry = CRanking::Round7(GetElement(y, y) / unit);
        return rx != ry ? rx > ry : x > y;
    });
    return order[static_cast<std::size_t>(a - 1)];
}

double CMatrix20::Eigenvalue(int a) const {
    const int m = PositionOfRank(a);
    return m == 0 ? 0.0 : GetElement(m, m);
}

double CMatrix20::ContributionRatio(int a) const {
    double trace = 0.0;
    for (int i = 1; i <= n_; ++i) trace += GetElement(i, i);
    return Eigenvalue(a) / trace;
}

double CMatrix20::EigenvectorComponent(int a, int j) const {
    const int m = PositionOfRank(a);
    if (m == 0 || j < 1 || j > n_) return 0.0;
    return v_[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(m - 1)];
}

// ---------------------------------------------------------------- the report

namespace {

struct ColumnData {
    std::vector<std::vector<double>> values;  // per designated column, its valid values in row order
};

ColumnData ReadColumns(const CKALDODoc& doc, const std::vector<int>& columns) {
    ColumnData d;
    const int last = doc.GetLastUsedRow();
    for (int c : columns) {
        std::vector<double> v;
        for (int r = 1; r <= last; ++r)
            if (doc.IsValid(c, r)) v.push_back(doc.GetCellValue(c, r));
        d.values.push_back(std::move(v));
    }
    return d;
}

// Sums of squares and products of deviations over the rows both columns share; after the
// exclusion these are all their rows.
struct PairSums {
    double n = 0, sxx = 0, syy = 0, sxy = 0;
};

PairSums Sums(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    const std::span<const double> u(x.data(), n), v(y.data(), n);
    const double mx = MeanOfValues(u), my = MeanOfValues(v);
    return {static_cast<double>(n), SumOfDeviationProducts(u, mx, u, mx), SumOfDeviationProducts(v, my, v, my),
            SumOfDeviationProducts(u, mx, v, my)};
}

// Not a number below two rows: the variance is then undefined.
double Covariance(const PairSums& s) {
    if (s.n < 2) return std::numeric_limits<double>::quiet_NaN();
    return s.sxy / (s.n - 1);
}

// Not a number when either column is constant.
double Correlation(const PairSums& s) {
    if (s.n < 2 || !(s.sxx > 0) || !(s.syy > 0)) return std::numeric_limits<double>::quiet_NaN();
    return s.sxy / std::sqrt(s.sxx * s.syy);
}

// The solver refuses a matrix that is not symmetric to the last bit, so each pair is computed
// once and mirrored: r(i, j) and r(j, i) computed apart can differ in their rounding.
template <class Statistic>
void FillSymmetric(CMatrix20& m, const ColumnData& data, Statistic statistic) {
    const std::size_t q = data.values.size();
    for (std::size_t i = 0; i < q; ++i)
        for (std::size_t j = i; j < q; ++j) {
            const double v = statistic(Sums(data.values[i], data.values[j]));
            m.SetElement(static_cast<int>(i) + 1, static_cast<int>(j) + 1, v);
            m.SetElement(static_cast<int>(j) + 1, static_cast<int>(i) + 1, v);
        }
}

void AppendComponents(CKALDODoc& doc, CMatrix20& m, int q) {
    m.Decompose(q);
    double trace = 0.0;
    for (int i = 1; i <= q; ++i) trace += m.GetElement(i, i);
    if (!m.IsOk() || !(trace > 0) || !std::isfinite(trace)) {
        AppendText(doc, KTEXT("固有値を計算することが出来ません。\n対象データが適切ではありません。\n\n"));
        return;
    }
    for (int a = 1; a <= q; ++a) {
        const double c = m.ContributionRatio(a);
        if (!(c >= 0.01)) continue;
        Append(doc, "第%d主成分\n", a);
        Append(doc, "固有値%.4f\n寄与率%.4f\n固有ベクトル\n(", m.Eigenvalue(a), c);
        for (int j = 1; j <= q; ++j) {
            Append(doc, "%.4f%s", m.EigenvectorComponent(a, j), j == q ? ")" : j == 10 ? ", \n" : ", ");
        }
        AppendText(doc, "\n\n");
    }
}

}  // namespace

void PrincipalComponentAnalysis(CKALDODoc& doc) {
    const std::vector<int> columns = doc.PrincipalColumns();
    const int q = static_cast<int>(columns.size());
    if (q < 2 || q > CMatrix20::kOrder) return;
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::Principal);
    AppendText(doc, "\n\n");
    AppendText(doc, KTEXT("<<<主成分分析>>>\n\n"));
    AppendText(doc, KTEXT("[選択されたデータ]\n"));
    for (int i = 0; i < q; ++i)
        Append(doc, "x%2d\t：第%2d列　%s\n", i + 1, columns[static_cast<std::size_t>(i)],
               doc.GetColumnName(columns[static_cast<std::size_t>(i)]));
    AppendText(doc, "\n\n");

    const ColumnData data = ReadColumns(doc, columns);
    CMatrix20 m;
    FillSymmetric(m, data, Covariance);
    AppendText(doc, KTEXT("[分散共分散行列による方法]\n\n"));
    AppendComponents(doc, m, q);

    AppendText(doc, "\n");
    m.Reset();
    FillSymmetric(m, data, Correlation);
    AppendText(doc, KTEXT("[相関行列による方法]\n\n"));
    AppendComponents(doc, m, q);
    AppendText(doc, "\n");

    AppendDataEcho(doc, columns.data(), columns.size());
    exclusion.Finish();
}

CheckResult CheckPrincipalComponents(CommandContext& view) {
    if (view.GetDocument().IsPrincipalPaired()) return CheckResult::Pass;
    return AskExcludeIncompleteOneFactor(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

RunOutcome RunPrincipalComponents(CommandContext& view) {
    CKALDODoc& doc = view.GetDocument();
    const std::size_t q = doc.PrincipalColumns().size();
    // The rotations need a pair of variables, and the solver holds twenty; the macro command that
    // marks columns does not stop at twenty as the dialog does.
    if (q < 2 || q > static_cast<std::size_t>(CMatrix20::kOrder)) {
        view.Message(KTEXT("データ設定が正しくありません。"));
        return RunOutcome::Refused;
    }
    BeginReport(view);
    PrincipalComponentAnalysis(doc);
    return RunOutcome::Reported;
}

}  // namespace kaldo
