/*
 * Runs four rank tests on the document's designated columns and appends their reports. Each test
 * resets the document's shared CRanking, scales its values with ScaleFor and adds them, then
 * builds a normal or chi-square p from the rank sums and tie sums. Small samples also get an exact
 * p conditional on the ties; the two-group tests add a Noether sample size, and the k-group tests
 * can add pairwise comparisons. The signed-rank and Friedman tests hold a CTemporaryExclusion and
 * call Finish only after their report text. The Run functions open the report with BeginReport,
 * asking for the comparison choices first where needed.
 */
#include "analyses/RankBased.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analyses/Report.h"
#include "analyses/Significance.h"
#include "dialogs/RankDialogs.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "statlib/CriticalValues.h"
#include "statlib/Distributions.h"
#include "statlib/ExactProbabilities.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::string& ReasonAllEqual() { return KTEXT("全てのデータが同じ値です"); }

// Noether's size when X and Y do not differ at all: no number of observations detects that.
constexpr int kNoSize = std::numeric_limits<int>::max();
const std::string& NoSampleSize() {
    return KTEXT("power>0.8とするのに必要な標本数は計算できません（ＸとＹの差が検出できません）。\n");
}
const std::string& ReasonEmptyColumn() { return KTEXT("データのない列があります"); }
const std::string& ReasonRowsConstant() { return KTEXT("どの行もデータが全て同じ値です"); }
const std::string& ReasonNoRows() { return KTEXT("欠損値のない行がありません"); }

// Reads rows 1..GetLastDataRow(c) of one column and skips invalid cells, so each column keeps its
// own count; no row is matched across columns.
std::vector<double> ValidValues(const CKALDODoc& doc, int c) {
    std::vector<double> v;
    const int last = doc.GetLastDataRow(c);
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(c, r)) v.push_back(doc.GetCellValue(c, r));
    return v;
}

// The exact probability's line and its two-sided verdict, shared by the two two-group tests.
void AppendExactP(CKALDODoc& doc, double pe) {
    AppendText(doc, KTEXT("標本数が少ないため、上記の危険率を用いず正確な確率を計算します。\n\n"));
    Append(doc, "危険率：%s\n\n", PValueText(pe));
    // The exact p is passed as both statistic and p, so the verdict rests on it alone.
    Append(doc, "両側検定：%s\n", SignificanceWords(pe, pe, ReasonAllEqual()));
}

void AppendColumnList(CKALDODoc& doc, const std::vector<int>& columns) {
    AppendText(doc, KTEXT("選択されたデータ\n"));
    for (int c : columns) Append(doc, "第%d列:%s\n", c, doc.GetColumnName(c));
}

// "同順位補正後のp..." and the verdict of the Kruskal-Wallis and Friedman tests.
void AppendOmnibusP(CKALDODoc& doc, double statistic, double p, const std::string& reason, const char* end) {
    // The text that follows the verdict is given by end: the Kruskal-Wallis report passes "" and
    // the Friedman report passes "\n".
    Append(doc, "同順位補正後の%s\n", PValueText(p));
    Append(doc, "%s\n%s", SignificanceWords(statistic, p, reason), end);
}

// A comparison's mark: "**" only when the test as a whole is significant at 1 %.
const char* PairMark(double statistic, double critical1, double critical5, double p) {
    // Only the double mark also needs the omnibus p. For example, a statistic above both critical
    // values with an omnibus p of 0.03 gets "*", not "**".
    if (statistic > critical1 && p < 0.01) return "**";
    if (statistic > critical5) return "*";
    return "-";
}

struct Comparison {
    const std::string& heading;
    double critical1, critical5;
};

// One method's heading and a line per pair of columns; statistic(i, j) is the pair's statistic.
template <class F>
void AppendComparisons(CKALDODoc& doc, const std::vector<int>& columns, const Comparison& method, double p,
                       bool judgeable, const std::string& reason, F statistic) {
    AppendText(doc, method.heading);
    // When the omnibus statistic or p cannot be judged, the heading is followed by the reason
    // instead of any pair lines.
    if (!judgeable) {
        Append(doc, "計算できません（%s）\n", reason);
        return;
    }
    AppendText(doc, KTEXT("**：１％有意差あり。　*：５％有意差あり。　-：有意差なし。\n\n"));
    // Every pair i < j is listed once, in the order of columns, so 4 columns give 6 lines. The
    // callback receives indices into columns, not column numbers.
    const std::size_t k = columns.size();
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = i + 1; j < k; ++j)
            Append(doc, "第%d列 vs. 第%d列：%s\n", columns[i], columns[j],
                   PairMark(statistic(i, j), method.critical1, method.critical5, p));
}

// Twice each mid-rank (a whole number) at every position of the ranking.
std::vector<int> DoubledRanks(const CRanking& ranking) {
    std::vector<int> doubled(static_cast<std::size_t>(ranking.Count()));
    // Mid-ranks are whole numbers or halves, so doubling makes them exact integers: two values
    // tied for places 2 and 3 share rank 2.5, stored as 5.
    for (int i = 0; i < ranking.Count(); ++i)
        doubled[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(2 * ranking.Rank(i)));
    return doubled;
}

// Each group of t tied values adds t² to the power sum and t to the count, so the sum exceeds the
// count only when some t is 2 or more.
bool HasTies(const CRanking& ranking) { return ranking.TiePowerSum(2) > ranking.Count(); }

// The exact p of the signed-rank sum t, given the ranking of the absolute differences: with ties
// the distribution is the one conditional on them, so that the p called exact is.
double SignedRankExactP(const CRanking& absolute, double t) {
    // Without ties, t is a whole number and the plain Wilcoxon table applies. With ties, t may end
    // in .5, so it is doubled to match the doubled ranks.
    if (!HasTies(absolute)) return WilcoxonExactP(absolute.Count(), static_cast<int>(t));
    return SignedRankExactPWithTies(DoubledRanks(absolute), std::llround(2 * t));
}

// The exact p of the rank-sum test from the ranking of both groups (X first) and X's rank sum,
// conditional on the ties when there are any; the smaller group keeps the count small.
double RankSumExactP(const CRanking& ranking, int nx, int ny, double rx, double u) {
    if (!HasTies(ranking)) return MannWhitneyExactP(nx, ny, static_cast<int>(u));
    // With X larger, the smaller group Y is used, and its doubled rank sum is n(n+1) − 2rx. For nx
    // = 3, ny = 2, rx = 9: 30 − 18 = 12, so Y's rank sum is 6 of the total 15.
    const double n = nx + ny;
    if (nx <= ny) return RankSumExactPWithTies(DoubledRanks(ranking), nx, std::llround(2 * rx));
    return RankSumExactPWithTies(DoubledRanks(ranking), ny, std::llround(n * (n + 1) - 2 * rx));
}

const std::string& TukeyHeading() { return KTEXT("\n[多重比較---Tukeyの方法]\n"); }
const std::string& ScheffeHeading() { return KTEXT("\n[多重比較---Scheffeの方法]\n"); }

class CWaitCursor {
public:
    // Sets the wait cursor on construction and clears it in the destructor, so it is cleared on
    // every exit from the caller's scope.
    explicit CWaitCursor(CommandContext& view) : view_(view) { view_.Platform().SetWaitCursor(true); }
    ~CWaitCursor() { view_.Platform().SetWaitCursor(false); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CommandContext& view_;
};

}  // namespace

// ---------------------------------------------------------------- probabilities of superiority

namespace {

// Pairs i < j of sorted d with d_i + d_j > 0 (or >= 0): for each hi, every lo from the first
// partner that qualifies up to hi - 1 qualifies.
double PairsAbove(const std::vector<double>& d, bool orEqual) {
    // Requires d sorted ascending with at least one element; an empty vector would make d.size() −
    // 1 wrap around.
    double count = 0;
    std::size_t lo = 0, hi = d.size() - 1;
    while (lo < hi) {
        const double sum = d[lo] + d[hi];
        // If d[lo] + d[hi] qualifies, every lo' from lo to hi − 1 qualifies with hi, giving hi −
        // lo pairs; otherwise lo fails with every remaining partner. For {-3, 1, 2}: −1 fails, so
        // lo moves on; then 1 + 2 counts 1 pair.
        if (sum > 0 || (orEqual && sum == 0)) {
            count += static_cast<double>(hi - lo);
            --hi;
        } else {
            ++lo;
        }
    }
    return count;
}

}  // namespace

double SignedRankSuperiority(std::vector<double> d) {
    const double pairs = 0.5 * static_cast<double>(d.size()) * (static_cast<double>(d.size()) - 1);
    // With fewer than two differences there are no pairs, so PairsAbove is never reached with an
    // empty vector.
    if (pairs <= 0) return 0.5;
    std::sort(d.begin(), d.end());
    const double above = PairsAbove(d, false);
    // Pairs that sum to exactly 0 are the orEqual count minus the strict count, and each counts as
    // half. For {-1, 1}: strict 0, with equality 1, giving 0.5 / 1 = 0.5.
    return (above + 0.5 * (PairsAbove(d, true) - above)) / pairs;
}

double RankSumSuperiority(std::vector<double> x, std::vector<double> y) {
    if (x.empty() || y.empty()) return 0.5;
    // Both sorted, the Y values below and equal to each X are counted in one walk; every term is
    // a whole number or a half, so the order of the sum changes nothing.
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    double count = 0;
    std::size_t below = 0, notAbove = 0;
    // Because x ascends, both pointers only move forward. below counts the y values less than v,
    // and notAbove counts those at most v. For x = {2}, y = {1, 2, 3}: 1 + 0.5·1 = 1.5, and 1.5 /
    // 3 = 0.5.
    for (double v : x) {
        while (below < y.size() && y[below] < v) ++below;
        notAbove = std::max(notAbove, below);
        while (notAbove < y.size() && !(v < y[notAbove])) ++notAbove;
        count += static_cast<double>(below) + 0.5 * static_cast<double>(notAbove - below);
    }
    return count / (static_cast<double>(x.size()) * static_cast<double>(y.size()));
}

// ---------------------------------------------------------------- signed-rank test

void SignedRankTest(CKALDODoc& doc) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::TwoGroup);
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    // Counted after the exclusion, so total is the number of complete pairs, including pairs whose
    // difference is zero; it is the divisor of the effect size.
    const int total = doc.CountValid(cx);
    CRanking& ranking = doc.Ranking();
    ranking.Reset();
    std::vector<double> differences;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(cx, r) && doc.IsValid(cy, r))
            differences.push_back(doc.GetCellValue(cx, r) - doc.GetCellValue(cy, r));
    const double scale = CRanking::ScaleFor(differences);
    for (double& d : differences) {
        d *= scale;
        // Zero differences are left out of the ranking, so n counts only differing pairs. They
        // stay in differences, where the superiority counts them as ties.
        if (!NearlyEqual(d, 0)) ranking.Add(d);
        // As ranked: differences that cancel must sum to 0, not to a rounding residue.
        d = CRanking::Round7(d);
    }
    const int n = ranking.Count();
    const double plus = ranking.PositiveAbsRankSum(), minus = ranking.NegativeAbsRankSum();
    const double t = minus < plus ? minus : plus;
    const double e = n * (n + 1.0) / 4;
    // Switches the ranking to absolute values after the signed rank sums are read. The tie sums
    // and the exact p below both use it in this state.
    ranking.UseAbsolute();
    const double v = n * (n + 1.0) * (2.0 * n + 1) / 24 - (ranking.TiePowerSum(3) - ranking.TiePowerSum(1)) / 48;
    // Without ties and with n = 3: e = 3 and v = 3·4·7/24 = 3.5. With n = 0, v is 0, z is not
    // finite, and pa becomes NaN.
    const double z = std::fabs(t - e) / std::sqrt(v);
    const double pa = std::isfinite(z) ? 2 * NormalUpperP(z) : kNaN;
    const double effect = z / std::sqrt(static_cast<double>(total));

    AppendText(doc, "\n\n");
    Append(doc, "<<< Wilcoxonの符号付順位検定 >>>\nX:第%d列 %s\n", cx, doc.GetColumnName(cx));
    Append(doc, "Y:第%d列 %s\n\n", cy, doc.GetColumnName(cy));
    Append(doc, "U-Value：%6.1f\nTied Z-Value：%6.4f\n同順位補正後の危険率：%s\n\n", t, z,
           n < kSignedRankExactBelow ? ReportFormat("p=%5.4f", pa) : PValueText(pa));
    if (n < kSignedRankExactBelow) {
        AppendExactP(doc, SignedRankExactP(ranking, t));
    } else {
        Append(doc, "両側検定：%s\n", SignificanceWords(z, pa, ReasonAllEqual()));
    }
    Append(doc, "効果量r=%5.6f\n", effect);
    AppendText(doc, "\n");

    const int m = NoetherSampleSizeSignedRank(SignedRankSuperiority(differences), 0.05, 0.2);
    // m is the size Noether's formula needs for power 0.8 at the 5 % level. A total above it is
    // reported as enough power; otherwise the required size is printed, unless it is kNoSize.
    if (m < total) {
        AppendText(doc, KTEXT("有意水準５％の場合の検出力：power>0.8\n"));
    } else {
        AppendText(doc, KTEXT("有意水準５％の場合の検出力：power<=0.8\n"));
        if (m == kNoSize) AppendText(doc, NoSampleSize());
        else Append(doc, "power>0.8とするのに必要な標本数はＸ、Ｙそれぞれ%d以上です。\n", m);
    }
    AppendText(doc, "\n");
    AppendDataEcho(doc, {cx, cy});
    // Called last, so the excluded rows are listed after the report and then enabled again.
    exclusion.Finish();
}

// ---------------------------------------------------------------- Mann-Whitney U test

void MannWhitneyTest(CKALDODoc& doc) {
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    const std::vector<double> x = ValidValues(doc, cx), y = ValidValues(doc, cy);
    CRanking& ranking = doc.Ranking();
    ranking.Reset();
    std::vector<double> both = x;
    // X's values are added before Y's, so ranking positions 0..nx−1 belong to X, and RankSum over
    // them gives X's rank sum rx.
    both.insert(both.end(), y.begin(), y.end());
    const double scale = CRanking::ScaleFor(both);
    for (double v : both) ranking.Add(v * scale);
    const double nx = static_cast<double>(x.size()), ny = static_cast<double>(y.size()), nt = nx + ny;
    const double superiority = RankSumSuperiority(x, y);

    const double rx = x.empty() ? 0.0 : ranking.RankSum(0, static_cast<int>(x.size()) - 1);
    const double u1 = rx - nx * (nx + 1) / 2;
    const double u2 = nx * ny - u1;
    const double e = nx * (nt + 1) / 2;
    // This is the tie-corrected variance of rx. Without ties the sum of cubes is nt, and it
    // reduces to nx·ny·(nt+1)/12.
    const double v = (nt * nt * nt - ranking.TiePowerSum(3)) * nx * ny / 12 / nt / (nt - 1);
    const double z = (rx - e) / std::sqrt(v);
    const double upper = NormalUpperP(z);
    // Here z is signed, so the two-sided p doubles whichever tail is smaller.
    const double pa = std::isfinite(z) ? 2 * std::min(upper, 1 - upper) : kNaN;
    // W is the rank sum of the smaller group; with equal sizes it is X's. When nx > ny, nx·ny − u1
    // + ny(ny+1)/2 equals Y's rank sum.
    const double w = nx > ny ? nx * ny - u1 + ny * (ny + 1) / 2 : rx;

    AppendText(doc, "\n\n");
    Append(doc, "<<< Mann-WhitneyのU検定 >>>\nＸ：第%d列 %s\n", cx, doc.GetColumnName(cx));
    Append(doc, "Ｙ：第%d列 %s\n\n", cy, doc.GetColumnName(cy));
    Append(doc, "U1-Value=%6.1f\n", u1);
    Append(doc, "U2-Value=%6.1f\n", u2);
    Append(doc, "W-Value=%6.1f\n", w);
    Append(doc, "同順位補正後の危険率：p=%5.4f\n\n", pa);

    // The exact p is used when the smaller group has at most kRankSumExactUpTo values, for example
    // 9 against any size.
    const bool exact = std::min(x.size(), y.size()) <= static_cast<std::size_t>(kRankSumExactUpTo);
    if (exact) {
        AppendExactP(
            doc, RankSumExactP(ranking, static_cast<int>(x.size()), static_cast<int>(y.size()), rx, std::min(u1, u2)));
        AppendText(doc, "\n");
    } else {
        Append(doc, "[判定]\n両側検定：%s\n\n", SignificanceWords(z, pa, ReasonAllEqual()));
    }

    const int m = NoetherSampleSizeU(superiority, 0.05, 0.2, static_cast<int>(x.size()), static_cast<int>(y.size()));
    if (m >= nt) {
        AppendText(doc, KTEXT("有意水準５％の場合の検出力：power<=0.8\n"));
        if (m == kNoSize) AppendText(doc, NoSampleSize());
        else Append(doc, "power>0.8とするのに必要な標本数はＸ、Ｙの合計%d以上です。\n", m);
    } else {
        AppendText(doc, KTEXT("有意水準５％の場合の検出力：power>0.8\n"));
    }
    if (!exact) AppendText(doc, "\n");
    AppendDataEcho(doc, {cx, cy});
}

// ---------------------------------------------------------------- Kruskal-Wallis test

void KruskalWallisTest(CKALDODoc& doc, int tukey, int scheffe) {
    const std::vector<int> columns = doc.OneFactorGroups();
    const int k = static_cast<int>(columns.size());
    CRanking& ranking = doc.Ranking();
    ranking.Reset();
    std::vector<int> sizes;
    std::vector<double> all;
    for (int c : columns) {
        const std::vector<double> values = ValidValues(doc, c);
        all.insert(all.end(), values.begin(), values.end());
        sizes.push_back(static_cast<int>(values.size()));
    }
    const double scale = CRanking::ScaleFor(all);
    for (double v : all) ranking.Add(v * scale);
    const double n = ranking.Count();
    std::vector<double> meanRank(columns.size());
    double squares = 0;
    bool equalSizes = true, anyEmpty = false;
    // All values were ranked together in column order, so start advances by each group's size to
    // find that group's span of positions.
    for (int i = 0, start = 0; i < k; start += sizes[static_cast<std::size_t>(i)], ++i) {
        const int ni = sizes[static_cast<std::size_t>(i)];
        const double sum = ni > 0 ? ranking.RankSum(start, start + ni - 1) : 0.0;
        squares += sum * sum / ni;
        meanRank[static_cast<std::size_t>(i)] = sum / ni;
        // Tukey's comparison needs every group to hold exactly n/k values.
        equalSizes = equalSizes && ni * k == n;
        anyEmpty = anyEmpty || ni == 0;
    }
    const double ties = ranking.TiePowerSum(3) - ranking.TiePowerSum(1);
    const double h = 12 / (n * (n + 1)) * squares - 3 * (n + 1);
    // H is divided by 1 − Σ(t³ − t)/(n³ − n) to correct for ties. When every value is equal the
    // divisor is 0, the result is not finite, and p becomes NaN.
    const double corrected = h / (1 - ties / (n * n * n - n));
    const double p = std::isfinite(corrected) ? ChiSquareUpperP(k - 1, corrected) : kNaN;
    const bool judgeable = IsJudgeable(corrected, p);
    // With an empty column, the reason given is the empty column rather than all values being
    // equal.
    const std::string& reason = anyEmpty ? ReasonEmptyColumn() : ReasonAllEqual();

    AppendText(doc, "\n\n");
    AppendText(doc, KTEXT("<<< Kruskal-Wallis検定 >>>\n"));
    AppendColumnList(doc, columns);
    Append(doc, "\nH=%.6f\n", corrected);
    AppendOmnibusP(doc, corrected, p, reason, "");

    // s/6 is the tie-corrected variance of one rank, n(n+1)/12 − Σ(t³ − t)/(12(n−1)). Tukey's
    // denominator is this times 1/ni + 1/nj.
    const double s = n * (n + 1) / 2 - ties / (2 * (n - 1));
    // d/(n−1) is the same variance written with Σt³. Scheffe's statistic is g² divided by (1/ni +
    // 1/nj)·d/(n−1), compared with the chi-square quantile on k − 1 df.
    const double d = (n * n * n - ranking.TiePowerSum(3)) / 12;
    auto size = [&](std::size_t i) { return static_cast<double>(sizes[i]); };
    if (tukey) {
        if (!equalSizes) {
            AppendText(doc, TukeyHeading());
            AppendText(doc, KTEXT("各群のデータ数が等しくないため、Tukeyの方法は使用できません。\n\n"));
        } else {
            // The infinite-df row: the ranks' variance is known, not estimated.
            const Comparison method{TukeyHeading(), StudentizedRange01(k, 0) / std::sqrt(2.0),
                                    StudentizedRange05(k, 0) / std::sqrt(2.0)};
            AppendComparisons(doc, columns, method, p, judgeable, reason, [&](std::size_t i, std::size_t j) {
                return std::fabs(meanRank[i] - meanRank[j]) /
                       std::sqrt((size(i) + size(j)) * s / (6 * size(i) * size(j)));
            });
        }
    }
    if (scheffe) {
        const Comparison method{ScheffeHeading(), ChiSquareUpperQuantile(k - 1, 0.01),
                                ChiSquareUpperQuantile(k - 1, 0.05)};
        AppendComparisons(doc, columns, method, p, judgeable, reason, [&](std::size_t i, std::size_t j) {
            const double g = meanRank[i] - meanRank[j];
            return size(i) * size(j) * (n - 1) * g * g / (size(i) + size(j)) / d;
        });
    }
    AppendText(doc, "\n");
    AppendDataEcho(doc, columns.data(), columns.size());
}

// ---------------------------------------------------------------- Friedman test

void FriedmanTest(CKALDODoc& doc, int tukey, int scheffe) {
    CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::OneFactor);
    const std::vector<int> columns = doc.OneFactorGroups();
    const int k = static_cast<int>(columns.size());
    CRanking& ranking = doc.Ranking();
    std::vector<double> rankSum(columns.size(), 0.0);
    double squares = 0;
    int n = 0;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        // After the exclusion a row holds a value in every designated column or in none.
        if (!std::all_of(columns.begin(), columns.end(), [&](int c) { return doc.IsValid(c, r); })) continue;
        ranking.Reset();
        std::vector<double> row;
        for (int c : columns) row.push_back(doc.GetCellValue(c, r));
        const double scale = CRanking::ScaleFor(row);
        for (double v : row) ranking.Add(v * scale);
        for (int j = 0; j < k; ++j) {
            const double rank = ranking.Rank(j);
            squares += rank * rank;
            rankSum[static_cast<std::size_t>(j)] += rank;
        }
        ++n;
    }
    double b = 0;
    for (double sum : rankSum) b += sum * sum;
    const double nn = n, kk = k;
    const double c = nn * nn * kk * (kk + 1) * (kk + 1) / 4;
    const double d = nn * kk * (kk + 1) * (kk + 1) / 4;
    // Without ties, squares − d is n·k(k+1)(k−1)/12, so chi reduces to 12(b − c)/(n·k(k+1)). If
    // every row is constant, squares − d is 0, and chi and p are not finite.
    const double chi = (kk - 1) * (b - c) / (squares - d);
    const double p = std::isfinite(chi) ? ChiSquareUpperP(k - 1, chi) : kNaN;
    const bool judgeable = IsJudgeable(chi, p);
    // With no complete rows, n is 0 and the reason given is the absence of rows; otherwise it is
    // constant rows.
    const std::string& reason = n == 0 ? ReasonNoRows() : ReasonRowsConstant();

    AppendText(doc, "\n\n");
    AppendText(doc, KTEXT("<<< Friedman検定 >>>\n"));
    AppendColumnList(doc, columns);
    AppendText(doc, "\n");
    Append(doc, "統計量（カイ２乗）：%.6f\n", chi);
    AppendOmnibusP(doc, chi, p, reason, "\n");

    // chi / (2 S) with S the squared deviations of the mean ranks; written without S so that
    // equal mean ranks (S = 0, chi = 0) give the common factor rather than 0 / 0.
    const double w = (kk - 1) * nn * nn / (2 * (squares - d));
    auto gap = [&](std::size_t i, std::size_t j) { return rankSum[i] / nn - rankSum[j] / nn; };
    if (tukey) {
        // Unlike the Kruskal-Wallis Tukey values, these critical values are not divided by √2,
        // because the statistic already carries the factor 2 inside its square root.
        const Comparison method{TukeyHeading(), StudentizedRange01(k, 0), StudentizedRange05(k, 0)};
        AppendComparisons(doc, columns, method, p, judgeable, reason, [&](std::size_t i, std::size_t j) {
            const double g = gap(i, j);
            return std::sqrt(2 * g * g * w);
        });
    }
    if (scheffe) {
        const Comparison method{ScheffeHeading(), ChiSquareUpperQuantile(k - 1, 0.01),
                                ChiSquareUpperQuantile(k - 1, 0.05)};
        AppendComparisons(doc, columns, method, p, judgeable, reason, [&](std::size_t i, std::size_t j) {
            const double g = gap(i, j);
            return g * g * w;
        });
    }
    AppendDataEcho(doc, columns.data(), columns.size());
    exclusion.Finish();
}

// ---------------------------------------------------------------- the commands' steps

RunOutcome RunSignedRankTest(CommandContext& view) {
    BeginReport(view);
    SignedRankTest(view.GetDocument());
    return RunOutcome::Reported;
}

RunOutcome RunMannWhitneyTest(CommandContext& view) {
    BeginReport(view);
    CWaitCursor wait(view);
    MannWhitneyTest(view.GetDocument());
    return RunOutcome::Reported;
}

RunOutcome RunKruskalWallisTest(CommandContext& view) {
    CKruskalDialog dialog;
    dialog.SetChoices(false, false);
    // A cancelled dialog returns before BeginReport, so nothing is appended to the report.
    if (!view.Platform().RunDialog(dialog)) return RunOutcome::DialogCancelled;
    BeginReport(view);
    CWaitCursor wait(view);
    // The dialog's two choices are passed on as 1 or 0; either one adds its comparison section
    // after the omnibus result.
    KruskalWallisTest(view.GetDocument(), dialog.Tukey() ? 1 : 0, dialog.Scheffe() ? 1 : 0);
    return RunOutcome::Reported;
}

RunOutcome RunFriedmanTest(CommandContext& view) {
    CFriedmanDialog dialog;
    dialog.SetChoices(false, false);
    if (!view.Platform().RunDialog(dialog)) return RunOutcome::DialogCancelled;
    BeginReport(view);
    CWaitCursor wait(view);
    FriedmanTest(view.GetDocument(), dialog.Tukey() ? 1 : 0, dialog.Scheffe() ? 1 : 0);
    return RunOutcome::Reported;
}

}  // namespace kaldo
