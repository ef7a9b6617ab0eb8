/*
 * Runs the statistics commands through the assembled view and checks what the shared frame around
 * them does. A refused command shows exactly one message and leaves the result store, the window
 * mode and the recording as they were. A command at the edge of its size limit reports and records
 * its macro line, and the menu and the recorded macro line reach the same handler. The
 * frequency-table and random-table dialogs start from values taken from the data and refuse
 * entries out of range, and a temporary row exclusion lists its rows. Answers given through Answer
 * must come in the order the command opens dialogs and asks questions.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../CapturingPlatform.h"
#include "AnalysisTestSupport.h"
#include "analyses/StatisticsFrame.h"
#include "dialogs/NewDosuuDialog.h"
#include "dialogs/RandomDialog.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

using testing::Numbers;

// Recording is switched on before each fixture test so RecordedText can be compared with the lines
// a command writes; the Session objects made inside the table tests switch it on themselves.
class Frame : public AnalysisTest {
protected:
    void SetUp() override { view.SetRecording(true); }
};

using testing::Session;

// A refused command shows its message, and leaves the store, the window and the recording as
// they were.
TEST_F(Frame, RefusalsShowTheirMessageAndChangeNothing) {
    // One refusal: the command id, a setup that builds the sheet it meets, and the expected
    // message in UTF-8, which is converted to the store's code page before comparing.
    struct Case {
        const char* what;
        int id;
        std::function<void(Session&)> setup;
        const char* message;
    };
    const Case cases[] = {
        {"basic on the label column", cmd::kBasic,
         [](Session& f) {
             // Column 1 holds data while the label column 0 is selected, so the refusal comes from
             // the column choice and not from a lack of values.
             f.Fill(1, "a", Numbers(1, 5));
             f.SelectCell(0);
         },
         "ラベル列以外を選択して下さい。"},
        {"basic with two values", cmd::kBasic,
         [](Session& f) {
             // Numbers(a, b) gives the values a to b inclusive, so this is two values; the
             // several-column basic test needs three values per column.
             f.Fill(1, "a", Numbers(1, 2));
             f.SelectCell(1);
         },
         "データが少なすぎます。"},
        {"dosuu on the label column", cmd::kDosuu, [](Session& f) { f.SelectCell(0); },
         "度数分布表を作成したい列のセルを選択してください。"},
        {"dosuu with three values", cmd::kDosuu,
         [](Session& f) {
             f.Fill(1, "a", Numbers(1, 3));
             f.SelectCell(1);
         },
         "データが少なすぎます。"},
        {"unpaired t with two values in Y", cmd::kUnpairedT,
         [](Session& f) {
             // Y's two values are too few even though X has five.
             f.Fill(1, "x", Numbers(1, 5));
             f.Fill(2, "y", Numbers(1, 2));
         },
         "データの個数が足りません。"},
        {"F test with X the label column", cmd::kFTest,
         [](Session& f) {
             // Only Y has data, and X is pointed at the label column 0, so X contributes no
             // values.
             f.Fill(2, "y", Numbers(1, 5));
             f.doc.SetTwoGroupX(0);
         },
         "データの個数が足りません。"},
        {"Mann-Whitney 3 and 4", cmd::kMannWhitney,
         [](Session& f) {
             // Together with ChecksPassAtTheirLimits these cases pin the size rule: 3 and 5, and 2
             // and 8, pass; 3 and 4, 2 and 7, and 1 and 20 are refused.
             f.Fill(1, "x", Numbers(1, 3));
             f.Fill(2, "y", Numbers(1, 4));
         },
         "データの個数が足りません。"},
        {"Mann-Whitney 2 and 7", cmd::kMannWhitney,
         [](Session& f) {
             f.Fill(1, "x", Numbers(1, 2));
             f.Fill(2, "y", Numbers(1, 7));
         },
         "データの個数が足りません。"},
        {"Mann-Whitney 1 and 20", cmd::kMannWhitney,
         [](Session& f) {
             f.Fill(1, "x", Numbers(1, 1));
             f.Fill(2, "y", Numbers(1, 20));
         },
         "データの個数が足りません。"},
        {"one-way with two groups", cmd::kOneway,
         [](Session& f) {
             // Only two groups are marked, one short of the three that one-way analysis needs.
             f.MarkGroups({1, 2});
         },
         "３群以上のデータ設定をおこなってください。"},
        {"Bartlett with no groups", cmd::kBartlett, [](Session&) {}, "３群以上のデータ設定をおこなってください。"},
        {"Kruskal-Wallis over 10000 values", cmd::kKruskalWallis,
         [](Session& f) {
             // 4000 + 4000 + 2001 = 10001 values over three marked groups, one more than the 4000
             // + 4000 + 2000 that ChecksPassAtTheirLimits lets through.
             f.Fill(1, "a", Numbers(1, 4000));
             f.Fill(2, "b", Numbers(1, 4000));
             f.Fill(3, "c", Numbers(1, 2001));
             f.MarkGroups({1, 2, 3});
         },
         "データの個数が多すぎます。5000個以上のデータでは計算できません。"},
        {"two-way on one row", cmd::kTwoway,
         [](Session& f) {
             // Three columns but a single row.
             f.SetRange(1, 1, 3, 1, {{"1", "2", "3"}});
         },
         "データは少なくとも２列２行以上ないと計算できません。"},
        {"two-way with a hole", cmd::kTwoway,
         [](Session& f) {
             // A 2 by 2 range whose bottom-right cell is empty.
             f.SetRange(1, 1, 2, 2, {{"1", "2"}, {"3", ""}});
         },
         "選択されたセル範囲に欠損値があり，計算できません。"},
        {"two-way repeated without a designation", cmd::kTwowayRepeat, [](Session&) {},
         "データ設定が正しくありません。"},
        {"Fisher over 2000", cmd::kFisher,
         [](Session& f) {
             // The cells sum to 1000 + 500 + 500 + 1 = 2001; the passing case differs only by 499
             // and sums to 2000.
             f.SetRange(1, 1, 2, 2, {{"1000", "500"}, {"500", "1"}});
         },
         "入力された数値が大きすぎます。"},
        {"Fisher on 2 by 3", cmd::kFisher,
         [](Session& f) {
             f.SetRange(1, 1, 3, 2, {{"1", "2", "3"}, {"4", "5", "6"}});
         },
         "２Ｘ２の分割表の場合しか計算できません。"},
        {"Fisher with a fraction", cmd::kFisher,
         [](Session& f) {
             // Fisher's test takes only whole counts, so 2.5 is refused.
             f.SetRange(1, 1, 2, 2, {{"1", "2.5"}, {"3", "4"}});
         },
         "データが正しくありません。"},
        {"chi-square on one column", cmd::kChiSquare,
         [](Session& f) {
             f.SetRange(1, 1, 1, 3, {{"1"}, {"2"}, {"3"}});
         },
         "データは少なくとも２列２行以上ないと計算できません。"},
        {"chi-square with a negative count", cmd::kChiSquare,
         [](Session& f) {
             f.SetRange(1, 1, 2, 2, {{"-5", "10"}, {"3", "4"}});
         },
         "データが正しくありません。"},
        {"chi-square with a zero row", cmd::kChiSquare,
         [](Session& f) {
             // Row 1 sums to 0.
             f.SetRange(1, 1, 2, 2, {{"0", "0"}, {"3", "4"}});
         },
         "少なくとも一つの行または列の合計値が０になっているため計算できません。"},
        {"goodness of fit unpaired", cmd::kGoodnessOfFit,
         [](Session& f) {
             // Five observed values against four expected values, so the rows do not pair.
             f.Fill(1, "x", Numbers(1, 5));
             f.Fill(2, "y", Numbers(1, 4));
         },
         "Ｘ，Ｙが対応したデータになっていません。Ｘに観測度数、Ｙに期待度数を入力してください。"},
        {"signed-rank with equal pairs", cmd::kWilcoxon,
         [](Session& f) {
             // Identical X and Y make every paired difference zero.
             f.Fill(1, "x", Numbers(1, 9));
             f.Fill(2, "y", Numbers(1, 9));
         },
         "データが正しくありません。"},
        {"signed-rank with five differing pairs", cmd::kWilcoxon,
         [](Session& f) {
             // Rows 1 to 5 of Y become 100, giving five nonzero differences; the same setup with
             // six rows passes in ChecksPassAtTheirLimits.
             f.Fill(1, "x", Numbers(1, 9));
             f.Fill(2, "y", Numbers(1, 9));
             for (int r = 1; r <= 5; ++r) {
                 f.doc.ClearCell(2, r);
                 f.doc.SetCellText(2, r, "100");
             }
         },
         "データが少なすぎます。"},
        {"Thompson on the label column", cmd::kThompson, [](Session& f) { f.SelectCell(0); },
         "ラベル列以外を選択して下さい。"},
        {"Grubbs-Smirnov with two values", cmd::kSmirnov,
         [](Session& f) {
             f.Fill(1, "a", Numbers(1, 2));
             f.SelectCell(1);
         },
         "データが少なすぎます。"},
    };
    // Each case gets a fresh Session, so no store content, recording or message carries over from
    // one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session f(5000);
        f.view.SetRecording(true);
        c.setup(f);
        // Data mode is set before the command so that any switch to the result window would fail
        // the check below.
        f.doc.SetWindowMode(WindowMode::kData);
        f.view.OnCommand(c.id);
        // Exactly one message must be shown, compared as code-page bytes.
        EXPECT_EQ(f.MessagesShown(), std::vector<std::string>{Utf8ToCp932(c.message).text});
        EXPECT_EQ(f.doc.GetResult(), "");
        EXPECT_EQ(f.view.RecordedText(), "");
        EXPECT_EQ(f.doc.GetWindowMode(), WindowMode::kData);
    }
}

// The limits a check lets through: the command reports and records its line.
TEST_F(Frame, ChecksPassAtTheirLimits) {
    struct Case {
        const char* what;
        int id;
        std::function<void(Session&)> setup;
    };
    const Case cases[] = {
        {"Mann-Whitney 3 and 5", cmd::kMannWhitney,
         [](Session& f) {
             f.Fill(1, "x", Numbers(1, 3));
             f.Fill(2, "y", Numbers(1, 5));
         }},
        {"Mann-Whitney 2 and 8", cmd::kMannWhitney,
         [](Session& f) {
             f.Fill(1, "x", Numbers(1, 2));
             f.Fill(2, "y", Numbers(1, 8));
         }},
        {"Kruskal-Wallis at 10000 values", cmd::kKruskalWallis,
         [](Session& f) {
             f.Fill(1, "a", Numbers(1, 4000));
             f.Fill(2, "b", Numbers(1, 4000));
             f.Fill(3, "c", Numbers(1, 2000));
             f.MarkGroups({1, 2, 3});
         }},
        {"Fisher at 2000", cmd::kFisher,
         [](Session& f) {
             // The cells sum to 1000 + 500 + 499 + 1 = 2000, the largest total accepted.
             f.SetRange(1, 1, 2, 2, {{"1000", "500"}, {"499", "1"}});
         }},
        {"Fisher anchored bottom right", cmd::kFisher,
         [](Session& f) {
             f.SetRange(1, 1, 2, 2, {{"1", "2"}, {"3", "4"}});
             // The selection is given from the opposite corner, and the table is still taken as
             // the 2 by 2 block.
             f.doc.SetSelection({{2, 2}, {1, 1}});
         }},
        {"signed-rank with six differing pairs", cmd::kWilcoxon,
         [](Session& f) {
             f.Fill(1, "x", Numbers(1, 9));
             f.Fill(2, "y", Numbers(1, 9));
             for (int r = 1; r <= 6; ++r) {
                 f.doc.ClearCell(2, r);
                 f.doc.SetCellText(2, r, "100");
             }
         }},
        {"chi-square 2 by 3", cmd::kChiSquare,
         [](Session& f) {
             // A zero cell is allowed when no total is zero: the rows sum to 4 and 15, and the
             // columns to 5, 5 and 9.
             f.SetRange(1, 1, 3, 2, {{"1", "0", "3"}, {"4", "5", "6"}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session f(5000);
        f.view.SetRecording(true);
        c.setup(f);
        f.view.OnCommand(c.id);
        EXPECT_EQ(f.MessagesShown(), std::vector<std::string>{});
        EXPECT_NE(f.doc.GetResult(), "");
        // A recorded command writes the result-option line first, then the command's own line as
        // RecordedLine gives it.
        EXPECT_EQ(f.view.RecordedText(), "resultoption (0);\r\n" + RecordedLine(c.id));
    }
}

// Each statistics command, from its menu and from the macro line it records, runs the same
// handler through the view: on a sheet with a few values the two leave the same messages and
// the same report, and neither finds the command missing.
TEST(FrameCommands, MenuAndMacroLineRunTheSameHandler) {
    // Every entry of the statistics command table is run twice, and the two runs must leave the
    // same messages and the same report.
    for (const StatisticsCommand& command : StatisticsCommandTable()) {
        SCOPED_TRACE(RecordedLine(command.id));
        auto run = [&](bool fromMacro) {
            // Each run builds the same sheet: columns 1 to 3 hold c to c + 5, six values each, and
            // are marked as one-factor groups.
            Session f(20);
            for (int c = 1; c <= 3; ++c) {
                f.Fill(c, "v" + std::to_string(c), Numbers(c, c + 5));
                f.doc.SetOneFactorMark(c, 1);
            }
            f.SelectCell(1);
            if (fromMacro) {
                // The macro path compiles the command's recorded line and runs it through the
                // interpreter on the same view.
                MacroProgram program;
                CompileMacro(RecordedLine(command.id), program);
                CMacroInterpreter(f.view).Run(program);
            } else {
                f.view.OnCommand(command.id);
            }
            std::vector<std::string> shown = f.MessagesShown();
            // The message for a command that cannot be used yet must appear on neither path.
            EXPECT_EQ(std::count(shown.begin(), shown.end(), KTEXT("このコマンドはまだ使えません。")), 0);
            // The report is appended to the messages so that one comparison covers both.
            shown.push_back(f.doc.GetResult());
            return shown;
        };
        EXPECT_EQ(run(true), run(false));
    }
}

// Six X values against five Y values leave the pairs unmatched, so paired t asks its missing-value
// question; cancelling it must leave no report and no recording.
TEST_F(Frame, CancelledMissingValueQuestionRecordsAndWritesNothing) {
    Fill(1, "x", Numbers(1, 6));
    Fill(2, "y", Numbers(1, 5));
    Answer("cancel\n");
    view.OnCommand(cmd::kPairedT);
    EXPECT_EQ(MessagesShown(),
              std::vector<std::string>{
                  KTEXT("Ｘ，Ｙが対応したデータになっていません。欠損値のある行を無効にして計算しますか？")});
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(view.RecordedText(), "");

    // Marking three groups of 6, 5 and 5 values gives Friedman unmatched rows, and it asks the
    // same kind of question.
    MarkGroups({1, 2, 3});
    Fill(3, "z", Numbers(1, 5));
    platform.ClearMessages();
    Answer("cancel\n");
    view.OnCommand(cmd::kFriedman);
    EXPECT_EQ(MessagesShown(),
              std::vector<std::string>{KTEXT("データが対応していません。欠損値のある行を無効にして計算しますか？")});
    EXPECT_EQ(view.RecordedText(), "");
}

TEST_F(Frame, MacroLinesFollowTheRecordingRules) {
    Fill(1, "x", Numbers(1, 10));
    SelectCell(1);
    view.OnCommand(cmd::kBasic);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nbasic();\r\n");

    // The frequency table records only after its report.
    view.ClearRecording();
    // Each command first opens the result-store dialog (CSelResultDialog). Cancelling the
    // frequency dialog after that step keeps the option line but writes no dosuu line.
    Answer("dialog CSelResultDialog\ndialog CNewDosuuDialog cancel\n");
    view.OnCommand(cmd::kDosuu);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\n");
    view.ClearRecording();
    // An upper limit of 5 lies below the data's maximum of 10, so it is refused and again only the
    // option line is recorded.
    Answer("dialog CSelResultDialog\ndialog CNewDosuuDialog 1003=5 1004=0\nok\n");  // limits refused
    view.OnCommand(cmd::kDosuu);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\n");
    view.ClearRecording();
    // Confirming both dialogs as they open gives the report, and only then is dosuu() recorded.
    Answer("dialog CSelResultDialog\ndialog CNewDosuuDialog\n");
    view.OnCommand(cmd::kDosuu);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\ndosuu();\r\n");

    // The random table records once the store's step has passed, also when its dialog is cancelled.
    view.ClearRecording();
    Answer("dialog CSelResultDialog\ndialog CRandomDialog cancel\n");
    view.OnCommand(cmd::kRandom);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nrandom();\r\n");

    // Stopping at the store's step records nothing.
    view.ClearRecording();
    Answer("dialog CSelResultDialog cancel\n");
    view.OnCommand(cmd::kRandom);
    EXPECT_EQ(view.RecordedText(), "");
    // Every scripted answer must be used up, with no failure noted by the platform.
    EXPECT_EQ(platform.PendingAnswers(), 0u);
    EXPECT_FALSE(platform.Failed()) << platform.Failure();
}

// An upper limit of 9.5 is below the data's maximum of 10. The refusal shows its message, writes
// no report and leaves the window in data mode.
TEST_F(Frame, RefusedFrequencyLimitsLeaveNoReport) {
    Fill(1, "x", Numbers(1, 10));
    SelectCell(1);
    Answer("dialog CNewDosuuDialog 1003=9.5 1004=0\nok\n");
    view.OnCommand(cmd::kDosuu);
    EXPECT_EQ(MessagesShown(),
              std::vector<std::string>{KTEXT("最大設定値がデータの最大値よりも小さいか、最小設定値がデータの最小値より"
                                             "も大きくなっています。設定が正しくありません。")});
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
}

// Returns the text of the control with the given id, or "?" when there is none, so a missing
// control fails the comparison instead of matching an empty field.
std::string TextOf(const std::vector<DialogControl>& controls, int id) {
    for (const auto& c : controls)
        if (c.id == id) return c.text;
    return "?";
}

TEST(FrameDialogs, InitialValues) {
    testing::CapturingPlatform platform;
    CKALDODoc doc;
    AssembledView view(doc, platform);
    for (int r = 1; r <= 50; ++r) doc.SetCellText(3, r, std::to_string(r * 2));  // 2..100, n = 50
    doc.SetSelection(SheetSelection::Single(1, 3));
    view.OnCommand(cmd::kDosuu);
    view.OnCommand(cmd::kRandom);
    // The frequency dialog is opened[0]. The random table then opens the store choice and its own
    // dialog, so its own dialog is opened[2].
    ASSERT_EQ(platform.opened.size(), 3u);  // the store is not empty before the random table
    const auto& dosuu = platform.opened[0].controls;
    // k = 8, h = 98 / 7 = 14: limits 2 - 7 and 100 + 7.
    EXPECT_EQ(TextOf(dosuu, CNewDosuuDialog::kMaximum), "100.0000");
    EXPECT_EQ(TextOf(dosuu, CNewDosuuDialog::kMinimum), "2.0000");
    EXPECT_EQ(TextOf(dosuu, CNewDosuuDialog::kCount), "50");
    EXPECT_EQ(TextOf(dosuu, CNewDosuuDialog::kUpper), "107.0000");
    EXPECT_EQ(TextOf(dosuu, CNewDosuuDialog::kLower), "-5.0000");
    EXPECT_EQ(TextOf(dosuu, CNewDosuuDialog::kClasses), "8");
    const auto& random = platform.opened[2].controls;
    // The random dialog's starting values do not depend on the sheet.
    EXPECT_EQ(TextOf(random, CRandomDialog::kGroups), "2");
    EXPECT_EQ(TextOf(random, CRandomDialog::kRepetitions), "10");
}

// The random dialog accepts 2 to 10 groups and 1 to 30 repetitions; surrounding spaces are
// accepted and non-numbers refused.
TEST(FrameDialogs, OutOfRangeEntriesAreRefusedByTheDialogs) {
    struct Case {
        const char *group, *repetitions;
        bool ok;
    };
    const Case randomCases[] = {{"2", "1", true},  {"10", "30", true}, {"1", "10", false}, {"11", "10", false},
                                {"2", "0", false}, {"2", "31", false}, {"x", "3", false},  {" 4 ", "3", true}};
    for (const auto& c : randomCases) {
        CRandomDialog d;
        d.Find(CRandomDialog::kGroups)->text = c.group;
        d.Find(CRandomDialog::kRepetitions)->text = c.repetitions;
        EXPECT_EQ(!d.Validate().has_value(), c.ok) << c.group << " " << c.repetitions;
    }
    // The class count must be a whole number from 5 to 20.
    const std::pair<const char*, bool> classCases[] = {
        {"4", false}, {"5", true}, {"20", true}, {"21", false}, {"7.5", false}};
    for (auto [k, ok] : classCases) {
        CNewDosuuDialog d;
        d.SetLimits(10, 0);
        d.Find(CNewDosuuDialog::kClasses)->text = k;
        EXPECT_EQ(!d.Validate().has_value(), ok) << k;
    }
    CNewDosuuDialog d;
    d.SetClasses(5);
    // An upper limit written with 21 digits is refused.
    d.Find(CNewDosuuDialog::kUpper)->text = std::string(21, '1');
    EXPECT_TRUE(d.Validate().has_value());
    // ParseDecimal reads a leading number after spaces and a sign and ignores trailing text; input
    // with no number gives 0.
    EXPECT_DOUBLE_EQ(ParseDecimal(" +12.5x"), 12.5);
    EXPECT_DOUBLE_EQ(ParseDecimal("-.25"), -0.25);
    EXPECT_DOUBLE_EQ(ParseDecimal("abc"), 0.0);
}

// While the exclusion object lives, row 5, where Y is empty, is excluded from the two-group
// columns. Finish writes the excluded rows to the store, and destruction enables the rows again
// whether or not Finish ran.
TEST_F(Frame, TemporaryExclusionListsTheRowsAndEnablesThemAgain) {
    Fill(1, "x", Numbers(1, 7));
    Fill(2, "y", {"1", "2", "3", "4", "", "6", "7"});
    {
        CTemporaryExclusion exclusion(doc, CTemporaryExclusion::Over::TwoGroup);
        EXPECT_EQ(exclusion.Rows(), std::vector<int>{5});
        // Column 1 has 7 values, and only 6 count while row 5 is excluded.
        EXPECT_EQ(doc.CountValid(1), 6);
        exclusion.Finish();
    }
    EXPECT_EQ(Cp932ToUtf8(doc.GetResult()), "\n欠損値を含む以下の行を計算から除外しました。\n第 5行\n");
    EXPECT_EQ(doc.CountValid(1), 7);
    {
        CTemporaryExclusion unfinished(doc, CTemporaryExclusion::Over::TwoGroup);
        EXPECT_EQ(doc.CountValid(1), 6);
    }
    EXPECT_EQ(doc.CountValid(1), 7);
}

}  // namespace
}  // namespace kaldo
