// The R scripts of the R menu, run by R on the data of their golden files, against the program's
// own reports for the same data: every number both print (statistic, degrees of freedom, p,
// coefficients) must agree to the digits both print. Needs Rscript (and MASS for the logistic
// script); without R the tests are skipped with a message saying so, and fail under CI=true.
#include <gtest/gtest.h>

// GCC 12 reports std::function members inside <regex> as maybe uninitialised when it optimises
// with the sanitizers on; the warning is about the library's code, not this test's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cmath>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "../AssembledView.h"
#include "../Oracle.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

bool HaveR() { return std::system("Rscript --version >/dev/null 2>&1") == 0; }

// Runs a golden script as a user pastes it (UTF-8, LF) and returns what R printed.
std::string RunInR(const std::string& name) {
    testing::TempFolder folder;
    const std::string script = folder / "script.R", out = folder / "out.txt";
    std::string code = Cp932ToUtf8(testing::ReadFile(std::string(KALDO_TEST_DATA) + "/rscripts/" + name + ".R"));
    std::erase(code, '\r');
    testing::WriteFile(script, code + "\ncat(\"END OF SCRIPT\\n\")\n");
    const std::string command = "cd '" + folder.Path().string() +
                                "' && LANG=C.UTF-8 LC_ALL=C.UTF-8 Rscript --vanilla '" + script + "' >'" + out +
                                "' 2>&1";
    std::system(command.c_str());
    return testing::ReadFile(out);
}

// The sheet of the golden scripts (the R script tests fill the same).
struct Sheet {
    Sheet() {
        Fill(1, "a", {"1.2", "2.5", "3.1", "4.8", "5.0", "6.3"});
        Fill(2, "b", {"2.0", "2.9", "3.3", "5.1", "4.2", "7.5"});
        Fill(3, "c", {"0.5", "1.9", "4.1", "2.2", "6.6", "5.8"});
        Fill(4, "y", {"0", "1", "0", "1", "1", "0"});
        Fill(5, "g", {"1", "1", "2", "2", "3", "3"});
        Fill(6, "gap", {"4", "", "6", "7"});
        Fill(10, "n1", {"12", "5"});
        Fill(11, "n2", {"3", "9"});
        Fill(12, "n3", {"7", "4"});
    }
    void Fill(int col, const std::string& name, const std::vector<std::string>& cells) {
        doc.SetCellText(col, 0, name);
        for (std::size_t i = 0; i < cells.size(); ++i) doc.SetCellText(col, static_cast<int>(i) + 1, cells[i]);
    }
    // Runs a command of the program and returns its report in UTF-8.
    std::string Report(int command, const std::string& answers = "") {
        std::string error;
        if (!answers.empty()) {
            EXPECT_TRUE(platform.LoadAnswers(answers, &error)) << error;
        }
        doc.ClearResult();
        view.OnCommand(command);
        EXPECT_FALSE(platform.Failed()) << platform.Failure();
        return Cp932ToUtf8(doc.GetResult());
    }
    void TwoGroup(int x, int y) {
        doc.SetTwoGroupX(x);
        doc.SetTwoGroupY(y);
    }
    void Groups(std::initializer_list<int> columns) {
        for (int c = 1; c <= 100; ++c) doc.SetOneFactorMark(c, 0);
        for (int c : columns) doc.SetOneFactorMark(c, 1);
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

// The capture of the index-th match of pattern in text; empty when there is none.
std::string Capture(const std::string& text, const std::string& pattern, int index) {
    const std::regex re(pattern);
    int i = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it, ++i)
        if (i == index) return (*it)[1].str();
    return "";
}

// Half a unit of the last printed digit of a number as text ("0.0055", "2.2e-16", "12").
double HalfUnit(const std::string& text) {
    const auto e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const auto point = mantissa.find('.');
    int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    if (e != std::string::npos) decimals -= std::atoi(text.c_str() + e + 1);
    return 0.5 * std::pow(10.0, -decimals);
}

// One number that both print: R's capture and the report's, compared in absolute value when
// the report prints it so (the t of the unpaired test, say).
struct Number {
    std::string what;
    std::string rPattern;
    int rIndex;
    std::string kPattern;
    int kIndex;
    bool absolute = false;
};

struct Case {
    const char* script;
    std::function<std::string(Sheet&)> report;  // null: the program prints nothing to compare
    std::vector<Number> numbers;
};

// Numbers as R prints them in its tests and tables.
const char* const kNum = R"(([-+]?[0-9.]+(?:e[-+]?[0-9]+)?))";
std::string R(const std::string& before) { return before + kNum; }
// The t and the degrees of freedom of a t test's two-sided row.
const char* const kTRow = R"(\n\s*(-?[0-9.]+)\t[0-9]+\t\tp)";
const char* const kDfRow = R"(\n\s*-?[0-9.]+\t([0-9]+)\t\tp)";

std::vector<Case> Cases() {
    const std::string all = "dialog COnewayDialog\n";
    const std::string comparisons = "dialog CKruskalDialog\n";
    return {
        {"basic",
         [](Sheet& s) {
             s.doc.SetSelection(SheetSelection::Single(1, 1));
             return s.Report(cmd::kBasic);
         },
         {{"minimum", R(R"(Max\. \n\s*)"), 0, R("最小値\t\t"), 0},
          {"first quartile", R(R"(Max\. \n\s*\S+\s+)"), 0, R("25ﾊﾟｰｾﾝﾀｲﾙ\t"), 0},
          {"median", R(R"(Max\. \n\s*\S+\s+\S+\s+)"), 0, R("中央値\t\t"), 0},
          {"mean", R(R"(Max\. \n\s*\S+\s+\S+\s+\S+\s+)"), 0, R("平均値\t\t"), 0},
          {"third quartile", R(R"(Max\. \n\s*\S+\s+\S+\s+\S+\s+\S+\s+)"), 0, R("75ﾊﾟｰｾﾝﾀｲﾙ\t"), 0},
          {"maximum", R(R"(Max\. \n\s*\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+)"), 0, R("最大値\t\t"), 0},
          {"sd", R(R"(\[1\] )"), 0, R("標本標準偏差\t"), 0}}},
        {"unpaired_t",
         [](Sheet& s) {
             s.TwoGroup(1, 2);
             return s.Report(cmd::kUnpairedT);
         },
         {{"t (Student's test)", R("t = "), 0, kTRow, 0, true},
          {"df", R(R"(df = )"), 0, kDfRow, 0},
          {"p", R("p-value = "), 0, R(R"(\t\tp=)"), 0},
          {"interval low", R(R"(interval:\n\s*)"), 0, R("信頼区間\n"), 0},
          {"interval high", R(R"(interval:\n\s*\S+\s+)"), 0, R(" ～ "), 0}}},
        {"paired_t",
         [](Sheet& s) {
             s.TwoGroup(1, 2);
             return s.Report(cmd::kPairedT, "ok\n");
         },
         {{"t", R("t = "), 0, kTRow, 0},
          {"df", R(R"(df = )"), 0, kDfRow, 0},
          {"p", R("p-value = "), 0, R(R"(\t\tp=)"), 0},
          {"interval low", R(R"(interval:\n\s*)"), 0, R("信頼区間\n"), 0},
          {"interval high", R(R"(interval:\n\s*\S+\s+)"), 0, R(" ～ "), 0}}},
        {"f_test",
         [](Sheet& s) {
             s.TwoGroup(1, 3);
             return s.Report(cmd::kFTest);
         },
         {{"F", R("F = "), 0, R(R"(\n\d+\t\t\d+\t\t\s*)"), 0}, {"p two-sided", R("p-value = "), 0, R(R"(\tp=)"), 0}}},
        {"factorial",
         [all](Sheet& s) {
             s.Groups({1, 2, 3});
             return s.Report(cmd::kOneway, all);
         },
         {{"F", R(R"(rgroupdata\s+\S+\s+\S+\s+\S+\s+)"), 0, R(R"(FA=\s*)"), 0},
          {"p", R(R"(rgroupdata\s+\S+\s+\S+\s+\S+\s+\S+\s+)"), 0, R(R"(\tp=)"), 0}}},
        {"repeated_measures",
         [](Sheet& s) {
             s.Groups({1, 2, 3});
             return s.Report(cmd::kOneway, "dialog COnewayDialog 1006=1\n");
         },
         {{"F of the groups", R(R"(rgroupdata\s+\S+\s+\S+\s+\S+\s+)"), 0, R(R"(FA=\s*)"), 0},
          {"p of the groups", R(R"(rgroupdata\s+\S+\s+\S+\s+\S+\s+\S+\s+)"), 0, R(R"(\tp=)"), 0},
          {"F of the blocks", R(R"(rrepeatdata\s+\S+\s+\S+\s+\S+\s+)"), 0, R(R"(FB=\s*)"), 0}}},
        {"bartlett",
         [](Sheet& s) {
             s.Groups({1, 2, 3});
             return s.Report(cmd::kBartlett);
         },
         {{"statistic", R("K-squared = "), 0, R("B="), 0}, {"p", R("p-value = "), 0, R(R"(\np=)"), 0}}},
        {"fisher",
         [](Sheet& s) {
             s.doc.SetSelection({{1, 10}, {2, 11}});
             return s.Report(cmd::kFisher);
         },
         {{"p two-sided", R("p-value = "), 0, R("両側確率：p="), 0}}},
        {"chi_square",
         [](Sheet& s) {
             s.doc.SetSelection({{1, 10}, {2, 12}});
             return s.Report(cmd::kChiSquare);
         },
         {{"statistic", R("X-squared = "), 0, R(R"(\n\d+\t\s*)"), 0},
          {"df", R("df = "), 0, R"(\n([0-9]+)\t\s*[0-9.]+\**\t)", 0},
          {"p", R("p-value = "), 0, R(R"(\tp=)"), 0}}},
        {"wilcoxon",
         [](Sheet& s) {
             s.TwoGroup(1, 2);
             return s.Report(cmd::kWilcoxon);
         },
         // Two differences tie, so R gives up its exact p for a corrected normal one: only V.
         {{"V, the smaller rank sum here", R("V = "), 0, R("U-Value：\\s*"), 0}}},
        {"mann_whitney",
         [](Sheet& s) {
             s.TwoGroup(1, 6);
             return s.Report(cmd::kMannWhitney);
         },
         {{"W = U1", R("W = "), 0, R(R"(U1-Value=\s*)"), 0}, {"exact p", R("p-value = "), 0, R(R"(\n危険率：p=)"), 0}}},
        {"kruskal_wallis",
         [comparisons](Sheet& s) {
             s.Groups({1, 2, 6});
             return s.Report(cmd::kKruskalWallis, comparisons);
         },
         {{"statistic", R("chi-squared = "), 0, R("H="), 0}, {"p", R("p-value = "), 0, R("同順位補正後のp="), 0}}},
        {"friedman",
         [](Sheet& s) {
             s.Groups({1, 2, 3});
             return s.Report(cmd::kFriedman, "dialog CFriedmanDialog\n");
         },
         {{"statistic", R("chi-squared = "), 0, R("統計量（カイ２乗）："), 0},
          {"p", R("p-value = "), 0, R("同順位補正後のp="), 0}}},
        {"correlation",
         [](Sheet& s) {
             s.TwoGroup(1, 2);
             return s.Report(cmd::kRegressionLine) + s.Report(cmd::kKendall) + s.Report(cmd::kSpearman);
         },
         {{"r", R(R"(cor \n)"), 0, R("相関係数r="), 0},
          {"p of r", R("p-value = "), 0, R("危険率：p="), 0},
          {"tau", R(R"(tau \n)"), 0, R("同順位補正後のr="), 0},
          {"rho", R(R"(rho \n)"), 0, R("同順位補正後のr="), 1}}},
        {"multiple_regression",
         [](Sheet& s) {
             s.doc.SetRegressionY(3);
             s.doc.SetRegressionX(1, 1);
             s.doc.SetRegressionX(2, 1);
             s.doc.SetRegressionMethod(2);
             return s.Report(cmd::kMultiReg);
         },
         {{"intercept", R(R"(\(Intercept\)\s+)"), 0, R("a0="), 0},
          {"a", R(R"(\na\s+)"), 0, R("a1="), 0},
          {"b", R(R"(\nb\s+)"), 0, R("a2="), 0},
          {"R squared", R("Multiple R-squared:\\s+"), 0, R("R2="), 0}}},
        {"logistic",
         [](Sheet& s) {
             s.doc.SetRegressionY(4);
             s.doc.SetRegressionX(1, 1);
             s.doc.SetRegressionMethod(2);
             return s.Report(cmd::kLogistic);
         },
         {{"intercept", R(R"(\(Intercept\)\s+)"), 0, R("\na0\t"), 0},
          {"a", R(R"(\na\s+)"), 0, R("\na1\t"), 0},
          {"p of a", R(R"(\na\s+\S+\s+\S+\s+\S+\s+)"), 0, R(R"(\na1\t\S+\t\S+\t)"), 0}}},
        {"principal",
         [](Sheet& s) {
             for (int c : {1, 2, 3}) s.doc.SetPrincipalMark(c, 1);
             return s.Report(cmd::kPrincipal);
         },
         {{"covariance eigenvalue 1", R(R"(\[1\]\s+)"), 0, R("固有値"), 0},
          {"covariance eigenvalue 2", R(R"(\[1\]\s+\S+\s+)"), 0, R("固有値"), 1},
          {"correlation eigenvalue 1", R(R"(\[1\]\s+)"), 1, R("固有値"), 2},
          {"correlation eigenvalue 2", R(R"(\[1\]\s+\S+\s+)"), 1, R("固有値"), 3},
          {"correlation eigenvalue 3", R(R"(\[1\]\s+\S+\s+\S+\s+)"), 1, R("固有値"), 4}}},
        // Nothing in common with a report: a two-way model of columns as factors, a probit model,
        // p values where the reports print marks, graphs, and names R must read quoted.
        {"anova", nullptr, {}},
        {"probit", nullptr, {}},
        {"pairwise_t", nullptr, {}},
        {"pairwise_t_paired", nullptr, {}},
        {"pairwise_wilcox", nullptr, {}},
        {"pairwise_wilcox_paired", nullptr, {}},
        {"scatter", nullptr, {}},
        {"scatter_matrix", nullptr, {}},
        {"histogram", nullptr, {}},
        {"boxplot", nullptr, {}},
        {"quoted_names_regression", nullptr, {}},
        {"quoted_names_groups", nullptr, {}},
        {"quoted_names_anova", nullptr, {}},
    };
}

TEST(RAgreement, EveryScriptRunsAndPrintsTheReportsNumbers) {
    KALDO_REQUIRE_FOUND(HaveR(), "Rscript (the R scripts are run and compared)");
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.script);
        const std::string r = RunInR(c.script);
        ASSERT_TRUE(r.ends_with("END OF SCRIPT\n")) << "R stopped before the end:\n" << r;
        if (!c.report) continue;
        Sheet sheet;
        const std::string report = c.report(sheet);
        for (const auto& n : c.numbers) {
            const std::string rText = Capture(r, n.rPattern, n.rIndex), kText = Capture(report, n.kPattern, n.kIndex);
            ASSERT_FALSE(rText.empty()) << n.what << ": not in R's output:\n" << r;
            ASSERT_FALSE(kText.empty()) << n.what << ": not in the report:\n" << report;
            double rv = std::strtod(rText.c_str(), nullptr), kv = std::strtod(kText.c_str(), nullptr);
            if (n.absolute) rv = std::fabs(rv), kv = std::fabs(kv);
            EXPECT_LE(std::fabs(rv - kv), HalfUnit(rText) + HalfUnit(kText) + 1e-12)
                << n.what << ": R " << rText << ", report " << kText << "\nR:\n"
                << r << "\nreport:\n"
                << report;
        }
    }
}

}  // namespace
}  // namespace kaldo
