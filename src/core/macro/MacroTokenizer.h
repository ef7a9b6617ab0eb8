#pragma once
// Cuts one statement or block head of macro text (CP932) into tokens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldo {

enum class MacroTokenKind : std::uint8_t {
    Name = 1,             // letters: basic, setxvalue, while
    Number = 2,           // digits and points; also true ("1"), false ("0"), the 0 of a unary minus
    Punctuation = 3,      // ; , + - * / ( ) and a single =
    Comparison = 4,       // == != >= > <= <
    Logical = 5,          // && ||
    Brace = 6,            // { }
    Text = 7,             // the bytes between double quotes, quotes left out
    NumericVariable = 8,  // #name
    TextVariable = 9,     // $name
    Other = 10,           // a single ! & | :
};

// A token borrows its text from the tokenised text (true and false from the program), which must
// outlive it: a statement at the size limit has millions of tokens.
struct MacroToken {
    MacroTokenKind kind = MacroTokenKind::Other;
    std::string_view text;
    std::size_t offset = 0;  // where the token starts in the tokenised text

    bool Is(MacroTokenKind k, std::string_view t) const { return kind == k && text == t; }
    bool operator==(const MacroToken&) const = default;
};

using MacroTokenList = std::vector<MacroToken>;

// Bytes of the character that starts at text[i]: 2 for a CP932 lead byte followed by a valid
// trail byte, else 1. Outside quotes every scan steps by characters, so the second byte of a
// Japanese character is never taken for a brace, a bar or a letter.
std::size_t MacroCharLength(std::string_view text, std::size_t i);

// Reads the tokens of a text one at a time, so a statement's head can be read without
// tokenising the body behind it.
class MacroTokenizer {
public:
    explicit MacroTokenizer(std::string_view text) : text_(text) {}
    // The next token; false at the end of the text.
    bool Next(MacroToken& token);

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool minusAfterZero_ = false;  // the zero of a unary minus was given, the minus is next
};

// Tokens of text in order. Any byte that starts no token (blanks, line ends, other symbols,
// Japanese characters outside quotes) only separates tokens. Two adjacent double quotes give a
// Text token with empty text. With stopAfterFirstBrace the list ends with the first `{`.
MacroTokenList TokenizeMacro(std::string_view text, bool stopAfterFirstBrace = false);

}  // namespace kaldo
