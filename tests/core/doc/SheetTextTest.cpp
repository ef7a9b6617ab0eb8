/*
 * Tests conversion between a sheet and delimited text, and the file commands built on it. Import
 * splits on commas and tabs and ends lines at CR, LF or CR LF. It strips quotes, trims spaces and
 * cuts fields to 19 bytes. It turns exponents into plain decimals, converts UTF-16 and UTF-8 to
 * CP932 and refuses text larger than the sheet, counting each loss in a TextImportReport. Export
 * writes tab-separated CR LF text that imports back to the same sheet. The fixture snapshots a
 * document before each file command so a refusal can be checked to change nothing.
 */
#include "doc/SheetText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The sheet's texts as rows of fields, up to the last used row and the last column with data.
std::vector<std::vector<std::string>> Sheet(const CKALDODoc& doc) {
    // Reads the rectangle up to the last used row and the last data column, so empty cells inside
    // it appear as "" and rows of different length come out equal.
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r <= doc.GetLastUsedRow(); ++r) {
        rows.emplace_back();
        for (int c = 0; c <= doc.GetLastDataColumn(); ++c) rows.back().emplace_back(doc.GetCellText(c, r));
    }
    return rows;
}

using Rows = std::vector<std::vector<std::string>>;

// The default row setting 499 gives the usual sheet of rows 0..499. The input is printed if the
// import is refused.
Rows Import(std::string_view text, int rowSetting = 499, TextImportReport* report = nullptr) {
    CKALDODoc doc(rowSetting);
    EXPECT_TRUE(ImportSheetText(text, doc, report)) << text;
    return Sheet(doc);
}

// A letter in a data cell leaves it empty. "1.2.3" stays in row 0 and column 0, which hold text,
// while "-.5" is a valid number.
TEST(SheetTextImport, FieldsLandByPositionUnderTheCellRules) {
    // Names in row 0, labels in column 0; a letter in a data cell leaves it empty.
    EXPECT_EQ(Import("name,score\na,10\nb,x\n"), (Rows{{"name", "score"}, {"a", "10"}, {"b", ""}}));
    EXPECT_EQ(Import("a\tb\r\n1\t2"), (Rows{{"a", "b"}, {"1", "2"}})) << "the last line needs no line end";
    // Rows are padded to the widest line, and a blank line in the middle still takes a row.
    EXPECT_EQ(Import("x,,3\n\n,5"), (Rows{{"x", "", "3"}, {"", "", ""}, {"", "5", ""}}))
        << "empty fields and lines keep places";
    EXPECT_EQ(Import("1.2.3,1.2.3\n1.2.3,-.5"), (Rows{{"1.2.3", "1.2.3"}, {"1.2.3", "-.5"}}));
}

TEST(SheetTextImport, LineEndsAndDecisionsBeyondTheFormat) {
    struct Case {
        const char* name;
        std::string text;
        Rows sheet;
    };
    // Quotes are removed only around a whole field, with a doubled quote inside giving one quote.
    // A quote elsewhere stays. An empty input still yields the one empty cell (0,0).
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {{"a"}, {"b"}}},
        {"lone CR ends a line", "a\rb\r", {{"a"}, {"b"}}},
        {"blank lines at the end", "a\n\r\n\n\n", {{"a"}}},
        {"quotes around a field", "\"name\",\"say \"\"hi\"\"\"\n\"1\",\"2\"", {{"name", "say \"hi\""}, {"1", "2"}}},
        {"a quote inside stays", "a\"b,\"c", {{"a\"b", "\"c"}}},
        {"spaces around fields", " a , 1 \n b,  2", {{"a", "1"}, {"b", "2"}}},
        {"empty file", "", {{""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Import(c.text), c.sheet) << c.name;
}

// The 19-byte limit would split the double-byte character, so the label stops at 18 bytes. The
// header-row number keeps 19 digits. In a data cell, 25 integer digits are dropped whole, but "0."
// plus 17 digits fits in 19 bytes.
TEST(SheetTextImport, FieldsAreCutTo19BytesOnACharacterBoundary) {
    std::string label = std::string(18, 'a') + "\x93\xfa" + "tail";  // a double-byte character at bytes 19..20
    std::string number = std::string(25, '7');
    TextImportReport report;
    Rows sheet = Import(label + "," + number + "\nb," + number + "\nc,0." + number, 499, &report);
    EXPECT_EQ(sheet[0][0], std::string(18, 'a'));
    EXPECT_EQ(sheet[0][1], std::string(19, '7'));
    // Cutting digits before the point would store another number; digits after it may go.
    EXPECT_EQ(sheet[1][1], "");
    EXPECT_EQ(sheet[2][1], "0." + std::string(17, '7'));
    // Three fields are cut (label, header number, decimal) and one is dropped. The place is
    // one-based and points at the first line's label, since cuts count as losses too.
    EXPECT_EQ(report.cut, 3u);
    EXPECT_EQ(report.dropped, 1u);
    EXPECT_EQ(report.firstLostLine, 1);
    EXPECT_EQ(report.firstLostField, 1);
}

// R and spreadsheets write exponents; a cell holds the plain decimal form with every digit that
// fits, and a number of which no significant digit fits is not stored.
TEST(SheetTextImport, ExponentNotationBecomesPlainDecimals) {
    struct Case {
        const char* field;
        const char* cell;
        bool cut;
    };
    const Case cases[] = {
        {"1.5e2", "150", false},
        {"2.5E-05", "0.000025", false},
        {"-1E+3", "-1000", false},
        {"+.5e1", "5", false},
        {"0012.50e-1", "1.25", false},
        {"-0e7", "0", false},
        {"1e18", "1000000000000000000", false},
        {"1.234567890123456789012e2", "123.456789012345678", true},
        {"-1.5e-16", "-0.0000000000000001", true},
        {"1e19", "", false},
        {"1e-30", "", false},
        {"1e99999999999", "", false},
        {"e5", "", false},
        {"1e", "", false},
        {"1e+", "", false},
        {"1.5e2x", "", false},
        {"1.2.3e4", "", false},
        {"nan", "", false},
    };
    for (const auto& c : cases) {
        CKALDODoc doc(9);
        TextImportReport report;
        // The leading "\n," puts the field in data cell (1,1) rather than in row 0 or column 0,
        // where text is kept as is.
        ASSERT_TRUE(ImportSheetText(std::string("\n,") + c.field, doc, &report));
        EXPECT_EQ(doc.GetCellText(1, 1), c.cell) << c.field;
        EXPECT_EQ(report.cut, c.cut ? 1u : 0u) << c.field;
        // A case counts as dropped exactly when its expected cell is empty.
        EXPECT_EQ(report.dropped, *c.cell ? 0u : 1u) << c.field;
    }
    CKALDODoc doc(9);
    ASSERT_TRUE(ImportSheetText("\n,2.5E-05", doc));
    // The converted text also yields the numeric value.
    EXPECT_DOUBLE_EQ(doc.GetCellValue(1, 1), 0.000025);
}

TEST(SheetTextImport, Utf16WithAByteOrderMarkIsConverted) {
    // "日本\n" then an emoji (a surrogate pair, with no CP932 form) and "1.5e2".
    const std::string le = std::string(
        "\xFF\xFE\xE5\x65\x2C\x67\n\0\x3D\xD8\x00\xDE,\0"
        "1\0.\0"
        "5\0e\0"
        "2\0",
        24);
    std::string be = "\xFE\xFF";
    // Builds the big-endian copy by swapping each byte pair after the mark.
    for (std::size_t i = 2; i + 1 < le.size(); i += 2) be += {le[i + 1], le[i]};
    for (const std::string& bytes : {le, be}) {
        TextImportReport report;
        // The unconvertible pair becomes "?", which stays because it lands in the label column.
        // "1.5e2" becomes 150. The replacement is placed on the second line, one-based.
        EXPECT_EQ(Import(bytes, 499, &report), (Rows{{"\x93\xfa\x96\x7b", ""}, {"?", "150"}}));
        EXPECT_TRUE(report.fromUtf16);
        EXPECT_EQ(report.replaced, 1u);
        EXPECT_EQ(report.firstReplacedLine, 2);
    }
    // A final odd byte cannot form a UTF-16 unit and becomes "?".
    EXPECT_EQ(Import(std::string("\xFF\xFE"
                                 "a\0,\0b\0x",
                                 9)),
              (Rows{{"a", "b?"}}))
        << "an odd last byte";
}

TEST(SheetTextImport, SizeLimitsOfTheSheet) {
    // Also checks that report.tooBig is set exactly when the import is refused.
    auto fits = [](const std::string& text, int rowSetting) {
        CKALDODoc doc(rowSetting);
        TextImportReport report;
        bool ok = ImportSheetText(text, doc, &report);
        EXPECT_EQ(report.tooBig, !ok);
        return ok;
    };
    // 100 commas make 101 fields, the columns 0..100. One more separator, on any line, is refused.
    std::string fields101(100, ',');
    EXPECT_TRUE(fits(fields101 + "\n1" + fields101, 9));
    EXPECT_FALSE(fits(fields101 + ",\n", 9)) << "102 fields";
    EXPECT_FALSE(fits("1\n" + fields101 + "\t", 9)) << "102 fields on a later line";
    std::string tenLines;
    for (int i = 0; i < 10; ++i) tenLines += "1\n";
    // A row setting of 9 allows ten lines, and blank lines at the end do not count, but an
    // eleventh line with text does.
    EXPECT_TRUE(fits(tenLines, 9)) << "the sheet has rows 0..9";
    EXPECT_TRUE(fits(tenLines + "\n\n", 9)) << "blank lines at the end are not rows";
    EXPECT_FALSE(fits(tenLines + "1", 9));
}

// CP932 input is left as it is, while UTF-8 with or without a mark is converted to the same bytes,
// with fromUtf8 saying which happened.
TEST(SheetTextImport, Utf8IsConvertedAndCp932PassesThrough) {
    const std::string cp932 = "\x93\xfa\x96\x7b,\x81\x60\n";  // 日本, wave dash as Windows has it
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"CP932", cp932, false},
        {"UTF-8", "日本,～\n", true},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF日本,～\n", true},
    };
    for (const Case& c : cases) {
        TextImportReport report;
        EXPECT_EQ(Import(c.bytes, 499, &report), (Rows{{"\x93\xfa\x96\x7b", "\x81\x60"}})) << c.name;
        EXPECT_EQ(report.fromUtf8, c.utf8) << c.name;
        EXPECT_EQ(report.replaced, 0u) << c.name;
    }
    TextImportReport report;
    EXPECT_EQ(Import("\xEF\xBB\xBF"
                     "a,b\n",
                     499, &report),
              (Rows{{"a", "b"}}))
        << "the mark is no text";

    // The é in the label column and the emoji in a data column both become "?", but the data cell
    // then stays empty because "?" is no number. The place is one-based: third line, first field.
    EXPECT_EQ(Import("名前,x\nok,1\né\t\U0001F600,2", 499, &report),
              (Rows{{"\x96\xbc\x91\x4f", "x", ""}, {"ok", "1", ""}, {"?", "", "2"}}))
        << "a '?' is no number in a data cell";
    EXPECT_EQ(report.replaced, 2u);
    EXPECT_EQ(report.firstReplacedLine, 3);
    EXPECT_EQ(report.firstReplacedField, 1);
}

// An empty document still exports one empty line. Writing even "" to (0,3) extends the rows, and
// each row has fields up to the last data column.
TEST(SheetTextExport, TabSeparatedCrLfOverTheUsedCorner) {
    CKALDODoc doc;
    EXPECT_EQ(ExportSheetText(doc), "\r\n");
    doc.SetCellText(0, 0, "id");
    doc.SetCellText(2, 0, "\x93\xfa");
    doc.SetCellText(0, 2, "b");
    doc.SetCellText(1, 1, "1.5");
    doc.SetCellText(0, 3, "");  // a written cell raises the last row even when empty
    EXPECT_EQ(ExportSheetText(doc), "id\t\t\x93\xfa\r\n\t1.5\t\r\nb\t\t\r\n\t\t\r\n");
    // Each tab, CR and LF inside a cell becomes one space, so "a\tb\r\n" exports as "a b  ".
    doc.SetCellText(0, 1, "a\tb\r\n");  // only a macro or an old file can put these in a cell
    EXPECT_EQ(ExportSheetText(doc), "id\t\t\x93\xfa\r\na b  \t1.5\t\r\nb\t\t\r\n\t\t\r\n")
        << "a tab or line end inside a cell must not shift the fields";
}

// Covers all 101 columns with every third row, negative data values and text in row 0 and column
// 0. Cell (7,9) holds 7 - 9 followed by ".5", which is -2.5.
TEST(SheetTextExport, ImportOfAnExportGivesTheSameSheet) {
    CKALDODoc doc(99);
    for (int c = 0; c <= 100; ++c)
        for (int r = 0; r <= 99; r += 3)
            doc.SetCellText(c, r, c == 0 || r == 0 ? "n" + std::to_string(c * r) : std::to_string(c - r) + ".5");
    CKALDODoc back(99);
    ASSERT_TRUE(ImportSheetText(ExportSheetText(doc), back));
    EXPECT_EQ(Sheet(back), Sheet(doc));
    EXPECT_EQ(back.GetCellValue(7, 9), -2.5);
}

// ---------------------------------------------------------------- files

class SheetTextFileTest : public ::testing::Test {
protected:
    // Gives the document a value, a designation, a path, a script and a clean modified flag, then
    // snapshots its archive so ExpectUnchanged can compare everything a refusal must keep.
    void SetUp() override {
        doc.SetCellText(1, 1, "42");
        doc.SetTwoGroupX(7);
        doc.SetPathName("/work/old.kld");
        doc.SetModifiedFlag(false);
        doc.rScript = "x <- 1";
        before = WriteKld(doc);
    }
    void ExpectUnchanged() {
        EXPECT_EQ(WriteKld(doc), before);
        EXPECT_EQ(doc.GetPathName(), "/work/old.kld");
        EXPECT_FALSE(doc.IsModified());
    }
    // Messages arrive in CP932 and are converted so they can be compared with the UTF-8 literals
    // here.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& shown : platform.Messages()) texts.push_back(Cp932ToUtf8(shown.text));
        return texts;
    }

    TempFolder folder;
    ScriptedPlatform platform;
    // A row setting of 9 makes files of more than ten lines too tall.
    CKALDODoc doc{9};
    std::string before;
};

// The import replaces cells and designations but keeps the row setting and the R script. It names
// the document after the text file with .kld and marks it modified. saveAsked stays false because
// no such .kld exists yet.
TEST_F(SheetTextFileTest, ImportReplacesTheDocumentAndNamesItAfterTheFile) {
    std::string path = folder / "data.csv";
    WriteFile(path, "name,v\na,1\n");
    doc.SetWindowMode(WindowMode::kResult);
    ASSERT_TRUE(ImportTextFile(doc, path, platform));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Sheet(doc), (Rows{{"name", "v"}, {"a", "1"}}));
    EXPECT_EQ(doc.Designation().x, 1) << "designations start afresh";
    EXPECT_EQ(doc.GetPathName(), folder / "data.kld");
    EXPECT_FALSE(doc.saveAsked);
    EXPECT_TRUE(doc.IsModified()) << "the data is in no .kld yet";
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
    EXPECT_EQ(doc.GetRowCount(), 10);
    EXPECT_EQ(doc.rScript, "x <- 1");
}

// The directory name contains a dot, which must not be taken for the file's extension. Because a
// .kld of that name exists, saveAsked is set instead of planning to overwrite it silently.
TEST_F(SheetTextFileTest, AnExistingDocumentOfTheNewNameIsNotOverwrittenUnasked) {
    std::filesystem::create_directory(folder / "taro.yamada");
    std::string path = folder / "taro.yamada/scores.txt";
    WriteFile(path, "1\n");
    WriteFile(folder / "taro.yamada/scores.kld", "keep me");
    ASSERT_TRUE(ImportTextFile(doc, path, platform));
    EXPECT_EQ(doc.GetPathName(), folder / "taro.yamada/scores.kld");
    EXPECT_TRUE(doc.saveAsked);
}

// Only the last path component's extension is replaced, including an empty one after a trailing
// dot.
TEST(SheetTextPath, OnlyTheFileNamesExtensionBecomesKld) {
    EXPECT_EQ(KldPathForTextFile("/home/u/data.csv"), "/home/u/data.kld");
    EXPECT_EQ(KldPathForTextFile("/home/taro.yamada/data"), "/home/taro.yamada/data.kld");
    EXPECT_EQ(KldPathForTextFile("/home/u/a.b.txt"), "/home/u/a.b.kld");
    EXPECT_EQ(KldPathForTextFile("rel/x."), "rel/x.kld");
}

// 101 commas make 102 fields, and 11 line ends before "x" make twelve lines. Both are refused with
// the too-big message, and a missing file gets one message naming its path.
TEST_F(SheetTextFileTest, RefusalsLeaveTheDocumentAsItWas) {
    std::string wide = folder / "wide.txt";
    WriteFile(wide, std::string(101, ',') + "\n");
    std::string tall = folder / "tall.txt";
    WriteFile(tall, std::string(11, '\n') + "x");
    for (const std::string& path : {wide, tall}) {
        platform.ClearMessages();
        EXPECT_FALSE(ImportTextFile(doc, path, platform));
        EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルが大きすぎます。読み込めません。"}) << path;
        ExpectUnchanged();
    }
    platform.ClearMessages();
    EXPECT_FALSE(ImportTextFile(doc, folder / "missing.txt", platform));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(folder / "missing.txt"), std::string::npos);
    ExpectUnchanged();
}

TEST_F(SheetTextFileTest, ReplacedCharactersAreToldOnceWithTheFirstPlace) {
    std::string path = folder / "emoji.csv";
    WriteFile(path, "名前,x\nok,\U0001F600\U0001F600\n");
    ASSERT_TRUE(ImportTextFile(doc, path, platform));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Shift-JIS で表せない文字が 2 個あったので「?」に置き換えました。"
                              "最初の文字は 2 行目の 2 番目の欄にあります。",
                              // "??" is no number: the data cell stays empty
                              "セルに入らない欄（データ列の文字、19 バイトに収まらない数値）が "
                              "1 個あったので空のセルにしました。最初の欄は 2 行目の 2 番目の欄にあります。"}));
}

// A NUL byte would silently end the cell's text; it is replaced and told instead.
TEST_F(SheetTextFileTest, NulBytesBecomeQuestionMarksAndAreTold) {
    std::string path = folder / "nul.csv";
    // The explicit length of 13 keeps the NUL byte in the written file.
    WriteFile(path, std::string("name,x\nb\0c,3\n", 13));
    ASSERT_TRUE(ImportTextFile(doc, path, platform));
    EXPECT_EQ(doc.GetCellText(0, 1), "b?c");
    EXPECT_EQ(doc.GetCellText(1, 1), "3");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Shift-JIS で表せない文字が 1 個あったので「?」に置き換えました。"
                                                   "最初の文字は 2 行目の 1 番目の欄にあります。"});
}

// Dropped fields (abc and 20 nines) and cut fields (20 letters and the long decimal) are reported
// in one message, with the place of the earliest, the "abc" field.
TEST_F(SheetTextFileTest, FieldsACellCannotHoldAreToldOnceWithCountsAndTheFirstPlace) {
    std::string path = folder / "lost.csv";
    WriteFile(path, "name,x\na,1\nb,abc\nc," + std::string(20, '9') + "\n" + std::string(20, 'L') +
                        ",0.12345678901234567890\n");
    ASSERT_TRUE(ImportTextFile(doc, path, platform));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "セルに入らない欄（データ列の文字、19 バイトに収まらない数値）が 2 個あったので空のセルにしました。"
                  "19 バイトを超えていた 2 個の欄を 19 バイトまでに切り詰めました。"
                  "最初の欄は 3 行目の 2 番目の欄にあります。"});
}

// A spreadsheet's "1,234" splits at its comma; the user hears that later fields moved right.
TEST_F(SheetTextFileTest, QuotedFieldsSplitAtTheirSeparatorsAreTold) {
    // Quotes do not protect separators: "1,234" becomes two fields and pushes 5 to column 3. The
    // quoted line break splits a row, so "ok" lands on row 4.
    std::string path = folder / "quoted.csv";
    WriteFile(path, "name,x,y\n\"a\",\"1,234\",5\n\"two\nlines\",2,3\n\"ok\",\"7\",8\n");
    ASSERT_TRUE(ImportTextFile(doc, path, platform));
    EXPECT_EQ(doc.GetCellText(3, 1), "5");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1],
              "引用符の中のカンマ、タブ、改行も欄の区切りになるので、引用符で始まる 2 個の欄が分かれ、同じ行の後の欄が"
              "右にずれました。最初の欄は 2 行目の 2 番目の欄にあります。");
    EXPECT_EQ(doc.GetCellText(1, 4), "7") << "a field wholly in quotes is no warning";
}

// The document exports as rows 0..1 and columns 0..1 with 42 at (1,1). A missing directory makes
// the write fail with one cannot-save message.
TEST_F(SheetTextFileTest, ExportWritesTheFileAndAFailureSaysWhy) {
    std::string path = folder / "out.txt";
    ASSERT_TRUE(ExportTextFile(doc, path, platform));
    EXPECT_EQ(ReadFile(path), "\t\r\n\t42\r\n");
    EXPECT_FALSE(ExportTextFile(doc, folder / "missing/out.txt", platform));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("保存できません"), std::string::npos);
}

}  // namespace
}  // namespace kaldo
