#pragma once
// Every number the program writes or reads as text goes through here. The desktop program runs
// under the user's locale (the Qt face sets it from the environment), where the C library's printf
// and strtod would write and expect "2,5"; the program's macros, reports, files and dialogs always
// use '.', so these are pinned to the "C" locale.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace kaldo {

// printf in the "C" locale, whatever the process locale is.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// strtod in the "C" locale: the longest number at the start of text, end set past it.
double ParseDouble(const char* text, char** end = nullptr);

// The sheet's reading of a cell: an optional sign, digits and at most one '.' with digits; whatever
// follows is ignored, and text without a digit there is 0. Never reads exponents, "inf" or "nan".
double ReadNumber(std::string_view text);

namespace format_detail {
// A NaN may carry a sign (0/0 gives one on x86) and glibc would print "-nan"; Format always
// shows "nan". Infinities keep their sign.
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
}  // namespace format_detail

// Formats with printf conversions; strings and string views are passed to %s, doubles to %f.
template <class... A>
std::string Format(const std::string& format, const A&... args) {
    auto held = std::make_tuple(format_detail::Hold(args)...);
    return std::apply(
        [&](const auto&... h) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            return FormatText(format.c_str(), format_detail::Pass(h)...);
#pragma GCC diagnostic pop
        },
        held);
}

}  // namespace kaldo
