/*
 * Tests the one-way analysis of variance and the intraclass correlation by filling sheet columns
 * from named data sets, marking them as one-factor groups, scripting the answers to dialogs and
 * questions, and then running the command through the view. Whole reports are compared with golden
 * files, and the blocks R recomputed are checked in the same report. Reports come out in CP932 and
 * are converted to UTF-8 before any search for a phrase. The multiple-comparison functions are
 * also tested directly with small hand-built groups, along with the dialog's initial state, how
 * the control column is stored, the missing-value question and macro recording.
 */
#include "analyses/Oneway.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "analyses/MultipleComparisons.h"
#include "dialogs/OnewayDialog.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;
using testing::ReadFile;
using testing::Session;

// Columns of tests/analyses/anova_datasets.txt, by name ("_" an empty cell).
std::vector<std::string> Column(const std::string& name) { return testing::DataSetIn("anova_datasets.txt", name); }

// The lines R computed for a case (tests/analyses/anova_expected.txt) appear in the report one after another.
void ExpectRBlock(const std::string& caseName, const std::string& report) {
    testing::ExpectRBlockIn("anova_expected.txt", caseName, report);
}

std::string Utf8(const std::string& cp932) { return Cp932ToUtf8(cp932); }
// The literals searched for are UTF-8 source text, so the report is converted first; a search of
// the raw CP932 bytes would not find them.
bool Contains(const std::string& report, const char* utf8) { return Utf8(report).find(utf8) != std::string::npos; }

// A column number together with the data set name that fills it; the same name also serves as the
// column's label.
struct Placed {
    int column;
    const char* set;
};

class Oneway : public AnalysisTest {
public:
    // Each placed column is filled and marked as group 1 of the one factor; the echo flag is set
    // once all columns are placed.
    void Place(std::initializer_list<Placed> columns, bool echo = false) {
        for (const auto& p : columns) {
            FillSet(p.column, p.set);
            doc.SetOneFactorMark(p.column, 1);
        }
        doc.SetOutputDataToResult(echo);
    }
    void FillSet(int column, const char* set) { Fill(column, set, Column(set)); }
};

// A dialog answer line that turns on each of these control ids; the cases below append further ids
// to it.
constexpr const char* kAllComparisons = "1007=1 1008=1 1009=1 1010=1 1040=1";

// Whole reports against their golden files, and every number R recomputes.
TEST_F(Oneway, ReportsAgreeWithR) {
    // golden names the report file and rCase the prefix of the R blocks; each entry of rBlocks is
    // a suffix that is appended to that prefix.
    struct Case {
        const char* golden;
        const char* rCase;
        std::vector<Placed> columns;
        bool echo;
        int command;
        std::string answers;
        std::vector<const char*> rBlocks;
    };
    const std::string all = kAllComparisons;
    const std::vector<const char*> everyMethod{".anova", ".tukey", ".scheffe", ".bonferroni", ".holm", ".dunnett"};
    // The crops case leaves out Dunnett's block and the far case checks only the ANOVA table. The
    // conditions case adds 1006=1 for repeated measures and a trailing ok, which answers the
    // missing-value question. The ICC case scripts no answers, so it must run without any dialog
    // or question.
    const Case cases[] = {
        {"oneway_factorial_steps",
         "oneway_steps",
         {{2, "steps_1"}, {4, "steps_2"}, {6, "steps_3"}},
         false,
         cmd::kOneway,
         "dialog COnewayDialog " + all + "\n",
         everyMethod},
        {"oneway_factorial_plants",
         "oneway_plants",
         {{1, "ctrl"}, {2, "trt1"}, {3, "trt2"}},
         true,
         cmd::kOneway,
         "dialog COnewayDialog " + all + " 1014=1\n",
         everyMethod},
        {"oneway_factorial_crops",
         "oneway_crops",
         {{1, "crop_a"}, {2, "crop_b"}, {3, "crop_c"}, {4, "crop_d"}},
         false,
         cmd::kOneway,
         "dialog COnewayDialog " + all + "\n",
         {".anova", ".tukey", ".scheffe", ".bonferroni", ".holm"}},
        {"oneway_factorial_far",
         "oneway_far",
         {{1, "far_1"}, {2, "far_2"}, {3, "far_3"}},
         false,
         cmd::kOneway,
         "dialog COnewayDialog\n",
         {".anova"}},
        {"oneway_repeated_conditions",
         "oneway_conditions",
         {{1, "cond_1"}, {2, "cond_2"}, {3, "cond_3"}, {4, "cond_4"}},
         true,
         cmd::kOneway,
         "dialog COnewayDialog 1006=1 " + all + " 1014=1\nok\n",
         {".anova", ".tukey", ".scheffe", ".bonferroni", ".holm", ".dunnett", ".hotelling"}},
        {"icc_judges",
         "icc_judges",
         {{1, "judge_1"}, {2, "judge_2"}, {3, "judge_3"}, {4, "judge_4"}},
         false,
         cmd::kIcc,
         "",
         {".anova"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // Each case starts from an empty sheet and no messages, so columns and warnings from the
        // previous case cannot leak into the next report.
        doc.ResetContents();
        platform.ClearMessages();
        for (const auto& p : c.columns) {
            FillSet(p.column, p.set);
            doc.SetOneFactorMark(p.column, 1);
        }
        doc.SetOutputDataToResult(c.echo);
        const std::string report = RunCommand(c.command, c.answers);
        testing::ExpectGolden(c.golden, report);
        // For example, rCase "oneway_steps" with ".tukey" looks up the block "oneway_steps.tukey".
        for (const char* block : c.rBlocks) ExpectRBlock(std::string(c.rCase) + block, report);
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    }
}

// Perfectly additive rows leave no error: the F values are not numbers to judge, the comparisons
// have no error term, the contrasts' covariance matrix is singular.
TEST_F(Oneway, AdditiveRepeatedMeasuresHaveNoErrorTerm) {
    Place({{1, "steps_1"}, {2, "steps_2"}, {3, "steps_3"}});
    // The repeated-measures answer (1006=1) with two comparison ids on, using the additive steps
    // data.
    const std::string report = RunCommand(cmd::kOneway, "dialog COnewayDialog 1006=1 1007=1 1040=1\n");
    testing::ExpectGolden("oneway_repeated_additive", report);
    EXPECT_FALSE(Contains(report, "有意差なし")) << Utf8(report);
}

TEST_F(Oneway, StatisticsThatAreNotNumbersAreNeverJudged) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> columns;
        const char* verdict;
    };
    // In the first case, three groups of one value each give N − k = 3 − 3 = 0 error degrees of
    // freedom.
    const Case cases[] = {
        {"one value per group", {{"1"}, {"2"}, {"4"}}, "判定：計算できません（誤差の自由度が０です）\n\n"},
        {"every value the same", {{"3", "3"}, {"3", "3"}, {"3", "3"}}, "判定：計算できません（誤差分散が０です）\n\n"},
        // 0.1 is not a binary fraction: a mean taken as a plain sum over n leaves the values a
        // rounding apart from it.
        {"every value 0.1",
         {std::vector<std::string>(8, "0.1"), std::vector<std::string>(8, "0.1"), std::vector<std::string>(8, "0.1")},
         "判定：計算できません（誤差分散が０です）\n\n"},
        {"a column without values", {{"1", "2"}, {}, {"4", "6"}}, "判定：計算できません（値のない列があります）\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        // Every case supplies exactly three columns; the empty-column case puts an empty vector in
        // column 2.
        for (int i = 0; i < 3; ++i) {
            s.Fill(i + 1, "g", c.columns[static_cast<std::size_t>(i)]);
            s.doc.SetOneFactorMark(i + 1, 1);
        }
        s.Answer(std::string("dialog COnewayDialog ") + kAllComparisons + "\n");
        s.view.OnCommand(cmd::kOneway);
        const std::string report = Utf8(s.doc.GetResult());
        EXPECT_NE(report.find(c.verdict), std::string::npos) << report;
        EXPECT_EQ(report.find("有意差なし"), std::string::npos) << report;
        // No pair line may appear, so no comparison is printed once the verdict is "cannot
        // compute".
        EXPECT_EQ(report.find("vs."), std::string::npos) << report;
    }
}

TEST_F(Oneway, DunnettRefusesWhatItCannotCompare) {
    struct Case {
        const char* what;
        int groups;
        int values;
        int shorter;
        const char* block;
    };
    // The error df case has 4 groups × 2 values, so N − k = 8 − 4 = 4. The short case has 4 groups
    // of 5 values, and group 3 holds only 4.
    const Case cases[] = {
        {"eleven groups", 11, 4, 0,
         "[Dunnettの方法]--コントロール群:"
         "第1列\n比較する群数が多すぎます。11群以上ではDunnettの多重比較は行えません。\n\n"},
        {"one group a value short", 4, 5, 3,
         "[Dunnettの方法]--コントロール群:第1列\n繰り返し数が等しくないため、Dunnettの多重比較は行えません。\n\n"},
        {"four error degrees of freedom", 4, 2, 0,
         "[Dunnettの方法]--コントロール群:第1列\n標本数が少ないため、Dunnettの多重比較は行えません。\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        for (int g = 1; g <= c.groups; ++g) {
            std::vector<std::string> cells;
            // Group g gets the values g + r², so the groups differ; the group whose number equals
            // shorter stops one row early. For example, group 3 in the short case gets 4, 7, 12,
            // 19.
            for (int r = 1; r <= c.values - (g == c.shorter); ++r) cells.push_back(std::to_string(g + r * r));
            s.Fill(g, "g", cells);
            s.doc.SetOneFactorMark(g, 1);
        }
        s.Answer("dialog COnewayDialog 1010=1\n");
        s.view.OnCommand(cmd::kOneway);
        const std::string report = Utf8(s.doc.GetResult());
        EXPECT_NE(report.find(c.block), std::string::npos) << report;
        // With no significance legend anywhere, no comparison table is printed when Dunnett's
        // method refuses.
        EXPECT_EQ(report.find("**："), std::string::npos) << report;
    }
}

TEST_F(Oneway, RepeatedMeasuresExtras) {
    // Holm's method alone does not rest on the absence of interaction.
    Place({{1, "cond_1"}, {2, "cond_2"}, {3, "cond_3"}, {4, "cond_4"}});
    // Only Holm's method is chosen, alongside repeated measures. The trailing ok answers the
    // missing-value question for the conditions data.
    std::string report = RunCommand(cmd::kOneway, "dialog COnewayDialog 1006=1 1040=1\nok\n");
    EXPECT_FALSE(Contains(report, "交互作用が存在しない")) << Utf8(report);
    EXPECT_TRUE(Contains(report, "[Holmの方法]")) << Utf8(report);

    // Three subjects are too few for the T2 test of four columns.
    doc.ResetContents();
    doc.ClearResult();
    Place({{1, "steps_1"}, {2, "steps_2"}, {3, "steps_3"}, {4, "steps_1"}});
    // Changing one cell keeps column 4 from being an exact copy of column 1.
    doc.SetCellText(4, 2, "7");
    report = RunCommand(cmd::kOneway, "dialog COnewayDialog 1006=1\n");
    EXPECT_TRUE(Contains(report, "[HotellingのT2検定]\n\n標本数が少ないため、HotellingのT2検定は行えません。\n\n"))
        << Utf8(report);
}

TEST_F(Oneway, SixteenColumnsGoWithoutTheT2Test) {
    for (int c = 1; c <= 16; ++c) {
        std::vector<std::string> cells;
        // The values in each column follow the pattern (r·c·7) mod 11 + c; for example, c = 1, r =
        // 1 gives 7 + 1 = 8.
        for (int r = 1; r <= 20; ++r) cells.push_back(std::to_string((r * c * 7) % 11 + c));
        Fill(c, "c", cells);
        doc.SetOneFactorMark(c, 1);
    }
    const std::string report = Utf8(RunCommand(cmd::kOneway, "dialog COnewayDialog 1006=1 1009=1\n"));
    EXPECT_NE(report.find("<<< 一元配置---Repeated measures >>>"), std::string::npos);
    EXPECT_NE(report.find("[Bonferroniの方法]"), std::string::npos);
    const std::string tail = "第15列 vs. 第16列:-\n\n列数が多すぎるため、HotellingのT2検定は行えません。\n";
    // Guards the substr below, which would throw if the report were shorter than the expected
    // tail.
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail) << report;
}

// ---------------------------------------------------------------- the comparisons on their own

std::vector<ComparedGroup> TwoValueGroups(std::initializer_list<double> means) {
    std::vector<ComparedGroup> groups;
    int number = 1;
    // Groups are numbered 1, 2, 3… in the order given, and each group has n = 2.
    for (double m : means) groups.push_back({number++, m, 2});
    return groups;
}

// With two values a group and VE = 1 a pair's statistic is the difference of its means; with
// 20 df the two-sided points are t(0.05/6) = 2.613, t(0.05/4) = 2.423, t(0.05/2) = 2.086 and
// t(0.01/6) = 3.331, t(0.01/4) = 3.153.
TEST(MultipleComparisons, HolmStepsDownWhereBonferroniStops) {
    using P = PairMark;
    struct Case {
        const char* what;
        std::vector<ComparedGroup> groups;
        std::vector<P> holm, bonferroni;
    };
    // Pairs come in the order 1–2, 1–3, 2–3. In the tied case the differences are 2.5, 5.0 and
    // 2.5. The value 5.0 passes both 1 % points. Under Holm, the two 2.5s face 2.423 and then
    // 2.086 and pass at 5 %, but they fail 3.153 for 1 %. Bonferroni holds both 2.5s to 2.613, so
    // they fail.
    const Case cases[] = {
        {"all below", TwoValueGroups({0, 1, 2}), {P::None, P::None, P::None}, {P::None, P::None, P::None}},
        {"only the largest", TwoValueGroups({0, 2.3, 2.7}), {P::None, P::At5, P::None}, {P::None, P::At5, P::None}},
        {"second passes its own point",
         TwoValueGroups({0, 2.5, 2.7}),
         {P::At5, P::At5, P::None},
         {P::None, P::At5, P::None}},
        {"tied statistics pass together",
         TwoValueGroups({0, 2.5, 5.0}),
         {P::At5, P::At1, P::At5},
         {P::None, P::At1, P::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both methods get 20 error degrees of freedom and VE = 1.0, the values the comments above
        // assume.
        EXPECT_EQ(PairMarks(ComparisonMethod::Holm, c.groups, 20, 1.0), c.holm);
        EXPECT_EQ(PairMarks(ComparisonMethod::Bonferroni, c.groups, 20, 1.0), c.bonferroni);
    }
}

TEST(MultipleComparisons, VariantsShareTheStudentizedStatistic) {
    const ComparedGroup a{1, 2.0, 3}, b{2, 4.0, 6};
    // |2 - 4| / sqrt(VE (1/3 + 1/6)) with VE = 2 is 2; Tukey's divides by the half.
    EXPECT_DOUBLE_EQ(PairStatistic(ComparisonMethod::Scheffe, a, b, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(PairStatistic(ComparisonMethod::Tukey, a, b, 2.0), 2.0 * std::sqrt(2.0));
    // Scheffe's point for k groups is sqrt((k - 1) F(k - 1, df)); Tukey's a studentized range;
    // neither may stand in when the df are not positive (the tables read 0 as infinite).
    const CriticalValues s = PairCriticalValues(ComparisonMethod::Scheffe, 3, 6, {});
    // With k = 3 and df = 6 this is F(2, 6) at 5 %.
    EXPECT_NEAR(s.at5, std::sqrt(2 * 5.143253), 1e-5);
    EXPECT_NEAR(PairCriticalValues(ComparisonMethod::Tukey, 3, 6, {}).at5, 4.339195, 1e-5);
    // A negative point signals that no critical value exists for zero degrees of freedom.
    EXPECT_LT(PairCriticalValues(ComparisonMethod::Tukey, 3, 0, {}).at5, 0);
}

// ---------------------------------------------------------------- dialog and frame

TEST_F(Oneway, DialogStartsWithFactorialAndTheFirstColumnAsControl) {
    Fill(3, "weight", {"1"});
    Fill(12, "height", {"2"});
    COnewayDialog dialog;
    // Only the columns passed here (3 and 12) become control-list entries; the numbers are padded
    // to two places, as in "第 3列".
    dialog.SetColumns(doc, {3, 12});
    EXPECT_EQ(dialog.Caption(), KTEXT("一元配置"));
    EXPECT_FALSE(dialog.Repeated());
    for (int id : {COnewayDialog::kTukey, COnewayDialog::kScheffe, COnewayDialog::kBonferroni, COnewayDialog::kDunnett,
                   COnewayDialog::kHolm})
        EXPECT_FALSE(dialog.Checked(id)) << id;
    const DialogControl& list = *dialog.Find(COnewayDialog::kControl);
    EXPECT_EQ(list.entries,
              (std::vector<std::string>{Utf8ToCp932("第 3列：weight").text, Utf8ToCp932("第12列：height").text}));
    // The first listed column is preselected as the control.
    EXPECT_EQ(list.selected, 0);
}

TEST_F(Oneway, ChosenControlIsStoredAsAColumn) {
    Place({{2, "ctrl"}, {5, "trt1"}, {9, "trt2"}});
    // 1014=2 picks the third entry of the control list, which is the third placed column, 9.
    RunCommand(cmd::kOneway, "dialog COnewayDialog 1010=1 1014=2\n");
    // The designation stores the sheet column number, not the list index.
    EXPECT_EQ(doc.Designation().oneFactorControl, 9);
    EXPECT_TRUE(Contains(doc.GetResult(), "[Dunnettの方法]--コントロール群:第9列\n"));
    EXPECT_TRUE(Contains(doc.GetResult(), "第9列 vs. 第2列:")) << Utf8(doc.GetResult());
}

TEST_F(Oneway, MissingValueQuestionAndRecording) {
    Place({{1, "cond_1"}, {2, "cond_2"}, {3, "cond_3"}});
    // Recording stays on for every step, so each step checks what the preceding commands added.
    view.SetRecording(true);
    const std::string question = KTEXT("データが対応していません。欠損値のある行を無効にして計算しますか？");

    // The factorial design takes the columns as they are.
    RunCommand(cmd::kOneway, "dialog COnewayDialog\n");
    // The factorial design raises no missing-value question, even though the conditions data has a
    // gap.
    EXPECT_TRUE(MessagesShown().empty());

    // Declining the question after the dialog writes nothing, yet the line is recorded.
    doc.ClearResult();
    view.ClearRecording();
    EXPECT_EQ(RunCommand(cmd::kOneway, "dialog COnewayDialog 1006=1\ncancel\n"), "");
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{question});
    // The last 11 characters are the recorded call "oneway();" followed by CR LF.
    EXPECT_EQ(view.RecordedText().substr(view.RecordedText().size() - 11), "oneway();\r\n");

    // So is a cancelled dialog.
    view.ClearRecording();
    RunCommand(cmd::kOneway, "dialog COnewayDialog cancel\n");
    EXPECT_EQ(view.RecordedText().substr(view.RecordedText().size() - 11), "oneway();\r\n");

    // Going on leaves the row out for the report only.
    platform.ClearMessages();
    const std::string report = Utf8(RunCommand(cmd::kOneway, "dialog COnewayDialog 1006=1\nok\n"));
    EXPECT_NE(report.find("\n欠損値を含む以下の行を計算から除外しました。\n第 4行\n"), std::string::npos) << report;
    // The row is excluded only while the report is computed; afterwards row 4 is not excluded and
    // column 2 still counts 7 valid values.
    EXPECT_FALSE(doc.IsRowExcluded(4));
    EXPECT_EQ(doc.CountValid(2), 7);

    // The intraclass correlation asks before anything else and records nothing when declined.
    doc.ClearResult();
    view.ClearRecording();
    platform.ClearMessages();
    // ICC raises the question before any dialog; answering cancel leaves both the result and the
    // recording empty.
    EXPECT_EQ(RunCommand(cmd::kIcc, "cancel\n"), "");
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{question});
    EXPECT_EQ(view.RecordedText(), "");
}

// A table of one value has no variation for the coefficient to share out, however the value rounds
// in binary; raters who agree on rows that differ agree perfectly.
TEST_F(Oneway, IccOfEqualValuesIsNotANumber) {
    struct Case {
        const char* what;
        std::vector<std::string> a, b, c;
        const char* line;
    };
    const std::vector<std::string> threes(10, "3"), tenths(10, "0.1"), rows{"1", "4", "2", "8", "5"};
    const Case cases[] = {
        {"every value 3", threes, threes, threes, "級内相関係数ICC(2,1)=計算できません\n"},
        {"every value 0.1", tenths, tenths, tenths, "級内相関係数ICC(2,1)=計算できません\n"},
        {"raters agree", rows, rows, rows, "級内相関係数ICC(2,1)=1.000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.Fill(1, "a", c.a);
        s.Fill(2, "b", c.b);
        s.Fill(3, "c", c.c);
        // The groups are marked through the session helper rather than by setting each column's
        // mark.
        s.MarkGroups({1, 2, 3});
        const std::string report = Utf8(s.RunCommand(cmd::kIcc));
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
    }
}

TEST_F(Oneway, IccNeedsThreeColumns) {
    Place({{1, "judge_1"}, {2, "judge_2"}});
    view.SetRecording(true);
    view.OnCommand(cmd::kIcc);
    // With only two columns ICC stops at this message, before any question, output or recording.
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{KTEXT("３群以上のデータ設定をおこなってください。")});
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(view.RecordedText(), "");
}

}  // namespace
}  // namespace kaldo
