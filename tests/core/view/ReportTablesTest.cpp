/*
 * Tests how report text is cut into tables. SplitReportCells cuts a line into cells at runs of
 * tabs, FindReportTables groups tab lines and the rules touching them into tables with column
 * widths and right-alignment flags, and ReportTableOf maps a line index to its table.
 * ReportLineCells gives the display position of each byte of a line, plus one more for the end,
 * laid out by a table's columns. Golden reports then check that analysis output lines up under its
 * headings.
 */
#include "view/ReportTables.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/Cp932.h"

namespace kaldo {
namespace {

// Read in binary so the CP932 bytes of the golden reports stay unchanged.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(KALDO_TEST_DATA) + "/reports/" + name + ".txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ReportTables, CellsAreSeparatedByRunsOfTabs) {
    struct Case {
        std::string line;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"a\tbb\tc", {"a", "bb", "c"}},
        {KTEXT("要因") + "\t\t" + KTEXT("偏差平方和"), {KTEXT("要因"), KTEXT("偏差平方和")}},  // padding to a stop
        {"\tx\t\ty", {"", "x", "y"}},  // a leading tab keeps the first column empty
        {"a\t\t", {"a"}},              // tabs at the end add no cell
        {"plain", {"plain"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // A ReportCell holds byte offsets into the line, so each cell's text is rebuilt with
        // substr from begin over Size bytes.
        for (const ReportCell& cell : SplitReportCells(c.line)) got.push_back(c.line.substr(cell.begin, cell.Size()));
        // The line holds CP932 bytes, so it is converted to UTF-8 before a failure prints it.
        EXPECT_EQ(got, c.cells) << Cp932ToUtf8(c.line);
    }
}

TEST(ReportTables, BlocksColumnWidthsRulesAndNumberColumns) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> first;  // per table: its first line
        // rules holds one flag per line of the table, true for a rule line; widths and right hold
        // one entry per column.
        std::vector<std::vector<bool>> rules;
        std::vector<std::vector<int>> widths;
        std::vector<std::vector<bool>> right;
    };
    const Case cases[] = {
        {"the widest cell of each column", "a\tbb\tc\nxxx\ty\n", {0}, {{0, 0}}, {{3, 2, 1}}, {{false, false, false}}},
        {"a line without tabs ends a table",
         "a\tb\nplain\ncc\td\n",
         {0, 2},
         {{0}, {0}},
         {{1, 1}, {2, 1}},
         {{false, false}, {false, false}}},
        {"a double-byte character is two cells",
         KTEXT("要因") + "\t1\n" + KTEXT("全体変動") + "\t22\n",
         {0},
         {{0, 0}},
         {{8, 2}},
         {{false, true}}},
        {"half-width katakana is one cell", KTEXT("25ﾊﾟｰｾﾝﾀｲﾙ") + "\t1\n", {0}, {{0}}, {{10, 1}}, {{false, false}}},
        {"rules above, between and below belong to the table, a rule alone does not",
         "-----\n\n---\nh\thead\n------\nrow\t1.5\n---\nafter\n",
         {2},
         {{1, 0, 1, 0, 1}},
         {{3, 4}},
         {{false, true}}},
        {"a heading over numbers leaves the column right-aligned, text among them does not",
         "n\tmean\tp\n1\t-2.5\tp=0.01\n12\t 3e-05\t0.5\n",
         {0},
         {{0, 0, 0}},
         {{2, 6, 6}},
         {{true, true, false}}},
        {"no tabs, no tables", "title\n-----\nline\n", {}, {}, {}, {}},
        {"a carriage return ends a line too", "a\tb\rc\td\n", {0}, {{0, 0}}, {{1, 1}}, {{false, false}}},
    };
    // Each case gives the expected first line, rule flags, widths and right flags for every table
    // found, in order.
    for (const Case& c : cases) {
        const std::vector<ReportTable> tables = FindReportTables(c.text);
        ASSERT_EQ(tables.size(), c.first.size()) << c.what;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            EXPECT_EQ(tables[t].firstLine, c.first[t]) << c.what;
            EXPECT_EQ(tables[t].rules, c.rules[t]) << c.what;
            EXPECT_EQ(tables[t].widths, c.widths[t]) << c.what;
            EXPECT_EQ(tables[t].right, c.right[t]) << c.what;
        }
    }
}

TEST(ReportTables, TableOfALine) {
    const std::vector<ReportTable> tables = FindReportTables("x\na\tb\n---\nplain\nc\td\n");
    const std::vector<const ReportTable*> expected = {nullptr, &tables[0], &tables[0], nullptr, &tables[1], nullptr};
    for (std::size_t line = 0; line < expected.size(); ++line)
        EXPECT_EQ(ReportTableOf(tables, line), expected[line]) << line;
}

TEST(ReportTables, BytesOfALineStandInTheirColumns) {
    const std::string text = "ab\t\tc\n" + KTEXT("体重") + "\t12345\t1\n---\nplain\n";
    const std::vector<ReportTable> tables = FindReportTables(text);
    ASSERT_EQ(tables.size(), 1u);
    const ReportTable& table = tables[0];
    // Column 0 is as wide as the four bytes of the two double-byte characters. Column 1 is as wide
    // as 12345, since the two tabs after "ab" count as one separator and "c" falls in column 1.
    ASSERT_EQ(table.widths, (std::vector<int>{4, 5, 1}));
    const std::vector<std::string_view> lines = ReportLines(text);
    // Column 1 (4 + 2 to 11) holds a number under its heading, so both end at its right edge; the
    // two tabs after "ab" share the cells up to "c".
    EXPECT_EQ(ReportLineCells(lines[0], &table), (std::vector<int>{0, 1, 2, 6, 10, 11}));
    // The four bytes of the double-byte characters keep their own positions. The tab after them
    // takes positions 4 and 5, the digits 6 to 10 end at 11, and the last "1" sits at 13 after the
    // 2-cell gap.
    EXPECT_EQ(ReportLineCells(lines[1], &table), (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14}));
    EXPECT_EQ(table.Width(), 14);
    EXPECT_EQ(ReportLineCells(lines[2], &table), (std::vector<int>{0, 4, 9, 14}));  // the rule spans the table
    // Without a table each byte takes one position, so five bytes give positions 0 to 5.
    EXPECT_EQ(ReportLineCells(lines[3], nullptr), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The analyses' own tables: every value under its heading, and rules as wide as the table.
TEST(ReportTables, GoldenReportsPutValuesUnderTheirHeadings) {
    struct Case {
        const char* golden;
        std::string heading;  // the first cell of the heading line
        std::string row;      // the first cell of a line of values
        std::size_t columns;
    };
    // An empty heading string matches a heading line whose first cell is empty because it starts
    // with a tab.
    const Case cases[] = {
        {"unpaired_welch", KTEXT("変数　"), KTEXT("第3列"), 5},
        {"unpaired_welch", "t-value", " 3.019256", 5},
        {"oneway_factorial_crops", KTEXT("要因"), KTEXT("因子間変動"), 7},
        {"multireg_all_shops", KTEXT("要因"), KTEXT("回帰による変動"), 6},
        {"logistic_all_students", "", "a1", 6},
    };
    for (const Case& c : cases) {
        const std::string text = Golden(c.golden);
        const std::vector<std::string_view> lines = ReportLines(text);
        const std::vector<ReportTable> tables = FindReportTables(text);
        auto find = [&](const std::string& first) -> std::size_t {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::vector<ReportCell> cells = SplitReportCells(lines[i]);
                // Returns the first line with more than one cell whose text, up to the end of its
                // first cell, equals the wanted string; lines.size() means no such line.
                if (cells.size() > 1 && lines[i].substr(0, cells[0].end) == first) return i;
            }
            return lines.size();
        };
        const std::size_t h = find(c.heading), r = find(c.row);
        ASSERT_LT(h, lines.size()) << c.golden;
        ASSERT_LT(r, lines.size()) << c.golden;
        const ReportTable* table = ReportTableOf(tables, h);
        ASSERT_NE(table, nullptr) << c.golden;
        ASSERT_EQ(ReportTableOf(tables, r), table) << c.golden;
        ASSERT_EQ(table->widths.size(), c.columns) << c.golden;
        const std::vector<int> hx = ReportLineCells(lines[h], table), rx = ReportLineCells(lines[r], table);
        const std::vector<ReportCell> hc = SplitReportCells(lines[h]), rc = SplitReportCells(lines[r]);
        ASSERT_EQ(hc.size(), c.columns) << c.golden;
        ASSERT_EQ(rc.size(), c.columns) << c.golden;
        for (std::size_t j = 0; j < c.columns; ++j) {
            // Left columns start together, right-aligned ones end together.
            if (table->right[j]) {
                EXPECT_EQ(hx[hc[j].end], rx[rc[j].end]) << c.golden << " column " << j;
            } else if (hc[j].Size() > 0) {
                EXPECT_EQ(hx[hc[j].begin], rx[rc[j].begin]) << c.golden << " column " << j;
            }
            // No value may reach past the table's total width.
            EXPECT_LE(rx[rc[j].end], table->Width());
        }
        for (std::size_t k = 0; k < table->LineCount(); ++k)
            if (table->rules[k]) {
                const std::string_view rule = lines[table->firstLine + k];
                // The last position of a rule line, its end, must equal the table's width, so
                // rules span the whole table.
                EXPECT_EQ(ReportLineCells(rule, table).back(), table->Width()) << c.golden;
            }
    }
}

TEST(ReportTables, NumberCells) {
    // Accepted: an optional sign, digits with an optional point, an optional exponent with digits,
    // and leading spaces. Rejected: a lone sign, point or exponent, extra signs or points, inner
    // spaces, and trailing text such as "%".
    for (const char* yes : {"28", " 3.019256", "-21.497077", "+.5", "1.", "1e-05", "2.5E+10", "0"})
        EXPECT_TRUE(IsNumberCell(yes)) << yes;
    for (const char* no : {"", " ", "-", ".", "e5", "1e", "p=0.01", "1.2.3", "0.3-4.9", "12%", "--1", "1 2"})
        EXPECT_FALSE(IsNumberCell(no)) << no;
}

}  // namespace
}  // namespace kaldo
