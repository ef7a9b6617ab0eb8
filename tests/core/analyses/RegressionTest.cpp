/*
 * Tests multiple linear and logistic regression, mostly through the view's commands. Columns come
 * from named data sets; the first column placed is set as Y, the rest as explanatory, and a method
 * number chooses the variable selection. Reports are compared with golden files and with blocks of
 * lines R computed. Further tests cover refusals, undefined statistics, stepwise endings and ties,
 * logistic fits on columns far from zero, and the identities of FitLinear called on its own. Most
 * tests reuse the fixture's document with ResetContents between cases; the refusal test opens a
 * fresh Session for each case.
 */
#include "analyses/Regression.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "analyses/Report.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;
using testing::ReadFile;
using testing::Session;

// Columns of tests/analyses/multireg_datasets.txt, by name ("_" an empty cell).
std::vector<std::string> Column(const std::string& name) { return testing::DataSetIn("multireg_datasets.txt", name); }

// The lines R computed for a case (tests/analyses/multireg_expected.txt) appear in the report one after another.
void ExpectRBlock(const std::string& caseName, const std::string& report) {
    testing::ExpectRBlockIn("multireg_expected.txt", caseName, report);
}

// Converts the report from CP932 to UTF-8 before searching, so callers can pass UTF-8 literals.
bool Contains(const std::string& report, const char* utf8) {
    return Cp932ToUtf8(report).find(utf8) != std::string::npos;
}

// A column number paired with the data set that both fills and names it.
struct Placed {
    int column;
    const char* set;
};

class Regression : public AnalysisTest {
public:
    // The first column placed is y, the others explanatory.
    void Place(std::initializer_list<Placed> columns, int method = 2) {
        // The method defaults to 2. Going by the golden names and the stepwise test, 2 uses all
        // variables, 1 runs backward elimination and 0 runs forward selection.
        bool first = true;
        for (const auto& p : columns) {
            Fill(p.column, p.set, Column(p.set));
            if (first) doc.SetRegressionY(p.column);
            else doc.SetRegressionX(p.column, 1);
            first = false;
        }
        doc.SetRegressionMethod(method);
    }
};

// Whole reports against their golden files, and every number R recomputes.
TEST_F(Regression, ReportsAgreeWithR) {
    // The order of each list sets Y: sales for shops and pass for students.
    const std::initializer_list<Placed> shops{{1, "sales"}, {2, "space"}, {3, "staff"}, {4, "dist"}};
    const std::initializer_list<Placed> students{{1, "pass"}, {2, "hours"}, {3, "mock"}};
    struct Case {
        const char* golden;
        std::initializer_list<Placed> columns;
        int method;
        bool echo;
        int command;
        std::vector<const char*> rBlocks;
    };
    const Case cases[] = {
        {"multireg_all_shops", shops, 2, true, cmd::kMultiReg, {"mr_shops.all"}},
        {"multireg_backward_shops",
         shops,
         1,
         false,
         cmd::kMultiReg,
         {"mr_shops.backward.steps", "mr_shops.backward.chosen", "mr_shops.backward.fit"}},
        {"multireg_forward_shops",
         shops,
         0,
         false,
         cmd::kMultiReg,
         {"mr_shops.forward.steps", "mr_shops.forward.chosen", "mr_shops.forward.fit"}},
        {"multireg_all_collinear", {{1, "cy"}, {2, "c1"}, {3, "c2"}}, 2, false, cmd::kMultiReg, {"mr_collinear"}},
        {"logistic_all_students", students, 2, false, cmd::kLogistic, {"lr_students.all", "lr_students.all.hits"}},
        {"logistic_backward_students",
         students,
         1,
         false,
         cmd::kLogistic,
         {"lr_students.backward.chosen", "lr_students.backward.fit", "lr_students.backward.fit.hits"}},
        {"logistic_forward_students",
         students,
         0,
         false,
         cmd::kLogistic,
         {"lr_students.forward.chosen", "lr_students.forward.fit", "lr_students.forward.fit.hits"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // ResetContents clears the previous case's columns and roles. Without it, column 4 (dist)
        // from the shops cases would stay explanatory when the three-column students cases run.
        doc.ResetContents();
        platform.ClearMessages();
        Place(c.columns, c.method);
        // Only the all-variables shops case echoes its data. The collinear case gets no "ok"
        // answer because its columns have no missing value.
        doc.SetOutputDataToResult(c.echo);
        // Each data set misses one value, so the missing-value question comes first.
        const std::string report =
            RunCommand(c.command, c.golden == std::string("multireg_all_collinear") ? "" : "ok\n");
        testing::ExpectGolden(c.golden, report);
        for (const char* block : c.rBlocks) ExpectRBlock(block, report);
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
        // No row is excluded after any run, so leaving out the incomplete row lasts only for the
        // calculation.
        for (int r = 0; r < doc.GetRowCount(); ++r) ASSERT_FALSE(doc.IsRowExcluded(r)) << r;
    }
}

TEST_F(Regression, RefusalsShowTheirMessage) {
    struct Case {
        const char* what;
        int command;
        std::function<void(Session&)> setup;
        const char* message;
    };
    // i*i % 7 gives 1, 4, 2, 2, 4, 1 for i = 1..6: values that vary without lying on a line.
    const auto numbers = [](int n) {
        std::vector<std::string> v;
        for (int i = 1; i <= n; ++i) v.push_back(std::to_string(i * i % 7));
        return v;
    };
    const Case cases[] = {
        {"n = k + 2", cmd::kMultiReg,
         [&](Session& s) {
             // Four rows against two explanatory columns give n = k + 2, one row fewer than the n
             // = k + 3 that runs in the next test.
             s.Fill(1, "y", numbers(4));
             s.Fill(2, "a", numbers(4));
             s.Fill(3, "b", numbers(4));
             s.doc.SetRegressionY(1);
             s.doc.SetRegressionX(2, 1);
             s.doc.SetRegressionX(3, 1);
         },
         "標本数が少なすぎます。"},
        {"y also explanatory", cmd::kMultiReg,
         [&](Session& s) {
             s.Fill(1, "y", numbers(6));
             s.doc.SetRegressionY(1);
             s.doc.SetRegressionX(1, 1);
         },
         "Ｘ、Ｙに同じ列データが設定されています。"},
        {"no explanatory column", cmd::kMultiReg,
         [&](Session& s) {
             s.Fill(1, "y", numbers(6));
             s.doc.SetRegressionY(1);
         },
         "データ設定が正しくありません。"},
        {"y holding 1.0", cmd::kLogistic,
         [&](Session& s) {
             // 1.0 is refused just like 2, so Y must be written exactly as 0 or 1.
             s.Fill(1, "y", {"0", "1", "1.0", "0", "1", "0"});
             s.Fill(2, "x", numbers(6));
             s.doc.SetRegressionY(1);
             s.doc.SetRegressionX(2, 1);
         },
         "Ｙに0と1以外のデータが入力されているため、計算できません。"},
        {"y holding 2", cmd::kLogistic,
         [&](Session& s) {
             s.Fill(1, "y", {"0", "1", "2", "0", "1", "0"});
             s.Fill(2, "x", numbers(6));
             s.doc.SetRegressionY(1);
             s.doc.SetRegressionX(2, 1);
         },
         "Ｙに0と1以外のデータが入力されているため、計算できません。"},
        {"logistic n = k + 2", cmd::kLogistic,
         [&](Session& s) {
             // Three rows with one explanatory column give n = k + 2 for the logistic command as
             // well.
             s.Fill(1, "y", {"0", "1", "1"});
             s.Fill(2, "x", numbers(3));
             s.doc.SetRegressionY(1);
             s.doc.SetRegressionX(2, 1);
         },
         "標本数が少なすぎます。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.view.SetRecording(true);
        c.setup(s);
        s.view.OnCommand(c.command);
        EXPECT_EQ(s.MessagesShown(), std::vector<std::string>{Utf8ToCp932(c.message).text});
        EXPECT_TRUE(s.doc.GetResult().empty());
        // Each refusal leaves the result empty and the data window showing.
        EXPECT_EQ(s.doc.GetWindowMode(), WindowMode::kData);
    }
}

// n = k + 3 runs; cancelling the missing-value question writes and records nothing; a run records
// its macro line.
TEST_F(Regression, FrameRunsAsksAndRecords) {
    view.SetRecording(true);
    // The empty fifth Y leaves four complete rows for one explanatory column, which is n = k + 3.
    Fill(1, "y", {"1", "3", "2", "5", ""});
    Fill(2, "x", {"2", "1", "4", "3", "7"});
    doc.SetRegressionY(1);
    doc.SetRegressionX(2, 1);
    RunCommand(cmd::kMultiReg, "cancel\n");
    EXPECT_TRUE(doc.GetResult().empty());
    const std::string report = RunCommand(cmd::kMultiReg, "ok\n");
    EXPECT_TRUE(Contains(report, "<<<重回帰分析>>>"));
    EXPECT_TRUE(Contains(report, "\n欠損値を含む以下の行を計算から除外しました。\n第 5行\n"));
    // Contains only shows that the line is present, not how many runs recorded it.
    EXPECT_TRUE(Contains(view.RecordedText(), "multireg();\r\n"));
}

// Data that give no equation say so instead of printing one.
TEST_F(Regression, UnusableDataAreReportedAsSuch) {
    struct Case {
        const char* what;
        int command;
        int method;
        std::vector<Placed> columns;
        const char* answers;
        const char* text;
    };
    const Case cases[] = {
        {"exact multiples",
         cmd::kMultiReg,
         2,
         {{1, "my"}, {2, "m1"}, {3, "m2"}},
         "",
         "\n重回帰式を計算することが出来ません。\n対象データが適切ではありません。\n\n"},
        {"exact multiples, forward",
         cmd::kMultiReg,
         0,
         {{1, "my"}, {2, "m1"}, {3, "m2"}},
         "",
         "第2列は説明変数に採択されました。"},
        {"separated y", cmd::kLogistic, 2, {{1, "sep_y"}, {2, "sep_x"}}, "", "（完全分離）"},
        {"collinear logistic",
         cmd::kLogistic,
         2,
         {{1, "sep_y"}, {2, "m1"}, {3, "m2"}},
         "ok\n",
         "\nLogistic回帰式を計算することが出来ません。\n対象データが適切ではありません。\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ResetContents();
        // columns[0] is Y and the rest are explanatory, as in Place, but taken from a vector.
        for (const auto& p : c.columns) Fill(p.column, p.set, Column(p.set));
        doc.SetRegressionY(c.columns[0].column);
        for (std::size_t i = 1; i < c.columns.size(); ++i) doc.SetRegressionX(c.columns[i].column, 1);
        doc.SetRegressionMethod(c.method);
        const std::string report = RunCommand(c.command, c.answers);
        EXPECT_TRUE(Contains(report, c.text)) << Cp932ToUtf8(report);
        // Neither a nan intercept nor a coefficient table may appear. With exact multiples, all
        // variables give the can't-compute text, while forward selection still adopts column 2.
        EXPECT_FALSE(Contains(report, "[偏回帰係数]\na0=nan")) << Cp932ToUtf8(report);
        EXPECT_FALSE(Contains(report, "[回帰係数]")) << Cp932ToUtf8(report);
    }
}

// Backward elimination removes one variable per step while its F lies below F-out; forward
// selection adopts the lower column of a tie.
TEST_F(Regression, StepwiseEndsAndTies) {
    // Y rises 1..6 while a alternates and c follows a 1, 1, -1, -1 pattern. Backward elimination
    // on a and c drops one of them per step until none remains. Column b is filled, but it is
    // explanatory only in the second half.
    Fill(1, "y", {"1", "2", "3", "4", "5", "6"});
    Fill(2, "a", {"1", "-1", "1", "-1", "1", "-1"});
    Fill(3, "b", {"1", "-1", "1", "-1", "1", "-1"});
    Fill(4, "c", {"1", "1", "-1", "-1", "1", "1"});
    doc.SetRegressionY(1);
    doc.SetRegressionX(2, 1);
    doc.SetRegressionX(4, 1);
    doc.SetRegressionMethod(1);
    std::string report = RunCommand(cmd::kMultiReg);
    EXPECT_TRUE(Contains(report, "列は説明変数から削除されました。\n\n第"));
    EXPECT_TRUE(Contains(report, "除外Ｆ値：2.00\n\n変数減少法により、すべての説明変数が削除されました。\n\n"))
        << Cp932ToUtf8(report);

    doc.ClearResult();
    // Columns a and b now hold identical values, so forward selection faces an exact tie between
    // columns 2 and 3. Column 4 is turned off and column 3 on.
    Fill(2, "a", {"1", "2", "3", "4", "5", "7"});
    Fill(3, "b", {"1", "2", "3", "4", "5", "7"});
    doc.SetRegressionX(4, 0);
    doc.SetRegressionX(3, 1);
    doc.SetRegressionMethod(0);
    report = RunCommand(cmd::kMultiReg);
    // The tie goes to the lower column, 2, and column 3 is never adopted.
    EXPECT_TRUE(Contains(report, "第2列は説明変数に採択されました。")) << Cp932ToUtf8(report);
    EXPECT_FALSE(Contains(report, "第3列は説明変数に採択されました。"));
}

// Quantities that cannot be formed print as "計算できません" and the verdict says why, instead of
// judging.
TEST_F(Regression, UndefinedStatisticsAreNotJudged) {
    struct Case {
        const char* what;
        std::vector<std::string> y, x;
        const char* answers;
        const char* verdict;
    };
    const Case cases[] = {
        {"constant y",
         {"4", "4", "4", "4", "4"},
         {"1", "2", "3", "5", "4"},
         "",
         "判定：計算できません（Ｙの変動が０です）"},
        // The check counts y before the incomplete rows are left out.
        {"no residual degree of freedom",
         {"1", "2", "3", "5", "4"},
         {"1", "2", "", "", ""},
         "ok\n",
         "判定：計算できません（残差の自由度が０です）"},
    };
    // In the second case the size check sees five y values, which meets k + 3 = 4. The fit,
    // though, keeps only rows 1 and 2, so n - k - 1 = 2 - 1 - 1 = 0 residual degrees of freedom
    // remain.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ResetContents();
        Fill(1, "y", c.y);
        Fill(2, "x", c.x);
        doc.SetRegressionY(1);
        doc.SetRegressionX(2, 1);
        const std::string report = RunCommand(cmd::kMultiReg, c.answers);
        EXPECT_TRUE(Contains(report, c.verdict)) << Cp932ToUtf8(report);
        EXPECT_FALSE(Contains(report, "有意である")) << Cp932ToUtf8(report);
        EXPECT_FALSE(Contains(report, "nan"));
        EXPECT_TRUE(Contains(report, "計算できません")) << Cp932ToUtf8(report);
    }
}

// With the maximum at zero the first pass already settles, every fitted probability is exactly
// one half, and a half predicts 1.
TEST_F(Regression, LogisticFirstPassAndHalfProbabilities) {
    // Within each x, the y values split evenly between 0 and 1, so every fitted probability is one
    // half and the slope is 0. Because a half predicts 1, the two rows with y = 1 are hits, which
    // is 2 of 4.
    Fill(1, "y", {"0", "1", "0", "1"});
    Fill(2, "x", {"1", "1", "2", "2"});
    doc.SetRegressionY(1);
    doc.SetRegressionX(2, 1);
    const std::string report = RunCommand(cmd::kLogistic);
    EXPECT_TRUE(Contains(report, "\n反復回数1\n")) << Cp932ToUtf8(report);
    EXPECT_TRUE(Contains(report, "回帰式の的中率：4件中2件＝50.00%\n")) << Cp932ToUtf8(report);
    EXPECT_TRUE(Contains(report, "a1\t0.000000\t")) << Cp932ToUtf8(report);
}

// Hours read as a million plus hours, or as dates, leave every slope line as it was; only the
// intercept moves, to R's value, instead of the fit being refused as singular or separated.
TEST_F(Regression, LogisticOnColumnsFarFromZero) {
    struct Case {
        double offset;
        const char* intercept;
    };
    const Case cases[] = {
        {1e6, "a0\t-207618.700383\t708745.900129\t0.769569\n"},
        {20261214, "a0\t-4206192.859060\t14359967.820260\t0.769590\n"},
    };
    // In both cases the a1 and a2 lines stay the same and only a0 moves. For a shift by 1e6,
    // -207618.700383 + 0.207597 × 1e6 ≈ -21.7, the intercept on the unshifted hours.
    const std::vector<std::string> hours = Column("hours");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        doc.ResetContents();
        Place({{1, "pass"}, {2, "hours"}, {3, "mock"}});
        std::vector<std::string> shifted;
        // Each shifted hour is written back as text with two decimals, and Fill then replaces
        // column 2 with these values.
        for (const auto& h : hours) shifted.push_back(Format("%.2f", c.offset + std::strtod(h.c_str(), nullptr)));
        Fill(2, "hours", shifted);
        const std::string report = Cp932ToUtf8(RunCommand(cmd::kLogistic, "ok\n"));
        EXPECT_NE(report.find(c.intercept), std::string::npos) << report;
        for (const char* line : {"a1\t0.207597\t0.708742\t0.769591\t1.230717\t0.306815-4.936739\n",
                                 "a2\t0.405697\t0.206343\t0.049283\t1.500348\t1.001274-2.248181\n", "反復回数7\n",
                                 "回帰式の的中率：19件中16件＝84.21%\n"})
            EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
}

// The fit on its own: standardized coefficients are a_i * sqrt(S_ii / Syy) and R2 is SR / Syy.
TEST(RegressionFit, IdentitiesHold) {
    RegressionData d;
    d.y = {3, 5, 4, 7, 8, 9, 12};
    d.columns = {2, 3};
    // There are seven rows and two explanatory columns numbered 2 and 3. x[0] holds 1..7, which is
    // the column whose sum of squares is used below.
    d.x = {{1, 2, 3, 4, 5, 6, 7}, {2, 1, 4, 3, 6, 5, 9}};
    d.n = 7;
    const LinearFit f = FitLinear(d, d.columns);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.r2, f.sr / f.syy, 1e-12);
    // Explained variation plus residual variation make up the total, SR + SE = Syy.
    EXPECT_NEAR(f.sr + f.se, f.syy, 1e-9);
    const double s11 = 28.0;  // corrected sum of squares of 1..7
    // The deviations of 1..7 about their mean 4 give 9+4+1+0+1+4+9 = 28. Index 1 of standardized
    // and a belongs to that first explanatory column.
    EXPECT_NEAR(f.standardized[1], f.a[1] * std::sqrt(s11 / f.syy), 1e-12);
}

}  // namespace
}  // namespace kaldo
