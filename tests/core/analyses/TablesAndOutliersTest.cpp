/*
 * Runs the contingency-table, Fisher, goodness-of-fit, Bartlett and outlier commands through the
 * view on data placed in the sheet. Each whole report is checked against its golden file and,
 * unless withR is false, against lines computed in R. TableReports lays out each analysis's input
 * the way that command reads it; every helper calls Start first and Finish last. FisherExact is
 * also checked directly against hypergeometric probabilities, and one test checks that a constant
 * column of tenths is never judged.
 */
#include "analyses/TablesAndOutliers.h"

#include <gtest/gtest.h>

#include "RankTestSupport.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

class TableReports : public AnalysisTest {
public:
    // Clears the sheet, the messages and the result, so this must come before any Fill or SetRange
    // for the case.
    void Start(bool echo) {
        doc.ResetContents();
        platform.ClearMessages();
        doc.SetOutputDataToResult(echo);
    }
    // The command must succeed without showing any message and must leave the result window up.
    // withR is false for reports whose numbers are not all compared with R.
    void Finish(const char* name, int command, bool withR = true) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(view.OnCommand(command));
        EXPECT_EQ(MessagesShown(), std::vector<std::string>{});
        testing::ExpectGolden(name, doc.GetResult());
        if (withR) testing::ExpectRankRLines(name, doc.GetResult());
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    }
    void Table(const char* name, int command, int c1, int r1, const std::vector<std::vector<std::string>>& rows,
               bool echo) {
        Start(echo);
        // Corners follow from the rows given: starting at column 2, row 3, a 2×2 table spans
        // C2R3–C3R4, and the 3×4 table spans C2R3–C5R5.
        SetRange(c1, r1, c1 + static_cast<int>(rows[0].size()) - 1, r1 + static_cast<int>(rows.size()) - 1, rows);
        Finish(name, command);
    }
    // X goes in column 3 and Y in column 7, designated as the two groups. The goodness-of-fit
    // command reads them as observed and expected.
    void Pair(const char* name, const char* x, const char* y, bool echo, bool withR = true) {
        Start(echo);
        Fill(3, x, testing::RankDataSet(x));
        Fill(7, y, testing::RankDataSet(y));
        doc.SetTwoGroupX(3);
        doc.SetTwoGroupY(7);
        Finish(name, cmd::kGoodnessOfFit, withR);
    }
    // Groups fill consecutive columns from 2, and each is marked with factor mark 1 so Bartlett's
    // test takes them all.
    void Groups(const char* name, std::initializer_list<const char*> sets, bool echo, bool withR = true) {
        Start(echo);
        int column = 2;
        for (const char* set : sets) {
            Fill(column, set, testing::RankDataSet(set));
            doc.SetOneFactorMark(column++, 1);
        }
        Finish(name, cmd::kBartlett, withR);
    }
    // The data go in column 4, and selecting a cell in it points the outlier command at that
    // column.
    void Column(const char* name, int command, const char* set, bool echo, bool withR = true) {
        Start(echo);
        Fill(4, set, testing::RankDataSet(set));
        SelectCell(4, 2);
        Finish(name, command, withR);
    }
};

TEST_F(TableReports, ChiSquare) {
    // Ranges away from the sheet's corner, so the report's coordinates are checked too.
    Table("chi_ten_to_forty", cmd::kChiSquare, 2, 3, {{"10", "20"}, {"30", "40"}}, false);
    Table("chi_small_cross", cmd::kChiSquare, 2, 3, {{"5", "5"}, {"5", "6"}}, false);  // Yates' statistic 0
    Table("chi_three_by_four", cmd::kChiSquare, 2, 3,
          {{"22", "31", "15", "8"}, {"14", "18", "20", "12"}, {"9", "12", "25", "30"}}, true);
}

TEST_F(TableReports, Fisher) {
    Table("fisher_tea", cmd::kFisher, 3, 2, {{"3", "1"}, {"1", "3"}}, false);
    Table("fisher_zero", cmd::kFisher, 3, 2, {{"0", "7"}, {"5", "3"}}, false);
    Table("fisher_balanced", cmd::kFisher, 3, 2, {{"5", "5"}, {"5", "5"}}, false);
    Table("fisher_clinic", cmd::kFisher, 3, 2, {{"12", "5"}, {"3", "14"}}, true);
    // Its mirror table is as probable; rounding must not leave it out of the two-sided sum.
    Table("fisher_mirror", cmd::kFisher, 3, 2, {{"2", "3"}, {"3", "2"}}, false);
}

TEST_F(TableReports, GoodnessOfFitAndBartlett) {
    Pair("fit_peas", "peas_observed", "peas_expected", true);
    // Zero expected counts and a constant group have no R lines to compare, so withR is off.
    Pair("fit_zero_expected", "zero_observed", "zero_expected", false, false);
    Groups("bartlett_fill", {"fill_a", "fill_b", "fill_c"}, true);
    Groups("bartlett_constant_group", {"fill_a", "fill_same", "fill_c"}, false, false);
}

TEST_F(TableReports, Outliers) {
    Column("thompson_lengths", cmd::kThompson, "lengths", false);
    Column("grubbs_lengths", cmd::kSmirnov, "lengths", true);
    Column("grubbs_three", cmd::kSmirnov, "three_values", false);
    // Start clears the result, so afterwards the document holds only this last, constant-column
    // report.
    Column("thompson_constant", cmd::kThompson, "constant", false, false);
    EXPECT_EQ(Cp932ToUtf8(doc.GetResult()).find("棄却できません"), std::string::npos);
}

// A column of one value that is not a binary fraction has no spread either: neither its extremes
// nor its variance may be judged from the rounding of its mean.
TEST_F(TableReports, TenthsWithoutSpreadAreNotJudged) {
    // Eight copies of 0.1: constant, though 0.1 has no exact binary value.
    const std::vector<std::string> tenths(8, "0.1");
    for (int command : {cmd::kThompson, cmd::kSmirnov}) {
        Start(false);
        Fill(4, "tenths", tenths);
        SelectCell(4, 2);
        ASSERT_TRUE(view.OnCommand(command));
        const std::string report = Cp932ToUtf8(doc.GetResult());
        // The prefix "棄却でき" matches both the "can reject" and the "cannot reject" verdicts, so
        // neither may appear.
        EXPECT_EQ(report.find("棄却でき"), std::string::npos) << report;
        EXPECT_NE(report.find("計算できません（分散が０です）"), std::string::npos) << report;
    }
    Start(false);
    // Three identical constant columns leave Bartlett's B statistic non-computable.
    for (int c = 2; c <= 4; ++c) {
        Fill(c, "tenths", tenths);
        doc.SetOneFactorMark(c, 1);
    }
    ASSERT_TRUE(view.OnCommand(cmd::kBartlett));
    EXPECT_NE(Cp932ToUtf8(doc.GetResult()).find("B=計算できません"), std::string::npos) << Cp932ToUtf8(doc.GetResult());
}

// The probabilities of the observed table, two-sided and one-sided, for the 2×2 table a b / c d.
// For 3 1 1 3 (all margins 4, n = 8), the table has probability C(4,3)·C(4,1)/C(8,4) = 16/70. The
// tables at least as improbable add up to 34/70, and a ≥ 3 gives 17/70. For 1 0 0 1, only two
// tables fit the margins, each with probability 0.5, so the two-sided sum is 1.
TEST(FisherExactParts, TablesAgainstTheirMargins) {
    struct Case {
        int a, b, c, d;
        double table, twoSided, oneSided;
    };
    // Probabilities by R's dhyper and fisher.test.
    const Case cases[] = {
        {3, 1, 1, 3, 0.228571428571, 0.485714285714, 0.242857142857},
        {0, 7, 5, 3, 0.018648018648, 0.025641025641, 0.018648018648},  // free cell at 0: the table alone
        {0, 0, 0, 5, 1.0, 1.0, 1.0},
        {1, 0, 0, 1, 0.5, 1.0, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.a, c.b, c.c, c.d}));
        const FisherProbabilities f = FisherExact(c.a, c.b, c.c, c.d);
        // 1e-10 lies well inside the twelve places the expected values are given to.
        EXPECT_NEAR(f.table, c.table, 1e-10);
        EXPECT_NEAR(f.twoSided, c.twoSided, 1e-10);
        EXPECT_NEAR(f.oneSided, c.oneSided, 1e-10);
    }
}

}  // namespace
}  // namespace kaldo
