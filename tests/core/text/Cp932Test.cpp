#include "text/Cp932.h"

#include <gtest/gtest.h>

namespace kaldo {
namespace {

TEST(Cp932, WaveDashAndFullwidthTildeFollowWindowsMapping) {
    EXPECT_EQ(Cp932ToUtf8("\x81\x60"), "\xEF\xBD\x9E");  // U+FF5E
    EXPECT_EQ(Utf8ToCp932("\xEF\xBD\x9E"), "\x81\x60");
    EXPECT_EQ(Utf8ToCp932("日本"), "\x93\xfa\x96\x7b");
    EXPECT_EQ(KTEXT("ｷｬﾝｾﾙ"), "\xb7\xac\xdd\xbe\xd9");
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarksAndAreCounted) {
    ConversionReport report;
    EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80" "b\xC3\xA9", &report), "a?b?");
    EXPECT_EQ(report.replaced, 2u);
    EXPECT_EQ(report.firstReplaced, 1u);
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
