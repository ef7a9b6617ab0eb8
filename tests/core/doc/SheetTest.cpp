/*
 * Tests the sheet model in CKALDODoc: how typed and set text becomes cell text, how validity
 * follows the cell's place, and how column statistics, row exclusion, transforms and analysis
 * designations behave. Each test builds a fresh document, writes cells through TypeChar,
 * SetCellText or the Fill helper, then reads texts, values and derived figures back.
 * CKALDODoc::QuartilesOf is checked against a full-sort reference. The settings tests cover how
 * the designation setters clamp and how ResetContents restores defaults.
 */
#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "doc/KALDODoc.h"
#include "statlib/Numeric.h"

namespace kaldo {
namespace {

// Sends the keys one at a time, so each character is judged against the text already in the cell,
// as at the keyboard.
void Type(CKALDODoc& doc, int c, int r, const std::string& keys) {
    for (char k : keys) doc.TypeChar(c, r, k);
}

// One keyboard case: the target cell, the keys typed, and the text and validity expected
// afterwards.
struct TypingCase {
    int col, row;
    const char* keys;
    const char* text;
    bool valid;
};

// In a data cell a sign is kept only at the start and only one point is kept, so "12-3" gives
// "123" and "1.2.3" gives "1.23". A lone sign or point stays as text but is not valid. Tab and CR
// are dropped, and 20 digits stop at 19. Column 0 keeps letters but is not valid, while row 0
// "name" counts as valid.
TEST(Sheet, TypingFollowsTheCellRules) {
    const TypingCase cases[] = {
        {1, 1, "-", "-", false},
        {1, 1, "+", "+", false},
        {1, 1, ".", ".", false},
        {1, 1, "-.", "-.", false},
        {1, 1, "-.5", "-.5", true},
        {1, 1, "5.", "5.", true},
        {1, 1, "1.2.3", "1.23", true},
        {1, 1, "12-3", "123", true},
        {1, 1, "a1b", "1", true},
        {0, 1, "abc", "abc", false},
        {1, 0, "name", "name", true},
        {1, 1, "\t7\r", "7", true},
        {1, 1, "12345678901234567890", "1234567890123456789", true},
    };
    // A new document per case keeps one case's text from affecting the next.
    for (const auto& t : cases) {
        CKALDODoc doc;
        Type(doc, t.col, t.row, t.keys);
        EXPECT_EQ(doc.GetCellText(t.col, t.row), t.text) << t.keys;
        EXPECT_EQ(doc.IsValid(t.col, t.row), t.valid) << t.keys;
    }
}

// Unlike typing, SetCellText judges the whole text: a second point or a letter in a data cell
// leaves the cell empty instead of being filtered out.
TEST(Sheet, PastedTextIsCheckedWholeAndCutAtCharacterBoundaries) {
    CKALDODoc doc;
    doc.SetCellText(1, 1, "1.2.3");
    EXPECT_EQ(doc.GetCellText(1, 1), "");
    doc.SetCellText(1, 2, "12x");
    EXPECT_EQ(doc.GetCellText(1, 2), "");
    doc.SetCellText(1, 0, "1.2.3");
    EXPECT_EQ(doc.GetCellText(1, 0), "1.2.3");
    doc.SetCellText(0, 3, "12x");
    EXPECT_EQ(doc.GetCellText(0, 3), "12x");
    // 18 ASCII bytes then a double-byte character: the character does not fit and is dropped whole.
    doc.SetCellText(0, 4, "abcdefghijklmnopqr\x93\xfa");
    EXPECT_EQ(doc.GetCellText(0, 4), "abcdefghijklmnopqr");
    doc.SetCellText(2, 1, "-12.5");
    // Exact equality is sound here because -12.5 and 0.5 are exact in binary.
    EXPECT_EQ(doc.GetCellValue(2, 1), -12.5);
    doc.SetCellText(2, 2, ".5");
    EXPECT_EQ(doc.GetCellValue(2, 2), 0.5);
}

// ClearCell empties the cell's validity but leaves the last used row at 7 and the stored value 4.
// A column with no valid cell reports row 0, and column 101, beyond the sheet, reports kInvalid.
TEST(Sheet, ClearingKeepsTheLastRowAndTheStoredValue) {
    CKALDODoc doc;
    doc.SetCellText(3, 7, "4");
    doc.ClearCell(3, 7);
    EXPECT_EQ(doc.GetLastUsedRow(), 7);
    EXPECT_EQ(doc.GetCellValue(3, 7), 4.0);
    EXPECT_FALSE(doc.IsValid(3, 7));
    EXPECT_EQ(doc.CountValid(3), 0);
    EXPECT_EQ(doc.GetLastDataRow(3), 0);
    EXPECT_EQ(doc.GetLastDataRow(101), kInvalid);
}

// Writes the cells in list order and returns the document so calls can be chained.
CKALDODoc& Fill(CKALDODoc& doc, int c, std::initializer_list<std::pair<int, const char*>> cells) {
    for (auto [r, text] : cells) doc.SetCellText(c, r, text);
    return doc;
}

// Column 2 has its maximum 3 at rows 1 and 3, and the later row 3 is reported.
TEST(Sheet, ColumnStatistics) {
    CKALDODoc doc;
    Fill(doc, 1, {{3, "1"}, {5, "2"}, {7, "2"}, {9, "3"}});
    EXPECT_EQ(doc.RowOfMinimum(1), 3);
    EXPECT_EQ(doc.RowOfMaximum(1), 9);
    Fill(doc, 2, {{1, "3"}, {2, "1"}, {3, "3"}});
    EXPECT_EQ(doc.RowOfMaximum(2), 3);
    EXPECT_EQ(doc.RowOfMinimum(5), 1);  // empty column
    for (int i = 1; i <= 8; ++i) doc.SetCellText(3, i, std::to_string(i));
    // For 1..8 (n % 4 == 0, k = 2): 2 + (3 - 2) / 4 = 2.25, and 6 + (7 - 6) * 3 / 4 = 6.75.
    EXPECT_DOUBLE_EQ(doc.FirstQuartile(3), 2.25);
    EXPECT_DOUBLE_EQ(doc.ThirdQuartile(3), 6.75);
    EXPECT_DOUBLE_EQ(doc.Median(3), 4.5);
    for (int i = 1; i <= 7; ++i) doc.SetCellText(4, i, std::to_string(i));
    // For 1..7 (n % 4 == 3) the quartiles fall on elements: the 2nd value, 2, and the 6th, 6.
    EXPECT_DOUBLE_EQ(doc.FirstQuartile(4), 2);
    EXPECT_DOUBLE_EQ(doc.ThirdQuartile(4), 6);
    EXPECT_DOUBLE_EQ(doc.Median(4), 4);
    // The same column in units of 1e-8 keeps its quartiles instead of rounding them to 0.
    for (int i = 1; i <= 8; ++i) doc.SetCellText(9, i, "0.0000000" + std::to_string(i));
    EXPECT_DOUBLE_EQ(doc.FirstQuartile(9), 2.25e-8);
    EXPECT_DOUBLE_EQ(doc.ThirdQuartile(9), 6.75e-8);
    EXPECT_DOUBLE_EQ(doc.Median(9), 4.5e-8);
    EXPECT_DOUBLE_EQ(doc.Mean(4), 4);
    // Squared deviations from 4 sum to 9+4+1+0+1+4+9 = 28. That gives 28/6 for the sample and 28/7
    // = 4, so a deviation of 2, for the population.
    EXPECT_DOUBLE_EQ(doc.StdDevSample(4), std::sqrt(28.0 / 6));
    EXPECT_DOUBLE_EQ(doc.StdDevPopulation(4), 2);
    EXPECT_DOUBLE_EQ(doc.Covariance(4, 4), 28.0 / 6);
    // The value 2 follows when row 8 pairs 8 with 0. The means are 4.5 and 3.5, and the sum of
    // products is 140. Subtracting 8 * 4.5 * 3.5 = 126 leaves 14, and 14 / 7 = 2.
    EXPECT_DOUBLE_EQ(doc.Covariance(3, 4), 2.0);  // over the rows of column 3; its row 8 meets an empty cell
    Fill(doc, 6, {{1, "0.1"}, {2, "0.1"}, {3, "0.1"}});
    EXPECT_EQ(doc.StdDevSample(6), 0.0);  // not NaN from a slightly negative sum of squares
    // All four cells counted here hold values.
    EXPECT_EQ(doc.BlockCount(3, 1, 4, 2), 4);
    // Column 7 holds nothing, so no covariance can be formed.
    EXPECT_EQ(doc.Covariance(7, 3), kInvalid);
}

// The quartiles read from a few selected positions equal those read from a full sort, on the
// orders and ties that make selections go wrong: sorted either way, all equal, few distinct.
TEST(Sheet, QuartilesOfSelectedPositionsMatchAFullSort) {
    // The reference takes the median of the sorted values and places each quartile by n % 4,
    // interpolating between neighbours. Below three values, the first and third quartiles are the
    // minimum and maximum.
    const auto bySorting = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        const auto at = [&](std::size_t i) { return v[i]; };
        if (n < 3)
            return std::array<double, 3>{n ? at(0) : 0, n ? (at((n - 1) / 2) + at(n / 2)) / 2 : 0, n ? at(n - 1) : 0};
        // k and a are the lower and upper quarter indexes. For n = 6 that gives k = 1 and a = 4,
        // so q1 = v0 + (v1 - v0) * 3/4 and q3 = v4 + (v5 - v4) / 4.
        const std::size_t k = n / 4, a = 3 * n / 4;
        const double q1 = n % 4 == 0   ? at(k - 1) + (at(k) - at(k - 1)) / 4
                          : n % 4 == 1 ? (at(k - 1) + at(k)) / 2
                          : n % 4 == 2 ? at(k - 1) + (at(k) - at(k - 1)) * 3 / 4
                                       : at(k);
        const double q3 = n % 4 == 0   ? at(a - 1) + (at(a) - at(a - 1)) * 3 / 4
                          : n % 4 == 1 ? (at(a) + at(a + 1)) / 2
                          : n % 4 == 2 ? at(a) + (at(a + 1) - at(a)) / 4
                                       : at(a);
        return std::array<double, 3>{q1, (at((n - 1) / 2) + at(n / 2)) / 2, q3};
    };
    // A fixed seed gives the same random columns on every run.
    std::mt19937 random(5);
    // The sizes cover empty input, every n % 4, and large columns.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 17u, 100u, 1001u, 5000u}) {
        // The five orders are ascending, descending, all equal, three distinct values, and random
        // values with three decimals.
        std::vector<std::vector<double>> orders(5, std::vector<double>(n));
        for (std::size_t i = 0; i < n; ++i) {
            orders[0][i] = static_cast<double>(i);
            orders[1][i] = static_cast<double>(n - i);
            orders[2][i] = 7;
            orders[3][i] = static_cast<double>(random() % 3);
            orders[4][i] = static_cast<double>(random() % 100000) / 1000;
        }
        for (const std::vector<double>& v : orders) {
            // Exact comparison requires the selection to use the same arithmetic as the reference,
            // not merely something close.
            const CKALDODoc::Quartiles q = CKALDODoc::QuartilesOf(v);
            const std::array<double, 3> expected = bySorting(v);
            EXPECT_EQ(q.first, expected[0]) << n;
            EXPECT_EQ(q.median, expected[1]) << n;
            EXPECT_EQ(q.third, expected[2]) << n;
        }
    }
}

// Column 1 has a sixth value that column 2 lacks. Excluding that row keeps its text but drops it
// from the counts until IncludeAllRows.
TEST(Sheet, ExcludedRowsAreSkippedUntilIncludedAgain) {
    CKALDODoc doc;
    for (int r = 1; r <= 5; ++r) {
        doc.SetCellText(1, r, std::to_string(r));
        doc.SetCellText(2, r, std::to_string(r * 2));
    }
    doc.SetCellText(1, 6, "6");
    EXPECT_FALSE(doc.IsTwoGroupPaired());
    EXPECT_EQ(doc.ExcludeUnpairedTwoGroup(), std::vector<int>{6});
    EXPECT_TRUE(doc.IsRowExcluded(6));
    EXPECT_FALSE(doc.IsValid(1, 6));
    EXPECT_EQ(doc.GetCellText(1, 6), "6");
    EXPECT_TRUE(doc.IsTwoGroupPaired());
    EXPECT_EQ(doc.CountValid(1), 5);
    doc.IncludeAllRows();
    EXPECT_EQ(doc.CountValid(1), 6);
    EXPECT_FALSE(doc.IsRowExcluded(6));
}

// A zero in column 1 makes the reciprocal fail as a whole, and row 1 keeps 2. In column 2, 1/4 is
// exact, and RestoreValues brings back 4.
TEST(Sheet, TransformsChangeNothingWhenAValueIsUnusable) {
    CKALDODoc doc;
    Fill(doc, 1, {{1, "2"}, {2, "0"}});
    EXPECT_FALSE(doc.GetColumn(1).ToReciprocal());
    EXPECT_EQ(doc.GetCellValue(1, 1), 2.0);
    Fill(doc, 2, {{1, "2"}, {2, "4"}});
    EXPECT_TRUE(doc.GetColumn(2).ToReciprocal());
    EXPECT_EQ(doc.GetCellValue(2, 2), 0.25);
    doc.GetColumn(2).RestoreValues();
    EXPECT_EQ(doc.GetCellValue(2, 2), 4.0);
}

// A row setting of 19999 gives rows 0..19999, so 20000 rows, and row 20000 is outside the sheet.
TEST(Sheet, LargeSheetCostsMemoryOnlyForWhatItHolds) {
    CKALDODoc doc(19999);
    EXPECT_EQ(doc.GetRowCount(), 20000);
    doc.SetCellText(100, 19999, "1");
    EXPECT_EQ(doc.GetLastUsedRow(), 19999);
    EXPECT_EQ(doc.GetLastDataColumn(), 100);
    EXPECT_EQ(doc.CountValid(100), 1);
    doc.SetCellText(100, 20000, "1");  // outside the sheet: ignored
    EXPECT_EQ(doc.GetLastUsedRow(), 19999);
}

// Columns clamp into 0..100, but a regression Y of 101 becomes 0 rather than 100, and a two-factor
// cell of 500 becomes 0. Groups come back in ascending order, and the mark set at 0 appears as 1.
TEST(Designations, SettersClamp) {
    CKALDODoc doc;
    doc.SetTwoGroupX(150);
    doc.SetTwoGroupY(-3);
    EXPECT_EQ(doc.Designation().x, 100);
    EXPECT_EQ(doc.Designation().y, 0);
    doc.SetRegressionMethod(5);
    EXPECT_EQ(doc.Designation().regressionMethod, 2);
    doc.SetRegressionY(101);
    EXPECT_EQ(doc.Designation().regressionY, 0);
    doc.SetOneFactorMark(0, 1);
    doc.SetOneFactorMark(7, 1);
    doc.SetOneFactorMark(4, 1);
    EXPECT_EQ(doc.OneFactorGroups(), (std::vector<int>{1, 4, 7}));
    doc.SetTwoFactorCell(1, 1, 500);
    EXPECT_EQ(doc.Designation().twoFactor[1][1], 0);
    doc.SetDiscriminantSlot(1, 99, 5);
    EXPECT_EQ(doc.Designation().discriminant[1][15], 5);
    doc.ClearDesignations();
    EXPECT_EQ(doc.Designation().x, 1);
    EXPECT_EQ(doc.Designation().regressionY, 1);
    EXPECT_EQ(doc.Designation().fIn, 2.0);
    EXPECT_TRUE(doc.OneFactorGroups().empty());
}

// Four one-column cells over two rows form a 2 x 2 design. A third value in column 4, the column
// given to the last cell, leaves the design complete but no longer repeated.
TEST(Designations, TwoFactorNeedsAFullRectangle) {
    CKALDODoc doc;
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 2; ++r) doc.SetCellText(c, r, std::to_string(r + c));
    doc.SetTwoFactorCell(1, 1, 1);
    doc.SetTwoFactorCell(1, 2, 2);
    doc.SetTwoFactorCell(2, 1, 3);
    EXPECT_FALSE(doc.IsTwoFactorComplete());
    doc.SetTwoFactorCell(2, 2, 4);
    EXPECT_TRUE(doc.IsTwoFactorComplete());
    EXPECT_TRUE(doc.IsTwoFactorRepeated());
    EXPECT_EQ(doc.TwoFactorLevelsA(), 2);
    EXPECT_EQ(doc.TwoFactorLevelsB(), 2);
    doc.SetCellText(4, 3, "9");
    EXPECT_TRUE(doc.IsTwoFactorComplete());
    EXPECT_FALSE(doc.IsTwoFactorRepeated());
}

// Group 1 with slots 1 and 3 has a gap at 2. Filling slot 2 and clearing slot 3 closes it.
TEST(Designations, DiscriminantGroupsFilledWithoutGaps) {
    CKALDODoc doc;
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 3; ++r) doc.SetCellText(c, r, "1");
    doc.SetDiscriminantSlot(1, 1, 1);
    doc.SetDiscriminantSlot(1, 3, 2);
    doc.SetDiscriminantSlot(2, 1, 3);
    doc.SetDiscriminantSlot(2, 2, 4);
    EXPECT_FALSE(doc.IsDiscriminantComplete());
    doc.SetDiscriminantSlot(1, 2, 2);
    doc.SetDiscriminantSlot(1, 3, 0);
    EXPECT_TRUE(doc.IsDiscriminantComplete());
}

// Three marked columns of equal length are paired. A second value in column 4 breaks pairing and
// is excluded as row 2. Unmarking column 7 leaves two columns, which is too few.
TEST(Designations, OneFactorPairedNeedsThreeColumnsAllOrNone) {
    CKALDODoc doc;
    for (int c : {2, 4, 7}) {
        doc.SetOneFactorMark(c, 1);
        doc.SetCellText(c, 1, "1");
    }
    EXPECT_TRUE(doc.IsOneFactorPaired());
    doc.SetCellText(4, 2, "1");
    EXPECT_FALSE(doc.IsOneFactorPaired());
    EXPECT_EQ(doc.ExcludeIncompleteOneFactor(), std::vector<int>{2});
    doc.IncludeAllRows();
    doc.SetOneFactorMark(7, 0);
    EXPECT_FALSE(doc.IsOneFactorPaired());
}

// A width of 2 reads back as 10, and reset brings it to 86. The selection is clamped into the
// sheet, and reset returns it to cell (1,1) while the window mode survives.
TEST(Document, ResetRestoresDefaultsButKeepsTheWindowMode) {
    CKALDODoc doc;
    doc.SetCellText(0, 1, "x");
    doc.SetColumnWidth(3, 2);
    EXPECT_EQ(doc.GetColumnWidth(3), 10);
    doc.AppendResult("report\n");
    doc.SetWindowMode(WindowMode::kResult);
    doc.SetSelection({{-5, 200}, {99999, 3}});
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{0, 100}, {499, 3}}));
    doc.ResetContents();
    EXPECT_EQ(doc.GetCellText(0, 1), "");
    EXPECT_EQ(doc.GetColumnWidth(3), 86);
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
    EXPECT_EQ(doc.GetColumn(0).GetKind(), CSheetColumn::kText);
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{1, 1}, {1, 1}}));
}

}  // namespace
}  // namespace kaldo
