#pragma once
// Every number the program writes or reads as text goes through here. The desktop program runs
// under the user's locale (the Qt face sets it from the environment), where the C library's printf
// and strtod would write and expect "2,5"; the program's macros, reports, files and dialogs always
// use '.', so these are pinned to the "C" locale.
#include <cmath>
#include <cstddef>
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

// What printf receives for an argument of a type (after Hold and Pass).
enum class Kind { Int, Long, LongLong, Double, Text, Pointer, Other };

template <class T>
consteval Kind KindOf() {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_floating_point_v<D>) return Kind::Double;
    else if constexpr (std::is_same_v<D, long long> || std::is_same_v<D, unsigned long long>) return Kind::LongLong;
    else if constexpr (std::is_same_v<D, long> || std::is_same_v<D, unsigned long>) return Kind::Long;
    else if constexpr (std::is_integral_v<D>) return Kind::Int;
    else if constexpr (std::is_convertible_v<const D&, std::string_view>) return Kind::Text;
    else if constexpr (std::is_pointer_v<D>) return Kind::Pointer;
    else return Kind::Other;
}

// Never defined and not constexpr: a format check that reaches it stops the build, and the
// compiler names the call whose arguments do not fit its format.
void FormatDoesNotFitItsArguments();

// The printf conversions of format against the kinds of the arguments, in order: each conversion
// takes an argument of its kind, '*' takes an int, and no argument is left over.
consteval void CheckFormat(const char* format, const Kind* kinds, std::size_t count) {
    std::size_t next = 0;
    auto take = [&](bool fits) {
        if (next >= count || !fits) FormatDoesNotFitItsArguments();
        ++next;
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; format[i] != '\0'; ++i) {
        if (format[i] != '%') continue;
        if (format[++i] == '%') continue;
        while (std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
        if (format[i] == '*') {
            take(next < count && kinds[next] == Kind::Int);
            ++i;
        }
        while (digit(format[i])) ++i;
        if (format[i] == '.') {
            if (format[++i] == '*') {
                take(next < count && kinds[next] == Kind::Int);
                ++i;
            }
            while (digit(format[i])) ++i;
        }
        Kind integer = Kind::Int;
        if (format[i] == 'h') {
            if (format[++i] == 'h') ++i;
        } else if (format[i] == 'l') {
            integer = format[++i] == 'l' ? Kind::LongLong : Kind::Long;
            if (integer == Kind::LongLong) ++i;
        } else if (format[i] == 'z') {
            integer = Kind::Long;
            ++i;
        }
        const Kind have = next < count ? kinds[next] : Kind::Other;
        switch (format[i]) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
            case 'c': take(have == integer); break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G': take(have == Kind::Double && integer == Kind::Int); break;
            case 's': take(have == Kind::Text && integer == Kind::Int); break;
            case 'p': take(have == Kind::Pointer); break;
            default: FormatDoesNotFitItsArguments();
        }
    }
    if (next != count) FormatDoesNotFitItsArguments();
}

consteval bool IsAscii(const char* text) {
    for (std::size_t i = 0; text[i] != '\0'; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}
}  // namespace format_detail

// The CP932 text of a UTF-8 program literal known by its address (the checked formats below): made
// on its first use, like KTEXT, and kept for the rest of the run.
const std::string& ProgramTextOf(const char* utf8Literal);

// A printf format for arguments of types A...: a literal of the program's own text (UTF-8 in the
// source, made CP932 on first use like KTEXT) whose conversions the compiler checks against the
// arguments, so a %d given a double does not build.
template <class... A>
class BasicFormatString {
public:
    template <std::size_t N>
    consteval BasicFormatString(const char (&literal)[N])
        : text_(literal), programText_(!format_detail::IsAscii(literal)) {
        constexpr format_detail::Kind kinds[] = {format_detail::KindOf<A>()..., format_detail::Kind::Other};
        format_detail::CheckFormat(literal, kinds, sizeof...(A));
    }

    // The format as CP932 text.
    const char* Cp932() const { return programText_ ? ProgramTextOf(text_).c_str() : text_; }

private:
    const char* text_;
    bool programText_;
};

template <class... A>
using FormatString = BasicFormatString<std::type_identity_t<A>...>;

namespace format_detail {
// printf of a format whose conversions the compiler has checked against these arguments, whole
// or as one piece cut from such a format.
template <class... A>
std::string FormatChecked(const char* format, const A&... args) {
    auto held = std::make_tuple(Hold(args)...);
    return std::apply(
        [&](const auto&... h) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            return FormatText(format, Pass(h)...);
#pragma GCC diagnostic pop
        },
        held);
}
}  // namespace format_detail

// Formats with printf conversions; strings and string views are passed to %s, doubles to %f.
template <class... A>
std::string Format(FormatString<A...> format, const A&... args) {
    return format_detail::FormatChecked(format.Cp932(), args...);
}

// "計算できません" (CP932): what a report or a graph's text shows in place of a value that is not a
// number (NaN or ±inf).
const std::string& NotComputable();

}  // namespace kaldo
