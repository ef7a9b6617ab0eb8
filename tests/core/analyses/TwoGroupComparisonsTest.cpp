#include "analyses/TwoGroupComparisons.h"

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

class TwoGroupComparisons : public AnalysisTest {
public:
    // X in column 3 and Y in column 7, so that the reports name columns other than the defaults.
    void Designate(const char* xSet, const char* ySet, bool echo) {
        doc.ResetContents();
        platform.ClearMessages();
        FillSet(3, xSet, xSet);
        FillSet(7, ySet, ySet);
        doc.SetTwoGroupX(3);
        doc.SetTwoGroupY(7);
        doc.SetOutputDataToResult(echo);
    }
};

struct ReportCase {
    const char* name;
    const char* x;
    const char* y;
    bool echo;
};

void RunCases(TwoGroupComparisons& t, int command, const char* prefix, std::initializer_list<ReportCase> cases,
              const char* answers = "") {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.Designate(c.x, c.y, c.echo);
        t.Answer(answers);
        ASSERT_TRUE(t.view.OnCommand(command));
        const std::string name = std::string(prefix) + c.name;
        testing::ExpectGolden(name, t.doc.GetResult());
        testing::ExpectRLines(name, t.doc.GetResult());
        EXPECT_EQ(t.doc.GetWindowMode(), WindowMode::kResult);
    }
}

TEST_F(TwoGroupComparisons, UnpairedReports) {
    RunCases(*this, cmd::kUnpairedT, "unpaired_",
             {{"equal_steps", "group_a", "group_b", false},
              {"welch", "steady", "spread", false},
              {"unequal_sizes", "small_group", "large_group", false},
              {"large_effect", "treated", "control", true},
              {"constant", "threes", "fives", false}});
}

TEST_F(TwoGroupComparisons, PairedReports) {
    RunCases(*this, cmd::kPairedT, "paired_",
             {{"before_after", "before", "after", true},
              {"identical", "group_a", "group_a", false},
              {"shifted", "group_a", "shifted", false}});
}

TEST_F(TwoGroupComparisons, PairedLeavesOutIncompleteRowsForTheReportOnly) {
    view.SetRecording(true);
    RunCases(*this, cmd::kPairedT, "paired_", {{"with_gap", "with_gap_x", "with_gap_y", true}}, "ok\n");
    EXPECT_EQ(MessagesShown().size(), 1u);
    EXPECT_FALSE(doc.IsRowExcluded(5));
    EXPECT_EQ(doc.CountValid(3), 7);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\npairedt();\r\n");
}

TEST_F(TwoGroupComparisons, PairedWithFewerThanTwoPairsSaysSo) {
    Fill(1, "x", {"1", "2", ""});
    Fill(2, "y", {"", "5", "6"});
    Answer("ok\n");
    view.OnCommand(cmd::kPairedT);
    const std::string report = Cp932ToUtf8(doc.GetResult());
    EXPECT_NE(report.find("判定：計算できません（対応のあるデータが２組未満です）\n\n"), std::string::npos) << report;
    EXPECT_NE(report.find("第 1行\n第 3行\n"), std::string::npos) << report;
    EXPECT_EQ(doc.CountValid(1), 2);
}

TEST_F(TwoGroupComparisons, FTestReports) {
    RunCases(*this, cmd::kFTest, "f_",
             {{"equal", "group_a", "group_b", false},
              {"welch", "steady", "spread", true},
              {"zero_x", "threes", "group_a", false},
              {"zero_y", "group_a", "threes", false}});
}

// Readings near a million share six digits; the statistics come from the deviations, so they are
// those of the noise alone, as R computes them for both.
TEST_F(TwoGroupComparisons, ReadingsFarFromZeroGiveTheStatisticsOfTheirNoise) {
    struct Case {
        int command;
        const char* prefix;
        const char* x;
        const char* y;
    };
    const Case cases[] = {
        {cmd::kUnpairedT, "unpaired_", "x", "y"},
        {cmd::kPairedT, "paired_", "y", "w"},
        {cmd::kFTest, "f_", "x", "y"},
    };
    for (const auto& c : cases)
        for (const std::string set : {"noise", "million"}) {
            SCOPED_TRACE(c.prefix + set);
            Designate((set + "_" + c.x).c_str(), (set + "_" + c.y).c_str(), false);
            ASSERT_TRUE(view.OnCommand(c.command));
            testing::ExpectRLines(c.prefix + set, doc.GetResult());
        }
}

// The paired test works on the differences themselves: the difference of two means near a
// million has lost a digit of the effect size r that R's t.test keeps.
TEST_F(TwoGroupComparisons, PairedReadingsFarFromZeroUseTheirDifferences) {
    Designate("offset_x", "offset_y", false);
    ASSERT_TRUE(view.OnCommand(cmd::kPairedT));
    testing::ExpectRLines("paired_offset", doc.GetResult());
}

TEST(TTestParts, WelchDegreesOfFreedomAreRoundedToTheNearest) {
    // df' = 1 / (c^2 / (nX - 1) + (1 - c)^2 / (nY - 1)) with c the share of X in the variance.
    EXPECT_EQ(WelchDegreesOfFreedom(1, 5, 1, 5), 8);  // equal parts: nX + nY - 2
    EXPECT_EQ(WelchDegreesOfFreedom(1, 2, 1, 4), 2);  // c = 2/3: df' = 1 / (4/9 + 1/27) = 2.08
    EXPECT_EQ(WelchDegreesOfFreedom(3, 4, 1, 4), 5);  // c = 3/4: df' = 1 / (9/48 + 1/48) = 4.8
    EXPECT_EQ(WelchDegreesOfFreedom(0, 5, 0, 5), 0);
    EXPECT_EQ(WelchDegreesOfFreedom(0, 5, 2, 9), 8);
    EXPECT_TRUE(VariancesCountAsEqual(1, 5, 1, 5));
    EXPECT_FALSE(VariancesCountAsEqual(0, 5, 0, 5));
    EXPECT_FALSE(VariancesCountAsEqual(1, 8, 50, 10));
}

}  // namespace
}  // namespace kaldo
