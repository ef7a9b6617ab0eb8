/*
 * Checks TokenizeMacro against tables of expected token streams. Each token becomes its numeric
 * kind and its text joined by a colon, so a whole stream compares as one vector of strings. The
 * cases cover token boundaries, the zero inserted before certain minus signs, CP932 double-byte
 * characters outside quotes, stopping at the first brace, and offsets into the source text.
 */
#include "macro/MacroTokenizer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/Cp932.h"

namespace kaldo {
namespace {

// "kind:text" per token, so a table row reads like the token stream it expects.
std::vector<std::string> Tokens(std::string_view text, bool stopAfterFirstBrace = false) {
    std::vector<std::string> out;
    for (const MacroToken& t : TokenizeMacro(text, stopAfterFirstBrace))
        out.push_back(std::to_string(static_cast<int>(t.kind)) + ":" + std::string(t.text));
    return out;
}

struct TokenCase {
    const char* text;
    std::vector<std::string> tokens;
};

// The rows pin down several edge cases. A number may hold several points. true and false become 1
// and 0, while truex stays a name. A # or $ name stops at a digit, and a lone # or $ yields no
// token. Doubled quotes give empty strings, not an escaped quote. An unclosed string runs to the
// end of the text. @, ~ and _ only separate.
TEST(MacroTokenizer, KindsAndBoundaries) {
    const TokenCase cases[] = {
        {"basic();", {"1:basic", "3:(", "3:)", "3:;"}},
        {"abc12de", {"1:abc", "2:12", "1:de"}},
        {"1 2.5 .5 1.2.3", {"2:1", "2:2.5", "2:.5", "2:1.2.3"}},
        {"true false truex", {"2:1", "2:0", "1:truex"}},
        {"= == != ! >= > <= <", {"3:=", "4:==", "4:!=", "10:!", "4:>=", "4:>", "4:<=", "4:<"}},
        {"&& & || | :", {"5:&&", "10:&", "5:||", "10:|", "10::"}},
        {"{ } , + * /", {"6:{", "6:}", "3:,", "3:+", "3:*", "3:/"}},
        {"#count $name #a1 # $ #", {"8:#count", "9:$name", "8:#a", "2:1"}},
        {"\"a; {b} //c\"x", {"7:a; {b} //c", "1:x"}},
        {"\"\"\"\"", {"7:", "7:"}},
        {"\"open", {"7:open"}},
        {"a\tb\r\nc@d~e_f", {"1:a", "1:b", "1:c", "1:d", "1:e", "1:f"}},
    };
    for (const TokenCase& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// The zero appears only when the minus comes directly after the token. A space between them, or a
// number or closing parenthesis before the minus, leaves it without a zero, as the "= -1", ", -1",
// "2-1" and ")-1" rows show.
TEST(MacroTokenizer, MinusDirectlyAfterOpeningCommaOrComparisonGetsAZero) {
    const TokenCase cases[] = {
        {"(-1", {"3:(", "2:0", "3:-", "2:1"}},
        {"=-1", {"3:=", "2:0", "3:-", "2:1"}},
        {">-1 <-1", {"4:>", "2:0", "3:-", "2:1", "4:<", "2:0", "3:-", "2:1"}},
        {"==-1", {"4:==", "2:0", "3:-", "2:1"}},
        {"= -1", {"3:=", "3:-", "2:1"}},
        {"2-1", {"2:2", "3:-", "2:1"}},
        {")-1", {"3:)", "3:-", "2:1"}},
        {",-1", {"3:,", "2:0", "3:-", "2:1"}},
        {", -1", {"3:,", "3:-", "2:1"}},
        {"1,-#a", {"2:1", "3:,", "2:0", "3:-", "8:#a"}},
    };
    for (const TokenCase& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(MacroTokenizer, JapaneseOutsideQuotesSeparatesWithoutYieldingItsSecondByte) {
    // The second bytes of ア (83 41) and ボ (83 7B) are 'A' and '{' on their own.
    const std::string text = Utf8ToCp932("アbasicボ;\"ア{\"").text;
    // ア and ボ only separate basic from its neighbours and add no token. Inside the quotes, both
    // bytes of each character stay part of the string text.
    EXPECT_EQ(Tokens(text), (std::vector<std::string>{"1:basic", "3:;", "7:" + Utf8ToCp932("ア{").text}));
}

TEST(MacroTokenizer, CanStopAtTheFirstBrace) {
    EXPECT_EQ(Tokens("if (1) { basic(); }", true), (std::vector<std::string>{"1:if", "3:(", "2:1", "3:)", "6:{"}));
}

TEST(MacroTokenizer, OffsetsPointIntoTheText) {
    const std::string text = "#a=-\"t\"";
    MacroTokenList tokens = TokenizeMacro(text);
    ASSERT_EQ(tokens.size(), 5u);
    // In #a=-"t" the tokens sit at #a 0, = 2, the inserted 0 and the minus both 3, and the string
    // 4, the offset of its opening quote.
    EXPECT_EQ(tokens[2].offset, 3u);  // the inserted zero stands where the minus is
    EXPECT_EQ(tokens[3].offset, 3u);
    EXPECT_EQ(tokens[4].offset, 4u);
}

}  // namespace
}  // namespace kaldo
