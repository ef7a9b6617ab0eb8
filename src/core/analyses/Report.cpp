/*
 * Formats the pieces reports share and appends each at once to the result store. Verdicts, marks
 * and significance words split p at 0.01 and 0.05 after an IsJudgeable check, and the
 * report_detail helpers let ReportFormat print a non-finite argument as NotComputable() in a
 * string field of the same width.
 */
#include "analyses/Report.h"

#include <algorithm>
#include <cstdio>

#include "text/Cp932.h"

namespace kaldo {

void AppendText(CKALDODoc& doc, std::string_view text) { doc.AppendResult(text); }

namespace report_detail {

// A %% stays in the current piece and any other % opens a new one, so "a=%5.2f, b=%d" gives "a=",
// "%5.2f, b=" and "%d". A % with no conversion letter after it, or a * before its letter, gives an
// empty result, which ReportFormat treats as a count mismatch and formats the ordinary way.
std::vector<std::string> SplitConversions(const std::string& format) {
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            pieces.back() += "%%";
            ++i;
            continue;
        }
        if (format[i] == '%') {
            const std::size_t letter = format.find_first_of("diouxXeEfFgGaAcspn", i + 1);
            if (letter == std::string::npos || format.find('*', i) < letter) return {};
            pieces.emplace_back();
        }
        pieces.back() += format[i];
    }
    return pieces;
}

// On "%-10.4f s" the flags end at index 2 and the width at index 4, giving "%-10s s". A piece with
// no floating-point letter comes back unchanged.
std::string AsTextConversion(const std::string& piece) {
    const std::size_t letter = piece.find_first_of("eEfFgGaA");
    if (letter == std::string::npos) return piece;
    const std::string conversion = piece.substr(0, letter);  // "%-10.4" or "%-10.4l"
    const std::size_t flagsEnd = std::min(conversion.find_first_not_of("-+ #0", 1), conversion.size());
    const std::size_t widthEnd = std::min(conversion.find_first_not_of("0123456789", flagsEnd), conversion.size());
    // The width and side only: a precision would cut the text.
    const bool left = conversion.find('-') < flagsEnd;
    return (left ? "%-" : "%") + conversion.substr(flagsEnd, widthEnd - flagsEnd) + "s" + piece.substr(letter + 1);
}

}  // namespace report_detail

// A NaN p fails the comparison and goes to ReportFormat, which fills the width-5 field with
// NotComputable().
std::string PValueText(double p) {
    if (p < 0.0001) return "p<0.0001";
    return ReportFormat("p=%5.4f", p);
}

const char* SignificanceMarks(double statistic, double p) {
    if (!IsJudgeable(statistic, p)) return "";
    if (p < 0.01) return "**";
    if (p < 0.05) return "*";
    return "";
}

void AppendVerdict(CKALDODoc& doc, double statistic, double p, const std::string& reason) {
    if (!IsJudgeable(statistic, p)) {
        Append(doc, "判定：計算できません（%s）\n\n", reason);
    } else if (p < 0.01) {
        AppendText(doc, KTEXT("判定：有意水準１％有意差あり\n\n"));
    } else if (p < 0.05) {
        AppendText(doc, KTEXT("判定：有意水準５％有意差あり\n\n"));
    } else {
        AppendText(doc, KTEXT("判定：有意水準５％有意差なし\n\n"));
    }
}

void AppendRule(CKALDODoc& doc, int hyphens, std::string_view end) {
    std::string line(static_cast<std::size_t>(hyphens > 0 ? hyphens : 0), '-');
    line += end;
    doc.AppendResult(line);
}

// Values go ten to a line, comma-separated, so 23 rows print as lines of 10, 10 and 3. A column
// whose texts are all empty prints only its heading.
void AppendDataEcho(CKALDODoc& doc, const int* columns, std::size_t count) {
    if (!doc.Designation().outputDataToResult) return;
    for (std::size_t i = 0; i < count; ++i) {
        const int c = columns[i];
        Append(doc, "\n第%d列：%s\n", c, doc.GetColumnName(c));
        // The column's last non-empty row, whether or not it is excluded from this analysis:
        // the echo shows the column as it stands in the sheet.
        int last = std::min(doc.GetLastUsedRow(), doc.GetColumn(c).GetLastRow());
        while (last > 0 && doc.GetCellText(c, last).empty()) --last;
        for (int r = 1; r <= last; ++r) {
            const bool lineEnd = r % 10 == 0 || r == last;
            Append(doc, "%s%s", doc.GetCellText(c, r), lineEnd ? "\n" : ", ");
        }
    }
}

void AppendDataEcho(CKALDODoc& doc, std::initializer_list<int> columns) {
    AppendDataEcho(doc, columns.begin(), columns.size());
}

// The heading appears once, before the first excluded row, and nothing is written when no row is
// excluded.
void AppendExcludedRows(CKALDODoc& doc) {
    const int last = doc.GetLastUsedRow();
    bool any = false;
    for (int r = 0; r <= last; ++r) {
        if (!doc.IsRowExcluded(r)) continue;
        if (!any) AppendText(doc, KTEXT("\n欠損値を含む以下の行を計算から除外しました。\n"));
        any = true;
        Append(doc, "第%2d行\n", r);
    }
}

const std::string& ReasonZeroVariance() { return KTEXT("分散が０です"); }

}  // namespace kaldo
