#include "text/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <utility>

namespace kaldo {
namespace {

// One iconv descriptor per direction per thread; iconv keeps no state between our calls
// because every conversion we make is stateless (neither CP932 nor UTF-8 has shift states).
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts input; a character that cannot be converted or is malformed is replaced by
    // `replacement` and counted. `charLength` tells how many input bytes one bad character spans.
    template <class CharLength>
    std::string Convert(std::string_view input, std::string_view replacement, CharLength charLength,
                        ConversionReport* report) {
        std::string out;
        out.reserve(input.size() * 3 / 2 + 8);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip one character of input.
            std::size_t offset = static_cast<std::size_t>(in - input.data());
            if (report) {
                if (report->replaced == 0) report->firstReplaced = offset;
                ++report->replaced;
            }
            out.append(replacement);
            std::size_t skip = charLength(std::string_view(in, inLeft));
            if (skip == 0 || skip > inLeft) skip = 1;
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::size_t Utf8CharLength(std::string_view s) {
    unsigned char b = static_cast<unsigned char>(s[0]);
    std::size_t n = b < 0x80 ? 1 : b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 1;
    for (std::size_t i = 1; i < n; ++i)
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
    return n;
}

// A lead byte spans two bytes only with a trail byte after it; otherwise the byte after it (an
// ASCII comma, a quote) is a character of its own and must survive the replacement.
std::size_t Cp932CharLength(std::string_view s) {
    return IsCp932LeadByte(static_cast<unsigned char>(s[0])) && s.size() >= 2 &&
                   IsCp932TrailByte(static_cast<unsigned char>(s[1]))
               ? 2
               : 1;
}

}  // namespace

Cp932Conversion Utf8ToCp932(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8");
    Cp932Conversion converted;
    converted.text = converter.Convert(utf8, "?", Utf8CharLength, &converted.report);
    return converted;
}

std::string ReplacedCharactersMessage(std::size_t replaced) {
    return KTEXT("Shift-JIS で表せない ") + std::to_string(replaced) + KTEXT(" 個の文字を「?」に置き換えました。");
}

std::string Cp932ToUtf8(std::string_view cp932, ConversionReport* report) {
    thread_local Converter converter("UTF-8", "CP932");
    return converter.Convert(cp932, "\xEF\xBF\xBD", Cp932CharLength, report);
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        unsigned int cp;
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            cp = b & 0x07;
        } else return false;
        if (i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

bool HasNonAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::string_view CutCp932(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t i = 0;
    while (i < maxBytes) {
        std::size_t step = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return text.substr(0, i);
}

std::string ProgramText(const char* utf8Literal) {
    Cp932Conversion converted = Utf8ToCp932(utf8Literal);
    if (converted.report.replaced != 0)
        throw std::logic_error(std::string("program text has no CP932 form: ") + utf8Literal);
    return std::move(converted.text);
}

}  // namespace kaldo
