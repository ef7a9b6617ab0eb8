#include "text/Cp932.h"

#include <gtest/gtest.h>

namespace kaldo {
namespace {

TEST(Cp932, WaveDashAndFullwidthTildeFollowWindowsMapping) {
    EXPECT_EQ(Cp932ToUtf8("\x81\x60"), "\xEF\xBD\x9E");  // U+FF5E
    EXPECT_EQ(Utf8ToCp932("\xEF\xBD\x9E").text, "\x81\x60");
    EXPECT_EQ(Utf8ToCp932("日本").text, "\x93\xfa\x96\x7b");
    EXPECT_EQ(KTEXT("ｷｬﾝｾﾙ"), "\xb7\xac\xdd\xbe\xd9");
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarksAndAreCounted) {
    const Cp932Conversion converted = Utf8ToCp932(
        "a\xF0\x9F\x98\x80"
        "b\xC3\xA9");
    EXPECT_EQ(converted.text, "a?b?");
    EXPECT_EQ(converted.report.replaced, 2u);
    EXPECT_EQ(converted.report.firstReplaced, 1u);
    EXPECT_EQ(Cp932ToUtf8(ReplacedCharactersMessage(2)), "Shift-JIS で表せない 2 個の文字を「?」に置き換えました。");
}

// A bad byte is replaced alone: the ASCII byte after a lead byte with no trail byte survives,
// while a lead and trail byte pair with no Unicode form is one character.
TEST(Cp932, OnlyTheBadByteIsReplaced) {
    struct Case {
        std::string cp932;
        const char* utf8;
        std::size_t replaced, first;
    };
    const Case cases[] = {
        {"a\x81,b", "a\uFFFD,b", 1, 1}, {"a\x81", "a\uFFFD", 1, 1},
        {"\x9F\"`", "\uFFFD\"`", 1, 0}, {"x\xFC\x1F\x81\x81\x81", "x\uFFFD\x1F\uFF1D\uFFFD", 2, 1},
        {"\x85\x40z", "\uFFFDz", 1, 0}, {"\x93\xfa\x80", "\u65E5\uFFFD", 1, 2},
    };
    for (const auto& c : cases) {
        ConversionReport report;
        EXPECT_EQ(Cp932ToUtf8(c.cp932, &report), c.utf8) << c.utf8;
        EXPECT_EQ(report.replaced, c.replaced) << c.utf8;
        EXPECT_EQ(report.firstReplaced, c.first) << c.utf8;
    }
}

TEST(Cp932, CutNeverSplitsADoubleByteCharacter) {
    std::string text = "abcdefghijklmnopqr\x93\xfa";  // 18 single bytes, then one double-byte
    EXPECT_EQ(CutCp932(text, 19), "abcdefghijklmnopqr");
    EXPECT_EQ(CutCp932(text, 20), text);
    EXPECT_EQ(CutCp932("\x93\xfa\x96\x7b", 3), "\x93\xfa");
}

TEST(Cp932, Utf8Validity) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("日本"));
    EXPECT_FALSE(IsValidUtf8("\x93\xfa\x96\x7b"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
}

}  // namespace
}  // namespace kaldo
