/*
 * Cuts CP932 macro text into tokens on demand. Next scans from pos_ and skips, one character at a
 * time, any bytes that start no token. It returns the first token it finds together with its
 * offset and moves pos_ past that token. A unary minus comes out as two tokens over two calls:
 * first a "0" that consumes no bytes, then the "-" itself, with minusAfterZero_ carrying the state
 * between the calls. TokenizeMacro drains a tokenizer into a list and can stop at the first "{".
 */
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
    // A lead byte in the last position has no trail byte after it, so it counts as one byte.
    if (i + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[i])) &&
        IsTrailByte(static_cast<unsigned char>(text[i + 1])))
        return 2;
    return 1;
}

bool MacroTokenizer::Next(MacroToken& token) {
    auto give = [&](MacroTokenKind kind, std::string_view t, std::size_t offset, std::size_t next) {
        token = {kind, t, offset};
        pos_ = next;
        return true;
    };
    // The zero token left pos_ on the minus, so the minus is given from pos_ and consumes one
    // byte.
    if (minusAfterZero_) {
        minusAfterZero_ = false;
        return give(MacroTokenKind::Punctuation, "-", pos_, pos_ + 1);
    }
    const std::string_view text = text_;
    std::size_t i = pos_;
    while (i < text.size()) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (IsLetter(c)) {
            std::size_t end = RunEnd(text, i, IsLetter);
            std::string_view word = text.substr(i, end - i);
            // Only a whole run of letters is turned into a number, so "trueish" stays a Name.
            if (word == "true") return give(MacroTokenKind::Number, "1", i, end);
            if (word == "false") return give(MacroTokenKind::Number, "0", i, end);
            return give(MacroTokenKind::Name, word, i, end);
        }
        // The run is not checked for form, so "1.2.3" becomes a single Number.
        if (IsDigitOrPoint(c)) {
            std::size_t end = RunEnd(text, i, IsDigitOrPoint);
            return give(MacroTokenKind::Number, text.substr(i, end - i), i, end);
        }
        // Variable names are letters only, so "#a1" gives "#a" and then the Number "1". A '#' that
        // is not followed by a letter is skipped.
        if ((c == '#' || c == '$') && IsLetter(next)) {
            std::size_t end = RunEnd(text, i + 1, IsLetter);
            return give(c == '#' ? MacroTokenKind::NumericVariable : MacroTokenKind::TextVariable,
                        text.substr(i, end - i), i, end);
        }
        if (c == '"') {
            // A quote that is never closed runs to the end of the text. A plain byte search is
            // enough here, because '"' (0x22) lies outside the trail-byte range.
            std::size_t close = text.find('"', i + 1);
            std::size_t end = close == std::string_view::npos ? text.size() : close;
            return give(MacroTokenKind::Text, text.substr(i + 1, end - i - 1), i, end == text.size() ? end : end + 1);
        }
        if (c == '-') {
            // The written form of a negative value: a minus right after ( , = > or <, where no
            // value stands before it to subtract from.
            const char before = i > 0 ? text[i - 1] : '\0';
            // For example, "(-2)" gives "(", "0", "-", "2", ")", so the 0 - 2 is compiled as a
            // subtraction. In "a - -3" the second minus follows a minus, not one of these
            // characters, so it stays Punctuation.
            if (before == '(' || before == ',' || before == '=' || before == '>' || before == '<') {
                minusAfterZero_ = true;
                // The next position equals i, so pos_ stays on the minus for the following call.
                return give(MacroTokenKind::Number, "0", i, i);
            }
            return give(MacroTokenKind::Punctuation, "-", i, i + 1);
        }
        if (c == ';' || c == ',' || c == '+' || c == '*' || c == '/' || c == '(' || c == ')')
            return give(MacroTokenKind::Punctuation, text.substr(i, 1), i, i + 1);
        if (c == '=' || c == '!' || c == '>' || c == '<') {
            if (next == '=') return give(MacroTokenKind::Comparison, text.substr(i, 2), i, i + 2);
            // A single '=' is assignment punctuation, '!' is Other, and a single '>' or '<' is a
            // Comparison.
            const MacroTokenKind kind = c == '='   ? MacroTokenKind::Punctuation
                                        : c == '!' ? MacroTokenKind::Other
                                                   : MacroTokenKind::Comparison;
            return give(kind, text.substr(i, 1), i, i + 1);
        }
        if (c == '&' || c == '|') {
            if (next == c) return give(MacroTokenKind::Logical, text.substr(i, 2), i, i + 2);
            return give(MacroTokenKind::Other, text.substr(i, 1), i, i + 1);
        }
        if (c == ':') return give(MacroTokenKind::Other, ":", i, i + 1);
        if (c == '{' || c == '}') return give(MacroTokenKind::Brace, text.substr(i, 1), i, i + 1);
        // Stepping by whole characters keeps the trail byte of a Japanese character from being
        // read as a letter, brace or symbol.
        i += MacroCharLength(text, i);
    }
    // pos_ is left at the end, so any later call returns false at once.
    pos_ = i;
    return false;
}

MacroTokenList TokenizeMacro(std::string_view text, bool stopAfterFirstBrace) {
    MacroTokenList tokens;
    MacroTokenizer tokenizer(text);
    MacroToken token;
    while (tokenizer.Next(token)) {
        tokens.push_back(std::move(token));
        // The brace itself is kept as the last token of the list.
        if (stopAfterFirstBrace && tokens.back().Is(MacroTokenKind::Brace, "{")) break;
    }
    return tokens;
}

}  // namespace kaldo
