/*
 * Writes sheet columns into the document's R text buffer as R assignments. RName, RString and
 * Escaped turn names and cell text into R tokens, and RList joins items while keeping each line
 * under a length limit. CRScriptWriter keeps one flag per column in the document. Begin clears the
 * buffer and the flags, Flag and FlagAll mark columns, and DataFrame, ResponseVector, GroupVector,
 * RepeatVector, FriedmanMatrix and FlaggedNames read the marked set through Flagged, so they see
 * only the flags set before they run. NumericVector and TextVector take their column directly.
 */
#include "rscript/RScriptWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "doc/KALDODoc.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for "..." and for ".." followed by digits only: "..12" passes, while "..a" and ".." alone
// fail.
bool IsDotsName(std::string_view name) {
    if (name.size() < 3 || name.substr(0, 2) != "..") return false;
    if (name == "...") return true;
    for (char c : name.substr(2))
        if (!IsDigit(c)) return false;
    return true;
}

bool IsReservedWord(std::string_view name) {
    static constexpr std::array<std::string_view, 19> kReserved{
        "if",    "else",        "repeat",   "while",         "function",   "for", "next",
        "break", "in",          "TRUE",     "FALSE",         "NULL",       "Inf", "NaN",
        "NA",    "NA_integer_", "NA_real_", "NA_character_", "NA_complex_"};
    for (auto word : kReserved)
        if (name == word) return true;
    // Dots names count as reserved, so IsPlainRName rejects them and RName backquotes them.
    return IsDotsName(name);
}

// Escapes the bytes that end or escape a quoted run; the bytes of double-byte characters pass
// unchanged, since their trail byte may be 0x5C or 0x60. A lead byte with no trail byte after it
// would take the next byte, the closing quote included, into a character of its own, both for R
// reading CP932 and for the conversion to UTF-8 on the clipboard: it becomes '?', and so does a
// NUL, which R refuses inside any quotes.
std::string Escaped(std::string_view text, char quote) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (IsCp932LeadByte(b)) {
            if (i + 1 < text.size() && IsCp932TrailByte(static_cast<unsigned char>(text[i + 1]))) {
                out += text.substr(i, 2);
                ++i;
            } else {
                out += '?';
            }
        } else if (b == '\\' || b == static_cast<unsigned char>(quote)) {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b == 0) {
            out += '?';
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

}  // namespace

bool IsPlainRName(std::string_view name) {
    if (name.empty() || IsReservedWord(name)) return false;
    // Examples: "x.1" and ".a" are plain, while ".5a" (a digit after a leading dot), "_a" and "if"
    // are quoted.
    if (!IsAsciiLetter(name[0]) && name[0] != '.') return false;
    if (name[0] == '.' && name.size() > 1 && IsDigit(name[1])) return false;
    for (char c : name)
        if (!IsAsciiLetter(c) && !IsDigit(c) && c != '.' && c != '_') return false;
    return true;
}

bool IsUsableRName(std::string_view name) { return !name.empty() && !IsDotsName(name); }

std::string RName(std::string_view name) {
    if (IsPlainRName(name)) return std::string(name);
    return "`" + Escaped(name, '`') + "`";
}

std::string RString(std::string_view text) { return "\"" + Escaped(text, '"') + "\""; }

std::string RList(const std::vector<std::string>& items, std::string_view separator, std::size_t lineStart) {
    // A character of two bytes here takes three in UTF-8, where R counts the line.
    constexpr std::size_t kLineLimit = 1000;
    std::string text;
    std::size_t line = lineStart;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text.append(separator.data(), separator.size());
            line += separator.size();
            // The break comes right after the separator, so the call is still open when the line
            // ends. Example: with lineStart 40, 100-byte items and ",", nine items reach 948; the
            // next comma makes it 949, and 949 + 100 > 1000 starts a new line. An item longer than
            // the limit still goes on one line.
            if (line + items[i].size() > kLineLimit) {
                text += '\n';
                line = 0;
            }
        }
        text += items[i];
        line += items[i].size();
    }
    return text;
}

// ---------------------------------------------------------------- buffer and flags

void CRScriptWriter::Begin() {
    doc_.rScript.clear();
    // Slot 0 is cleared too, though Flagged never reports it.
    doc_.rFlags.fill(0);
}

void CRScriptWriter::Append(std::string_view text) { doc_.rScript.append(text.data(), text.size()); }

void CRScriptWriter::Flag(int col, bool on) {
    // Columns outside 0..kLastColumn are ignored silently.
    if (col >= 0 && col <= kLastColumn) doc_.rFlags[static_cast<std::size_t>(col)] = on ? 1 : 0;
}

void CRScriptWriter::FlagAll(const std::vector<int>& columns, bool on) {
    for (int c : columns) Flag(c, on);
}

std::vector<int> CRScriptWriter::Flagged() const {
    std::vector<int> columns;
    // The ascending column order set here is the order every flagged writer uses to join columns.
    for (int c = 1; c <= kLastColumn; ++c)
        if (doc_.rFlags[static_cast<std::size_t>(c)]) columns.push_back(c);
    return columns;
}

// ---------------------------------------------------------------- cells

int CRScriptWriter::LastRow(int col) const {
    // Row 0 is never examined, so a column with text only in row 0 yields 0.
    for (int r = doc_.GetRowCount() - 1; r >= 1; --r)
        if (!doc_.GetCellText(col, r).empty()) return r;
    return 0;
}

int CRScriptWriter::NonEmptyCount(int col) const {
    int n = 0;
    for (int r = 1; r <= LastRow(col); ++r)
        if (!doc_.GetCellText(col, r).empty()) ++n;
    return n;
}

std::string CRScriptWriter::NumberCell(int col, int row) const {
    // A numeric cell may still hold a lone sign or point, which R would read as code; only the
    // plain decimal form reaches R as it is.
    if (col >= 1 && doc_.IsValid(col, row) && CSheetColumn::IsNumericForm(doc_.GetCellText(col, row)))
        return std::string(doc_.GetCellText(col, row));
    return "NA";
}

bool CRScriptWriter::FlaggedColumnsCorrespond() const {
    const auto columns = Flagged();
    // Rows are checked up to GetRowCount() - 1. With no flagged columns, filled stays 0 and the
    // result is true.
    for (int r = 1; r < doc_.GetRowCount(); ++r) {
        int filled = 0;
        for (int c : columns)
            if (!doc_.GetCellText(c, r).empty()) ++filled;
        if (filled != 0 && filled != static_cast<int>(columns.size())) return false;
    }
    return true;
}

// ---------------------------------------------------------------- writers

void CRScriptWriter::Vector(int col, bool quoted) {
    const std::string head = RName(doc_.GetColumnName(col)) + "<-c(";
    std::vector<std::string> items;
    // Empty cells are skipped rather than written as NA, so the vector has NonEmptyCount(col)
    // items.
    for (int r = 1; r <= LastRow(col); ++r)
        if (!doc_.GetCellText(col, r).empty())
            items.push_back(quoted ? RString(doc_.GetCellText(col, r)) : NumberCell(col, r));
    // The head length is passed as lineStart so that the first line's limit counts the assignment
    // text.
    Append("\n" + head + RList(items, ",", head.size()) + ")\n");
}

void CRScriptWriter::NumericVector(int col) { Vector(col, false); }
void CRScriptWriter::TextVector(int col) { Vector(col, true); }

std::string CRScriptWriter::FlaggedNames(std::string_view separator) const {
    std::vector<std::string> names;
    for (int c : Flagged()) names.push_back(RName(doc_.GetColumnName(c)));
    return RList(names, separator, 40);  // after the longest head that precedes the names
}

void CRScriptWriter::DataFrame() {
    bool plain = true;
    // With no flagged columns, plain stays true.
    for (int c : Flagged()) plain = plain && IsPlainRName(doc_.GetColumnName(c));
    // data.frame would rewrite a quoted name into another one, which formulas then miss.
    Append("\nrcodedata<-data.frame(" + FlaggedNames(",") + (plain ? ")\n" : ",check.names=FALSE)\n"));
}

std::vector<int> CRScriptWriter::UsedRows(int col, bool complete) const {
    const auto columns = Flagged();
    std::vector<int> rows;
    for (int r = 1; r <= LastRow(col); ++r) {
        if (doc_.GetCellText(col, r).empty()) continue;
        // With complete set, a row is kept only if every flagged column gives a number there, and
        // the cell in col itself must be non-empty.
        if (complete && std::any_of(columns.begin(), columns.end(), [&](int c) { return NumberCell(c, r) == "NA"; }))
            continue;
        rows.push_back(r);
    }
    return rows;
}

void CRScriptWriter::ResponseVector(bool complete) {
    std::vector<std::string> items;
    for (int c : Flagged())
        for (int r : UsedRows(c, complete)) items.push_back(NumberCell(c, r));
    Append("\nrtaishoudata<-c(" + RList(items, ",", 16) + ")\n");
}

void CRScriptWriter::GroupVector(bool complete) {
    std::vector<std::string> items;
    // Each column's name is repeated once per used row. This keeps rgroupdata aligned with
    // rtaishoudata built with the same complete.
    for (int c : Flagged()) items.insert(items.end(), UsedRows(c, complete).size(), RString(doc_.GetColumnName(c)));
    Append("\nrgroupdata<-c(" + RList(items, ",", 14) + ")\n");
}

void CRScriptWriter::RepeatVector(bool complete) {
    const auto columns = Flagged();
    // The row count of the last flagged column is used for every column. Example: 3 columns with n
    // = 4 give "1","2","3","4" three times.
    const std::size_t n = columns.empty() ? 0 : UsedRows(columns.back(), complete).size();
    std::vector<std::string> items;
    for (std::size_t k = 0; k < columns.size(); ++k)
        for (std::size_t i = 1; i <= n; ++i) items.push_back("\"" + std::to_string(i) + "\"");
    Append("\nrrepeatdata<-c(" + RList(items, ",", 15) + ")\n");
}

void CRScriptWriter::FriedmanMatrix() {
    Append("\nrcodetempdata<-c(" + FlaggedNames(",") + ")\n");
    // R's matrix fills column by column, so each flagged vector becomes one column when all the
    // vectors have equal length.
    Append("\nrcodedata<-matrix(rcodetempdata,ncol=" + std::to_string(Flagged().size()) + ")\n");
}

}  // namespace kaldo
