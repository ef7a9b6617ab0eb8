#pragma once
// Text inside the program is code page 932 bytes; these convert at the edges.
#include <cstddef>
#include <string>
#include <string_view>

namespace kaldo {

struct ConversionReport {
    std::size_t replaced = 0;       // characters with no form in the target, written as '?'
    std::size_t firstReplaced = 0;  // byte offset in the input of the first such character
};

// Text converted to CP932 together with what the conversion could not keep. Every caller gets
// the report and decides: input from the user (typing, pasting, dialog edits, files) tells the
// user with ReplacedCharactersMessage; text that is itself shown in a message may keep its '?'.
struct Cp932Conversion {
    std::string text;
    ConversionReport report;
};

// UTF-8 to CP932. Characters CP932 cannot hold become '?' and are counted in the report.
[[nodiscard]] Cp932Conversion Utf8ToCp932(std::string_view utf8);
// What the user is told when a conversion replaced characters: "Shift-JIS で表せない N 個の文字を
// 「?」に置き換えました。" (CP932).
std::string ReplacedCharactersMessage(std::size_t replaced);
// CP932 to UTF-8. Byte sequences that are not CP932 become U+FFFD and are counted.
std::string Cp932ToUtf8(std::string_view cp932, ConversionReport* report = nullptr);

bool IsValidUtf8(std::string_view bytes);
bool HasNonAscii(std::string_view bytes);

// True for a byte that starts a double-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// True for a byte that can end a double-byte CP932 character; after a lead byte anything else
// leaves the lead byte an incomplete character of its own.
constexpr bool IsCp932TrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
// The longest prefix of text of at most maxBytes that does not split a double-byte character.
std::string_view CutCp932(std::string_view text, std::size_t maxBytes);

// Turns a UTF-8 source literal into the program's CP932 text once; used through KTEXT.
std::string ProgramText(const char* utf8Literal);

}  // namespace kaldo

// KTEXT("日本語") yields a const std::string& holding the CP932 bytes of the literal, converted on
// first use at this place in the source and kept for the rest of the run.
#define KTEXT(literal)                                                      \
    ([]() -> const std::string& {                                           \
        static const std::string converted = ::kaldo::ProgramText(literal); \
        return converted;                                                   \
    }())
