/*
 * Drives each statistics command through a table that pairs its id with a recording policy, a
 * pre-check and a run function. RunStatisticsCommand takes a command through its check,
 * result-store preparation, the run, showing the result window and recording, and stops at the
 * first step that fails. The checks read the sheet selection or the designation and then pass,
 * refuse with a message, or ask whether to leave out incomplete rows. CTemporaryExclusion disables
 * such rows for one analysis: Finish lists them and re-enables them, and the destructor re-enables
 * them when Finish was not reached.
 */
#include "analyses/StatisticsFrame.h"

#include <algorithm>
#include <cstdlib>

#include "analyses/Descriptive.h"
#include "analyses/Discriminant.h"
#include "analyses/Oneway.h"
#include "analyses/PrincipalComponents.h"
#include "analyses/RankBased.h"
#include "analyses/Regression.h"
#include "analyses/RegressionLine.h"
#include "analyses/Report.h"
#include "analyses/TablesAndOutliers.h"
#include "analyses/TwoGroupComparisons.h"
#include "analyses/Twoway.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

// ---------------------------------------------------------------- messages

const std::string& MsgSelectNonLabel() { return KTEXT("ラベル列以外を選択して下さい。"); }
const std::string& MsgSelectDosuuColumn() { return KTEXT("度数分布表を作成したい列のセルを選択してください。"); }
const std::string& MsgTooFew() { return KTEXT("データが少なすぎます。"); }
const std::string& MsgNotEnough() { return KTEXT("データの個数が足りません。"); }
const std::string& MsgThreeGroups() { return KTEXT("３群以上のデータ設定をおこなってください。"); }
const std::string& MsgTwoByTwoAtLeast() { return KTEXT("データは少なくとも２列２行以上ないと計算できません。"); }
const std::string& MsgMissingInRange() { return KTEXT("選択されたセル範囲に欠損値があり，計算できません。"); }
const std::string& MsgDesignationWrong() { return KTEXT("データ設定が正しくありません。"); }
const std::string& MsgDataWrong() { return KTEXT("データが正しくありません。"); }
const std::string& MsgTooMany() { return KTEXT("データの個数が多すぎます。5000個以上のデータでは計算できません。"); }
const std::string& MsgTooLarge() { return KTEXT("入力された数値が大きすぎます。"); }
const std::string& MsgOnlyTwoByTwo() { return KTEXT("２Ｘ２の分割表の場合しか計算できません。"); }
const std::string& MsgZeroTotal() {
    return KTEXT("少なくとも一つの行または列の合計値が０になっているため計算できません。");
}
const std::string& MsgGoodnessNotPaired() {
    return KTEXT("Ｘ，Ｙが対応したデータになっていません。Ｘに観測度数、Ｙに期待度数を入力してください。");
}

// ---------------------------------------------------------------- data the checks read

constexpr int kMaxRankValues = 10000;  // the ranking buffer's size, whatever the message says
// CheckFisher compares the sum of the selection's four corner cells against this, before it checks
// that the selection is 2x2.
constexpr double kMaxFisherTotal = 2000;

// This is the selection's anchor column, and the checks that use it refuse column 0.
int ActiveColumn(const CKALDODoc& doc) { return doc.GetSelection().anchor.col; }

struct CellRange {
    int c1, c2, r1, r2;
};

CellRange SelectedRange(const CKALDODoc& doc) {
    const auto s = doc.GetSelection();
    return {s.Left(), s.Right(), s.Top(), s.Bottom()};
}

bool AllValid(const CKALDODoc& doc, const CellRange& g) {
    for (int c = g.c1; c <= g.c2; ++c)
        for (int r = g.r1; r <= g.r2; ++r)
            if (!doc.IsValid(c, r)) return false;
    return true;
}

// Sums CountValid over the listed columns, so a column listed twice is counted twice.
int TotalValid(const CKALDODoc& doc, const std::vector<int>& columns) {
    int n = 0;
    for (int c : columns) n += doc.CountValid(c);
    return n;
}

// Shows message and returns Refused, so a check can end with a single return of its result.
CheckResult Refuse(CommandContext& view, const std::string& message) {
    view.Message(message);
    return CheckResult::Refused;
}

// ---------------------------------------------------------------- checks per command

CheckResult CheckNothing(CommandContext&) { return CheckResult::Pass; }

// Basic statistics and the two outlier tests.
CheckResult CheckOneColumn(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const int c = ActiveColumn(doc);
    if (c == 0) return Refuse(view, MsgSelectNonLabel());
    // At least three valid values are needed, so a count of 2 or fewer is refused.
    if (doc.CountValid(c) <= 2) return Refuse(view, MsgTooFew());
    return CheckResult::Pass;
}

// Several selected columns are reported one by one; those with too few values are passed over.
CheckResult CheckBasicStatistics(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto s = doc.GetSelection();
    // A selection within one column takes the one-column rules. A wider selection passes when
    // BasicColumns finds any column to report.
    if (s.anchor.col == s.end.col) return CheckOneColumn(view);
    if (BasicColumns(doc).empty()) return Refuse(view, MsgTooFew());
    return CheckResult::Pass;
}

CheckResult CheckFrequencyTable(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const int c = ActiveColumn(doc);
    if (c == 0) return Refuse(view, MsgSelectDosuuColumn());
    // The frequency table needs at least four valid values, one more than the single-column tests.
    if (doc.CountValid(c) <= 3) return Refuse(view, MsgTooFew());
    return CheckResult::Pass;
}

CheckResult CheckTwoGroups(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
    // Each designated column needs at least three valid values of its own. Pairing is not checked
    // here.
    if (doc.CountValid(d.x) <= 2 || doc.CountValid(d.y) <= 2) return Refuse(view, MsgNotEnough());
    return CheckResult::Pass;
}

CheckResult CheckPairs(CommandContext& view) {
    // Unpaired data is not refused; the user's answer decides. Declining gives Cancelled, which
    // RunStatisticsCommand drops without a message.
    if (view.GetDocument().IsTwoGroupPaired()) return CheckResult::Pass;
    return AskExcludeUnpairedTwoGroup(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

CheckResult CheckSignedRank(CommandContext& view) {
    CheckResult paired = CheckPairs(view);
    // The pairing question comes first, so a declined exclusion stops the check before any
    // counting.
    if (paired != CheckResult::Pass) return paired;
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
    // Counts the rows where both values are valid and differ beyond near-equality. No differing
    // row is refused as wrong data and one to five as too few, so six is the least that passes.
    int differing = 0;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last; ++r)
        if (doc.IsValid(d.x, r) && doc.IsValid(d.y, r) &&
            !NearlyEqual(doc.GetCellValue(d.x, r), doc.GetCellValue(d.y, r)))
            ++differing;
    if (differing == 0) return Refuse(view, MsgDataWrong());
    if (differing <= 5) return Refuse(view, MsgTooFew());
    return CheckResult::Pass;
}

CheckResult CheckRankSum(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
    const int nx = doc.CountValid(d.x), ny = doc.CountValid(d.y);
    // s is the smaller valid count and l the larger. The check refuses s of 1 or less, s = 2 with
    // l under 8, and s = 3 with l under 5. So 3 against 4 is refused, while 3 against 5 and 2
    // against 8 pass, and from s = 4 any l passes.
    const int s = std::min(nx, ny), l = std::max(nx, ny);
    if (s <= 1 || (s == 2 && l < 8) || (s == 3 && l < 5)) return Refuse(view, MsgNotEnough());
    return CheckResult::Pass;
}

CheckResult CheckThreeGroups(CommandContext& view) {
    if (view.GetDocument().OneFactorGroups().size() < 3) return Refuse(view, MsgThreeGroups());
    return CheckResult::Pass;
}

CheckResult CheckThreePairedGroups(CommandContext& view) {
    CheckResult three = CheckThreeGroups(view);
    // The group count is checked before the pairing question, so the user is not asked about data
    // that would then be refused.
    if (three != CheckResult::Pass) return three;
    if (view.GetDocument().IsOneFactorPaired()) return CheckResult::Pass;
    return AskExcludeIncompleteOneFactor(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

CheckResult CheckThreeGroupsForRanks(CommandContext& view) {
    CheckResult three = CheckThreeGroups(view);
    if (three != CheckResult::Pass) return three;
    const CKALDODoc& doc = view.GetDocument();
    // Valid values are counted over all groups together, and exactly kMaxRankValues still passes.
    if (TotalValid(doc, doc.OneFactorGroups()) > kMaxRankValues) return Refuse(view, MsgTooMany());
    return CheckResult::Pass;
}

CheckResult CheckThreePairedGroupsForRanks(CommandContext& view) {
    // The order is the group count, then the value count, then the pairing question last.
    CheckResult counted = CheckThreeGroupsForRanks(view);
    if (counted != CheckResult::Pass) return counted;
    if (view.GetDocument().IsOneFactorPaired()) return CheckResult::Pass;
    return AskExcludeIncompleteOneFactor(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

// The two-way layout without repetition and the chi-square test read the selected range.
CheckResult CheckFullRange(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const CellRange g = SelectedRange(doc);
    // A selection one column wide or one row high is refused, and then every cell in it must hold
    // a valid value.
    if (g.c1 == g.c2 || g.r1 == g.r2) return Refuse(view, MsgTwoByTwoAtLeast());
    if (!AllValid(doc, g)) return Refuse(view, MsgMissingInRange());
    return CheckResult::Pass;
}

CheckResult CheckContingencyTable(CommandContext& view) {
    CheckResult full = CheckFullRange(view);
    if (full != CheckResult::Pass) return full;
    const CKALDODoc& doc = view.GetDocument();
    const CellRange g = SelectedRange(doc);
    // A negative count makes no table; the statistic would come out negative.
    for (int c = g.c1; c <= g.c2; ++c)
        for (int r = g.r1; r <= g.r2; ++r)
            if (doc.GetCellValue(c, r) < 0) return Refuse(view, MsgDataWrong());
    // Each row total and then each column total must differ from zero beyond near-equality. For
    // example, a table with one row of zeros is refused at that row.
    for (int r = g.r1; r <= g.r2; ++r) {
        double total = 0;
        for (int c = g.c1; c <= g.c2; ++c) total += doc.GetCellValue(c, r);
        if (NearlyEqual(total, 0)) return Refuse(view, MsgZeroTotal());
    }
    for (int c = g.c1; c <= g.c2; ++c) {
        double total = 0;
        for (int r = g.r1; r <= g.r2; ++r) total += doc.GetCellValue(c, r);
        if (NearlyEqual(total, 0)) return Refuse(view, MsgZeroTotal());
    }
    return CheckResult::Pass;
}

CheckResult CheckFisher(CommandContext& view) {
    const CKALDODoc& doc = view.GetDocument();
    const CellRange g = SelectedRange(doc);
    // The corner sum is taken before the shape check, so a total that is too large is reported
    // even for a selection that is not 2x2. On a 2x2 selection the four corners are all its cells.
    const double corners = doc.GetCellValue(g.c1, g.r1) + doc.GetCellValue(g.c2, g.r1) + doc.GetCellValue(g.c1, g.r2) +
                           doc.GetCellValue(g.c2, g.r2);
    if (corners > kMaxFisherTotal) return Refuse(view, MsgTooLarge());
    // The selection must be exactly two columns by two rows, and each cell must then be valid and
    // whole.
    if (g.c2 - g.c1 != 1 || g.r2 - g.r1 != 1) return Refuse(view, MsgOnlyTwoByTwo());
    for (int c = g.c1; c <= g.c2; ++c)
        for (int r = g.r1; r <= g.r2; ++r)
            if (!doc.IsValid(c, r) || !IsWhole(doc.GetCellValue(c, r))) return Refuse(view, MsgDataWrong());
    return CheckResult::Pass;
}

CheckResult CheckGoodnessOfFit(CommandContext& view) {
    // Unlike the other pairing checks, this one offers no exclusion; unpaired data is refused
    // outright.
    if (!view.GetDocument().IsTwoGroupPaired()) return Refuse(view, MsgGoodnessNotPaired());
    return CheckResult::Pass;
}

CheckResult CheckTwoFactor(CommandContext& view) {
    if (!view.GetDocument().IsTwoFactorComplete()) return Refuse(view, MsgDesignationWrong());
    return CheckResult::Pass;
}

}  // namespace

// ---------------------------------------------------------------- public

bool AskExcludeUnpairedTwoGroup(CommandContext& view) {
    // Returns true when the user confirms. This call only asks and changes no rows.
    return view.Confirm(KTEXT("Ｘ，Ｙが対応したデータになっていません。欠損値のある行を無効にして計算しますか？"));
}

bool AskExcludeIncompleteOneFactor(CommandContext& view) {
    return view.Confirm(KTEXT("データが対応していません。欠損値のある行を無効にして計算しますか？"));
}

const std::string& MessageTwoFactorNotMatched() {
    return KTEXT("データ数が等しくないか、またはデータが対応していません。");
}

const std::string& MessageNotAvailable() { return KTEXT("この分析はまだ使えません。"); }

// The table is built once, on first call, and kept as a static, so FindStatisticsCommand and the
// registered handlers can hold pointers and references into it. AfterResultStore entries are
// recorded whenever their run returns; AfterReport entries are recorded only when the run reports.
const std::vector<StatisticsCommand>& StatisticsCommandTable() {
    using R = RecordWhen;
    static const std::vector<StatisticsCommand> table = {
        {cmd::kBasic, R::AfterReport, CheckBasicStatistics, RunBasicStatistics},
        {cmd::kDosuu, R::AfterReport, CheckFrequencyTable, RunFrequencyTable},
        {cmd::kRandom, R::AfterResultStore, CheckNothing, RunRandomTable},
        {cmd::kPrincipal, R::AfterReport, CheckPrincipalComponents, RunPrincipalComponents},
        {cmd::kDiscriminant, R::AfterReport, CheckDiscriminant, RunDiscriminant},
        {cmd::kFTest, R::AfterReport, CheckTwoGroups, RunFTest},
        {cmd::kPairedT, R::AfterReport, CheckPairs, RunPairedTTest},
        {cmd::kUnpairedT, R::AfterReport, CheckTwoGroups, RunUnpairedTTest},
        {cmd::kOneway, R::AfterResultStore, CheckThreeGroups, RunOneway},
        {cmd::kIcc, R::AfterReport, CheckThreePairedGroups, RunIntraclassCorrelation},
        {cmd::kMultiReg, R::AfterReport, CheckMultipleRegression, RunMultipleRegression},
        {cmd::kLogistic, R::AfterReport, CheckLogisticRegression, RunLogisticRegression},
        {cmd::kTwoway, R::AfterResultStore, CheckFullRange, RunTwoway},
        {cmd::kTwowayRepeat, R::AfterResultStore, CheckTwoFactor, RunTwowayRepeat},
        {cmd::kWilcoxon, R::AfterReport, CheckSignedRank, RunSignedRankTest},
        {cmd::kMannWhitney, R::AfterReport, CheckRankSum, RunMannWhitneyTest},
        {cmd::kKruskalWallis, R::AfterResultStore, CheckThreeGroupsForRanks, RunKruskalWallisTest},
        {cmd::kFriedman, R::AfterResultStore, CheckThreePairedGroupsForRanks, RunFriedmanTest},
        {cmd::kFisher, R::AfterReport, CheckFisher, RunFisherTest},
        {cmd::kChiSquare, R::AfterReport, CheckContingencyTable, RunChiSquareTest},
        {cmd::kGoodnessOfFit, R::AfterReport, CheckGoodnessOfFit, RunGoodnessOfFitTest},
        {cmd::kBartlett, R::AfterReport, CheckThreeGroups, RunBartlettTest},
        {cmd::kThompson, R::AfterReport, CheckOneColumn, RunThompsonTest},
        {cmd::kSmirnov, R::AfterReport, CheckOneColumn, RunGrubbsSmirnovTest},
        {cmd::kRegressionLine, R::AfterReport, CheckRegressionPairs, RunRegressionLine},
        {cmd::kRegressionCurve, R::AfterReport, CheckRegressionPairs, RunRegressionCurve},
        {cmd::kSpearman, R::AfterReport, CheckRankCorrelationPairs, RunSpearmanRankCorrelation},
        {cmd::kKendall, R::AfterReport, CheckRankCorrelationPairs, RunKendallRankCorrelation},
    };
    return table;
}

// A linear search in which the first entry with id wins. Null means the id has no entry.
const StatisticsCommand* FindStatisticsCommand(int id) {
    for (const auto& command : StatisticsCommandTable())
        if (command.id == id) return &command;
    return nullptr;
}

void RunStatisticsCommand(CommandContext& view, const StatisticsCommand& command) {
    // Any result other than Pass stops silently, because a refusing check has already shown its
    // message and a cancelled one needs none.
    if (command.check(view) != CheckResult::Pass) return;
    if (!command.run) {
        view.Message(MessageNotAvailable());
        return;
    }
    // When the result store cannot be prepared, nothing runs and nothing is recorded.
    if (!view.PrepareResultStore()) return;
    const RunOutcome outcome = command.run(view);
    if (outcome == RunOutcome::Reported) view.ShowResultWindow();
    // For AfterReport commands only a report is recorded, which is why RunRegressionCurve records
    // its cancelled dialog itself.
    if (outcome == RunOutcome::Reported || command.record == RecordWhen::AfterResultStore)
        view.Record(RecordedLine(command.id));
}

// Scrolls the result view to its end before a run appends to it.
void BeginReport(CommandContext& view) { view.ScrollResultToEnd(); }

// ---------------------------------------------------------------- temporary exclusion

CTemporaryExclusion::CTemporaryExclusion(CKALDODoc& doc, Over over)
    : doc_(doc),
      rows_(over == Over::TwoGroup    ? doc.ExcludeUnpairedTwoGroup()
            : over == Over::OneFactor ? doc.ExcludeIncompleteOneFactor()
            : over == Over::Principal ? doc.ExcludeIncompletePrincipal()
                                      : doc.ExcludeIncompleteRegression()) {}

// Re-enables every row when Finish was not reached, as on an early return or an exception, so an
// analysis does not leave rows disabled in the sheet.
CTemporaryExclusion::~CTemporaryExclusion() {
    if (!finished_) doc_.IncludeAllRows();
}

void CTemporaryExclusion::Finish() {
    // The rows must be listed while they are still excluded, because AppendExcludedRows finds them
    // through IsRowExcluded.
    AppendExcludedRows(doc_);
    doc_.IncludeAllRows();
    finished_ = true;
}

}  // namespace kaldo
