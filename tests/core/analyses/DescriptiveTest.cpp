#include "analyses/Descriptive.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "analyses/Report.h"
#include "dialogs/NewDosuuDialog.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

class Descriptive : public AnalysisTest {};

// Each case: a data set in column 4, basic statistics through the command, the report against
// its golden file and against R's numbers.
TEST_F(Descriptive, BasicStatisticsReports) {
    struct Case {
        const char* set;
        bool echo;
    };
    const Case cases[] = {
        {"one_to_four", false},  {"one_to_five", false}, {"one_to_seven", false},
        {"three_values", false}, {"constant", false},    {"heights", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        doc.ResetContents();
        FillSet(4, c.set, c.set);
        doc.SetOutputDataToResult(c.echo);
        SelectCell(4, 3);
        ASSERT_TRUE(view.OnCommand(cmd::kBasic));
        testing::ExpectGolden(std::string("basic_") + c.set, doc.GetResult());
        testing::ExpectRLines(std::string("basic_") + c.set, doc.GetResult());
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    }
}

// Readings near a million: the spread and shape are those of the noise alone (R's figures for
// both sets are the same), not what the sum of squares less n times the squared mean leaves.
TEST_F(Descriptive, ReadingsFarFromZeroKeepTheirSpreadAndShape) {
    for (const char* set : {"noise_x", "million_x"}) {
        SCOPED_TRACE(set);
        doc.ResetContents();
        FillSet(4, set, set);
        SelectCell(4, 3);
        ASSERT_TRUE(view.OnCommand(cmd::kBasic));
        testing::ExpectRLines(std::string("basic_") + set, doc.GetResult());
    }
}

TEST_F(Descriptive, BasicStatisticsOfTooFewValuesWriteOnlyTheBlankLines) {
    // The command refuses such a column first; a macro calling the analysis itself gets this.
    Fill(2, "x", {"1", "2"});
    SelectCell(2);
    BasicStatistics(doc);
    EXPECT_EQ(doc.GetResult(), "\n\n");
}

// Several selected columns: one report per data column with enough values, in column order, each
// as the command gives it for that column alone; the recording keeps the one macro line.
TEST_F(Descriptive, BasicStatisticsOfSeveralColumnsReportsEachInColumnOrder) {
    Fill(1, "a", {"1", "2", "3"});
    Fill(2, "b", {"5"});
    Fill(3, "c", {"4", "8", "15", "16"});
    std::string expected;
    for (int c : {1, 3}) {
        doc.ClearResult();
        SelectCell(c);
        ASSERT_TRUE(view.OnCommand(cmd::kBasic));
        expected += doc.GetResult();
    }
    doc.ClearResult();
    view.SetRecording(true);
    doc.SetSelection({{1, 3}, {1, 0}});  // from column 3 back over the label column
    ASSERT_TRUE(view.OnCommand(cmd::kBasic));
    EXPECT_EQ(doc.GetResult(), expected);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\nbasic();\r\n");

    doc.ClearResult();
    doc.SetSelection({{1, 5}, {1, 4}});  // no selected column has three values
    platform.ClearMessages();
    ASSERT_TRUE(view.OnCommand(cmd::kBasic));
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, KTEXT("データが少なすぎます。"));
    EXPECT_EQ(doc.GetResult(), "");
}

TEST(FrequencyTableSetting, SuggestedClassesAndLimits) {
    const std::pair<int, int> cases[] = {{4, 5}, {24, 5}, {25, 6}, {50, 8}, {399, 20}, {400, 20}, {20000, 20}};
    for (auto [n, k] : cases) EXPECT_EQ(SuggestedClasses(n), k) << n;
    ClassLimits limits = SuggestedLimits(1.0, 9.0, 5);  // h = 2
    EXPECT_DOUBLE_EQ(limits.lower, 0.0);
    EXPECT_DOUBLE_EQ(limits.upper, 10.0);
}

TEST_F(Descriptive, FrequencyClassesIncludeTheirLowerBoundAndTheLastTheUpperLimit) {
    Fill(1, "v", {"1", "2", "2", "3", "5", "4.5"});
    SelectCell(1);
    FrequencyTable(doc, 1.0, 5.0, 1.0, 4);
    EXPECT_EQ(Cp932ToUtf8(doc.GetResult()),
              "\n\n<<<度数分布表>>>\n第1列：v\n\n階級数4\n"
              "  1.0000～  2.0000\t\t1\t\t*\n"
              "  2.0000～  3.0000\t\t2\t\t**\n"
              "  3.0000～  4.0000\t\t1\t\t*\n"
              "  4.0000～  5.0000\t\t2\t\t**\n\n");
}

TEST_F(Descriptive, FrequencyTableWithTheSuggestedSettings) {
    FillSet(4, "heights", "heights");
    doc.SetOutputDataToResult(1);
    SelectCell(4);
    ASSERT_TRUE(view.OnCommand(cmd::kDosuu));  // no answer: the dialog is confirmed as it opens
    testing::ExpectGolden("dosuu_heights", doc.GetResult());
    testing::ExpectRLines("dosuu_heights", doc.GetResult());
}

TEST_F(Descriptive, ChangedClassCountAsksWhetherToAdjustTheLimits) {
    FillSet(4, "heights", "heights");
    SelectCell(4);
    const std::string question = KTEXT("新しく設定された階級数に応じて最大設定、最小設定値を自動的に調整しますか。");

    // Yes: the limits follow the new count (min 158.9, max 182.4, k = 8: h = 23.5 / 7).
    Answer("dialog CNewDosuuDialog 1003=999 1004=0 1005=8\nyes\n");
    ASSERT_TRUE(view.OnCommand(cmd::kDosuu));
    ASSERT_EQ(MessagesShown(), std::vector<std::string>{question});
    EXPECT_NE(Cp932ToUtf8(doc.GetResult()).find("階級数8\n157.2214～160.5786\t\t3\t\t***\n"), std::string::npos)
        << Cp932ToUtf8(doc.GetResult());

    // No: the typed limits stay.
    doc.ClearResult();
    platform.ClearMessages();
    Answer("dialog CNewDosuuDialog 1003=190 1004=150 1005=8\nno\n");
    ASSERT_TRUE(view.OnCommand(cmd::kDosuu));
    EXPECT_NE(Cp932ToUtf8(doc.GetResult()).find("階級数8\n150.0000～155.0000\t\t0\t\t\n"), std::string::npos)
        << Cp932ToUtf8(doc.GetResult());

    // Same count: no question, typed limits.
    doc.ClearResult();
    platform.ClearMessages();
    Answer("dialog CNewDosuuDialog 1003=200 1004=100\n");
    ASSERT_TRUE(view.OnCommand(cmd::kDosuu));
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_NE(Cp932ToUtf8(doc.GetResult()).find("階級数6\n100.0000～116.6667\t\t0"), std::string::npos);
}

// No numeric field takes infinity or not-a-number: limits of inf and -inf once printed "nan～nan".
TEST(FrequencyTableSetting, NonFiniteLimitsAreRefused) {
    for (const char* text : {"inf", "-inf", "nan", " +INFINITY", "-nan(1)"}) {
        CNewDosuuDialog dialog;
        dialog.SetClasses(8);
        dialog.SetLimits(10, 0);
        dialog.Find(CNewDosuuDialog::kLower)->text = text;
        EXPECT_EQ(dialog.Validate(), KTEXT("数値を入力してください。")) << text;
        EXPECT_EQ(dialog.Lower(), 0.0) << text;
    }
    CNewDosuuDialog dialog;
    dialog.SetClasses(8);
    dialog.SetLimits(10, 0);
    EXPECT_EQ(dialog.Validate(), std::nullopt);
}

// Rows of a random table section: the numbers of each line.
std::vector<std::vector<int>> Section(const std::string& report, const std::string& heading) {
    std::vector<std::vector<int>> rows;
    std::istringstream in(report.substr(report.find(heading) + heading.size()));
    std::string line;
    while (std::getline(in, line) && !line.empty()) {
        std::istringstream numbers(line);
        std::vector<int> row;
        for (int v; numbers >> v;) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

TEST(RandomTable, CompletelyRandomisedAndBlockSections) {
    struct Case {
        int groups, repetitions;
        unsigned seed;
    };
    const Case cases[] = {{2, 1, 1}, {2, 1, 2}, {3, 4, 7}, {10, 30, 11}, {10, 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.groups << "x" << c.repetitions);
        CKALDODoc doc;
        RandomTable(doc, c.groups, c.repetitions, c.seed);
        const std::string report = doc.GetResult();
        const std::string header =
            Format("\n\n<<< 乱数表の作成 >>>\n0から%dまでの整数の乱数表(繰り返し数%d)\n", c.groups - 1, c.repetitions);
        EXPECT_EQ(report.substr(0, header.size()), header);
        EXPECT_EQ(report.substr(report.size() - 2), "\n\n");

        auto full = Section(report, KTEXT("[完全無作為化法]\n"));
        ASSERT_EQ(full.size(), static_cast<std::size_t>(c.repetitions));
        std::vector<int> copies(static_cast<std::size_t>(c.groups));
        for (const auto& row : full) {
            ASSERT_EQ(row.size(), static_cast<std::size_t>(c.groups));
            for (int g : row) ++copies.at(static_cast<std::size_t>(g));
        }
        for (int n : copies) EXPECT_EQ(n, c.repetitions);

        auto blocks = Section(report, KTEXT("[乱塊法]\n"));
        ASSERT_EQ(blocks.size(), static_cast<std::size_t>(c.repetitions));
        for (auto row : blocks) {
            std::sort(row.begin(), row.end());
            for (int g = 0; g < c.groups; ++g) EXPECT_EQ(row.at(static_cast<std::size_t>(g)), g);
        }
    }
}

TEST_F(Descriptive, RandomTableTakesItsSizeFromTheDialog) {
    Answer("dialog CRandomDialog 1000=3 1001=2\n");
    ASSERT_TRUE(view.OnCommand(cmd::kRandom));
    EXPECT_NE(Cp932ToUtf8(doc.GetResult()).find("0から2までの整数の乱数表(繰り返し数2)\n[完全無作為化法]\n"),
              std::string::npos);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
}

}  // namespace
}  // namespace kaldo
