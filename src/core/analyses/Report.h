#pragma once
// What every report shares: printf formatting in the "C" locale, p values, significance marks,
// verdict lines, hyphen rules, the echo of the analysed data and the list of excluded rows.
// Each piece goes to the result store as soon as it is formatted.
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "doc/KALDODoc.h"

namespace kaldo {

// printf with the "C" locale whatever the process locale is (the Qt face sets the user's).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace report_detail {
// A NaN may carry a sign (0/0 gives one on x86) and glibc would print "-nan"; reports always
// show "nan". Infinities keep their sign.
inline double Printable(double x) { return std::isnan(x) ? std::numeric_limits<double>::quiet_NaN() : x; }

template <class T>
auto Hold(const T& x) {
    using D = std::decay_t<T>;
    if constexpr (std::is_floating_point_v<D>) return Printable(static_cast<double>(x));
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return std::string(x);
    else return x;
}

template <class T>
auto Pass(const T& x) {
    if constexpr (std::is_same_v<T, std::string>) return x.c_str();
    else return x;
}
}  // namespace report_detail

// Formats with printf conversions; strings and string views are passed to %s, doubles to %f.
template <class... A>
std::string Format(const std::string& format, const A&... args) {
    auto held = std::make_tuple(report_detail::Hold(args)...);
    return std::apply(
        [&](const auto&... h) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            return FormatText(format.c_str(), report_detail::Pass(h)...);
#pragma GCC diagnostic pop
        },
        held);
}

// Formats one piece and appends it to the result store.
template <class... A>
void Append(CKALDODoc& doc, const std::string& format, const A&... args) {
    doc.AppendResult(Format(format, args...));
}

void AppendText(CKALDODoc& doc, std::string_view text);

// A statistic and its p value can be judged only when both are numbers.
inline bool IsJudgeable(double statistic, double p) { return std::isfinite(statistic) && std::isfinite(p); }

// "p<0.0001" below 0.0001, otherwise "p=%5.4f" (a p that is not a number prints as printf does).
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

