#include "text/Numbers.h"

#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <mutex>
#include <unordered_map>

#include "text/Cp932.h"

namespace kaldo {
namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::string FormatText(const char* format, ...) {
    // uselocale changes only this thread's locale, so other threads formatting meanwhile are safe.
    locale_t previous = uselocale(CLocale());
    char small[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(length));
    } else if (length > 0) {
        out.resize(static_cast<std::size_t>(length) + 1);
        va_start(args, format);
        std::vsnprintf(out.data(), out.size(), format, args);
        va_end(args);
        out.resize(static_cast<std::size_t>(length));
    }
    uselocale(previous);
    return out;
}

const std::string& ProgramTextOf(const char* utf8Literal) {
    static std::mutex mutex;
    static std::unordered_map<const char*, std::string> texts;  // references stay valid as it grows
    std::lock_guard<std::mutex> lock(mutex);
    auto it = texts.find(utf8Literal);
    if (it == texts.end()) it = texts.emplace(utf8Literal, ProgramText(utf8Literal)).first;
    return it->second;
}

double ParseDouble(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

double ReadNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    std::size_t digits = i - start;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fraction = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        digits += i - fraction;
    }
    if (digits == 0) return 0.0;
    // Up to 15 digits make an exact integer and the power of ten is exact too, so one division
    // rounds exactly as the full conversion does; a whole sheet is read this way.
    if (digits <= 15) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::uint64_t mantissa = 0;
        std::size_t fraction = 0;
        bool afterPoint = false;
        for (std::size_t k = start; k < i; ++k) {
            if (text[k] == '.') {
                afterPoint = true;
                continue;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[k] - '0');
            if (afterPoint) ++fraction;
        }
        const double value = static_cast<double>(mantissa) / kPowers[fraction];
        return negative ? -value : value;
    }
    std::string number = "0";  // from_chars wants a digit before a leading point
    number.append(text.substr(start, i - start));
    double value = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return negative ? -value : value;
}

const std::string& NotComputable() { return KTEXT("計算できません"); }

}  // namespace kaldo
