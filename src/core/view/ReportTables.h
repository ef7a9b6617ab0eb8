#pragma once
// The tables of a report, found in its text: the blocks of lines that hold tabs, and the width of
// each of their columns. The window, the printer and the HTML forms of a report lay tables out from
// these; the text itself stays as the analyses wrote it, so nothing here is stored.
//
// The analyses pad with extra tabs to reach the old stops every eight cells ("要因\t\t偏差平方和"
// over "全体変動\tS= 20.772"), so a run of tabs separates two cells: counting every tab as a
// column would put values one column away from their headings.
#include <cstddef>
#include <string_view>
#include <vector>

namespace kaldo {

// The text of one cell of a line, as byte offsets into the line.
struct ReportCell {
    std::size_t begin = 0, end = 0;
    std::size_t Size() const { return end - begin; }
};

// The lines of a text, split where the result window splits them: at every CR and every LF, with
// no empty line after a final line end.
std::vector<std::string_view> ReportLines(std::string_view text);

// The cells of a line: runs of tabs separate them, a line that starts with a tab has an empty first
// cell, and tabs at the end add none. A line without tabs is one cell.
std::vector<ReportCell> SplitReportCells(std::string_view line);

// A line of hyphens only ("-----"), the rule the reports draw under headings.
bool IsReportRule(std::string_view line);

// A cell that is a plain number (" 3.019256", "-21.5", "28", "1e-05"), which tables right-align.
bool IsNumberCell(std::string_view cell);

// One table: consecutive lines with tabs, and the rules directly above, between and below them.
struct ReportTable {
    static constexpr int kGap = 2;  // cells between two columns

    std::size_t firstLine = 0;  // index of its first line in the text
    std::vector<bool> rules;    // per line of the table: a rule rather than a row
    std::vector<int> widths;    // per column: its widest cell, in cells
    std::vector<bool> right;    // per column: every cell below the first row is a number

    std::size_t LineCount() const { return rules.size(); }
    bool Holds(std::size_t line) const { return line >= firstLine && line < firstLine + LineCount(); }
    // Where a column starts and the whole table's width, in cells from the table's left edge.
    int Left(std::size_t column) const;
    int Width() const;
};

// The tables of a CP932 text, in the order of their lines. A cell's width is its width in the
// window's cells: a byte each, so a double-byte character counts two.
std::vector<ReportTable> FindReportTables(std::string_view text);

// The table that holds line index line of the text, or null.
const ReportTable* ReportTableOf(const std::vector<ReportTable>& tables, std::size_t line);

// The cell where each byte of a line starts when the line is laid out in its table (or as plain
// text without one), and, as the last entry, where the line ends: line.size() + 1 entries. The tabs
// of a run share the space between two cells; a rule stretches over the table's width.
std::vector<int> ReportLineCells(std::string_view line, const ReportTable* table);

}  // namespace kaldo
