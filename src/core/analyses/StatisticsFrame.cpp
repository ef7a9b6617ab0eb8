#include "analyses/StatisticsFrame.h"

#include <algorithm>
#include <cstdlib>

#include "analyses/Descriptive.h"
#include "analyses/Discriminant.h"
#include "analyses/Oneway.h"
#include "analyses/PrincipalComponents.h"
#include "analyses/RankTests.h"
#include "analyses/Regression.h"
#include "analyses/RegressionLine.h"
#include "analyses/Report.h"
#include "analyses/TTests.h"
#include "analyses/TablesAndOutliers.h"
#include "analyses/Twoway.h"
#include "doc/KALDODoc.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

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
constexpr double kMaxFisherTotal = 2000;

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

int TotalValid(const CKALDODoc& doc, const std::vector<int>& columns) {
    int n = 0;
    for (int c : columns) n += doc.CountValid(c);
    return n;
}

CheckResult Refuse(CKALDOView& view, const std::string& message) {
    view.Message(message);
    return CheckResult::Refused;
}

// ---------------------------------------------------------------- checks per command

CheckResult CheckNothing(CKALDOView&) { return CheckResult::Pass; }

// Basic statistics and the two outlier tests.
CheckResult CheckOneColumn(CKALDOView& view) {
    const CKALDODoc& doc = view.GetDocument();
    const int c = ActiveColumn(doc);
    if (c == 0) return Refuse(view, MsgSelectNonLabel());
    if (doc.CountValid(c) <= 2) return Refuse(view, MsgTooFew());
    return CheckResult::Pass;
}

// Several selected columns are reported one by one; those with too few values are passed over.
CheckResult CheckBasicStatistics(CKALDOView& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto s = doc.GetSelection();
    if (s.anchor.col == s.end.col) return CheckOneColumn(view);
    if (BasicColumns(doc).empty()) return Refuse(view, MsgTooFew());
    return CheckResult::Pass;
}

CheckResult CheckFrequencyTable(CKALDOView& view) {
    const CKALDODoc& doc = view.GetDocument();
    const int c = ActiveColumn(doc);
    if (c == 0) return Refuse(view, MsgSelectDosuuColumn());
    if (doc.CountValid(c) <= 3) return Refuse(view, MsgTooFew());
    return CheckResult::Pass;
}

CheckResult CheckTwoGroups(CKALDOView& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
    if (doc.CountValid(d.x) <= 2 || doc.CountValid(d.y) <= 2) return Refuse(view, MsgNotEnough());
    return CheckResult::Pass;
}

CheckResult CheckPairs(CKALDOView& view) {
    if (view.GetDocument().IsTwoGroupPaired()) return CheckResult::Pass;
    return AskExcludeUnpairedTwoGroup(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

CheckResult CheckSignedRank(CKALDOView& view) {
    CheckResult paired = CheckPairs(view);
    if (paired != CheckResult::Pass) return paired;
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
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

CheckResult CheckRankSum(CKALDOView& view) {
    const CKALDODoc& doc = view.GetDocument();
    const auto& d = doc.Designation();
    const int nx = doc.CountValid(d.x), ny = doc.CountValid(d.y);
    const int s = std::min(nx, ny), l = std::max(nx, ny);
    if (s <= 1 || (s == 2 && l < 8) || (s == 3 && l < 5)) return Refuse(view, MsgNotEnough());
    return CheckResult::Pass;
}

CheckResult CheckThreeGroups(CKALDOView& view) {
    if (view.GetDocument().OneFactorGroups().size() < 3) return Refuse(view, MsgThreeGroups());
    return CheckResult::Pass;
}

CheckResult CheckThreePairedGroups(CKALDOView& view) {
    CheckResult three = CheckThreeGroups(view);
    if (three != CheckResult::Pass) return three;
    if (view.GetDocument().IsOneFactorPaired()) return CheckResult::Pass;
    return AskExcludeIncompleteOneFactor(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

CheckResult CheckThreeGroupsForRanks(CKALDOView& view) {
    CheckResult three = CheckThreeGroups(view);
    if (three != CheckResult::Pass) return three;
    const CKALDODoc& doc = view.GetDocument();
    if (TotalValid(doc, doc.OneFactorGroups()) > kMaxRankValues) return Refuse(view, MsgTooMany());
    return CheckResult::Pass;
}

CheckResult CheckThreePairedGroupsForRanks(CKALDOView& view) {
    CheckResult counted = CheckThreeGroupsForRanks(view);
    if (counted != CheckResult::Pass) return counted;
    if (view.GetDocument().IsOneFactorPaired()) return CheckResult::Pass;
    return AskExcludeIncompleteOneFactor(view) ? CheckResult::Pass : CheckResult::Cancelled;
}

// The two-way layout without repetition and the chi-square test read the selected range.
CheckResult CheckFullRange(CKALDOView& view) {
    const CKALDODoc& doc = view.GetDocument();
    const CellRange g = SelectedRange(doc);
    if (g.c1 == g.c2 || g.r1 == g.r2) return Refuse(view, MsgTwoByTwoAtLeast());
    if (!AllValid(doc, g)) return Refuse(view, MsgMissingInRange());
    return CheckResult::Pass;
}

CheckResult CheckContingencyTable(CKALDOView& view) {
    CheckResult full = CheckFullRange(view);
    if (full != CheckResult::Pass) return full;
    const CKALDODoc& doc = view.GetDocument();
    const CellRange g = SelectedRange(doc);
    // A negative count makes no table; the statistic would come out negative.
    for (int c = g.c1; c <= g.c2; ++c)
        for (int r = g.r1; r <= g.r2; ++r)
            if (doc.GetCellValue(c, r) < 0) return Refuse(view, MsgDataWrong());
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

CheckResult CheckFisher(CKALDOView& view) {
    const CKALDODoc& doc = view.GetDocument();
    const CellRange g = SelectedRange(doc);
    const double corners = doc.GetCellValue(g.c1, g.r1) + doc.GetCellValue(g.c2, g.r1) + doc.GetCellValue(g.c1, g.r2) +
                           doc.GetCellValue(g.c2, g.r2);
    if (corners > kMaxFisherTotal) return Refuse(view, MsgTooLarge());
    if (g.c2 - g.c1 != 1 || g.r2 - g.r1 != 1) return Refuse(view, MsgOnlyTwoByTwo());
    for (int c = g.c1; c <= g.c2; ++c)
        for (int r = g.r1; r <= g.r2; ++r)
            if (!doc.IsValid(c, r) || !IsWhole(doc.GetCellValue(c, r))) return Refuse(view, MsgDataWrong());
    return CheckResult::Pass;
}

CheckResult CheckGoodnessOfFit(CKALDOView& view) {
    if (!view.GetDocument().IsTwoGroupPaired()) return Refuse(view, MsgGoodnessNotPaired());
    return CheckResult::Pass;
}

CheckResult CheckTwoFactor(CKALDOView& view) {
    if (!view.GetDocument().IsTwoFactorComplete()) return Refuse(view, MsgDesignationWrong());
    return CheckResult::Pass;
}

}  // namespace

// ---------------------------------------------------------------- public

bool AskExcludeUnpairedTwoGroup(CKALDOView& view) {
    return view.Confirm(KTEXT("Ｘ，Ｙが対応したデータになっていません。欠損値のある行を無効にして計算しますか？"));
}

bool AskExcludeIncompleteOneFactor(CKALDOView& view) {
    return view.Confirm(KTEXT("データが対応していません。欠損値のある行を無効にして計算しますか？"));
}

const std::string& MessageTwoFactorNotMatched() {
    return KTEXT("データ数が等しくないか、またはデータが対応していません。");
}

const std::string& MessageNotAvailable() { return KTEXT("この分析はまだ使えません。"); }

const std::vector<StatisticsCommand>& StatisticsCommandTable() {
    using R = RecordWhen;
    static const std::vector<StatisticsCommand> table = {
        {cmd::kBasic, "basic();\r\n", R::AfterReport, CheckBasicStatistics, RunBasicStatistics},
        {cmd::kDosuu, "dosuu();\r\n", R::AfterReport, CheckFrequencyTable, RunFrequencyTable},
        {cmd::kRandom, "random();\r\n", R::AfterResultStore, CheckNothing, RunRandomTable},
        {cmd::kPrincipal, "shuseibun();\r\n", R::AfterReport, CheckPrincipalComponents, RunPrincipalComponents},
        {cmd::kDiscriminant, "hanbetu();\r\n", R::AfterReport, CheckDiscriminant, RunDiscriminant},
        {cmd::kFTest, "f();\r\n", R::AfterReport, CheckTwoGroups, RunFTest},
        {cmd::kPairedT, "pairedt();\r\n", R::AfterReport, CheckPairs, RunPairedTTest},
        {cmd::kUnpairedT, "unpairedt();\r\n", R::AfterReport, CheckTwoGroups, RunUnpairedTTest},
        {cmd::kOneway, "oneway();\r\n", R::AfterResultStore, CheckThreeGroups, RunOneway},
        {cmd::kIcc, "icc();\r\n", R::AfterReport, CheckThreePairedGroups, RunIntraclassCorrelation},
        {cmd::kMultiReg, "multireg();\r\n", R::AfterReport, CheckMultipleRegression, RunMultipleRegression},
        {cmd::kLogistic, "logistic();\r\n", R::AfterReport, CheckLogisticRegression, RunLogisticRegression},
        {cmd::kTwoway, "twoway();\r\n", R::AfterResultStore, CheckFullRange, RunTwoway},
        {cmd::kTwowayRepeat, "twowayrepeat();\r\n", R::AfterResultStore, CheckTwoFactor, RunTwowayRepeat},
        {cmd::kWilcoxon, "wilcoxon();\r\n", R::AfterReport, CheckSignedRank, RunSignedRankTest},
        {cmd::kMannWhitney, "mannwhitney();\r\n", R::AfterReport, CheckRankSum, RunMannWhitneyTest},
        {cmd::kKruskalWallis, "kruskalwallis();\r\n", R::AfterResultStore, CheckThreeGroupsForRanks,
         RunKruskalWallisTest},
        {cmd::kFriedman, "friedman();\r\n", R::AfterResultStore, CheckThreePairedGroupsForRanks, RunFriedmanTest},
        {cmd::kFisher, "fisher();\r\n", R::AfterReport, CheckFisher, RunFisherTest},
        {cmd::kChiSquare, "kai();\r\n", R::AfterReport, CheckContingencyTable, RunChiSquareTest},
        {cmd::kGoodnessOfFit, "tekigoudo();\r\n", R::AfterReport, CheckGoodnessOfFit, RunGoodnessOfFitTest},
        {cmd::kBartlett, "bartlett();\r\n", R::AfterReport, CheckThreeGroups, RunBartlettTest},
        {cmd::kThompson, "thompson();\r\n", R::AfterReport, CheckOneColumn, RunThompsonTest},
        {cmd::kSmirnov, "smirnov();\r\n", R::AfterReport, CheckOneColumn, RunGrubbsSmirnovTest},
        {cmd::kRegressionLine, "kaikichokusen();\r\n", R::AfterReport, CheckRegressionPairs, RunRegressionLine},
        {cmd::kRegressionCurve, "kaikikyokusen();\r\n", R::AfterReport, CheckRegressionPairs, RunRegressionCurve},
        {cmd::kSpearman, "spearmanrank();\r\n", R::AfterReport, CheckRankCorrelationPairs, RunSpearmanRankCorrelation},
        {cmd::kKendall, "kendallrank();\r\n", R::AfterReport, CheckRankCorrelationPairs, RunKendallRankCorrelation},
    };
    return table;
}

const StatisticsCommand* FindStatisticsCommand(int id) {
    for (const auto& command : StatisticsCommandTable())
        if (command.id == id) return &command;
    return nullptr;
}

void RunStatisticsCommand(CKALDOView& view, const StatisticsCommand& command) {
    if (command.check(view) != CheckResult::Pass) return;
    if (!command.run) {
        view.Message(MessageNotAvailable());
        return;
    }
    if (!view.PrepareResultStore()) return;
    const RunOutcome outcome = command.run(view);
    if (outcome == RunOutcome::Reported) view.ShowResultWindow();
    if (outcome == RunOutcome::Reported || command.record == RecordWhen::AfterResultStore)
        view.Record(command.macroLine);
}

void BeginReport(CKALDOView& view) { view.ScrollResultToEnd(); }

// ---------------------------------------------------------------- temporary exclusion

CTemporaryExclusion::CTemporaryExclusion(CKALDODoc& doc, Over over)
    : doc_(doc),
      rows_(over == Over::TwoGroup    ? doc.ExcludeUnpairedTwoGroup()
            : over == Over::OneFactor ? doc.ExcludeIncompleteOneFactor()
            : over == Over::Principal ? doc.ExcludeIncompletePrincipal()
                                      : doc.ExcludeIncompleteRegression()) {}

CTemporaryExclusion::~CTemporaryExclusion() {
    if (!finished_) doc_.IncludeAllRows();
}

void CTemporaryExclusion::Finish() {
    AppendExcludedRows(doc_);
    doc_.IncludeAllRows();
    finished_ = true;
}

}  // namespace kaldo
