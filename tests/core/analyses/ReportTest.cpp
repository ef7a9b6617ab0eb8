/*
 * Tests the report helpers that turn p values and statistics into text, significance marks and
 * verdict lines, and that append echoed data, excluded rows and hyphen rules to a CKALDODoc.
 * Output is Cp932 and is converted to UTF-8 before it is compared with the literals. Each test
 * that appends builds a fresh document, so nothing carries over from earlier cases.
 */
#include "analyses/Report.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "doc/KALDODoc.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

// Non-finite inputs shared by the tests below. Any of them in a statistic or a p value must end in
// the "cannot be computed" text rather than a number.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Report, PValuesAndMarksAtTheirThresholds) {
    struct Case {
        double p;
        const char* text;
        const char* marks;
    };
    const Case cases[] = {
        {0.0, "p<0.0001", "**"},      {0.000099, "p<0.0001", "**"}, {0.0001, "p=0.0001", "**"},
        {0.009999, "p=0.0100", "**"}, {0.01, "p=0.0100", "*"},      {0.049999, "p=0.0500", "*"},
        {0.05, "p=0.0500", ""},       {0.5, "p=0.5000", ""},        {1.0, "p=1.0000", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PValueText(c.p), c.text) << c.p;
        // The statistic 2.0 is finite, so only p chooses the marks here.
        EXPECT_STREQ(SignificanceMarks(2.0, c.p), c.marks) << c.p;
    }
}

// Verdicts follow the same 1% and 5% cutoffs as the marks. A NaN or infinite value in either the
// statistic or p replaces the verdict with the given reason.
TEST(Report, VerdictsAndTestsThatCannotBeComputed) {
    struct Case {
        double statistic, p;
        const char* line;
    };
    const Case cases[] = {
        {3.0, 0.0099, "判定：有意水準１％有意差あり\n\n"},
        {3.0, 0.01, "判定：有意水準５％有意差あり\n\n"},
        {3.0, 0.05, "判定：有意水準５％有意差なし\n\n"},
        {kNaN, 0.5, "判定：計算できません（分散が０です）\n\n"},
        {kInf, 0.0, "判定：計算できません（分散が０です）\n\n"},
        {1.0, kNaN, "判定：計算できません（分散が０です）\n\n"},
    };
    for (const auto& c : cases) {
        CKALDODoc doc;
        AppendVerdict(doc, c.statistic, c.p, ReasonZeroVariance());
        EXPECT_EQ(Cp932ToUtf8(doc.GetResult()), c.line) << c.statistic << " " << c.p;
    }
    // An infinite statistic suppresses the marks even with p = 0, and a NaN p suppresses them too.
    EXPECT_STREQ(SignificanceMarks(kInf, 0.0), "");
    EXPECT_STREQ(SignificanceMarks(1.0, kNaN), "");
}

TEST(Report, NonFiniteNumbersPrintWithoutASignOnNaN) {
    const double negativeNaN = -std::numeric_limits<double>::quiet_NaN();
    // Guards the premise: if negation did not set the sign bit, the "nan" without a minus would
    // prove nothing.
    ASSERT_TRUE(std::signbit(negativeNaN));
    // NaN loses its sign but keeps its field width ("%9.6f" pads to nine). Infinity keeps its
    // sign.
    EXPECT_EQ(Format("%.6f|%9.6f|%f|%f", negativeNaN, kNaN, kInf, -kInf), "nan|      nan|inf|-inf");
    EXPECT_EQ(Cp932ToUtf8(PValueText(kNaN)), "p=計算できません");
    EXPECT_EQ(Cp932ToUtf8(PValueText(kInf)), "p=計算できません");
}

TEST(Report, ValuesThatAreNotNumbersSayTheyCannotBeComputedInTheirField) {
    const std::string kurtosis = KTEXT("尖度\t\t%f\n");
    // A non-finite value in a %f field is replaced by the text, and the tabs and newline around it
    // stay.
    EXPECT_EQ(Cp932ToUtf8(ReportFormat(kurtosis, kNaN)), "尖度\t\t計算できません\n");
    // Width and side stay (in bytes, so in cells), the precision goes; other fields are untouched.
    EXPECT_EQ(
        Cp932ToUtf8(ReportFormat("[%20.3f|%-18e|%9.6lf|%.4f%%|%d|%s]", kInf, -kInf, kNaN, 1.5, 3, std::string("SA"))),
        "[      計算できません|計算できません    |計算できません|1.5000%|3|SA]");
    // The zero flag and the sign of -NaN make no difference, and a string_view is accepted for %s.
    EXPECT_EQ(Cp932ToUtf8(ReportFormat("%s=%06.3f\t%d\n", std::string_view("FA"), -kNaN, 2)), "FA=計算できません\t2\n");
    // Finite values format exactly as printf would.
    EXPECT_EQ(ReportFormat("%6.3f %g", 2.0, 0.5), " 2.000 0.5");
    CKALDODoc doc;
    // Append goes through the same replacement, so "t=%.4f" with NaN never prints "nan".
    Append(doc, "t=%.4f", kNaN);
    EXPECT_EQ(Cp932ToUtf8(doc.GetResult()), "t=計算できません");
}

TEST(Report, FormatPassesStringsAndViewsToPercentS) {
    std::string_view view = std::string_view("abcdef").substr(0, 3);  // not zero-terminated
    EXPECT_EQ(Format("[%s|%s|%d|%.2f]", view, std::string("x"), 7, 2.5), "[abc|x|7|2.50]");
    // A 300-byte argument must come back at its full length.
    EXPECT_EQ(Format("%s", std::string(300, 'y')).size(), 300u);
}

TEST(Report, DataEchoTenCellsALineAndOnlyWhenAskedFor) {
    CKALDODoc doc;
    doc.SetCellText(3, 0, "w");
    // Row 0 holds the column's header "w" and rows 1–12 hold the values. Clearing row 4 leaves an
    // empty entry between its commas in the echo.
    for (int r = 1; r <= 12; ++r) doc.SetCellText(3, r, std::to_string(r));
    doc.ClearCell(3, 4);
    AppendDataEcho(doc, {3});
    // With echo off, nothing is appended.
    EXPECT_EQ(doc.GetResult(), "");
    doc.SetOutputDataToResult(1);
    AppendDataEcho(doc, {3});
    // The heading names column 3 and its header, and values run ten to a line: twelve values give
    // a line of 10 and a line of 2.
    EXPECT_EQ(Cp932ToUtf8(doc.GetResult()), "\n第3列：w\n1, 2, 3, , 5, 6, 7, 8, 9, 10\n11, 12\n");
}

TEST(Report, ExcludedRowsAreListedWithTwoPlaces) {
    CKALDODoc doc;
    for (int r = 1; r <= 12; ++r) doc.SetCellText(1, r, "1");
    AppendExcludedRows(doc);
    // With no excluded rows, nothing is appended, not even the heading.
    EXPECT_EQ(doc.GetResult(), "");
    doc.ExcludeRow(5);
    doc.ExcludeRow(12);
    AppendExcludedRows(doc);
    // Row numbers are right-aligned in two places, so 5 prints as " 5" beside 12.
    EXPECT_EQ(Cp932ToUtf8(doc.GetResult()), "\n欠損値を含む以下の行を計算から除外しました。\n第 5行\n第12行\n");
}

TEST(Report, HyphenRules) {
    CKALDODoc doc;
    AppendRule(doc, 3);
    AppendRule(doc, 2, "\n\n");
    // The first argument is the hyphen count. The terminator defaults to one newline, and a second
    // argument replaces it.
    EXPECT_EQ(doc.GetResult(), "---\n--\n\n");
}

}  // namespace
}  // namespace kaldo
