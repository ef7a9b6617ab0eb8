/*
 * Runs the regression line, regression curve, Spearman and Kendall commands through an assembled
 * view with scripted answers. The fixture loads the decay pairs into columns 1 and 2 as X and Y
 * with recording on. Tests then change single cells, queue answers for the missing-value question
 * and the curve dialog, run a command, and check the messages, report, recorded lines and window
 * mode. The curve kind reaches the frame only through the dialog answer built from
 * CKyokusenDialog::kFirstKind. The data refusals are checked both through the view and by calling
 * CurveDataRefusal directly. Two tests build their own platform and document instead of the
 * fixture.
 */
#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../CapturingPlatform.h"
#include "RegressionLineTestSupport.h"
#include "analyses/RegressionLine.h"
#include "dialogs/KyokusenDialog.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

// This is the question shown when X and Y are not paired. Several tests compare the messages shown
// against it.
const std::string& AskPairs() {
    return KTEXT("Ｘ，Ｙが対応したデータになっていません。欠損値のある行を無効にして計算しますか？");
}

class RegressionFrame : public AnalysisTest {
protected:
    void SetUp() override {
        view.SetRecording(true);
        testing::FillPairs(*this, "decay");
    }
    // Used to plant a single refused or missing value in otherwise complete decay data.
    void Put(int column, int row, const std::string& text) {
        doc.ClearCell(column, row);
        doc.SetCellText(column, row, text);
    }
    // The radio ids run upward from kFirstKind, one per kind, so kind k selects id kFirstKind + k.
    // The answer line sets that control to 1 in the curve dialog.
    std::string CurveAnswer(int kind) const {
        return "dialog CKyokusenDialog " + std::to_string(CKyokusenDialog::kFirstKind + kind) + "=1\n";
    }
};

TEST(RegressionCurveDialog, OpensWithTheFirstKindEveryTime) {
    testing::CapturingPlatform platform;
    CKALDODoc doc;
    AssembledView view(doc, platform);
    for (int r = 1; r <= 5; ++r) {
        doc.SetCellText(1, r, std::to_string(r));
        doc.SetCellText(2, r, std::to_string(r * r));
    }
    // The first run picks a curve and writes a report. The second run meets the result-store
    // dialog, accepts it, and then cancels the curve dialog, so the report checked below still
    // comes from the first run.
    ASSERT_TRUE(platform.LoadAnswers(
        "dialog CKyokusenDialog 1023=1\ndialog CSelResultDialog\ndialog CKyokusenDialog cancel\n", nullptr));
    view.OnCommand(cmd::kRegressionCurve);
    view.OnCommand(cmd::kRegressionCurve);
    std::vector<int> kinds;  // the kind each curve dialog opened with
    for (const auto& opened : platform.opened)
        for (const auto& c : opened.controls)
            if (opened.className == "CKyokusenDialog" && c.kind == ControlKind::Radio && c.checked)
                kinds.push_back(c.id - CKyokusenDialog::kFirstKind);
    // Both openings start with kind 0 checked, so the kind chosen in the first run is not carried
    // into the second.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0}));
    EXPECT_NE(Cp932ToUtf8(doc.GetResult()).find("exp("), std::string::npos);

    // A dialog constructed directly exposes its caption and its six radio labels in kind order,
    // without going through the platform.
    CKyokusenDialog dialog;
    EXPECT_EQ(Cp932ToUtf8(dialog.Caption()), "回帰曲線");
    std::vector<std::string> labels;
    for (const auto& c : dialog.Controls())
        if (c.kind == ControlKind::Radio) labels.push_back(c.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"y=a*log(x)+b", "y=a*ln(x)+b", "y=a*x^b", "y=a*10^(bx)", "y=a*exp(bx)",
                                                "y=a*(1/x)+b"}));
}

// Each command runs through the view, ends in the result window and records its line.
TEST_F(RegressionFrame, CommandsReportAndRecord) {
    struct Case {
        int id;
        const char* answers;
        const char* title;
        const char* line;
    };
    const Case cases[] = {
        {cmd::kRegressionLine, "", "<<< 回帰直線 >>>", "kaikichokusen();\r\n"},
        {cmd::kRegressionCurve, "dialog CKyokusenDialog 1024=1\n", "<<< 回帰曲線 >>>", "kaikikyokusen();\r\n"},
        {cmd::kSpearman, "", "<<< Spearmanの順位相関係数 >>>", "spearmanrank();\r\n"},
        {cmd::kKendall, "", "<<< Kendallの順位相関係数 >>>", "kendallrank();\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Clearing the result keeps the result-store dialog from opening. Each report then starts
        // with two newlines, with the title at offset 2.
        doc.ClearResult();
        view.ClearRecording();
        doc.SetWindowMode(WindowMode::kData);
        // An empty answer string queues nothing, which suits the commands that open no dialog.
        Answer(c.answers);
        view.OnCommand(c.id);
        EXPECT_EQ(doc.GetResult().substr(0, 2), "\n\n");
        EXPECT_EQ(Cp932ToUtf8(doc.GetResult()).find(c.title), 2u);
        EXPECT_EQ(view.RecordedText(), std::string("resultoption (0);\r\n") + c.line);
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    }
}

// A cancelled curve dialog is recorded (a replayed line opens the dialog again); nothing is written.
TEST_F(RegressionFrame, CancelledCurveDialogStillRecords) {
    Answer("dialog CKyokusenDialog cancel\n");
    view.OnCommand(cmd::kRegressionCurve);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nkaikikyokusen();\r\n");
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
}

// Values a curve cannot transform are refused after the dialog: message, no report, no line.
TEST_F(RegressionFrame, CurveRefusesValuesItCannotTransform) {
    struct Case {
        int kind;
        int column;
        int row;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {kCurveCommonLog, 1, 3, "-1", "Ｘに設定された列に負の数があります。計算できません。"},
        {kCurveNaturalLog, 1, 8, "-0.5", "Ｘに設定された列に負の数があります。計算できません。"},
        {kCurvePower, 2, 1, "-3", "Ｙに設定された列に負の数があります。計算できません。"},
        {kCurveTenPower, 2, 2, "-3", "Ｙに設定された列に負の数があります。計算できません。"},
        {kCurveExponential, 2, 2, "-3", "Ｙに設定された列に負の数があります。計算できません。"},
        {kCurveReciprocal, 1, 2, "0", "Ｘに設定された列に０のデータがあります。計算できません。"},
        {kCurveReciprocal, 1, 2, "-0.0", "Ｘに設定された列に０のデータがあります。計算できません。"},
        // A zero has no logarithm either.
        {kCurveCommonLog, 1, 2, "0", "Ｘに設定された列に０のデータがあります。計算できません。"},
        {kCurveExponential, 2, 5, "0", "Ｙに設定された列に０のデータがあります。計算できません。"},
        // Only the columns the kind transforms are looked at.
        {kCurveTenPower, 1, 2, "-3", nullptr},
        {kCurveCommonLog, 2, 2, "-3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
        // Reloading the decay pairs removes the value planted by the previous case. Put then
        // plants this case's value in column 1 (X) or column 2 (Y).
        testing::FillPairs(*this, "decay");
        Put(c.column, c.row, c.text);
        doc.ClearResult();
        view.ClearRecording();
        // Clearing the messages leaves MessagesShown holding only this case's refusal.
        platform.ClearMessages();
        Answer(CurveAnswer(c.kind));
        view.OnCommand(cmd::kRegressionCurve);
        if (c.message) {
            EXPECT_EQ(MessagesShown(), std::vector<std::string>{Utf8ToCp932(c.message).text});
            EXPECT_EQ(doc.GetResult(), "");
            // Only the result-store step is recorded. The refusal comes after the dialog and keeps
            // the command's own line out of the recording.
            EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\n");
        } else {
            EXPECT_TRUE(MessagesShown().empty());
            EXPECT_NE(doc.GetResult(), "");
        }
    }
}

// The mixed check order of the power curve: a negative X first, then a negative Y, then zeros.
TEST_F(RegressionFrame, PowerCurveChecksNegativesBeforeZeros) {
    // X now holds a zero at row 2 and Y a negative at row 3. The Y negative is reported rather
    // than the X zero, and once row 4 of X is also made negative, the X negative is reported ahead
    // of the Y one.
    Put(1, 2, "0");
    Put(2, 3, "-2");
    EXPECT_EQ(CurveDataRefusal(doc, kCurvePower), KTEXT("Ｙに設定された列に負の数があります。計算できません。"));
    Put(1, 4, "-2");
    EXPECT_EQ(CurveDataRefusal(doc, kCurvePower), KTEXT("Ｘに設定された列に負の数があります。計算できません。"));
}

// A row with X but no Y: the question, the row left out and listed, and afterwards the row in
// use again and every value read back from its text.
TEST_F(RegressionFrame, UnpairedRowIsLeftOutListedAndRestored) {
    // Row 5 keeps its X value but loses its Y value.
    doc.ClearCell(2, 5);
    Answer("ok\n" + CurveAnswer(kCurvePower));
    view.OnCommand(cmd::kRegressionCurve);
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{AskPairs()});
    const std::string report = Cp932ToUtf8(doc.GetResult());
    EXPECT_NE(report.find("\n欠損値を含む以下の行を計算から除外しました。\n第 5行\n"), std::string::npos) << report;
    // After the run, row 5 is not excluded and column 1 counts all eight values, so the exclusion
    // lasted only for the calculation.
    EXPECT_FALSE(doc.IsRowExcluded(5));
    EXPECT_EQ(doc.CountValid(1), 8);
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 8; ++r)
            if (doc.IsValid(c, r)) {
                // Every value read back equals a fresh parse of the cell's text, so the temporary
                // exclusion leaves no altered number behind.
                EXPECT_EQ(doc.GetCellValue(c, r), CSheetColumn::ReadNumber(doc.GetCellText(c, r))) << c << "," << r;
            }
}

TEST_F(RegressionFrame, DecliningTheQuestionEndsEveryCommandQuietly) {
    // Clearing X at row 3 makes all four commands ask the question. Each "cancel" ends the command
    // with no report and no recorded line, not even the result-store step, so the question comes
    // before that step.
    doc.ClearCell(1, 3);
    for (int id : {cmd::kRegressionLine, cmd::kRegressionCurve, cmd::kSpearman, cmd::kKendall}) {
        Answer("cancel\n");
        view.OnCommand(id);
    }
    EXPECT_EQ(MessagesShown(), std::vector<std::string>(4, AskPairs()));
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(view.RecordedText(), "");
}

// The ranking objects hold 10000 values: one pair more is refused before anything is asked.
TEST(RankCorrelationFrame, MoreThanTenThousandPairsAreRefused) {
    testing::Session s(10001);
    for (int r = 1; r <= 10001; ++r) {
        // Reducing r modulo 97 and 89 keeps the values small and repeating, so there are many
        // ties.
        s.doc.SetCellText(1, r, std::to_string(r % 97));
        s.doc.SetCellText(2, r, std::to_string(r % 89));
    }
    // With 10001 complete pairs, the count check fires before the missing-value question, so only
    // the too-many message appears.
    s.view.OnCommand(cmd::kSpearman);
    EXPECT_EQ(s.MessagesShown(),
              std::vector<std::string>{KTEXT("データの個数が多すぎます。10000組を超えるデータでは計算できません。")});
    EXPECT_EQ(s.doc.GetResult(), "");
    s.doc.ClearCell(2, 10001);  // 10000 pairs remain; the question comes, then the report
    s.platform.ClearMessages();
    ASSERT_TRUE(s.platform.LoadAnswers("ok\n", nullptr));
    s.view.OnCommand(cmd::kSpearman);
    EXPECT_EQ(s.MessagesShown(), std::vector<std::string>{AskPairs()});
    // The five-digit row number fills the field, so there is no padding space as in "第 4行".
    EXPECT_NE(Cp932ToUtf8(s.doc.GetResult()).find("第10001行\n"), std::string::npos);
}

}  // namespace
}  // namespace kaldo
