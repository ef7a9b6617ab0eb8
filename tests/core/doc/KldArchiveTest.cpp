/*
 * Pins down the .kld layout by building expected files field by field with Image, apart from the
 * writer. The tests check that WriteKld produces those files and that ReadKld places every field
 * of each older version while keeping defaults for what that version lacks. They also check that
 * values read pass through the document's setters and cell rules, and that each damaged or
 * truncated file is refused with a reason. A file starts with the version, the result text, the
 * last column C and the last row L, then the cells column by column. Many tests splice their own
 * start onto an empty document's bytes after offset 14, from X onward.
 */
#include "doc/KldArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Builds file images field by field, independently of the writer under test.
class Image {
public:
    // Every number is written little-endian; an int is its 32-bit pattern, so -1 becomes FF FF FF
    // FF.
    Image& Int(int v) { return Unsigned(static_cast<std::uint32_t>(v), 4); }
    // The double's bit pattern is written as an 8-byte integer.
    Image& Double(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return Unsigned(bits, 8);
    }
    Image& Str(std::string_view s) {
        // A length under 255 takes one byte. A length under 0xFFFE takes 0xFF and then two bytes.
        // Any other length takes 0xFF, 0xFFFF and then four bytes, so 0xFFFE is never a two-byte
        // length.
        if (s.size() < 255) Unsigned(s.size(), 1);
        else if (s.size() < 0xFFFE) Unsigned(0xFF, 1).Unsigned(s.size(), 2);
        else Unsigned(0xFF, 1).Unsigned(0xFFFF, 2).Unsigned(s.size(), 4);
        bytes.append(s);
        return *this;
    }
    // The UTF-16 form: 0xFF 0xFFFE, then a length prefix counting UTF-16 units.
    Image& Wide(const std::u16string& s) {
        Unsigned(0xFF, 1).Unsigned(0xFFFE, 2);
        // The count is of UTF-16 units, so a character outside the basic plane counts as two.
        if (s.size() < 255) Unsigned(s.size(), 1);
        else Unsigned(0xFF, 1).Unsigned(s.size(), 2);
        for (char16_t u : s) Unsigned(u, 2);
        return *this;
    }
    Image& Unsigned(std::uint64_t v, int n) {
        // Writes the low n bytes of v, least significant first.
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string bytes;
};

// A sample document in which every stored number is distinct, so that a value read into the
// wrong place shows. Columns, levels and slots get values the setters keep unchanged.
namespace sample {
// Indexed [column][row], in the file's column-major order, so C = 2 and L = 3.
const std::vector<std::vector<std::string>> kCells = {
    {"", "a", "b", "\x93\xfa\x96\x7b"},  // label column; the last is two CP932 characters
    {"x", "1", "2.5", "-3"},
    {"y", "", "", "4."},
};
// Each table's values lie in their own range, apart from each other, so a read that shifts a field
// shows as a wrong value.
int OneFactor(int c) { return 1000 + c; }
int TwoFactor(int a, int b) { return (a * 7 + b) % 100 + 1; }
std::string LabelA(int a) { return "A" + std::to_string(a); }
std::string LabelB(int b) { return "B" + std::to_string(b); }
int Width(int c) { return 20 + c; }
int RegressionX(int c) { return 2000 + c; }
int Principal(int c) { return 3000 + c; }
int Slot(int group, int k) { return group == 1 ? k : 50 + k; }
constexpr int kX = 3, kY = 4, kRegressionY = 7, kMethod = 1;
constexpr double kFIn = 3.5, kFOut = 1.5, kPIn = 0.1, kPOut = 0.3;

// Table sizes by version: for example, version 310 stores 31 marks (slots 0 to 30), 5 by 5
// two-factor levels and 4 slot pairs, while 2210 stores 101 marks, 10 by 25 levels and 15 pairs.
int Marks(int v) { return v < 400 ? 31 : v < 1250 ? 51 : 101; }
int LevelsA(int v) { return v < 1250 ? 5 : 10; }
int LevelsB(int v) { return v < 560 ? 5 : v < 1200 ? 10 : 25; }
int Pairs(int v) { return v < 310 ? 0 : v < 440 ? 4 : v < 510 ? 9 : v < 1250 ? 10 : 15; }

// The file as the program of that version wrote it.
std::string File(int version, int second = 0) {
    // second is the version stored again after the regression method, and it alone sizes what
    // follows. So File(1200, 1250) gives a 1200 body with a 1250 tail.
    if (second == 0) second = version;
    Image f;
    f.Int(version).Str("report\n").Int(2).Int(3);
    for (const auto& column : kCells)
        for (const auto& text : column) f.Str(text);
    f.Int(kX).Int(kY);
    // Index 0 of the mark tables repeats column 1's value, and the byte comparison in KldWrite
    // holds the writer to the same bytes.
    for (int i = 0; i < Marks(version); ++i) f.Int(OneFactor(std::max(i, 1)));
    for (int a = 1; a <= LevelsA(version); ++a)
        for (int b = 1; b <= LevelsB(version); ++b) f.Int(TwoFactor(a, b));
    for (int a = 1; a <= LevelsA(version); ++a) f.Str(LabelA(a));
    for (int b = 1; b <= LevelsB(version); ++b) f.Str(LabelB(b));
    // Widths start at column 0, the label column, while regression X starts at column 1, so one
    // fewer value is written.
    for (int c = 0; c < Marks(version); ++c) f.Int(Width(c));
    for (int c = 1; c < Marks(version); ++c) f.Int(RegressionX(c));
    f.Int(kRegressionY).Int(kMethod).Int(second);
    // Files with a second version below 300 end after it.
    if (second < 300) return f.bytes;
    f.Double(kFIn).Double(kFOut);
    for (int i = 0; i < Marks(second); ++i) f.Int(Principal(std::max(i, 1)));
    for (int k = 1; k <= Pairs(second); ++k) f.Int(Slot(1, k)).Int(Slot(2, k));
    // The output-to-result flag appears from version 430, and the P thresholds from 1250.
    if (second >= 430) f.Int(1);
    if (second >= 1250) f.Double(kPIn).Double(kPOut);
    return f.bytes;
}

// Sets the same values through the setters over the largest table sizes, so writing the result at
// version 2210 must equal File(2210).
void Fill(CKALDODoc& doc) {
    doc.SetResult("report\n");
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            doc.SetCellText(c, r, kCells[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
    doc.SetTwoGroupX(kX);
    doc.SetTwoGroupY(kY);
    for (int c = 1; c <= 100; ++c) {
        doc.SetOneFactorMark(c, OneFactor(c));
        doc.SetRegressionX(c, RegressionX(c));
        doc.SetPrincipalMark(c, Principal(c));
    }
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 25; ++b) doc.SetTwoFactorCell(a, b, TwoFactor(a, b));
    for (int a = 1; a <= 10; ++a) doc.SetTwoFactorLabelA(a, LabelA(a));
    for (int b = 1; b <= 25; ++b) doc.SetTwoFactorLabelB(b, LabelB(b));
    for (int c = 0; c <= 100; ++c) doc.SetColumnWidth(c, Width(c));
    doc.SetRegressionY(kRegressionY);
    doc.SetRegressionMethod(kMethod);
    doc.SetFIn(kFIn);
    doc.SetFOut(kFOut);
    for (int k = 1; k <= 15; ++k) {
        doc.SetDiscriminantSlot(1, k, Slot(1, k));
        doc.SetDiscriminantSlot(2, k, Slot(2, k));
    }
    doc.SetOutputDataToResult(1);
    doc.SetPIn(kPIn);
    doc.SetPOut(kPOut);
}
}  // namespace sample

// Equal bytes, or where they first differ (a whole file in a failure message helps no one).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    // Checking both ends also catches a case where one image is a prefix of the other.
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (diff.first == actual.end() && diff.second == expected.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at offset " << (diff.first - actual.begin());
}

TEST(KldWrite, EmptyDocumentIs2837BytesOfVersion2210) {
    CKALDODoc doc;
    // The empty file adds up to 2837 bytes. The first 14 bytes hold the header and one empty cell,
    // then come X and Y (8), 101 marks (404), 250 two-factor cells (1000), 35 empty labels (35)
    // and 101 widths (404). After that come 100 regression X values (400), three ints (12), two
    // doubles (16), 101 principal marks (404), 15 slot pairs (120), the flag (4) and two doubles
    // (16).
    std::string file = WriteKld(doc);
    ASSERT_EQ(file.size(), 2837u);
    // 2210 as a little-endian int, then a zero length for the empty result.
    EXPECT_EQ(file.substr(0, 5), std::string("\xA2\x08\x00\x00\x00", 5));
    EXPECT_EQ(file.substr(5, 9), std::string(9, '\0')) << "C = 0, L = 0, one empty string";

    CKALDODoc back;
    // back starts with a value, so the read must be seen to clear it.
    back.SetCellText(1, 1, "5");
    std::string why;
    ASSERT_TRUE(ReadKld(file, back, &why)) << why;
    EXPECT_EQ(back.GetLastUsedRow(), 0);
    EXPECT_EQ(back.GetLastDataColumn(), 0);
    EXPECT_TRUE(SameBytes(WriteKld(back), file));
}

TEST(KldWrite, WritesEveryFieldInTheCurrentLayout) {
    CKALDODoc doc;
    sample::Fill(doc);
    EXPECT_TRUE(SameBytes(WriteKld(doc), sample::File(2210)));
}

TEST(KldWrite, OnlyTheUsedCornerOfTheSheetIsWritten) {
    CKALDODoc doc;
    doc.SetCellText(0, 5, "abc");
    std::string file = WriteKld(doc);
    // C = 0 and L = 5: one column of six rows, because row 5 is the last used.
    EXPECT_EQ(file.substr(5, 8), Image().Int(0).Int(5).bytes);
    EXPECT_EQ(file.substr(13, 9), std::string(5, '\0') +
                                      "\x03"
                                      "abc");
    // Five empty cells and the four-byte "abc" take the place of the one empty cell, which is
    // eight bytes more.
    EXPECT_EQ(file.size(), 2837u + 8u);
}

TEST(KldWrite, StringLengthPrefixesChangeFormAtTheirLimits) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // 254 is the longest one-byte length and 65533 the longest two-byte length after 0xFF. 65534
    // and 70000 (0x11170) take the four-byte form.
    const Case cases[] = {
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, "\xFF\xFD\xFF"},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},  // 0xFFFE would mean UTF-16
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        CKALDODoc doc;
        doc.SetResult(std::string(c.length, 'r'));
        std::string file = WriteKld(doc);
        // The result string starts at offset 4, after the version.
        EXPECT_EQ(file.substr(4, c.prefix.size()), c.prefix) << c.length;
        CKALDODoc back;
        ASSERT_TRUE(ReadKld(file, back, nullptr)) << c.length;
        EXPECT_EQ(back.GetResult(), doc.GetResult()) << c.length;
    }
}

TEST(KldRead, EveryVersionPlacesItsTablesAndKeepsDefaultsForWhatItLacks) {
    // Each threshold of Marks, LevelsA, LevelsB and Pairs is tested with the versions on both
    // sides of it.
    const int versions[] = {100, 299, 300, 309, 310, 399,  400,  429,  430,  439,
                            440, 509, 510, 559, 560, 1199, 1200, 1249, 1250, 2210};
    for (int v : versions) {
        SCOPED_TRACE("version " + std::to_string(v));
        CKALDODoc doc;
        std::string why;
        ASSERT_TRUE(ReadKld(sample::File(v), doc, &why)) << why;
        const Designations& d = doc.Designation();
        int marks = sample::Marks(v);

        EXPECT_EQ(doc.GetResult(), "report\n");
        EXPECT_EQ(doc.GetCellText(0, 3), "\x93\xfa\x96\x7b");
        EXPECT_EQ(doc.GetCellValue(1, 2), 2.5);
        EXPECT_EQ(doc.GetCellValue(1, 3), -3.0);
        EXPECT_EQ(doc.GetCellText(2, 0), "y");
        EXPECT_TRUE(doc.IsValid(2, 3));
        EXPECT_EQ(doc.GetLastUsedRow(), 3);
        EXPECT_EQ(d.x, sample::kX);
        EXPECT_EQ(d.y, sample::kY);
        for (int c = 1; c <= 100; ++c) {
            // A version with 31 marks stores columns 1 to 30; unstored columns keep 0 and width
            // 86.
            bool stored = c < marks;
            EXPECT_EQ(d.oneFactor[c], stored ? sample::OneFactor(c) : 0) << c;
            EXPECT_EQ(d.regressionX[c], stored ? sample::RegressionX(c) : 0) << c;
            EXPECT_EQ(doc.GetColumnWidth(c), stored ? sample::Width(c) : 86) << c;
            bool principal = v >= 300 && c < sample::Marks(v);
            EXPECT_EQ(d.principal[c], principal ? sample::Principal(c) : 0) << c;
        }
        EXPECT_EQ(doc.GetColumnWidth(0), sample::Width(0));
        for (int a = 1; a <= 10; ++a) {
            bool stored = a <= sample::LevelsA(v);
            EXPECT_EQ(d.labelsA[a], stored ? sample::LabelA(a) : "");
            for (int b = 1; b <= 25; ++b) {
                bool cell = stored && b <= sample::LevelsB(v);
                EXPECT_EQ(d.twoFactor[a][b], cell ? sample::TwoFactor(a, b) : 0) << a << "," << b;
                if (a == 1) {
                    EXPECT_EQ(d.labelsB[b], b <= sample::LevelsB(v) ? sample::LabelB(b) : "");
                }
            }
        }
        EXPECT_EQ(d.regressionY, sample::kRegressionY);
        EXPECT_EQ(d.regressionMethod, v < 300 ? sample::kMethod + 1 : sample::kMethod)
            << "old files stored the method one lower";
        // Versions before 300 have no F thresholds, so 2.0 stays; versions before 1250 leave P at
        // 0.2.
        EXPECT_EQ(d.fIn, v < 300 ? 2.0 : sample::kFIn);
        EXPECT_EQ(d.fOut, v < 300 ? 2.0 : sample::kFOut);
        for (int k = 1; k <= 15; ++k) {
            bool stored = k <= sample::Pairs(v);
            EXPECT_EQ(d.discriminant[1][k], stored ? sample::Slot(1, k) : 0) << k;
            EXPECT_EQ(d.discriminant[2][k], stored ? sample::Slot(2, k) : 0) << k;
        }
        EXPECT_EQ(d.outputDataToResult, v >= 430 ? 1 : 0);
        EXPECT_EQ(d.pIn, v >= 1250 ? sample::kPIn : 0.2);
        EXPECT_EQ(d.pOut, v >= 1250 ? sample::kPOut : 0.2);
    }
}

TEST(KldRead, SecondVersionDecidesTheTail) {
    // A body of version 1200 followed by a tail that a version-1250 writer put there.
    CKALDODoc doc;
    std::string why;
    // Widths and two-factor tables are read with the body's 1200 sizes, while principal marks and
    // slots use the tail's 1250 sizes.
    ASSERT_TRUE(ReadKld(sample::File(1200, 1250), doc, &why)) << why;
    const Designations& d = doc.Designation();
    EXPECT_EQ(doc.GetColumnWidth(60), 86) << "the body has 51 widths";
    EXPECT_EQ(d.twoFactor[6][1], 0) << "the body has 5 levels of A";
    EXPECT_EQ(d.principal[100], sample::Principal(100)) << "the tail has 101 marks";
    EXPECT_EQ(d.discriminant[2][15], sample::Slot(2, 15));
    EXPECT_EQ(d.pOut, sample::kPOut);
}

TEST(KldRead, ValuesPassThroughTheDocumentSetters) {
    Image f;
    // Version 2210 with an empty result, C = 0, L = 0 and one empty cell.
    f.Int(2210).Str("").Int(0).Int(0).Str("");
    // X is limited to 100 and Y to 0 on reading.
    f.Int(500).Int(-3);  // X, Y
    for (int i = 0; i < 101; ++i) f.Int(1);
    // Cells (1, 1) and (1, 2) take 150 and 5, and only the 5 is kept.
    for (int i = 0; i < 250; ++i) f.Int(i == 0 ? 150 : i == 1 ? 5 : 0);  // two-factor cells
    for (int i = 0; i < 35; ++i) f.Str("");
    // Widths 3 and -20 are both raised to 10.
    for (int c = 0; c <= 100; ++c) f.Int(c == 4 ? 3 : c == 5 ? -20 : 86);
    for (int c = 1; c <= 100; ++c) f.Int(0);
    // Both of these come back changed: regression Y as 0, the method as 2.
    f.Int(150).Int(7).Int(2210).Double(2).Double(2);  // regression Y 150, method 7
    for (int i = 0; i < 101; ++i) f.Int(0);
    // Slot 1 holds 500 and slot 2 holds -1, and both read as 0; each slot k from 3 on holds k.
    for (int k = 1; k <= 15; ++k) f.Int(k == 1 ? 500 : k == 2 ? -1 : k).Int(0);
    // The output flag 7 reads as 1.
    f.Int(7).Double(0.2).Double(0.2);

    CKALDODoc doc;
    std::string why;
    ASSERT_TRUE(ReadKld(f.bytes, doc, &why)) << why;
    const Designations& d = doc.Designation();
    EXPECT_EQ(d.x, 100);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.twoFactor[1][1], 0) << "a column outside the sheet means none";
    EXPECT_EQ(d.twoFactor[1][2], 5);
    EXPECT_EQ(doc.GetColumnWidth(4), 10);
    EXPECT_EQ(doc.GetColumnWidth(5), 10);
    EXPECT_EQ(d.regressionY, 0);
    EXPECT_EQ(d.regressionMethod, 2);
    EXPECT_EQ(d.discriminant[1][1], 0) << "a slot must not name column 500";
    EXPECT_EQ(d.discriminant[1][2], 0);
    EXPECT_EQ(d.discriminant[1][3], 3);
    EXPECT_EQ(d.outputDataToResult, 1);
}

TEST(KldRead, CellTextsFollowTheCellRules) {
    struct Case {
        int column, row;
        std::string text, kept;
    };
    // A data cell, at column 1 or more and row 1 or more, keeps only text that reads as a number,
    // so "1.2.3" and "12abc" leave it empty while "-.5" stays.
    const Case cases[] = {
        {1, 1, "1.2.3", ""},                                 // two points: not a number, so the data cell stays empty
        {1, 1, "12abc", ""},      {1, 0, "1.2.3", "1.2.3"},  // the name row and the label column take any text
        {0, 1, "1.2.3", "1.2.3"}, {1, 1, "-.5", "-.5"},
    };
    // The empty document's bytes from X onward, spliced after each custom sheet.
    std::string tail = WriteKld(CKALDODoc()).substr(14);
    for (const Case& c : cases) {
        Image f;
        // C = 1 and L = 1 give four cells, written column by column.
        f.Int(2210).Str("").Int(1).Int(1);
        for (int col = 0; col <= 1; ++col)
            for (int row = 0; row <= 1; ++row) f.Str(col == c.column && row == c.row ? c.text : "");
        CKALDODoc doc;
        std::string why;
        ASSERT_TRUE(ReadKld(f.bytes + tail, doc, &why)) << why;
        EXPECT_EQ(doc.GetCellText(c.column, c.row), c.kept) << c.text;
    }
}

TEST(KldRead, Utf16StringsBecomeCp932) {
    std::string file = WriteKld(CKALDODoc());
    Image f;
    // The UTF-16 form can stand in any string's place. The emoji has no CP932 form, so it becomes
    // "?" and is counted once in notes.
    f.Int(2210).Wide(u"日本語").Int(0).Int(1).Wide(u"ラベル").Wide(u"名\U0001F600");
    CKALDODoc doc;
    KldReadNotes notes;
    std::string why;
    ASSERT_TRUE(ReadKld(f.bytes + file.substr(14), doc, &why, &notes)) << why;
    EXPECT_EQ(doc.GetResult(), Utf8ToCp932("日本語").text);
    EXPECT_EQ(doc.GetCellText(0, 0), Utf8ToCp932("ラベル").text);
    EXPECT_EQ(doc.GetCellText(0, 1), Utf8ToCp932("名?").text);
    EXPECT_EQ(notes.replacedChars, 1u);
}

TEST(KldRead, TextsLongerThanACellAreCutOnACharacterBoundary) {
    std::string file = WriteKld(CKALDODoc());
    // The 19-byte cell limit would split the double-byte character, so only the 18 ASCII bytes
    // stay; the 23 digits are cut to 19.
    std::string label = std::string(18, 'a') + "\x93\xfa";  // 20 bytes, the last character double
    std::string number = "12345678901234567890123";         // 23 digits
    Image f;
    f.Int(2210).Str("").Int(1).Int(1).Str("").Str(label).Str("").Str(number);
    CKALDODoc doc;
    KldReadNotes notes;
    std::string why;
    ASSERT_TRUE(ReadKld(f.bytes + file.substr(14), doc, &why, &notes)) << why;
    EXPECT_EQ(doc.GetCellText(0, 1), std::string(18, 'a'));
    EXPECT_EQ(doc.GetCellText(1, 1), number.substr(0, 19));
    EXPECT_EQ(notes.cutCells, 2u);
}

TEST(KldRead, EveryCutOffFileIsRefused) {
    CKALDODoc doc;
    sample::Fill(doc);
    std::string file = WriteKld(doc);
    // Every shorter prefix, from empty to one byte short, must be refused with a reason.
    for (std::size_t n = 0; n < file.size(); ++n) {
        CKALDODoc back;
        std::string why;
        ASSERT_FALSE(ReadKld(std::string_view(file).substr(0, n), back, &why)) << n;
        EXPECT_FALSE(why.empty()) << n;
    }
}

// ---------------------------------------------------------------- opening and saving files

class KldFileTest : public ::testing::Test {
protected:
    // The open document holds something of everything, so that any change to it shows.
    void SetUp() override {
        // The fixture's document has row setting 10, so it has 11 rows.
        sample::Fill(doc);
        doc.SetPathName("/somewhere/else.kld");
        doc.SetModifiedFlag(true);
        doc.SetWindowMode(WindowMode::kResult);
        doc.SetScroll(Pane::kSheet, {0, 40});
        // These bytes are what ExpectUnchanged compares the document against.
        before = WriteKld(doc);
    }
    void ExpectUnchanged() {
        EXPECT_TRUE(SameBytes(WriteKld(doc), before));
        EXPECT_EQ(doc.GetPathName(), "/somewhere/else.kld");
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kResult);
        EXPECT_EQ(doc.GetScroll(Pane::kSheet).y, 40);
    }
    std::string OnlyMessage() {
        // The check does not stop the test, so the caller still gets the text; an empty list gives
        // "".
        EXPECT_EQ(platform.Messages().size(), 1u);
        return platform.Messages().empty() ? "" : Cp932ToUtf8(platform.Messages()[0].text);
    }

    TempFolder folder;
    ScriptedPlatform platform;
    // Row setting 10 makes 11 rows, which the rows case below and the opening tests rely on.
    CKALDODoc doc{10};
    std::string before;
};

TEST_F(KldFileTest, BadFilesAreRefusedWithAReasonAndTheDocumentStaysAsItWas) {
    std::string good = WriteKld(CKALDODoc());
    // Builds a file with the given C, L and cell bytes, followed by the empty document's bytes
    // from X onward.
    auto withSheet = [&](int c, int l, std::string cells) {
        return Image().Int(2210).Str("").Int(c).Int(l).bytes + cells + good.substr(14);
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // column has C = 101, past the 100 data columns. rows has L = 15 with "x" in row 15, which
    // does not fit the 11-row sheet. newer has version 2211. In text.kld, the first four bytes
    // read as a version beyond 2210.
    const Case cases[] = {
        {"empty", "", "ファイルが空です。"},
        {"cut.kld", good.substr(0, 2000), "途中で終わって"},
        {"string.kld", Image().Int(2210).Unsigned(200, 1).bytes + "short", "ファイルの終わりを越えて"},
        {"column.kld", withSheet(101, 0, std::string(102, '\0')), "100 を超えて"},
        {"negative.kld", withSheet(-1, 0, ""), "正しくありません"},
        {"rows.kld", withSheet(0, 15, std::string(15, '\0') + "\x01x"), "15 以上"},
        {"newer.kld", Image().Int(2211).bytes + good.substr(4), "新しい版"},
        {"text.kld", "KALDO data, honest\r\n", "新しい版"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.ClearMessages();
        std::string path = folder / c.name;
        WriteFile(path, c.bytes);
        EXPECT_FALSE(OpenDocumentFile(doc, path, platform));
        std::string message = OnlyMessage();
        // Each message names the path as well as the reason.
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        ExpectUnchanged();
    }
}

TEST_F(KldFileTest, MissingFileIsReported) {
    EXPECT_FALSE(OpenDocumentFile(doc, folder / "none.kld", platform));
    EXPECT_NE(OnlyMessage().find("を開けません"), std::string::npos);
    ExpectUnchanged();
}

TEST_F(KldFileTest, EmptyRowsBeyondTheSheetAreDropped) {
    // Saved from a longer sheet whose lower rows were cleared: nothing is lost by dropping them.
    std::string good = WriteKld(CKALDODoc());
    std::string path = folder / "long.kld";
    // L = 30, but only row 0 holds text; the 30 empty strings after "n" fill rows 1 to 30.
    WriteFile(path, Image().Int(2210).Str("").Int(0).Int(30).Str("n").bytes + std::string(30, '\0') + good.substr(14));
    ASSERT_TRUE(OpenDocumentFile(doc, path, platform));
    EXPECT_EQ(doc.GetCellText(0, 0), "n");
    // The empty rows past the sheet are dropped without a message, and GetLastUsedRow then reports
    // 10.
    EXPECT_EQ(doc.GetLastUsedRow(), 10);
}

TEST_F(KldFileTest, OpeningReplacesTheDocumentAndShowsTheSheet) {
    // rScript is set before the open and must survive it.
    doc.rScript = "x <- 1";
    std::string path = folder / "sample.kld";
    WriteFile(path, sample::File(2210));
    ASSERT_TRUE(OpenDocumentFile(doc, path, platform));
    EXPECT_TRUE(platform.Messages().empty());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
    EXPECT_EQ(doc.GetScroll(Pane::kSheet).y, 0);
    // Opening keeps the row setting of 10, so the sheet has 11 rows.
    EXPECT_EQ(doc.GetRowCount(), 11);
    EXPECT_EQ(doc.rScript, "x <- 1") << "the R menu's text belongs to the run, not the file";
    EXPECT_TRUE(SameBytes(WriteKld(doc), sample::File(2210)));
}

TEST_F(KldFileTest, CutCellsAreReportedAfterOpening) {
    std::string good = WriteKld(CKALDODoc());
    std::string path = folder / "long-text.kld";
    WriteFile(path, Image().Int(2210).Str("").Int(0).Int(0).Str(std::string(25, 'z')).bytes + good.substr(14));
    ASSERT_TRUE(OpenDocumentFile(doc, path, platform));
    // The 25-byte text is cut to the 19-byte cell limit, and the cut is reported once the open has
    // succeeded.
    EXPECT_EQ(doc.GetCellText(0, 0), std::string(19, 'z'));
    EXPECT_NE(OnlyMessage().find("1 個のセルを 19 バイトまでに切り詰めました"), std::string::npos);
}

TEST_F(KldFileTest, SaveWritesTheDocumentAndNamesIt) {
    std::string path = folder / "saved.kld";
    // A successful save must clear saveAsked.
    doc.saveAsked = true;
    ASSERT_TRUE(SaveDocumentFile(doc, path, platform));
    // The saved file must match the bytes the document gave in SetUp.
    EXPECT_TRUE(SameBytes(ReadFile(path), before));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.saveAsked);
    EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(KldFileTest, SaveIntoAMissingFolderSaysWhy) {
    std::string path = folder / "no-such-folder/saved.kld";
    EXPECT_FALSE(SaveDocumentFile(doc, path, platform));
    std::string message = OnlyMessage();
    EXPECT_NE(message.find(path), std::string::npos);
    EXPECT_NE(message.find("保存できません"), std::string::npos);
    ExpectUnchanged();
}

TEST_F(KldFileTest, FailedSaveLeavesTheOldFileWhole) {
    std::string path = folder / "old.kld";
    std::string old = WriteKld(CKALDODoc());
    WriteFile(path, old);
    // The disk fills up part way: a file size limit makes the write fail even for root.
    struct sigaction ignore {
    }, previous{};
    // SIGXFSZ is ignored, so passing the size limit makes the write return an error instead of
    // ending the process.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    // 1000 bytes is less than this document's file, so the write fails part way through.
    limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool ok = SaveDocumentFile(doc, path, platform);
    // The limit and the handler are restored before any assertion can end the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(ok);
    EXPECT_TRUE(SameBytes(ReadFile(path), old));
    EXPECT_NE(OnlyMessage().find("以前のファイルは変更されていません"), std::string::npos);
    std::vector<std::string> left;
    // After the failure, the folder must hold only the old file.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{path}) << "no temporary file stays behind";
    ExpectUnchanged();
}

// Every column and row of a sheet larger than the default one; the full 100 by 20000 sheet is
// timed in bench/bench_files.cpp.
TEST(KldRoundTrip, LargeSheetIsExact) {
    // A row setting of 999 gives 1000 rows, twice the default 500.
    constexpr int kRowSetting = 999;
    constexpr int kRows = kRowSetting + 1;
    CKALDODoc doc(kRowSetting);
    const char* forms[] = {"-12.5", "3.", "+7", ".25", "1234567890123456789", "0", "-0.000001"};
    for (int c = 0; c <= 100; ++c)
        for (int r = 0; r < kRows; ++r) {
            std::string text;
            // Names fill row 0 and column 0; the other cells cycle through the seven number forms
            // by (c * 31 + r) % 7.
            if (c == 0 || r == 0) text = "n" + std::to_string(c) + "_" + std::to_string(r);
            else text = forms[(c * 31 + r) % 7];
            doc.SetCellText(c, r, text);
        }
    // 100000 characters force the four-byte length prefix.
    doc.SetResult(std::string(100000, 'r'));
    std::string file = WriteKld(doc);

    CKALDODoc back(kRowSetting);
    std::string why;
    ASSERT_TRUE(ReadKld(file, back, &why)) << why;
    ASSERT_EQ(back.GetLastUsedRow(), kRowSetting);
    ASSERT_EQ(back.GetLastDataColumn(), 100);
    for (int c = 0; c <= 100; ++c)
        for (int r = 0; r < kRows; ++r) {
            ASSERT_EQ(back.GetCellText(c, r), doc.GetCellText(c, r)) << c << "," << r;
            ASSERT_EQ(back.GetCellValue(c, r), doc.GetCellValue(c, r)) << c << "," << r;
        }
    EXPECT_TRUE(SameBytes(WriteKld(back), file));

    // The default document's row setting cannot hold 1000 rows, so the read is refused with a
    // reason that mentions 999.
    CKALDODoc small;
    EXPECT_FALSE(ReadKld(file, small, &why));
    EXPECT_NE(why.find("999 以上"), std::string::npos) << why;
}

}  // namespace
}  // namespace kaldo
