#pragma once
// What every report shares: p values, significance marks, verdict lines, hyphen rules, the echo of
// the analysed data and the list of excluded rows. Each piece goes to the result store as soon as
// it is formatted (by Format, in the "C" locale).
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "doc/KALDODoc.h"
#include "text/Numbers.h"

namespace kaldo {

namespace report_detail {
template <class T>
bool IsNumber(const T& x) {
    if constexpr (std::is_floating_point_v<std::decay_t<T>>) return std::isfinite(x);
    else return true;
}

// format cut before each conversion: the text before the first, then one piece per conversion
// with the text after it. Empty when a conversion takes its width or precision from an argument.
std::vector<std::string> SplitConversions(const std::string& format);
// The piece with its leading floating-point conversion turned into a string one of the same
// width and side, for NotComputable().
std::string AsTextConversion(const std::string& piece);

template <class T>
std::string FormatValuePiece(const std::string& piece, const T& x) {
    if (IsNumber(x)) return format_detail::FormatChecked(piece.c_str(), x);
    return format_detail::FormatChecked(AsTextConversion(piece).c_str(), NotComputable());
}
}  // namespace report_detail

// Format for reports: a floating-point value that is not a number shows as NotComputable() in
// its field instead of the C library's "nan" or "inf".
template <class... A>
std::string ReportFormat(FormatString<A...> format, const A&... args) {
    if ((report_detail::IsNumber(args) && ...)) return Format<A...>(format, args...);
    const std::vector<std::string> pieces = report_detail::SplitConversions(format.Cp932());
    if (pieces.size() != sizeof...(A) + 1) return Format<A...>(format, args...);
    std::string out = format_detail::FormatChecked(pieces[0].c_str());
    std::size_t i = 1;
    ((out += report_detail::FormatValuePiece(pieces[i++], args)), ...);
    return out;
}

// Formats one piece and appends it to the result store.
template <class... A>
void Append(CKALDODoc& doc, FormatString<A...> format, const A&... args) {
    doc.AppendResult(ReportFormat<A...>(format, args...));
}

void AppendText(CKALDODoc& doc, std::string_view text);

// A statistic and its p value can be judged only when both are numbers.
inline bool IsJudgeable(double statistic, double p) { return std::isfinite(statistic) && std::isfinite(p); }

// "p<0.0001" below 0.0001, otherwise "p=%5.4f" (a p that is not a number as "p=" NotComputable()).
std::string PValueText(double p);
// "**" for p < 0.01, "*" for p < 0.05, nothing otherwise or when the test could not be computed.
const char* SignificanceMarks(double statistic, double p);
// The verdict line for p; when the statistic or p is not a number, a line saying that the test
// could not be computed and why (reason, CP932, e.g. the variance being zero).
void AppendVerdict(CKALDODoc& doc, double statistic, double p, const std::string& reason);
// A line of n hyphens followed by end ("\n" unless given).
void AppendRule(CKALDODoc& doc, int hyphens, std::string_view end = "\n");

// The analysed columns' cell texts, when the designation option asks for them.
void AppendDataEcho(CKALDODoc& doc, std::initializer_list<int> columns);
void AppendDataEcho(CKALDODoc& doc, const int* columns, std::size_t count);
// The rows excluded for missing values, if any (scanned from row 0).
void AppendExcludedRows(CKALDODoc& doc);

// The reasons given to AppendVerdict by the analyses of this family.
const std::string& ReasonZeroVariance();

}  // namespace kaldo
