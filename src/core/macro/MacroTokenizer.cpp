#include "macro/MacroTokenizer.h"

#include "text/Cp932.h"

namespace kaldo {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }

bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

std::size_t RunEnd(std::string_view text, std::size_t i, bool (*inRun)(char)) {
    while (i < text.size() && inRun(text[i])) ++i;
    return i;
}

}  // namespace

std::size_t MacroCharLength(std::string_view text, std::size_t i) {
    if (i + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[i])) &&
        IsTrailByte(static_cast<unsigned char>(text[i + 1])))
        return 2;
    return 1;
}

MacroTokenList TokenizeMacro(std::string_view text, bool stopAfterFirstBrace) {
    MacroTokenList tokens;
    auto add = [&](MacroTokenKind kind, std::string_view t, std::size_t offset) {
        tokens.push_back({kind, std::string(t), offset});
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (IsLetter(c)) {
            std::size_t end = RunEnd(text, i, IsLetter);
            std::string_view word = text.substr(i, end - i);
            if (word == "true") add(MacroTokenKind::Number, "1", i);
            else if (word == "false") add(MacroTokenKind::Number, "0", i);
            else add(MacroTokenKind::Name, word, i);
            i = end;
        } else if (IsDigitOrPoint(c)) {
            std::size_t end = RunEnd(text, i, IsDigitOrPoint);
            add(MacroTokenKind::Number, text.substr(i, end - i), i);
            i = end;
        } else if ((c == '#' || c == '$') && IsLetter(next)) {
            std::size_t end = RunEnd(text, i + 1, IsLetter);
            add(c == '#' ? MacroTokenKind::NumericVariable : MacroTokenKind::TextVariable,
                text.substr(i, end - i), i);
            i = end;
        } else if (c == '"') {
            std::size_t close = text.find('"', i + 1);
            std::size_t end = close == std::string_view::npos ? text.size() : close;
            add(MacroTokenKind::Text, text.substr(i + 1, end - i - 1), i);
            i = end == text.size() ? end : end + 1;
        } else if (c == '-') {
            // The written form of a negative value: a minus right after ( = > or <.
            if (i > 0) {
                const char before = text[i - 1];
                if (before == '(' || before == '=' || before == '>' || before == '<')
                    add(MacroTokenKind::Number, "0", i);
            }
            add(MacroTokenKind::Punctuation, "-", i);
            ++i;
        } else if (c == ';' || c == ',' || c == '+' || c == '*' || c == '/' || c == '(' || c == ')') {
            add(MacroTokenKind::Punctuation, text.substr(i, 1), i);
            ++i;
        } else if (c == '=' || c == '!' || c == '>' || c == '<') {
            if (next == '=') {
                add(MacroTokenKind::Comparison, text.substr(i, 2), i);
                i += 2;
            } else {
                add(c == '=' ? MacroTokenKind::Punctuation
                    : c == '!' ? MacroTokenKind::Other
                               : MacroTokenKind::Comparison,
                    text.substr(i, 1), i);
                ++i;
            }
        } else if (c == '&' || c == '|') {
            if (next == c) {
                add(MacroTokenKind::Logical, text.substr(i, 2), i);
                i += 2;
            } else {
                add(MacroTokenKind::Other, text.substr(i, 1), i);
                ++i;
            }
        } else if (c == ':') {
            add(MacroTokenKind::Other, ":", i);
            ++i;
        } else if (c == '{' || c == '}') {
            add(MacroTokenKind::Brace, text.substr(i, 1), i);
            ++i;
            if (c == '{' && stopAfterFirstBrace) break;
        } else {
            i += MacroCharLength(text, i);
        }
    }
    return tokens;
}

}  // namespace kaldo
