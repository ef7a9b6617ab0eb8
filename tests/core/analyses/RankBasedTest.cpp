#include "analyses/RankBased.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "RankTestSupport.h"
#include "analyses/Report.h"
#include "dialogs/RankDialogs.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

// One report case: the data sets of the columns (X in 3 and Y in 7 for the two-group tests; the
// one-factor columns from 2 on), the answers to the frame's questions and dialogs.
struct ReportCase {
    const char* name;
    std::vector<const char*> sets;
    bool echo;
    const char* answers;
};

class RankReports : public AnalysisTest {
public:
    void Run(int command, const ReportCase& c, bool oneFactor) {
        SCOPED_TRACE(c.name);
        doc.ResetContents();
        platform.ClearMessages();
        if (oneFactor) {
            int column = 2;
            for (const char* set : c.sets) {
                Fill(column, set, testing::RankDataSet(set));
                doc.SetOneFactorMark(column++, 1);
            }
        } else {
            Fill(3, c.sets[0], testing::RankDataSet(c.sets[0]));
            Fill(7, c.sets[1], testing::RankDataSet(c.sets[1]));
            doc.SetTwoGroupX(3);
            doc.SetTwoGroupY(7);
        }
        doc.SetOutputDataToResult(c.echo);
        Answer(c.answers);
        ASSERT_TRUE(view.OnCommand(command));
        EXPECT_FALSE(platform.Failed()) << platform.Failure();
        EXPECT_EQ(platform.PendingAnswers(), 0u);
        testing::ExpectGolden(c.name, doc.GetResult());
        if (!noR_) testing::ExpectRankRLines(c.name, doc.GetResult());
        noR_ = false;
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    }
    // The next case has no lines of its own from R.
    void WithoutR() { noR_ = true; }

private:
    bool noR_ = false;
};

TEST_F(RankReports, SignedRank) {
    // 19 differing pairs use the exact distribution, 20 the approximation only.
    Run(cmd::kWilcoxon, {"sr_exact", {"bp_before", "bp_after"}, true, ""}, false);
    Run(cmd::kWilcoxon, {"sr_approx", {"bp_before", "bp_after20"}, false, ""}, false);
    Run(cmd::kWilcoxon, {"sr_noshift", {"noshift_x", "noshift_y"}, false, ""}, false);
    // Tied absolute differences: the exact p counts over the signs of the mid-ranks observed.
    Run(cmd::kWilcoxon, {"sr_tied", {"tied_before", "tied_after"}, false, ""}, false);
}

TEST_F(RankReports, SignedRankLeavesOutTheIncompleteRowForTheReportOnly) {
    view.SetRecording(true);
    Run(cmd::kWilcoxon, {"sr_gap", {"gap_before", "gap_after"}, false, "ok\n"}, false);
    EXPECT_EQ(MessagesShown().size(), 1u);
    EXPECT_FALSE(doc.IsRowExcluded(21));
    EXPECT_EQ(doc.CountValid(3), 21);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nwilcoxon();\r\n");
}

TEST_F(RankReports, MannWhitney) {
    // The smaller group decides: 9 against 12 or 30 is exact, 10 against 10 approximate. With X
    // the larger group, W is the rank sum of Y.
    Run(cmd::kMannWhitney, {"mw_nine_twelve", {"rt_nine", "rt_twelve"}, false, ""}, false);
    Run(cmd::kMannWhitney, {"mw_twelve_nine", {"rt_twelve", "rt_nine"}, false, ""}, false);
    Run(cmd::kMannWhitney, {"mw_ten_ten", {"scores_a", "scores_b"}, true, ""}, false);
    Run(cmd::kMannWhitney, {"mw_noshift", {"noshift_x", "noshift_y"}, false, ""}, false);
    // Ties across the groups: the exact p counts over the choices of the mid-ranks observed.
    Run(cmd::kMannWhitney, {"mw_tied", {"tied_nine", "tied_twelve"}, false, ""}, false);
}

TEST_F(RankReports, MannWhitneyExactWithNineAgainstThirty) {
    // Y: rt_twelve, rt_twelve + 0.005 and the first six of rt_nine + 0.001, as check_rank.R builds it.
    std::vector<std::string> y;
    const auto& twelve = testing::RankDataSet("rt_twelve");
    const auto& nine = testing::RankDataSet("rt_nine");
    for (const auto& v : twelve) y.push_back(v);
    for (const auto& v : twelve) y.push_back(Format("%.3f", std::stod(v) + 0.005));
    for (int i = 0; i < 6; ++i) y.push_back(Format("%.3f", std::stod(nine[static_cast<std::size_t>(i)]) + 0.001));
    ASSERT_EQ(y.size(), 30u);
    Fill(3, "nine", nine);
    Fill(7, "thirty", y);
    doc.SetTwoGroupX(3);
    doc.SetTwoGroupY(7);
    view.OnCommand(cmd::kMannWhitney);
    testing::ExpectRankRLines("mw_nine_thirty", doc.GetResult());
    EXPECT_NE(doc.GetResult().find(KTEXT("標本数が少ないため")), std::string::npos);
}

TEST_F(RankReports, StatisticsThatCannotBeComputedAreNotJudged) {
    WithoutR();
    Run(cmd::kMannWhitney, {"mw_all_equal", {"tens", "twelves"}, false, ""}, false);
    WithoutR();
    Run(cmd::kKruskalWallis,
        {"kw_all_equal", {"tens", "twelves", "tens"}, false, "dialog CKruskalDialog 1015=1 1017=1\n"}, true);
    WithoutR();
    Run(cmd::kFriedman, {"fr_flat", {"flat_a", "flat_b", "flat_c"}, false, "dialog CFriedmanDialog 1015=1 1017=1\n"},
        true);
    for (const char* golden : {"mw_all_equal", "kw_all_equal", "fr_flat"}) {
        const std::string report =
            Cp932ToUtf8(testing::ReadFile(std::string(KALDO_TEST_DATA) + "/reports/" + golden + ".txt"));
        EXPECT_EQ(report.find("有意差なし"), std::string::npos) << golden;
        EXPECT_NE(report.find("計算できません"), std::string::npos) << golden;
        // Groups that do not differ need no sample size an integer could hold.
        EXPECT_EQ(report.find("2147483647"), std::string::npos) << golden;
    }
}

TEST_F(RankReports, KruskalWallis) {
    // Unequal sizes: Tukey's heading and the note in place of the pairs.
    Run(cmd::kKruskalWallis,
        {"kw_fertiliser", {"fert_a", "fert_b", "fert_c"}, false, "dialog CKruskalDialog 1015=1 1017=1\n"}, true);
    Run(cmd::kKruskalWallis,
        {"kw_four", {"g4_a", "g4_b", "g4_c", "g4_d"}, true, "dialog CKruskalDialog 1015=1 1017=1\n"}, true);
}

TEST_F(RankReports, Friedman) {
    // A taster without a score for the ninth wine: the row is left out, listed, and enabled again.
    Run(cmd::kFriedman,
        {"fr_tasting",
         {"taste_1", "taste_2", "taste_3", "taste_4"},
         true,
         "ok\ndialog CFriedmanDialog 1015=1 1017=1\n"},
        true);
    EXPECT_FALSE(doc.IsRowExcluded(9));
    // chi = 9 (p = 0.0111) while the first pair's statistic 4.24 passes the 1 % range 4.12: "*".
    Run(cmd::kFriedman, {"fr_edge", {"edge_a", "edge_b", "edge_c"}, false, "dialog CFriedmanDialog 1015=1 1017=1\n"},
        true);
    EXPECT_NE(Cp932ToUtf8(doc.GetResult())
                  .find("[多重比較---Tukeyの方法]\n**：１％有意差あり。　*：５％有意差あり。　-：有意差なし。\n\n第2列 "
                        "vs. 第3列：*\n"),
              std::string::npos);
}

TEST_F(RankReports, ComparisonsOnlyWhenChosen) {
    WithoutR();
    Run(cmd::kKruskalWallis, {"kw_four_plain", {"g4_a", "g4_b", "g4_c", "g4_d"}, false, ""}, true);
    WithoutR();
    Run(cmd::kFriedman, {"fr_edge_plain", {"edge_a", "edge_b", "edge_c"}, false, ""}, true);
    EXPECT_EQ(doc.GetResult().find(KTEXT("多重比較")), std::string::npos);
}

// Ranks do not depend on the unit: the same data in units of 1e-8 (concentrations in mol/L, say)
// give the same report, rather than ties at 0 and 1e-7 from rounding to seven decimals.
TEST_F(RankReports, DataInSmallUnitsRankAsInOrdinaryUnits) {
    struct Case {
        int command;
        std::vector<const char*> sets;
        bool oneFactor;
        const char* answers;
    };
    const Case cases[] = {
        {cmd::kWilcoxon, {"bp_before", "bp_after"}, false, ""},
        {cmd::kMannWhitney, {"scores_a", "scores_b"}, false, ""},
        {cmd::kMannWhitney, {"rt_nine", "rt_twelve"}, false, ""},
        {cmd::kKruskalWallis, {"fert_a", "fert_b", "fert_c"}, true, "dialog CKruskalDialog 1015=1 1017=1\n"},
        {cmd::kFriedman, {"edge_a", "edge_b", "edge_c"}, true, "dialog CFriedmanDialog 1015=1 1017=1\n"},
        {cmd::kSpearman, {"bp_before", "bp_after"}, false, ""},
        {cmd::kKendall, {"bp_before", "bp_after"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sets[0]);
        std::string reports[2];
        for (int small = 0; small < 2; ++small) {
            doc.ResetContents();
            doc.ClearResult();
            std::vector<int> columns;
            for (std::size_t i = 0; i < c.sets.size(); ++i) {
                std::vector<std::string> cells;
                for (const auto& v : testing::RankDataSet(c.sets[i]))
                    cells.push_back(small ? Format("%.16f", std::stod(v) * 1e-8) : v);
                const int column = c.oneFactor ? 2 + static_cast<int>(i) : (i == 0 ? 3 : 7);
                Fill(column, c.sets[i], cells);
                if (c.oneFactor) doc.SetOneFactorMark(column, 1);
            }
            doc.SetTwoGroupX(3);
            doc.SetTwoGroupY(7);
            reports[small] = Cp932ToUtf8(RunCommand(c.command, c.answers));
        }
        EXPECT_EQ(reports[1], reports[0]);
    }
}

TEST(RankParts, ProbabilitiesOfSuperiorityCountThePairs) {
    // Against counting every pair.
    const std::vector<std::vector<double>> samples = {
        {}, {1}, {3, -1, 2, 0, -2, 5, 1}, {1, -1, 1, -1}, {0.5, 0.5, -0.5, 2, -3, 0}, {-1, -2, -3}};
    for (const auto& d : samples) {
        double count = 0, pairs = 0;
        for (std::size_t i = 0; i < d.size(); ++i)
            for (std::size_t j = i + 1; j < d.size(); ++j) {
                pairs += 1;
                count += d[i] + d[j] > 0 ? 1.0 : d[i] + d[j] == 0 ? 0.5 : 0.0;
            }
        EXPECT_DOUBLE_EQ(SignedRankSuperiority(d), pairs > 0 ? count / pairs : 0.5) << d.size();
    }
    const std::vector<double> x = {3, 1, 4, 1, 5}, y = {2, 7, 1, 8};
    double count = 0;
    for (double a : x)
        for (double b : y) count += b < a ? 1.0 : b == a ? 0.5 : 0.0;
    EXPECT_DOUBLE_EQ(RankSumSuperiority(x, y), count / 20);
    EXPECT_DOUBLE_EQ(RankSumSuperiority({5, 5}, {5, 5, 5}), 0.5);
    EXPECT_DOUBLE_EQ(RankSumSuperiority({}, y), 0.5);
}

TEST(RankDialogs, BothMethodsStartClear) {
    CKruskalDialog kruskal;
    CFriedmanDialog friedman;
    for (CRankComparisonDialog* d :
         {static_cast<CRankComparisonDialog*>(&kruskal), static_cast<CRankComparisonDialog*>(&friedman)}) {
        EXPECT_FALSE(d->Tukey());
        EXPECT_FALSE(d->Scheffe());
        EXPECT_EQ(d->Find(CRankComparisonDialog::kTukey)->label, KTEXT("Tukeyの方法"));
        EXPECT_EQ(d->Find(CRankComparisonDialog::kScheffe)->label, KTEXT("Scheffeの方法"));
    }
    EXPECT_EQ(kruskal.Caption(), KTEXT("Kruskal Wallis検定"));
    EXPECT_EQ(friedman.Caption(), KTEXT("Friedman検定"));
}

}  // namespace
}  // namespace kaldo
