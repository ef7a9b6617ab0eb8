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

#include "doc/KALDODoc.h"
#include "text/Numbers.h"

namespace kaldo {

// Formats one piece and appends it to the result store.
template <class... A>
void Append(CKALDODoc& doc, FormatString<A...> format, const A&... args) {
    doc.AppendResult(Format<A...>(format, args...));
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
