/*
 * Finds tables in report text and lays out their cells byte by byte. A table is a run of lines
 * that each hold a tab or are a rule of dashes, with at least one tabbed line. MeasureTable
 * records each column's widest cell in bytes and whether the column is right-aligned.
 * ReportLineCells then maps every byte of a line to a horizontal position, so that tabbed rows
 * line up and rules stretch over the table's width. Tables are returned in line order, which the
 * binary search in ReportTableOf relies on.
 */
#include "view/ReportTables.h"

#include <algorithm>

namespace kaldo {

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Digits from at; false when there are none.
bool SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t from = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > from;
}

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lays the bytes from..to of a line (the tabs between two cells) evenly over the cells from x to next.
void SpreadTabs(std::vector<int>& cells, std::size_t from, std::size_t to, int x, int next) {
    // count is at least one, since cells are separated by tabs. For example, three tabs between x
    // 4 and next 10 land at 4, 6 and 8.
    const auto count = static_cast<int>(to - from);
    for (int k = 0; k < count; ++k) cells[from + static_cast<std::size_t>(k)] = x + (next - x) * k / count;
}

std::vector<int> TableRowCells(std::string_view line, const ReportTable& table) {
    // There is one entry per byte plus one for the position just after the line.
    std::vector<int> cells(line.size() + 1, 0);
    const std::vector<ReportCell> parts = SplitReportCells(line);
    int x = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ReportCell& cell = parts[i];
        const auto size = static_cast<int>(cell.Size());
        // A right-aligned cell ends at its column's right edge. With a column left of 10, width 8
        // and a 3-byte cell, the cell starts at 15.
        const int start = table.Left(i) + (table.right[i] ? table.widths[i] - size : 0);
        if (i > 0) SpreadTabs(cells, parts[i - 1].end, cell.begin, x, start);
        for (std::size_t b = cell.begin; b < cell.end; ++b) cells[b] = start + static_cast<int>(b - cell.begin);
        x = start + size;
    }
    // Tabs at the end of the line take a cell each.
    const std::size_t last = parts.back().end;
    for (std::size_t b = last; b < line.size(); ++b) cells[b] = x + static_cast<int>(b - last);
    // SplitReportCells always returns at least one cell, so parts.back() exists. The end position
    // follows any trailing tabs.
    cells[line.size()] = x + static_cast<int>(line.size() - last);
    return cells;
}

void MeasureRow(std::string_view line, bool heading, ReportTable& table, std::vector<int>& numbers,
                std::vector<int>& others) {
    const std::vector<ReportCell> cells = SplitReportCells(line);
    // A row with more cells than any before it widens all three per-column vectors together, which
    // keeps them the same length.
    if (cells.size() > table.widths.size()) {
        table.widths.resize(cells.size(), 0);
        numbers.resize(cells.size(), 0);
        others.resize(cells.size(), 0);
    }
    for (std::size_t j = 0; j < cells.size(); ++j) {
        const std::string_view text = line.substr(cells[j].begin, cells[j].Size());
        table.widths[j] = std::max(table.widths[j], static_cast<int>(text.size()));
        // The heading row, which is the first tabbed line, and empty cells count toward width
        // only. A text heading above numbers therefore does not stop right alignment.
        if (heading || text.empty()) continue;
        ++(IsNumberCell(text) ? numbers : others)[j];
    }
}

ReportTable MeasureTable(const std::vector<std::string_view>& lines, std::size_t first, std::size_t end) {
    ReportTable table;
    table.firstLine = first;
    std::vector<int> numbers, others;
    bool heading = true;
    for (std::size_t i = first; i < end; ++i) {
        // Within a table, a line without a tab can only be a dash rule. rules gets one entry per
        // line, so its index matches the line's offset from firstLine.
        const bool rule = lines[i].find('\t') == std::string_view::npos;
        table.rules.push_back(rule);
        if (rule) continue;
        MeasureRow(lines[i], heading, table, numbers, others);
        heading = false;
    }
    // A column is right-aligned when it has at least one number and no other non-empty body cell.
    // A column whose body is all empty stays left-aligned.
    for (std::size_t j = 0; j < table.widths.size(); ++j) table.right.push_back(numbers[j] > 0 && others[j] == 0);
    return table;
}

}  // namespace

std::vector<std::string_view> ReportLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Either CR or LF ends a line. A line end at the very end of the text adds no empty line.
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<ReportCell> SplitReportCells(std::string_view line) {
    std::vector<ReportCell> cells;
    std::size_t at = 0;
    while (true) {
        const std::size_t tab = std::min(line.find('\t', at), line.size());
        cells.push_back({at, tab});
        // A run of tabs separates two cells, so "a\t\tb" gives two cells. A leading tab gives an
        // empty first cell, a line without tabs gives one cell, and an empty line gives one empty
        // cell.
        at = line.find_first_not_of('\t', tab);
        if (at == std::string_view::npos) break;
    }
    return cells;
}

bool IsReportRule(std::string_view line) {
    // Three or more dashes and nothing else.
    return line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos;
}

bool IsNumberCell(std::string_view cell) {
    const std::string_view text = TrimSpaces(cell);
    std::size_t at = 0;
    // Accepts an optional sign and digits with an optional fraction, where either side of the
    // point may be empty but not both. An exponent must have digits, and surrounding spaces are
    // ignored. "-.5", "3." and " 1e-3 " are numbers; "." and "1e" are not.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    bool digits = SkipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits = SkipDigits(text, at) || digits;
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        if (!SkipDigits(text, at)) return false;
    }
    return at == text.size();
}

int ReportTable::Left(std::size_t column) const {
    int x = 0;
    // Each column before the given one adds its width plus kGap; columns past the end add nothing.
    for (std::size_t j = 0; j < column && j < widths.size(); ++j) x += widths[j] + kGap;
    return x;
}

// There is no gap after the last column.
int ReportTable::Width() const { return widths.empty() ? 0 : Left(widths.size() - 1) + widths.back(); }

std::vector<ReportTable> FindReportTables(std::string_view text) {
    const std::vector<std::string_view> lines = ReportLines(text);
    std::vector<ReportTable> tables;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = i;
        bool tabbed = false;
        for (; end < lines.size(); ++end) {
            const bool hasTab = lines[end].find('\t') != std::string_view::npos;
            // Rules alone form no table, because tabbed stays false.
            if (!hasTab && !IsReportRule(lines[end])) break;
            tabbed = tabbed || hasTab;
        }
        if (tabbed) tables.push_back(MeasureTable(lines, i, end));
        // max ensures progress when the line at i breaks the run at once.
        i = std::max(end, i + 1);
    }
    return tables;
}

const ReportTable* ReportTableOf(const std::vector<ReportTable>& tables, std::size_t line) {
    // Tables are sorted by firstLine. The only candidate is the last table starting at or before
    // line, and Holds decides whether line falls inside it.
    const auto after = std::upper_bound(tables.begin(), tables.end(), line,
                                        [](std::size_t l, const ReportTable& t) { return l < t.firstLine; });
    if (after == tables.begin()) return nullptr;
    const ReportTable& table = *(after - 1);
    return table.Holds(line) ? &table : nullptr;
}

std::vector<int> ReportLineCells(std::string_view line, const ReportTable* table) {
    // Tabbed lines of a table take the column layout. Rules and lines outside any table map each
    // byte to its own index unless a table stretches them.
    if (table && line.find('\t') != std::string_view::npos) return TableRowCells(line, *table);
    std::vector<int> cells(line.size() + 1);
    const int width = table ? table->Width() : 0;
    // For example, a 4-dash rule in a table 20 wide places its bytes at 0, 5, 10 and 15 and its
    // end at 20. The long arithmetic keeps b * width from overflowing.
    for (std::size_t b = 0; b <= line.size(); ++b) {
        // A rule of a table stretches over the table's width.
        cells[b] = table && !line.empty()
                       ? static_cast<int>(static_cast<long>(b) * width / static_cast<long>(line.size()))
                       : static_cast<int>(b);
    }
    return cells;
}

}  // namespace kaldo
