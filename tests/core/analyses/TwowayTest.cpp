/*
 * Runs the two-way analysis of variance commands through the view with scripted dialog answers.
 * The no-repetition command reads a selected range; the repetition command reads a design of cells
 * mapped with SetTwoFactorCell. Reports are compared with golden files and with the blocks R
 * computed in twoway_expected.txt. Lines, PlaceRange and PlaceDesign turn the named sets of
 * twoway_datasets.txt into sheet cells. Further tests cover data without an error term, dialog
 * defaults, macro recording, designs that cannot be analysed, and report titles.
 */
#include "analyses/Twoway.h"

#include <sstream>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "dialogs/TwowayDialog.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;
using testing::ReadFile;

// The data sets of tests/analyses/twoway_datasets.txt whose name starts with prefix, in file order.
testing::DataSetLines Lines(const std::string& prefix) {
    // rfind with position 0 matches only at the start, so this is a prefix test.
    testing::DataSetLines found;
    for (const auto& set : testing::DataSetsIn("twoway_datasets.txt"))
        if (set.first.rfind(prefix, 0) == 0) found.push_back(set);
    // A misspelt prefix is reported as a failure here rather than surfacing as an odd report.
    EXPECT_FALSE(found.empty()) << "no data " << prefix;
    return found;
}

// The lines R computed for a case (tests/analyses/twoway_expected.txt) appear in the report one after another.
void ExpectRBlock(const std::string& caseName, const std::string& report) {
    testing::ExpectRBlockIn("twoway_expected.txt", caseName, report);
}

std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932); }

class Twoway : public AnalysisTest {
public:
    // The rows of a layout from column 2, row 3 on, selected.
    void PlaceRange(const std::string& set) {
        // Each data set named "<set>_r…" becomes one row of the range, in file order.
        std::vector<std::vector<std::string>> rows;
        for (auto& [name, cells] : Lines(set + "_r")) rows.push_back(cells);
        // The range runs from column 2 to column 1 + width and from row 3 to row 2 + height; for
        // example, three rows of four cover C2R3–C5R5.
        SetRange(2, 3, 1 + static_cast<int>(rows[0].size()), 2 + static_cast<int>(rows.size()), rows);
    }
    // Cell (i, j) of a levels of A in column (j - 1) a + i.
    void PlaceDesign(const std::string& set) {
        // The A level is the single digit just after "<set>_", and the B level is the number
        // starting two characters later.
        const auto cells = Lines(set + "_a");
        // A first pass finds the number of A levels, because no cell's column can be computed
        // before it is known.
        int a = 0;
        for (const auto& [name, values] : cells) a = std::max(a, name[set.size() + 2] - '0');
        for (const auto& [name, values] : cells) {
            const int i = name[set.size() + 2] - '0', j = std::stoi(name.substr(set.size() + 4));
            // With a = 3, cell (2, 2) goes to column 5, as the trio title test expects
            // ("A2-B2:第5列").
            const int column = (j - 1) * a + i;
            Fill(column, name, values);
            doc.SetTwoFactorCell(i, j, column);
        }
    }
};

// Dialog answers that tick checks 1007–1009. The dialog test shows these are check boxes with the
// same labels in both dialogs.
constexpr const char* kAllChecks = " 1007=1 1008=1 1009=1";

// Whole reports against their golden files, and every number R recomputes.
TEST_F(Twoway, ReportsAgreeWithR) {
    enum Kind { Range, Design };
    struct Case {
        const char* golden;
        const char* rCase;
        Kind kind;
        const char* set;
        bool echo;
        // The dialog script fed to the command: the dialog's class name, then control settings,
        // then a newline.
        std::string answers;
        // Suffixes appended to rCase to name the R blocks that must appear in the report.
        std::vector<const char*> rBlocks;
    };
    const std::string all = kAllChecks;
    // A range analysis compares rows and columns separately, so each method has two blocks. A
    // design has one block per method.
    const std::vector<const char*> rangeBlocks{
        ".anova",         ".tukey_rows",      ".scheffe_rows",      ".bonferroni_rows",
        ".tukey_columns", ".scheffe_columns", ".bonferroni_columns"};
    const std::vector<const char*> designBlocks{".anova", ".tukey", ".scheffe", ".bonferroni"};
    const Case cases[] = {
        {"twoway_growth", "twoway_growth", Range, "growth", true, "dialog CTwowayDialog1" + all + "\n", rangeBlocks},
        {"twoway_far",
         "twoway_far",
         Range,
         "far",
         false,
         "dialog CTwowayDialog1 1009=1\n",
         {".anova", ".bonferroni_rows", ".bonferroni_columns"}},
        {"twowayrepeat_factorial_doses", "factorial_doses", Design, "doses", false,
         "dialog CTwowayDialog2" + all + "\n", designBlocks},
        {"twowayrepeat_factorial_cross", "factorial_cross", Design, "cross", true, "dialog CTwowayDialog2" + all + "\n",
         designBlocks},
        {"twowayrepeat_factorial_uneven", "factorial_uneven", Design, "uneven", false,
         "dialog CTwowayDialog2" + all + "\n", designBlocks},
        {"twowayrepeat_repeated_visits",
         "repeated_visits",
         Design,
         "visits",
         true,
         "dialog CTwowayDialog2 1006=1\n",
         {".anova", ".hotelling"}},
        {"twowayrepeat_repeated_sizes",
         "repeated_sizes",
         Design,
         "sizes",
         false,
         "dialog CTwowayDialog2 1006=1\n",
         {".se1", ".se2", ".hotelling"}},
        {"twowayrepeat_repeated_pair",
         "repeated_pair",
         Design,
         "pair",
         false,
         "dialog CTwowayDialog2 1006=1\n",
         {".anova", ".hotelling"}},
        {"twowayrepeat_repeated_trio",
         "repeated_trio",
         Design,
         "trio",
         false,
         "dialog CTwowayDialog2 1006=1" + all + "\n",
         {".anova", ".hotelling"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        doc.ResetContents();
        // The factor cells are cleared along with the contents, since each case maps its own
        // design.
        doc.ClearTwoFactor();
        platform.ClearMessages();
        if (c.kind == Range) PlaceRange(c.set);
        else PlaceDesign(c.set);
        doc.SetOutputDataToResult(c.echo);
        // The command depends on how the data were placed: a range for kTwoway, a design for
        // kTwowayRepeat.
        const std::string report = RunCommand(c.kind == Range ? cmd::kTwoway : cmd::kTwowayRepeat, c.answers);
        EXPECT_TRUE(MessagesShown().empty());
        testing::ExpectGolden(c.golden, report);
        // Every listed block must appear line by line in the report.
        for (const char* block : c.rBlocks) ExpectRBlock(std::string(c.rCase) + block, report);
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    }
}

// Data without an error term give F values that are not numbers: they get no marks, no verdict
// of "no difference", and the comparisons say why they cannot be made.
TEST_F(Twoway, NoErrorTermIsNeverJudged) {
    // Each row rises by exactly 1 from column 1 to column 2, so no residual remains. Row means
    // 1.5, 2.5, 3.5 around 2.5 give SA = 2·(1 + 0 + 1) = 4 and VA = 2. Column means 2 and 3 give
    // SB = 3·(0.25 + 0.25) = 1.5.
    SetRange(1, 1, 2, 3, {{"1", "2"}, {"2", "3"}, {"3", "4"}});
    std::string report = RunCommand(cmd::kTwoway, std::string("dialog CTwowayDialog1") + kAllChecks + "\n");
    testing::ExpectGolden("twoway_additive", report);
    EXPECT_NE(Utf8(report).find("SA=  4.000\t2\tVA=  2.000\tFA=計算できません\tp=計算できません\n"), std::string::npos)
        << Utf8(report);
    EXPECT_NE(Utf8(report).find("SB=  1.500\t1\tVB=  1.500\tFB=計算できません\tp=計算できません\n"), std::string::npos)
        << Utf8(report);

    doc.ResetContents();
    doc.ClearResult();
    // A 2×2 design whose cells each repeat one value, so the variance within cells is zero. It is
    // run once with the factorial default and once with 1006=1.
    const std::vector<std::string> same{"5", "5"}, other{"7", "7"};
    Fill(1, "a1b1", same);
    Fill(2, "a2b1", other);
    Fill(3, "a1b2", other);
    Fill(4, "a2b2", same);
    doc.SetTwoFactorCell(1, 1, 1);
    doc.SetTwoFactorCell(2, 1, 2);
    doc.SetTwoFactorCell(1, 2, 3);
    doc.SetTwoFactorCell(2, 2, 4);
    for (const char* design : {"", " 1006=1"}) {
        SCOPED_TRACE(design);
        doc.ClearResult();
        report =
            Utf8(RunCommand(cmd::kTwowayRepeat, std::string("dialog CTwowayDialog2") + design + kAllChecks + "\n"));
        EXPECT_NE(report.find("判定：計算できません（分散が０です）\n\n"), std::string::npos) << report;
        // No "no difference" verdict may appear, and no pairwise comparison line, which would
        // contain "vs.".
        EXPECT_EQ(report.find("なし"), std::string::npos) << report;
        EXPECT_EQ(report.find("vs."), std::string::npos) << report;
    }
}

// Both dialogs open with no comparison checked, and the second starts at its factorial radio
// choice with Repeated false.
TEST_F(Twoway, DialogsStartClearWithFactorialChosen) {
    const CTwowayDialog1 one;
    EXPECT_EQ(one.ClassName(), "CTwowayDialog1");
    EXPECT_EQ(one.Caption(), KTEXT("二元配置（繰り返しなし）"));
    EXPECT_FALSE(one.Comparisons().Any());
    const CTwowayDialog2 two;
    EXPECT_EQ(two.ClassName(), "CTwowayDialog2");
    EXPECT_EQ(two.Caption(), KTEXT("二元配置（繰り返しあり）"));
    EXPECT_FALSE(two.Comparisons().Any());
    EXPECT_FALSE(two.Repeated());
    EXPECT_EQ(two.CheckedRadio(1), CTwowayDialog2::kFactorial);
    for (int id : {1007, 1008, 1009}) {
        // The comparison checks must match between the dialogs, because the same answer string
        // kAllChecks drives both.
        EXPECT_EQ(one.Find(id)->label, two.Find(id)->label) << id;
        EXPECT_EQ(one.Find(id)->kind, ControlKind::Check) << id;
    }
}

// Both commands record their line once the result store's step has passed, whatever the dialog
// and the matching check come to; only a report switches to the result window.
TEST_F(Twoway, RecordingAndTheMatchingCheck) {
    PlaceDesign("sizes");
    doc.ClearCell(5, 2);  // A1 at B3 misses subject 2
    view.SetRecording(true);
    struct Case {
        const char* what;
        int command;
        std::string answers;
        bool reported;
        std::vector<std::string> messages;
        const char* macro;
    };
    const Case cases[] = {
        {"cancelled no repetition", cmd::kTwoway, "dialog CTwowayDialog1 cancel\n", false, {}, "twoway();\r\n"},
        {"cancelled repetition",
         cmd::kTwowayRepeat,
         "dialog CTwowayDialog2 cancel\n",
         false,
         {},
         "twowayrepeat();\r\n"},
        {"cells not matched",
         cmd::kTwowayRepeat,
         "dialog CTwowayDialog2 1006=1\n",
         false,
         {MessageTwoFactorNotMatched()},
         "twowayrepeat();\r\n"},
        {"factorial needs no matching", cmd::kTwowayRepeat, "dialog CTwowayDialog2\n", true, {}, "twowayrepeat();\r\n"},
    };
    // A selected range gives kTwoway data to find, so its cancel case only tests the dialog.
    SetRange(10, 1, 11, 2, {{"1", "2"}, {"4", "3"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ClearResult();
        // The window starts in data mode each time, so a switch to the result window can only come
        // from this command.
        doc.SetWindowMode(WindowMode::kData);
        view.ClearRecording();
        platform.ClearMessages();
        const std::string report = RunCommand(c.command, c.answers);
        EXPECT_EQ(!report.empty(), c.reported);
        EXPECT_EQ(doc.GetWindowMode() == WindowMode::kResult, c.reported);
        EXPECT_EQ(MessagesShown(), c.messages);
        const std::string recorded = view.RecordedText();
        const std::string macro = c.macro;
        // Other lines may be recorded first, so only the end of the recording is compared with the
        // command's macro line.
        ASSERT_GE(recorded.size(), macro.size());
        EXPECT_EQ(recorded.substr(recorded.size() - macro.size()), macro);
    }
}

// Designs the profile analysis cannot take say so in place of what they cannot compute; a grid of
// more than 30 cells still has its studentized range for Tukey's method.
TEST_F(Twoway, WhatCannotBeComputedIsSaid) {
    struct Case {
        const char* what;
        int a, b, subjects;
        // The value of level i of A, level j of B and subject s, written into the sheet as text.
        double (*value)(int i, int j, int s);
        std::string answers;
        std::vector<const char*> present, absent;
    };
    const Case cases[] = {
        {"as many subjects as measurements",
         2,
         4,
         2,
         [](int i, int j, int s) { return 1.0 * i + j * j + s * (j % 2); },
         "dialog CTwowayDialog2 1006=1\n",
         {"\n\n[HotellingのT2検定]\n\n標本数が少ないため、HotellingのT2検定は行えません。\n\n"},
         {"[1]"}},
        {"sixteen levels of B",
         2,
         16,
         3,
         [](int i, int j, int s) { return 1.0 * i * j + (s * j) % 5; },
         "dialog CTwowayDialog2 1006=1\n",
         {"\n\n因子Ｂの水準が多すぎるため、HotellingのT2検定は行えません。\n"},
         {"[1]"}},
        {"a contrast without variance",
         2,
         3,
         3,
         [](int i, int j, int s) { return j == 3 ? 1.0 * ((s * 7 + i) % 5) : 1.0 * s * s + i + j; },
         "dialog CTwowayDialog2 1006=1\n",
         {"[1]平行性の検定\n\n差の分散共分散行列が特異なため、この検定は行えません。\n\n[2]"
          "因子Ａのレベルの差の検定\n\nHotellingのT2統計量：",
          "[3]繰り返し測定間の平均の差の検定\n\n差の分散共分散行列が特異なため、この検定は行えません。\n\n"},
         {}},
        // The same shift from B1 to B2 in every subject, whatever the rounding of the covariances.
        {"a contrast without variance, six subjects",
         2,
         3,
         6,
         [](int i, int j, int s) { return j == 3 ? 1.0 * ((s * 7 + i) % 5) : 1.0 * s * s + i + j; },
         "dialog CTwowayDialog2 1006=1\n",
         {"[1]平行性の検定\n\n差の分散共分散行列が特異なため、この検定は行えません。\n\n[2]",
          "[3]繰り返し測定間の平均の差の検定\n\n差の分散共分散行列が特異なため、この検定は行えません。\n\n"},
         {"T2統計量：-"}},
        {"32 cells for Tukey",
         2,
         16,
         3,
         [](int i, int j, int s) { return 1.0 * ((i + j) % 3) * 10 * j + s; },
         "dialog CTwowayDialog2 1007=1\n",
         {"[Tukeyの方法]\n**：", "第31列 vs. 第32列:"},
         {"臨界値"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ResetContents();
        doc.ClearTwoFactor();
        doc.ClearResult();
        for (int j = 1; j <= c.b; ++j)
            for (int i = 1; i <= c.a; ++i) {
                // Columns run A level by A level within each B level, as in PlaceDesign: with a =
                // 2 and b = 16 there are 32 columns.
                const int column = (j - 1) * c.a + i;
                std::vector<std::string> cells;
                // to_string writes six decimal places, so 5 becomes "5.000000".
                for (int s = 1; s <= c.subjects; ++s) cells.push_back(std::to_string(c.value(i, j, s)));
                Fill(column, "c", cells);
                doc.SetTwoFactorCell(i, j, column);
            }
        const std::string report = Utf8(RunCommand(cmd::kTwowayRepeat, c.answers));
        for (const char* text : c.present) EXPECT_NE(report.find(text), std::string::npos) << report;
        for (const char* text : c.absent) EXPECT_EQ(report.find(text), std::string::npos) << report;
    }
}

// The no-repetition range is named by its corners whichever way it was selected; the cell list
// runs B level by B level.
TEST_F(Twoway, TitlesNameTheRangeAndTheCells) {
    SetRange(3, 2, 4, 4, {{"1", "2"}, {"2", "4"}, {"3", "5"}});
    // The selection corners are given in the opposite order to the range, but the title must still
    // name the top-left corner first.
    doc.SetSelection({{4, 4}, {2, 3}});
    EXPECT_NE(Utf8(RunCommand(cmd::kTwoway, "dialog CTwowayDialog1\n"))
                  .find("<<< 二元配置 >>>\n選択されたセル範囲C3R2-C4R4\n\n"),
              std::string::npos);
    doc.ClearResult();
    // The trio design has three A levels and two B levels; its cell list runs A1–A3 under B1, then
    // under B2.
    PlaceDesign("trio");
    const std::string report = Utf8(RunCommand(cmd::kTwowayRepeat, "dialog CTwowayDialog2\n"));
    EXPECT_NE(report.find("<<< 二元配置：繰り返しあり---Factorial >>>\n\n選択されたデータ\n"
                          "A1-B1:第1列\nA2-B1:第2列\nA3-B1:第3列\nA1-B2:第4列\nA2-B2:第5列\nA3-B2:第6列\n\n"),
              std::string::npos)
        << report;
}

}  // namespace
}  // namespace kaldo
