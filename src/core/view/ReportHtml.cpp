/*
 * Turns a CP932 report into UTF-8 HTML. ReportLines splits the text into lines and
 * FindReportTables finds its tab-separated blocks. AppendBody walks the lines: each table's lines
 * go through AppendTable and AppendRow, and the remaining non-blank lines are joined into
 * paragraphs. ReportHtmlDocument cuts the lines into sections at title lines before calling
 * AppendBody, while ReportHtmlBody and ReportClipboardHtml render all lines as one body. Every
 * piece of report text passes through Html.
 */
#include "view/ReportHtml.h"

#include <cctype>
#include <optional>
#include <vector>

#include "text/Cp932.h"
#include "view/ReportTables.h"

namespace kaldo {

namespace {

using Lines = std::vector<std::string_view>;
using Tables = std::vector<ReportTable>;

// Paper wants black rules and no colours; pre-wrap keeps the spaces that align a report's
// numbers ("SA=  9.593").
constexpr const char* kStyle =
    "body{font-family:\"Noto Sans CJK JP\",\"Hiragino Sans\",\"Yu Gothic\",sans-serif;margin:2em;color:#000}\n"
    "section{margin-bottom:2.5em}\n"
    "h2{font-size:1.15em;border-bottom:1px solid #000;padding-bottom:.2em;break-after:avoid}\n"
    "p{margin:.4em 0;white-space:pre-wrap}\n"
    "table{border-collapse:collapse;margin:.6em 0;break-inside:avoid}\n"
    "td{padding:.15em .9em .15em 0;white-space:pre-wrap;vertical-align:top}\n"
    "td.num{text-align:right;font-variant-numeric:tabular-nums}\n"
    "tr.rule-above td{border-top:1px solid #000}\n"
    "tr.rule-below td{border-bottom:1px solid #000}\n"
    "@media print{body{margin:0}section{break-inside:auto}}\n";

// The UTF-8 bytes of U+FFFD, written in place of each control character.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Conversion must come first because EscapeHtml reads UTF-8. A CP932 half-width byte 0xC2 followed
// by a byte below 0xA0 would otherwise be taken for a C1 control.
std::string Html(std::string_view cp932) { return EscapeHtml(Cp932ToUtf8(cp932)); }

bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot fail here, because a non-space was already found; "  a b " gives "a
    // b".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The title of a "<<< title >>>" line, or nothing.
std::optional<std::string_view> ReportTitle(std::string_view line) {
    const std::string_view text = TrimSpaces(line);
    // Six is the length of the two markers, so "<<<>>>" yields an empty title and "<<>>" yields
    // none. The title is trimmed: "<<< Mean >>>" gives "Mean".
    if (text.size() < 6 || !text.starts_with("<<<") || !text.ends_with(">>>")) return std::nullopt;
    return TrimSpaces(text.substr(3, text.size() - 6));
}

// One non-rule line of a table, with flags for the borders that the rule lines around it produce.
struct Row {
    std::string_view line;
    bool ruleAbove = false, ruleBelow = false;
};

void AppendRow(std::string& out, const Row& row, const ReportTable& table) {
    // The class names match the stylesheet's tr.rule-above and tr.rule-below.
    out += row.ruleAbove && row.ruleBelow ? "<tr class=\"rule-above rule-below\">"
           : row.ruleAbove                ? "<tr class=\"rule-above\">"
           : row.ruleBelow                ? "<tr class=\"rule-below\">"
                                          : "<tr>";
    const std::vector<ReportCell> cells = SplitReportCells(row.line);
    // The loop runs over the table's columns, not the line's cells, so a short line is padded with
    // empty cells and every row has the same count. MeasureTable widened the table to every row,
    // so no row has more cells.
    for (std::size_t j = 0; j < table.widths.size(); ++j) {
        // A column is right-aligned when all its non-empty body cells are numbers.
        out += table.right[j] ? "<td class=\"num\">" : "<td>";
        if (j < cells.size()) out += Html(row.line.substr(cells[j].begin, cells[j].Size()));
        out += "</td>";
    }
    out += "</tr>\n";
}

void AppendTable(std::string& out, const Lines& lines, const ReportTable& table) {
    std::vector<Row> rows;
    bool rule = false;
    for (std::size_t k = 0; k < table.LineCount(); ++k) {
        // A rule line makes no row of its own. It marks the next row with a border above, or the
        // last row with a border below when the table ends in a rule. For example, rules at k 0, 2
        // and 4 around rows at 1 and 3 give row 1 a border above, and row 3 borders above and
        // below.
        if (table.rules[k]) {
            if (k + 1 == table.LineCount() && !rows.empty()) rows.back().ruleBelow = true;
            rule = true;
            continue;
        }
        // Lines must be the same split of the text that the tables were found in, since firstLine
        // indexes them.
        rows.push_back({lines[table.firstLine + k], rule, false});
        rule = false;
    }
    out += "<table>\n";
    for (const Row& row : rows) AppendRow(out, row, table);
    out += "</table>\n";
}

// Lines from..to: tables, and paragraphs of the lines between blank ones.
void AppendBody(std::string& out, const Lines& lines, const Tables& tables, std::size_t from, std::size_t to) {
    bool open = false;
    // Writes </p> only when a paragraph is open, so a table, a blank line and the end can each
    // call it.
    auto close = [&] {
        if (open) out += "</p>\n";
        open = false;
    };
    for (std::size_t i = from; i < to;) {
        // After a table, i jumps past the table's last line.
        if (const ReportTable* table = ReportTableOf(tables, i)) {
            close();
            AppendTable(out, lines, *table);
            i = table->firstLine + table->LineCount();
            continue;
        }
        // A blank line ends a paragraph; a run of blank lines makes no empty paragraphs.
        if (IsBlank(lines[i])) {
            close();
        } else {
            // No line end after <br>: the paragraph keeps white space, and would show it as a second break.
            out += open ? "<br>" : "<p>";
            out += Html(lines[i]);
            open = true;
        }
        ++i;
    }
    close();
}

// The title is escaped but not converted, so it must already be UTF-8; Head({}) writes no <title>.
std::string Head(std::string_view title) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
    if (!title.empty()) out += "<title>" + EscapeHtml(title) + "</title>\n";
    return out + "<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Reads the byte as unsigned so that the comparisons with 0x7F, 0xC2 and 0xA0 see high
        // bytes correctly.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (c == '\'') out += "&#39;";
        else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) out += kReplacement;
        else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += kReplacement;  // a C1 control
            ++i;
        } else out += static_cast<char>(c);
    }
    return out;
}

bool IsHtmlPath(std::string_view path) {
    // Takes the last dot or slash, so a dot in a directory name is not read as the extension.
    // "a.d/file" gives false, and "a/b.HTML" gives "html".
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.') return false;
    std::string ext(path.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "html" || ext == "htm";
}

std::string ReportHtmlBody(std::string_view cp932) {
    const Lines lines = ReportLines(cp932);
    const Tables tables = FindReportTables(cp932);
    std::string out;
    AppendBody(out, lines, tables, 0, lines.size());
    return out;
}

std::string ReportClipboardHtml(std::string_view cp932) {
    return Head({}) + ReportHtmlBody(cp932) + "</body>\n</html>\n";
}

std::string ReportHtmlDocument(std::string_view cp932) {
    const Lines lines = ReportLines(cp932);
    const Tables tables = FindReportTables(cp932);
    std::string out = Head("KALDO 統計結果");
    std::size_t start = 0;
    // A section runs from one title line to the next; text before the first has no heading.
    auto section = [&](std::size_t to) {
        std::optional<std::string_view> title = start < to ? ReportTitle(lines[start]) : std::nullopt;
        std::string body;
        AppendBody(body, lines, tables, title ? start + 1 : start, to);
        // Text before the first title that renders to nothing, such as blank lines, makes no
        // section. A titled section is kept even when its body is empty.
        if (!title && body.empty()) return;
        out += "<section>\n";
        if (title) out += "<h2>" + Html(*title) + "</h2>\n";
        out += body + "</section>\n";
    };
    // i runs one past the last line so that the final section closes at lines.size(). It starts at
    // 1 because lines[0] always opens the first section, titled or not. For example, titles at 0
    // and 5 of 8 lines give sections 0..5 and 5..8.
    for (std::size_t i = 1; i <= lines.size(); ++i) {
        if (i < lines.size() && !ReportTitle(lines[i])) continue;
        section(i);
        start = i;
    }
    return out + "</body>\n</html>\n";
}

}  // namespace kaldo
