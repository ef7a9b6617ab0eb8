/*
 * Drives the rank-test commands through an assembled view with scripted answers and checks what
 * each one leaves behind: the dialogs it opened, the messages shown, the macro lines recorded, the
 * report text and the window mode. The fixture fills columns 1 to 3 as groups a, b and c, marks
 * them, and turns recording on, so fixture tests start from usable data. The dialog test builds
 * its own platform and document instead. Within one test the recorded text accumulates, so each
 * command's lines are expected after those of the commands before it.
 */
#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../CapturingPlatform.h"
#include "AnalysisTestSupport.h"
#include "dialogs/RankDialogs.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

using testing::Numbers;

class RankFrame : public AnalysisTest {
protected:
    // Recording has to be on before any command runs, or RecordedText stays empty and every
    // macro-line expectation fails. The three columns are filled before they are marked as groups.
    void SetUp() override {
        view.SetRecording(true);
        Fill(1, "a", Numbers(1, 6));
        Fill(2, "b", Numbers(3, 8));
        Fill(3, "c", Numbers(2, 7));
        MarkGroups({1, 2, 3});
    }
};

// Captures each dialog as the frame opens it, before the answers are applied.
TEST(RankFrameDialogs, OpenWithBothMethodsClear) {
    testing::CapturingPlatform platform;
    CKALDODoc doc;
    AssembledView view(doc, platform);
    // Each of the five rows holds r*c, so column 3 reads 3, 6, 9, 12, 15. Each column also gets a
    // one-factor mark of 1.
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 5; ++r) doc.SetCellText(c, r, std::to_string(r * c));
        doc.SetOneFactorMark(c, 1);
    }
    view.OnCommand(cmd::kKruskalWallis);
    // The first command has left a result, so the second command opens the result-store dialog
    // first, and this pushed answer accepts it. The opened list is therefore: first method dialog,
    // result-store dialog, second method dialog. That is why there are three entries, and why only
    // indices 0 and 2 are checked below.
    platform.Push({ScriptedAnswer::Kind::Dialog, "CSelResultDialog", {}, 0});
    view.OnCommand(cmd::kFriedman);
    ASSERT_EQ(platform.opened.size(), 3u);
    for (const auto* controls : {&platform.opened[0].controls, &platform.opened[2].controls})
        for (const auto& control : *controls)
            if (control.kind == ControlKind::Check) {
                // Streaming the id names the check box that was found set when the expectation
                // fails.
                EXPECT_EQ(control.checked, 0) << control.id;
            }
}

// The two dialogs' commands record once the result store's step has passed, even when their
// dialog is cancelled; nothing is written then.
TEST_F(RankFrame, CancelledDialogsStillRecord) {
    // The result-store step is recorded as resultoption (0) before the method dialog opens. Its
    // line therefore comes ahead of the command's own line even though the dialog is cancelled.
    Answer("dialog CKruskalDialog cancel\n");
    view.OnCommand(cmd::kKruskalWallis);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nkruskalwallis();\r\n");
    Answer("dialog CFriedmanDialog cancel\n");
    view.OnCommand(cmd::kFriedman);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nkruskalwallis();\r\nresultoption (0);\r\nfriedman();\r\n");
    // An empty result and the data window still showing confirm that the cancel stopped the
    // analysis after the lines were recorded.
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
}

TEST_F(RankFrame, FriedmanAsksAboutMissingValuesBeforeItsDialog) {
    // Clearing column 2 at row 4 leaves the groups unpaired, which raises the question before the
    // dialog. The "ok" answer accepts computing without the incomplete row, and then the dialog
    // answer sets one control.
    doc.ClearCell(2, 4);
    Answer("ok\ndialog CFriedmanDialog 1017=1\n");
    view.OnCommand(cmd::kFriedman);
    EXPECT_EQ(MessagesShown(),
              std::vector<std::string>{KTEXT("データが対応していません。欠損値のある行を無効にして計算しますか？")});
    const std::string report = Cp932ToUtf8(doc.GetResult());
    EXPECT_NE(report.find("[多重比較---Scheffeの方法]"), std::string::npos);
    EXPECT_EQ(report.find("[多重比較---Tukeyの方法]"), std::string::npos);
    // Row 4 is listed in the report as left out of the calculation.
    EXPECT_NE(report.find("第 4行\n"), std::string::npos);
    // Column 1 counts six valid values again, so row 4 is excluded only while the report is
    // computed.
    EXPECT_EQ(doc.CountValid(1), 6);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nfriedman();\r\n");
}

// A negative count passes the whole-number check but makes no table: refused after the store's
// step, like the settings of a dialog.
TEST_F(RankFrame, FisherRefusesANegativeCount) {
    // The 2x2 block holds -1, which is a whole number. The whole-number check lets it through, and
    // only the later table check refuses it.
    SetRange(5, 1, 6, 2, {{"3", "-1"}, {"2", "4"}});
    view.OnCommand(cmd::kFisher);
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{KTEXT("データが正しくありません。")});
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\n");  // the store's step came first
}

TEST_F(RankFrame, CommandsWithoutDialogsRecordAfterTheirReport) {
    struct Case {
        int id;
        const char* line;
    };
    SelectCell(2);
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    const Case cases[] = {{cmd::kMannWhitney, "mannwhitney();\r\n"}, {cmd::kBartlett, "bartlett();\r\n"},
                          {cmd::kThompson, "thompson();\r\n"},       {cmd::kSmirnov, "smirnov();\r\n"},
                          {cmd::kGoodnessOfFit, "tekigoudo();\r\n"}, {cmd::kWilcoxon, "wilcoxon();\r\n"}};
    for (const auto& c : cases) {
        view.ClearRecording();
        // Each case resets to the data window, so its result-window check proves that this command
        // switched the window.
        doc.SetWindowMode(WindowMode::kData);
        // From the second case on, a report already exists, so the command first opens the
        // result-store dialog. Exactly one accepting answer is queued for it.
        if (!doc.GetResult().empty()) Answer("dialog CSelResultDialog\n");
        view.OnCommand(c.id);
        EXPECT_EQ(view.RecordedText(), std::string("resultoption (0);\r\n") + c.line);
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    }
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{});
    // No leftover answer shows that every queued result-store answer was consumed, one per command
    // that met the dialog.
    EXPECT_EQ(platform.PendingAnswers(), 0u);
}

}  // namespace
}  // namespace kaldo
