/*
 * Runs principal components and discriminant analysis through the view and compares their reports
 * with lines computed in R, which are kept in one expected file keyed by case name, and with
 * golden reports. It also drives CMatrix20's eigen decomposition directly. RLines picks a case's
 * lines and converts them to the store's code page, and ExpectLinesIn requires each of them to
 * appear as a whole report line. Offset tests shift the data by a million and require the same R
 * lines, while the refusal tests check the messages and the short reports written when the data
 * does not fit.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "AnalysisTestSupport.h"
#include "analyses/Discriminant.h"
#include "analyses/PrincipalComponents.h"
#include "analyses/Report.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::AnalysisTest;

// Lines of tests/analyses/multivariate_expected.txt (written by check_multivariate.R) for a case.
std::vector<std::string> RLines(const std::string& caseName) {
    // Each expected line is a case name, a tab, then the text; lines of other cases and lines
    // without a tab are skipped.
    std::istringstream in(testing::ReadFile(std::string(KALDO_TEST_DATA) + "/../analyses/multivariate_expected.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos && line.substr(0, tab) == caseName)
            lines.push_back(Utf8ToCp932(line.substr(tab + 1)).text);
    }
    return lines;
}

// Wrapping both the text and each line in newlines makes a line match only a complete report line,
// including the first and last.
void ExpectLinesIn(const std::string& caseName, const std::string& text) {
    const auto lines = RLines(caseName);
    // An empty list would pass without checking anything, so an unknown case name fails here.
    ASSERT_FALSE(lines.empty()) << caseName;
    for (const auto& l : lines)
        EXPECT_NE(("\n" + text + "\n").find("\n" + l + "\n"), std::string::npos)
            << caseName << ": " << Cp932ToUtf8(l) << "\nin:\n"
            << Cp932ToUtf8(text);
}

// Three variables of eight readings each. The fixture puts them in columns 1, 2 and 4, so the
// principal marks, and not adjacent columns, choose the data.
const std::vector<std::string> kX1 = {"2.5", "0.5", "2.2", "1.9", "3.1", "2.3", "2.0", "1.0"};
const std::vector<std::string> kX2 = {"2.4", "0.7", "2.9", "2.2", "3.0", "2.7", "1.6", "1.1"};
const std::vector<std::string> kX3 = {"1.2", "3.3", "0.8", "1.5", "0.4", "1.1", "2.0", "2.9"};

class Principal : public AnalysisTest {
protected:
    void SetUp() override {
        view.SetRecording(true);
        Fill(1, "a", kX1);
        Fill(2, "b", kX2);
        Fill(4, "c", kX3);
        for (int c : {1, 2, 4}) doc.SetPrincipalMark(c, 1);
    }
    // The section of the report from the heading to the next one (or the end).
    std::string Section(const std::string& heading, const std::string& next) const {
        const std::string& r = doc.GetResult();
        const auto from = r.find(heading);
        const auto to = next.empty() ? std::string::npos : r.find(next, from);
        return from == std::string::npos ? "" : r.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    // The absolute eigenvector components of each printed component, as R prints them.
    static std::string AbsoluteVectors(const std::string& section) {
        // Each parenthesised, comma-separated list is one eigenvector. Its components are printed
        // as absolute values to four decimals, one vector per line, because an eigenvector's sign
        // is arbitrary and may differ from R's.
        std::string out;
        for (auto open = section.find('('); open != std::string::npos; open = section.find('(', open + 1)) {
            const auto close = section.find(')', open);
            std::istringstream in(section.substr(open + 1, close - open - 1));
            std::string line;
            for (std::string v; std::getline(in, v, ',');)
                line += (line.empty() ? "" : " ") + Format("%.4f", std::fabs(std::strtod(v.c_str(), nullptr)));
            out += line + "\n";
        }
        return out;
    }
};

TEST_F(Principal, BothMethodsAgreeWithR) {
    view.OnCommand(cmd::kPrincipal);
    const std::string cov = Section(KTEXT("[分散共分散行列による方法]"), KTEXT("[相関行列による方法]"));
    const std::string cor = Section(KTEXT("[相関行列による方法]"), "");
    ExpectLinesIn("pca_cov", cov);
    ExpectLinesIn("pca_cor", cor);
    ExpectLinesIn("pca_cov_abs", AbsoluteVectors(cov));
    ExpectLinesIn("pca_cor_abs", AbsoluteVectors(cor));
    // The third component explains less than 1% in both methods and is left out.
    EXPECT_EQ(doc.GetResult().find(KTEXT("第3主成分")), std::string::npos);
    EXPECT_TRUE(view.RecordedText().ends_with("shuseibun();\r\n")) << view.RecordedText();
    testing::ExpectGolden("principal_three", doc.GetResult());
}

// Clearing row 3 of column 2 makes row 3 incomplete. Cancelling the question leaves nothing, while
// accepting it lists row 3 as excluded and leaves it enabled afterwards.
TEST_F(Principal, IncompleteRowsAreExcludedAfterTheQuestionAndListed) {
    doc.ClearCell(2, 3);
    Answer("cancel\n");
    view.OnCommand(cmd::kPrincipal);
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(view.RecordedText(), "");

    Answer("ok\n");
    view.OnCommand(cmd::kPrincipal);
    const std::string& r = doc.GetResult();
    EXPECT_NE(r.find(KTEXT("\n欠損値を含む以下の行を計算から除外しました。\n第 3行\n")), std::string::npos)
        << Cp932ToUtf8(r);
    EXPECT_FALSE(doc.IsRowExcluded(3));
}

// With two variables the correlation matrix has eigenvalues 1 + r and 1 − r. Here that is 1.9180,
// with contribution 1.9180 / 2 = 0.9590, and eigenvector components of ±1/√2 ≈ 0.7071.
TEST_F(Principal, TwoColumnsGiveOnePlusAndMinusTheCorrelation) {
    doc.SetPrincipalMark(4, 0);
    view.OnCommand(cmd::kPrincipal);
    const std::string cor = Section(KTEXT("[相関行列による方法]"), "");
    // r(a, b) = 0.9180 for these columns (R: cor).
    EXPECT_NE(cor.find(KTEXT("固有値1.9180\n寄与率0.9590\n")), std::string::npos) << Cp932ToUtf8(cor);
    EXPECT_NE(cor.find("0.7071"), std::string::npos);
}

// With only column 1 marked, the command refuses. With column 2 marked again but constant, it has
// zero variance, and the correlation section writes its cannot-compute line instead of
// eigenvalues.
TEST_F(Principal, FewerThanTwoColumnsOrAConstantColumn) {
    for (int c : {2, 4}) doc.SetPrincipalMark(c, 0);
    Answer("ok\n");
    view.OnCommand(cmd::kPrincipal);
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(MessagesShown().back(), KTEXT("データ設定が正しくありません。"));

    doc.SetPrincipalMark(2, 1);
    Fill(2, "b", std::vector<std::string>(8, "3"));
    view.OnCommand(cmd::kPrincipal);
    const std::string cor = Section(KTEXT("[相関行列による方法]"), "");
    EXPECT_NE(cor.find(KTEXT("固有値を計算することが出来ません。")), std::string::npos) << Cp932ToUtf8(cor);
}

// Ordinary data once gave a correlation matrix whose r(i, j) and r(j, i) differed in the last bit,
// which the solver refuses as not symmetric. A million added to every value changes nothing.
TEST_F(Principal, FourVariablesAndReadingsFarFromZeroAgreeWithR) {
    const std::vector<std::vector<double>> columns = {
        {8.8, 12.4, 13.5, 4.8, 6.7, 2.0, 10.0, 11.4, 8.5, 15.2},
        {20.4, 18.8, 21.1, 19.6, 18.4, 21.0, 17.8, 16.8, 17.0, 16.9},
        {27.1, 29.1, 30.4, 33.4, 28.2, 28.7, 28.9, 30.6, 32.1, 28.3},
        {38.5, 40.8, 38.9, 43.7, 37.1, 38.8, 39.4, 41.2, 40.6, 37.4},
    };
    for (double offset : {0.0, 1e6}) {
        SCOPED_TRACE(offset);
        doc.ResetContents();
        for (int c = 1; c <= 4; ++c) {
            std::vector<std::string> cells;
            // Printing with one decimal keeps every reading exact at the precision it was given,
            // also with 1e6 added.
            for (double v : columns[static_cast<std::size_t>(c - 1)]) cells.push_back(Format("%.1f", v + offset));
            Fill(c, "v" + std::to_string(c), cells);
            doc.SetPrincipalMark(c, 1);
        }
        view.OnCommand(cmd::kPrincipal);
        const std::string cov = Section(KTEXT("[分散共分散行列による方法]"), KTEXT("[相関行列による方法]"));
        const std::string cor = Section(KTEXT("[相関行列による方法]"), "");
        ExpectLinesIn("pca4_cov", cov);
        ExpectLinesIn("pca4_cor", cor);
        ExpectLinesIn("pca4_cov_abs", AbsoluteVectors(cov));
        ExpectLinesIn("pca4_cor_abs", AbsoluteVectors(cor));
    }
}

// A symmetric matrix with its eigenvalues listed from largest to smallest.
struct JacobiCase {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<double> eigenvalues;  // descending
};

// Eigenvalues must come out in descending order and the eigenvectors pairwise orthogonal,
// including the tied eigenvalue 2 in the tied case.
TEST(CMatrix20Test, EigenvaluesByRankWithDistinctVectorsForTies) {
    const JacobiCase cases[] = {
        {"diagonal", {{1, 0}, {0, 3}}, {3, 1}},
        {"tied", {{2, 0, 0}, {0, 2, 0}, {0, 0, 1}}, {2, 2, 1}},
        {"pair", {{2, 1}, {1, 2}}, {3, 1}},
        // Values of 1e-6 would satisfy an absolute criterion with no rotation at all.
        {"small", {{2e-6, 1e-6}, {1e-6, 2e-6}}, {3e-6, 1e-6}},
        // Variances of data in units of 1e-8: every eigenvalue is zero to seven decimals.
        {"tiny", {{1e-16, 0, 0}, {0, 3e-16, 0}, {0, 0, 2e-16}}, {3e-16, 2e-16, 1e-16}},
        {"tiny pair", {{2e-16, 1e-16}, {1e-16, 2e-16}}, {3e-16, 1e-16}},
    };
    for (const auto& c : cases) {
        CMatrix20 m;
        const int n = static_cast<int>(c.a.size());
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                m.SetElement(i + 1, j + 1, c.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
        m.Decompose(n);
        ASSERT_TRUE(m.IsOk()) << c.name;
        for (int a = 1; a <= n; ++a) {
            const double expected = c.eigenvalues[static_cast<std::size_t>(a - 1)];
            // The tolerance is the smaller of 1e-12 and a millionth of the expected value, so tiny
            // cases are judged by their own size: for 3e-16 it is 3e-22.
            EXPECT_NEAR(m.Eigenvalue(a), expected, std::min(1e-12, 1e-6 * expected)) << c.name << a;
            for (int b = a + 1; b <= n; ++b) {
                double dot = 0;
                // The dot product of eigenvectors a and b must be zero.
                for (int j = 1; j <= n; ++j) dot += m.EigenvectorComponent(a, j) * m.EigenvectorComponent(b, j);
                EXPECT_NEAR(dot, 0.0, 1e-12) << c.name << a << b;
            }
        }
    }
    // Only element (1, 2) is set and (2, 1) stays 0, so the matrix is not symmetric and is
    // refused; an order of 21 is refused as well.
    CMatrix20 asymmetric;
    asymmetric.SetElement(1, 2, 1);
    asymmetric.Decompose(2);
    EXPECT_FALSE(asymmetric.IsOk());
    asymmetric.Decompose(21);
    EXPECT_FALSE(asymmetric.IsOk());
}

// ---------------------------------------------------------------- discriminant analysis

const std::vector<std::string> kG1x1 = {"5.1", "4.9", "4.7", "4.6", "5.0", "5.4", "4.6", "5.0", "5.8"};
const std::vector<std::string> kG1x2 = {"3.5", "3.0", "3.2", "3.1", "3.6", "3.9", "3.4", "3.4", "2.7"};
const std::vector<std::string> kG2x1 = {"7.0", "6.4", "6.9", "5.5", "6.5", "5.7", "6.3", "4.9", "5.2"};
const std::vector<std::string> kG2x2 = {"3.2", "3.2", "3.1", "2.3", "2.8", "2.8", "3.3", "2.4", "2.7"};

// Group 1's two variables sit in columns 1 and 2 and group 2's in columns 3 and 4, and each slot's
// third argument names its column.
class Discriminant : public AnalysisTest {
protected:
    void SetUp() override {
        view.SetRecording(true);
        Fill(1, "g1x1", kG1x1);
        Fill(2, "g1x2", kG1x2);
        Fill(3, "g2x1", kG2x1);
        Fill(4, "g2x2", kG2x2);
        doc.SetDiscriminantSlot(1, 1, 1);
        doc.SetDiscriminantSlot(1, 2, 2);
        doc.SetDiscriminantSlot(2, 1, 3);
        doc.SetDiscriminantSlot(2, 2, 4);
    }
    // Replaces the cell's text by clearing it first and then setting it.
    void Put(int column, int row, const std::string& text) {
        doc.ClearCell(column, row);
        doc.SetCellText(column, row, text);
    }
};

TEST_F(Discriminant, BoxMAndBothFunctionsAgreeWithR) {
    view.OnCommand(cmd::kDiscriminant);
    const std::string& r = doc.GetResult();
    ExpectLinesIn("disc", r);
    // The quadratic lines are looked for only after the quadratic heading, so they cannot be
    // matched in the linear part.
    const auto quadratic = r.find(KTEXT("[２次判別関数]"));
    ASSERT_NE(quadratic, std::string::npos);
    ExpectLinesIn("disc_quadratic", r.substr(quadratic));
    EXPECT_TRUE(view.RecordedText().ends_with("hanbetu();\r\n")) << view.RecordedText();
    testing::ExpectGolden("discriminant_two", r);
}

// The same groups a million further from zero: covariances from deviations, and both functions
// judged about the means, leave Box's M and the classifications as they were.
TEST_F(Discriminant, ReadingsFarFromZeroClassifyAsBefore) {
    // Every reading is rewritten as itself plus 1e6, printed to one decimal.
    const std::vector<std::string>* groups[] = {&kG1x1, &kG1x2, &kG2x1, &kG2x2};
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 9; ++r)
            Put(c, r,
                Format("%.1f", 1e6 + std::strtod((*groups[c - 1])[static_cast<std::size_t>(r - 1)].c_str(), nullptr)));
    view.OnCommand(cmd::kDiscriminant);
    ExpectLinesIn("disc_offset", doc.GetResult());
    // A shifted mean or variance that came out as not-a-number would show as "nan" in the report.
    EXPECT_EQ(doc.GetResult().find("nan"), std::string::npos) << Cp932ToUtf8(doc.GetResult());
}

// Clearing slot (2, 2) leaves the designation incomplete, so the command refuses with a message
// and writes no report. Group 2 is then cut to row 1 alone: the command runs but writes only its
// heading and an unfit-data line.
TEST_F(Discriminant, RefusedOrUnfitDesignations) {
    doc.SetDiscriminantSlot(2, 2, 0);
    view.OnCommand(cmd::kDiscriminant);
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(MessagesShown(), (std::vector<std::string>{KTEXT("データ設定が正しくありません。")}));

    // One observation in group 2.
    doc.SetDiscriminantSlot(2, 2, 4);
    for (int r = 2; r <= 9; ++r) {
        doc.ClearCell(3, r);
        doc.ClearCell(4, r);
    }
    view.OnCommand(cmd::kDiscriminant);
    EXPECT_EQ(doc.GetResult(),
              KTEXT("\n\n<<<判別分析>>>\n\n設定されたデータが適切ではありません。判別式を計算できません。\n\n"));
}

// Group 2's second variable becomes twice its first, making that group's covariance matrix
// singular; the report must name which function cannot be computed.
TEST_F(Discriminant, SingularMatricesSayWhichFunctionCannotBeComputed) {
    // Group 2's second variable is twice its first: its own matrix is singular, the pooled one not.
    for (int r = 1; r <= 9; ++r)
        Put(4, r, Format("%g", 2 * std::strtod(kG2x1[static_cast<std::size_t>(r - 1)].c_str(), nullptr)));
    view.OnCommand(cmd::kDiscriminant);
    std::string r = doc.GetResult();
    EXPECT_NE(r.find(KTEXT("判定：計算できません（分散共分散行列が特異です）\n\n[線形判別関数]\n\n"
                           "マハラノビスの汎距離を計算することが出来ません。\n対象データが適切ではありません。\n\n")),
              std::string::npos)
        << Cp932ToUtf8(r);
    // No line of a discriminant function, written as "Z=", may appear.
    EXPECT_EQ(r.find("Z="), std::string::npos);

    // Both groups' second variables twice their first: the pooled matrix is singular too.
    for (int r2 = 1; r2 <= 9; ++r2)
        Put(2, r2, Format("%g", 2 * std::strtod(kG1x1[static_cast<std::size_t>(r2 - 1)].c_str(), nullptr)));
    // The store is cleared so the second report is searched on its own.
    doc.ClearResult();
    view.OnCommand(cmd::kDiscriminant);
    r = doc.GetResult();
    EXPECT_NE(r.find(KTEXT(
                  "[線形判別関数]\n\n線形判別関数を計算することが出来ません。\n対象データが適切ではありません。\n\n")),
              std::string::npos)
        << Cp932ToUtf8(r);
}

}  // namespace
}  // namespace kaldo
