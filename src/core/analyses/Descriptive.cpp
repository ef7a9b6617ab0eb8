/*
 * Writes the basic statistics, frequency table and random number table reports into the document's
 * text. Each Run function is a command's step: it may run a dialog through the platform, then
 * calls BeginReport and the report function. The report functions take only the document and plain
 * values, append with Append and AppendText, and the first two end with a data echo of the column
 * used.
 */
#include "analyses/Descriptive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "analyses/ColumnStatistics.h"
#include "analyses/Report.h"
#include "dialogs/NewDosuuDialog.h"
#include "dialogs/RandomDialog.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

int ActiveColumn(const CKALDODoc& doc) { return doc.GetSelection().anchor.col; }

}  // namespace

// ---------------------------------------------------------------- basic statistics

std::vector<int> BasicColumns(const CKALDODoc& doc) {
    const auto s = doc.GetSelection();
    // A single selected column is reported whatever its count, and BasicStatistics(doc, c) then
    // writes only the blank lines when it is short.
    if (s.anchor.col == s.end.col) return {s.anchor.col};
    std::vector<int> columns;
    // Columns before 1 are skipped even when the selection starts there.
    for (int c = std::max(s.Left(), 1); c <= s.Right(); ++c)
        if (doc.CountValid(c) >= 3) columns.push_back(c);
    return columns;
}

void BasicStatistics(CKALDODoc& doc) {
    for (int c : BasicColumns(doc)) BasicStatistics(doc, c);
}

void BasicStatistics(CKALDODoc& doc, int c) {
    AppendText(doc, "\n\n");
    if (doc.CountValid(c) < 3) return;
    const ColumnSummary s = SummariseColumn(doc, c);
    AppendText(doc, KTEXT("<<< 基本統計量 >>>\n"));
    Append(doc, "第%d列：%s\n\n", c, doc.GetColumnName(c));
    Append(doc, "個数\t\t%d\n", s.n);
    Append(doc, "合計値\t\t%.6f\n", s.sum);
    Append(doc, "平均値\t\t%.6f\n", s.mean);
    Append(doc, "最大値\t\t%.6f\n", s.maximum);
    Append(doc, "最小値\t\t%.6f\n", s.minimum);
    Append(doc, "中央値\t\t%.6f\n", s.median);
    Append(doc, "25ﾊﾟｰｾﾝﾀｲﾙ\t%.6f\n", s.firstQuartile);
    Append(doc, "75ﾊﾟｰｾﾝﾀｲﾙ\t%.6f\n", s.thirdQuartile);
    Append(doc, "標準偏差\t%.6f\n", s.sdPopulation);
    Append(doc, "標本標準偏差\t%.6f\n", s.sdSample);
    Append(doc, "標準誤差\t%.6f\n", s.standardError);
    Append(doc, "歪度\t\t%.6f\n", s.skewness);
    Append(doc, "尖度\t\t%.6f\n\n", s.kurtosis);
    AppendDataEcho(doc, {c});
}

RunOutcome RunBasicStatistics(CommandContext& view) {
    BeginReport(view);
    BasicStatistics(view.GetDocument());
    return RunOutcome::Reported;
}

// ---------------------------------------------------------------- frequency table

int SuggestedClasses(int n) {
    // Example: n = 30 gives trunc(5.48) + 1 = 6, which is then kept within the dialog's
    // kMinClasses and kMaxClasses.
    int k = static_cast<int>(std::trunc(std::sqrt(static_cast<double>(n)))) + 1;
    if (k > CNewDosuuDialog::kMaxClasses) k = CNewDosuuDialog::kMaxClasses;
    if (k < CNewDosuuDialog::kMinClasses) k = CNewDosuuDialog::kMinClasses;
    return k;
}

ClassLimits SuggestedLimits(double minimum, double maximum, int classes) {
    // h puts the minimum and maximum at the centres of the first and last classes: minimum 0,
    // maximum 10 and 6 classes give h = 2 and limits -1 and 11, so the classes are centred on 0,
    // 2, ..., 10.
    const double h = (maximum - minimum) / (classes - 1);
    return {minimum - h / 2, maximum + h / 2};
}

void FrequencyTable(CKALDODoc& doc, double lower, double upper, double width, int classes) {
    const int c = ActiveColumn(doc);
    Append(doc, "\n\n<<<度数分布表>>>\n第%d列：%s\n\n", c, doc.GetColumnName(c));
    Append(doc, "階級数%d\n", classes);
    const CSheetColumn& column = doc.GetColumn(c);
    // Rows past either the document's last used row or the column's own last row are not read.
    const int last = std::min(doc.GetLastUsedRow(), column.GetLastRow());
    for (int i = 0; i < classes; ++i) {
        const double low = i * width + lower;
        const double high = low + width;
        const bool lastClass = i == classes - 1;
        int count = 0;
        for (int r = 1; r <= last; ++r) {
            if (!column.IsNumeric(r)) continue;
            const double v = column.GetValue(r);
            // Classes are half-open [low, high), but the last one closes at upper instead of its
            // computed high, so a value equal to upper is still counted.
            if (low <= v && (lastClass ? v <= upper : v < high)) ++count;
        }
        Append(doc, "%8.4f～%8.4f\t\t%d\t\t", low, high, count);
        for (int k = 0; k < count; ++k) AppendText(doc, "*");
        AppendText(doc, "\n");
    }
    AppendText(doc, "\n");
    AppendDataEcho(doc, {c});
}

RunOutcome RunFrequencyTable(CommandContext& view) {
    CKALDODoc& doc = view.GetDocument();
    const int c = ActiveColumn(doc);
    const double maximum = doc.Maximum(c), minimum = doc.Minimum(c);
    const int n = doc.CountValid(c);
    const int suggested = SuggestedClasses(n);
    const ClassLimits limits = SuggestedLimits(minimum, maximum, suggested);

    CNewDosuuDialog dialog;
    dialog.SetData(maximum, minimum, n);
    dialog.SetLimits(limits.upper, limits.lower);
    dialog.SetClasses(suggested);
    if (!view.Platform().RunDialog(dialog)) return RunOutcome::DialogCancelled;

    const int classes = dialog.Classes();
    double upper = dialog.Upper(), lower = dialog.Lower();
    // The question comes only when the class count was changed; Yes recentres the limits for the
    // new count, and any other answer keeps the dialog's limits.
    if (classes != suggested &&
        view.Platform().MessageBox(KTEXT("新しく設定された階級数に応じて最大設定、最小設定値を自動的に調整しますか。"),
                                   MsgButtons::YesNo) == MsgAnswer::Yes) {
        const ClassLimits adjusted = SuggestedLimits(minimum, maximum, classes);
        upper = adjusted.upper;
        lower = adjusted.lower;
    }
    // Data outside the limits would fall in no class, so the table is refused before BeginReport
    // writes anything.
    if (maximum > upper || minimum < lower) {
        view.Message(
            KTEXT("最大設定値がデータの最大値よりも小さいか、最小設定値がデータの最小値よりも大きくなっています。設定が"
                  "正しくありません。"));
        return RunOutcome::Refused;
    }
    BeginReport(view);
    // The classes share the span evenly: lower -1, upper 11 and 6 classes give width 2.
    FrequencyTable(doc, lower, upper, (upper - lower) / classes, classes);
    return RunOutcome::Reported;
}

// ---------------------------------------------------------------- random number table

namespace {

// Fills one row of groups positions; a draw whose tally has passed limit is drawn again, and its
// tally keeps the increase, so that group stays out for the rest of the tally's life.
void AppendRandomRow(CKALDODoc& doc, int groups, int limit, std::array<int, 20>& tally) {
    for (int position = 0; position < groups; ++position) {
        for (;;) {
            const int g = RandomBelow(groups);
            // A draw is accepted only while its group's tally stays within limit; with limit 1 and
            // a fresh tally, a row is a permutation of 0..groups-1.
            if (++tally[static_cast<std::size_t>(g)] > limit) continue;
            Append(doc, "\t%d%s", g, position == groups - 1 ? "\n" : "");
            break;
        }
    }
}

}  // namespace

void RandomTable(CKALDODoc& doc, int groups, int repetitions, unsigned seed) {
    AppendText(doc, "\n\n");
    // The heading is written before the arguments are checked, so out-of-range arguments still
    // leave it.
    Append(doc, "<<< 乱数表の作成 >>>\n0から%dまでの整数の乱数表(繰り返し数%d)\n", groups - 1, repetitions);
    // groups is bounded by the 20 slots of the tally array.
    if (groups < 1 || groups > 20 || repetitions < 1) return;
    std::srand(seed);

    AppendText(doc, KTEXT("[完全無作為化法]\n"));
    std::array<int, 20> tally{};
    // One tally spans every row with limit repetitions: there are groups × repetitions positions
    // and at most repetitions accepts per group, so each group appears exactly repetitions times.
    // For example, 3 groups and 2 repetitions place each of 0, 1 and 2 twice among six cells.
    for (int row = 0; row < repetitions; ++row) AppendRandomRow(doc, groups, repetitions, tally);

    AppendText(doc, "\n");
    AppendText(doc, KTEXT("[乱塊法]\n"));
    for (int row = 0; row < repetitions; ++row) {
        // Resetting before each row makes each block hold every group once.
        tally.fill(0);
        AppendRandomRow(doc, groups, 1, tally);
    }
    AppendText(doc, "\n");
}

void RandomTable(CKALDODoc& doc, int groups, int repetitions) {
    RandomTable(doc, groups, repetitions, static_cast<unsigned>(std::time(nullptr)));
}

RunOutcome RunRandomTable(CommandContext& view) {
    CRandomDialog dialog;
    dialog.SetValues(2, 10);
    if (!view.Platform().RunDialog(dialog)) return RunOutcome::DialogCancelled;
    BeginReport(view);
    // Seeded from the clock in seconds, so two runs within the same second get the same seed.
    RandomTable(view.GetDocument(), dialog.Groups(), dialog.Repetitions());
    return RunOutcome::Reported;
}

}  // namespace kaldo
