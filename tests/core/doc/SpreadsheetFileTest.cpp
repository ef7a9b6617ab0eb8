// The workbook readers against files written by other programs (tests/data/files/make-spreadsheets.py
// says which wrote each), the refusal of damaged and hostile files, and the .xlsx writer against
// its own reader and against openpyxl and R's readxl.
#include "doc/SpreadsheetFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "TempFolder.h"

namespace kaldo {
namespace {

using testing::RunCommand;

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::string Fixture(const std::string& name) { return ReadFile(std::string(KALDO_TEST_DATA) + "/files/" + name); }

std::string Shortest(double x) {
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, x);
    return std::string(digits, end);
}

// "N:2.5", "T:text", "E:#DIV/0!".
std::string Show(const ForeignValue& value) {
    switch (value.kind) {
        case ForeignValue::Kind::Number: return "N:" + Shortest(value.number);
        case ForeignValue::Kind::Text: return "T:" + std::string(value.text);
        case ForeignValue::Kind::Error: return "E:" + std::string(value.text);
    }
    return "?";
}

using Cells = std::map<std::pair<std::uint64_t, std::uint64_t>, std::string>;

class CRecordingSink : public ICellSink {
public:
    void Cell(std::uint64_t row, std::uint64_t column, const ForeignValue& value) override {
        if (!cells.emplace(std::pair(row, column), Show(value)).second) ++handedTwice;
    }
    Cells cells;
    int handedTwice = 0;
};

SpreadsheetFormat FormatOf(const std::string& name) {
    if (name.ends_with(".ods")) return SpreadsheetFormat::Ods;
    if (name.ends_with(".xls")) return SpreadsheetFormat::Xls;
    return SpreadsheetFormat::Xlsx;
}

Cells ReadSheet(CSpreadsheetFile& file, std::size_t sheet) {
    CRecordingSink sink;
    std::string why;
    EXPECT_TRUE(file.ReadSheet(sheet, sink, &why)) << why;
    EXPECT_EQ(sink.handedTwice, 0);
    return sink.cells;
}

// ---- the values of each file ------------------------------------------------------------------

struct SheetCase {
    std::string file;
    std::vector<std::string> sheetNames;
    std::size_t sheet;
    // Every cell of the sheet as "row,column=value"; with partial, only these.
    std::vector<std::string> cells;
    bool partial = false;
};

std::vector<std::string> Listed(const Cells& cells) {
    std::vector<std::string> out;
    for (const auto& [at, value] : cells)
        out.push_back(std::to_string(at.first) + "," + std::to_string(at.second) + "=" + value);
    return out;
}

const std::vector<std::string> kTwoSheets = {"データ", "2番目😀"};

// openpyxl: the date 2024-01-15 12:00 is 45306.5, 1900-01-01 is 1, 06:30 is 0.2708..., 1900-03-01
// is 61 (the 1900 system counts a 29th of February). The chart sheet is not listed.
const std::vector<std::string> kValuesXlsx = {
    "0,0=T:x",      "0,1=T:name", "0,2=T:flag",           "0,3=T:when",    "1,0=N:1",
    "1,1=T:りんご", "1,2=N:1",    "1,3=N:45306.5",        "2,0=N:-7",      "2,1=T:plain",
    "2,2=N:0",      "2,3=N:1",    "3,0=N:1000000.123456", "3,1=T:emoji 😀", "3,3=N:0.2708333333333333",
    "4,0=N:1e-08",  "4,3=N:61",   "5,0=N:1.5e+20",        "8,0=E:#DIV/0!", "8,5=N:42"};

// odfpy: text:s, text:tab, spans, links and line breaks inside a paragraph, a second paragraph,
// a note that is not the value; formulas whose shown text is an error; repeated cells and rows.
const std::vector<std::string> kValuesOds = {"0,0=N:1",
                                             "0,1=T:りんご",
                                             "0,2=N:1",
                                             "0,3=N:45306.5",
                                             "0,4=N:0.2708333333333333",
                                             "0,5=N:0.25",
                                             "0,6=N:-1500",
                                             "1,0=N:1000000.123456",
                                             "1,1=T:a   b\tcd\ne\nsecond paragraph",
                                             "1,2=N:0",
                                             "1,3=N:1e-08",
                                             "1,4=N:1.5e+20",
                                             "1,5=E:#DIV/0!",
                                             "1,6=E:Err:502",
                                             "5,4=T:😀 E6",
                                             "5,6=N:7",
                                             "5,7=N:7",
                                             "6,0=N:9",
                                             "7,0=N:9"};

// xlwt: booleans come as 1 and 0, and so does an error cell (FreeXL gives it as 1); the date,
// date-time and time formats come back as day numbers.
std::vector<std::string> ValuesXls(const std::string& date, const std::string& stamp) {
    return {"0,0=N:1",        "0,1=T:りんご",         "0,2=N:1",           "0,3=N:0",       "1,0=N:-7",
            "1,1=T:emoji 😀",  "2,0=N:1000000.123456", "3,0=N:1e-08",       "4,0=N:1.5e+20", "6,0=N:" + date,
            "6,1=N:" + stamp, "6,2=N:0.25",           "8,5=T:after a gap", "9,0=N:1"};
}

// ssconvert recomputed the formulas: A1+A2, 1/0 and "ab"&"cd". FreeXL gives no formula results.
const std::vector<std::string> kGnumeric = {"0,0=N:2",        "0,1=N:5.25",   "1,0=N:3.25", "1,1=E:#DIV/0!",
                                            "2,1=T:abcd",     "3,0=T:日本語", "4,0=N:1",    "5,2=N:1000000.123456",
                                            "6,0=N:45306.25", "7,0=N:45306"};
const std::vector<std::string> kGnumericXls = {
    "0,0=N:2", "1,0=N:3.25", "3,0=T:日本語", "4,0=N:1", "5,2=N:1000000.123456", "6,0=N:45306.25", "7,0=N:45306"};

std::vector<SheetCase> SheetCases() {
    return {
        {"sheet-values.xlsx", kTwoSheets, 0, kValuesXlsx},
        {"sheet-values.xlsx", kTwoSheets, 1, {"1,1=T:second"}},
        {"sheet-values.ods", kTwoSheets, 0, kValuesOds},
        {"sheet-values.ods", kTwoSheets, 1, {"0,1=T:second"}},
        {"sheet-values.xls", kTwoSheets, 0, ValuesXls("45306", "45306.5")},
        {"sheet-values.xls", kTwoSheets, 1, {"1,1=T:second"}},
        // A 1904 workbook keeps the numbers it stores: 2024-01-15 is 43844 there.
        {"sheet-1904.xls", kTwoSheets, 0, ValuesXls("43844", "43844.5")},
        {"sheet-gnumeric.xlsx", {"計算", "二枚目"}, 0, kGnumeric},
        {"sheet-gnumeric.ods", {"計算", "二枚目"}, 0, kGnumeric},
        {"sheet-gnumeric.xls", {"計算", "二枚目"}, 0, kGnumericXls},
        {"sheet-gnumeric.ods", {"計算", "二枚目"}, 1, {"0,0=N:-1.5"}},
        // ISO dates (type "d"): 1900-02-28 is 59; a time on 1899-12-30 is the fraction alone.
        {"sheet-isodates.xlsx", {"dates"}, 0, {"0,0=N:45306.5", "1,0=N:59", "2,0=N:0.75"}},
        // Prefixed names, absolute targets, cells and rows without references, rich text without
        // its phonetic run, a formula with no stored result (B4), a 1904 workbook's ISO date.
        {"sheet-prefixed.xlsx",
         {"P"},
         0,
         {"0,0=N:1", "0,1=T:東京 都", "0,4=T:inline", "0,5=N:2", "3,0=T:1x", "3,2=E:#DIV/0!", "3,3=N:1",
          "3,4=N:43844.25", "4,0=T:plain", "4,2=N:1000000.123456"}},
        {"sheet-wide.xlsx", {"wide"}, 0, {"0,0=T:c0", "0,100=T:c100", "0,104=T:c104", "1,104=N:52"}, true},
    };
}

void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.file << " sheet " << c.sheet; }

class SpreadsheetSheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SpreadsheetSheets, HandsEveryCellOfTheFile) {
    const SheetCase& c = GetParam();
    const std::string bytes = Fixture(c.file);
    std::string why;
    auto file = CSpreadsheetFile::Open(FormatOf(c.file), bytes, &why);
    ASSERT_TRUE(file) << why;
    EXPECT_EQ(file->SheetNames(), c.sheetNames);
    const std::vector<std::string> got = Listed(ReadSheet(*file, c.sheet));
    if (!c.partial) {
        EXPECT_EQ(got, c.cells);
        return;
    }
    for (const std::string& cell : c.cells) EXPECT_NE(std::find(got.begin(), got.end(), cell), got.end()) << cell;
}

INSTANTIATE_TEST_SUITE_P(Files, SpreadsheetSheets, ::testing::ValuesIn(SheetCases()),
                         [](const ::testing::TestParamInfo<SheetCase>& param) {
                             std::string name = param.param.file + "_" + std::to_string(param.param.sheet);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(SpreadsheetFile, WideSheetHandsEveryColumn) {
    const std::string bytes = Fixture("sheet-wide.xlsx");
    auto file = CSpreadsheetFile::Open(SpreadsheetFormat::Xlsx, bytes, nullptr);
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadSheet(*file, 0).size(), 210u);
}

// ---- refusals ---------------------------------------------------------------------------------

struct RefusalCase {
    std::string file;
    SpreadsheetFormat format;
    bool atOpen;  // refused by Open, or by ReadSheet(0)
    std::string reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << (c.file.empty() ? "no bytes" : c.file); }

class SpreadsheetRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SpreadsheetRefusals, RefusesWithAReason) {
    const RefusalCase& c = GetParam();
    const std::string bytes = c.file.starts_with("sheet-") ? Fixture(c.file) : c.file;
    std::string why;
    auto file = CSpreadsheetFile::Open(c.format, bytes, &why);
    if (!c.atOpen) {
        ASSERT_TRUE(file) << why;
        CRecordingSink sink;
        EXPECT_FALSE(file->ReadSheet(0, sink, &why));
    } else {
        EXPECT_FALSE(file);
    }
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpreadsheetRefusals,
    ::testing::Values(RefusalCase{"sheet-bomb.xlsx", SpreadsheetFormat::Xlsx, false, "zip bomb"},
                      RefusalCase{"sheet-bomb-lying.xlsx", SpreadsheetFormat::Xlsx, false, "zip bomb"},
                      RefusalCase{"sheet-doctype.xlsx", SpreadsheetFormat::Xlsx, false, "document type declaration"},
                      RefusalCase{"sheet-doctype.ods", SpreadsheetFormat::Ods, true, "document type declaration"},
                      RefusalCase{"sheet-truncated.xlsx", SpreadsheetFormat::Xlsx, true, "damaged"},
                      RefusalCase{"sheet-truncated.ods", SpreadsheetFormat::Ods, true, "damaged"},
                      RefusalCase{"sheet-truncated.xls", SpreadsheetFormat::Xls, true, "damaged"},
                      RefusalCase{"sheet-freexl-crash.xls", SpreadsheetFormat::Xls, true, "damaged"},
                      RefusalCase{"sheet-values.ods", SpreadsheetFormat::Xlsx, true, "not an .xlsx workbook"},
                      RefusalCase{"sheet-values.xlsx", SpreadsheetFormat::Ods, true, "not an .ods workbook"},
                      RefusalCase{"sheet-values.xlsx", SpreadsheetFormat::Xls, true, "not an .xls workbook"},
                      RefusalCase{"sheet-values.xls", SpreadsheetFormat::Xlsx, true, "not a zip archive"},
                      RefusalCase{"", SpreadsheetFormat::Xlsx, true, "not an .xlsx workbook"},
                      RefusalCase{"", SpreadsheetFormat::Xls, true, "not an .xls workbook"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return "case" + std::to_string(param.index); });

// A cell repeated over every column of every row is handed for the rows a spreadsheet can have and
// 256 columns, and once more past them, in bounded time.
TEST(SpreadsheetFile, OdsRepeatsAreBounded) {
    class CCountingSink : public ICellSink {
    public:
        void Cell(std::uint64_t row, std::uint64_t column, const ForeignValue& value) override {
            ++count;
            lastRow = std::max(lastRow, row);
            lastColumn = std::max(lastColumn, column);
            if (value.number != 5) ++wrong;
        }
        std::uint64_t count = 0, lastRow = 0, lastColumn = 0, wrong = 0;
    } sink;
    const std::string bytes = Fixture("sheet-repeat.ods");
    auto file = CSpreadsheetFile::Open(SpreadsheetFormat::Ods, bytes, nullptr);
    ASSERT_TRUE(file);
    std::string why;
    ASSERT_TRUE(file->ReadSheet(0, sink, &why)) << why;
    EXPECT_EQ(sink.count, std::uint64_t(1048576) * 257);
    EXPECT_EQ(sink.lastRow, 1048575u);
    EXPECT_EQ(sink.lastColumn, 256u);  // the first copy outside
    EXPECT_EQ(sink.wrong, 0u);
}

// A text longer than kTextBytes is cut at a character boundary; the cell is still handed.
TEST(SpreadsheetFile, LongTextIsCutAtACharacter) {
    for (const char* name : {"sheet-long.xlsx", "sheet-long.ods", "sheet-long.xls"}) {
        const std::string bytes = Fixture(name);
        auto file = CSpreadsheetFile::Open(FormatOf(name), bytes, nullptr);
        ASSERT_TRUE(file) << name;
        const Cells cells = ReadSheet(*file, 0);
        ASSERT_EQ(cells.size(), 2u) << name;
        std::string expected;
        for (int i = 0; i < 1365; ++i) expected += "あ";  // 4095 bytes of 3-byte characters
        EXPECT_EQ(cells.at({0, 0}), "T:" + expected) << name;
        EXPECT_EQ(cells.at({1, 0}), "N:1") << name;
    }
}

// ---- the writer ---------------------------------------------------------------------------------

// 1e6 plus noise that needs all 17 digits, and numbers at the ends of the range.
const std::vector<std::optional<double>> kNumbers = {
    1000000.123456, 1000000.1234567891, 0.1 + 0.2, 999999.99999999988, -0.5, std::nullopt, 1e-8,
    1.5e20,         -123456789.01234567};

ForeignTable SampleTable() {
    ForeignTable table;
    table.rows = kNumbers.size();
    ForeignColumn label;
    label.name = "ラベル";
    label.isText = true;
    label.texts = {"東京", "", "emoji 😀", "a&b<c>", " spaced ", "x", "", "long", "last"};
    label.sheetColumn = 0;
    ForeignColumn values;
    values.name = "値😀";
    values.numbers = kNumbers;
    values.sheetColumn = 1;
    ForeignColumn gap;  // stands after an empty column C, with an empty name
    gap.numbers = {1, std::nullopt, 3};
    gap.sheetColumn = 3;
    ForeignColumn words;
    words.name = "語";
    words.isText = true;
    words.texts = {"one", "二", "", "four"};
    words.sheetColumn = 102;
    table.columns = {values, label, words, gap};  // not in sheet order
    return table;
}

// The cells SampleTable should give, as Show writes them.
Cells ExpectedCells() {
    const ForeignTable table = SampleTable();
    Cells cells;
    for (const ForeignColumn& column : table.columns) {
        const auto c = static_cast<std::uint64_t>(column.sheetColumn);
        if (!column.name.empty()) cells[{0, c}] = "T:" + column.name;
        for (std::size_t r = 0; r < table.rows; ++r) {
            if (column.isText && r < column.texts.size() && !column.texts[r].empty())
                cells[{r + 1, c}] = "T:" + column.texts[r];
            if (!column.isText && r < column.numbers.size() && column.numbers[r])
                cells[{r + 1, c}] = "N:" + Shortest(*column.numbers[r]);
        }
    }
    return cells;
}

TEST(SpreadsheetWriter, ReadsBackEveryCellExactly) {
    std::string why;
    const std::optional<std::string> bytes = WriteXlsx(SampleTable(), &why);
    ASSERT_TRUE(bytes) << why;
    auto file = CSpreadsheetFile::Open(SpreadsheetFormat::Xlsx, *bytes, &why);
    ASSERT_TRUE(file) << why;
    ASSERT_EQ(file->SheetNames().size(), 1u);
    EXPECT_EQ(ReadSheet(*file, 0), ExpectedCells());
}

// The desktop program runs under the user's locale; a comma-decimal one must change no number.
TEST(SpreadsheetWriter, CommaDecimalLocaleChangesNothing) {
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    std::string why;
    const std::optional<std::string> bytes = WriteXlsx(SampleTable(), &why);
    std::unique_ptr<CSpreadsheetFile> file;
    if (bytes) file = CSpreadsheetFile::Open(SpreadsheetFormat::Xlsx, *bytes, &why);
    const Cells cells = file ? ReadSheet(*file, 0) : Cells();
    std::setlocale(LC_ALL, old.c_str());
    ASSERT_TRUE(file) << why;
    EXPECT_EQ(cells, ExpectedCells());
}

TEST(SpreadsheetWriter, WritesAnEmptyTable) {
    std::string why;
    const std::optional<std::string> bytes = WriteXlsx(ForeignTable(), &why);
    ASSERT_TRUE(bytes) << why;
    auto file = CSpreadsheetFile::Open(SpreadsheetFormat::Xlsx, *bytes, &why);
    ASSERT_TRUE(file) << why;
    EXPECT_TRUE(ReadSheet(*file, 0).empty());
}

// Texts that XML cannot hold as they are still come back: control characters, a literal "_x0041_"
// (which programs would read as "A"), bytes that are not UTF-8 (as U+FFFD).
TEST(SpreadsheetWriter, KeepsTextsXmlCannotHoldAsTheyAre) {
    ForeignTable table;
    table.rows = 3;
    ForeignColumn column;
    column.isText = true;
    column.texts = {"a\x01z\r\n", "_x0041_", "bad\xFF"};
    table.columns = {column};
    std::string why;
    const std::optional<std::string> bytes = WriteXlsx(table, &why);
    ASSERT_TRUE(bytes) << why;
    auto file = CSpreadsheetFile::Open(SpreadsheetFormat::Xlsx, *bytes, &why);
    ASSERT_TRUE(file) << why;
    const Cells expected = {{{1, 0}, "T:a\x01z\r\n"}, {{2, 0}, "T:_x0041_"}, {{3, 0}, "T:bad\xEF\xBF\xBD"}};
    EXPECT_EQ(ReadSheet(*file, 0), expected);
}

TEST(SpreadsheetWriter, RefusesColumnsThatCannotStand) {
    for (int place : {-1, 16384}) {
        ForeignTable table = SampleTable();
        table.columns[2].sheetColumn = place;
        std::string why;
        EXPECT_FALSE(WriteXlsx(table, &why));
        EXPECT_FALSE(why.empty());
    }
    ForeignTable table = SampleTable();
    table.columns[2].sheetColumn = table.columns[3].sheetColumn;
    std::string why;
    EXPECT_FALSE(WriteXlsx(table, &why));
    EXPECT_NE(why.find("same place"), std::string::npos);
}

// openpyxl prints every cell as Show does: repr of a float is its shortest exact text too.
constexpr const char* kOpenpyxlDump = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
assert wb.sheetnames == ["Sheet1"], wb.sheetnames
for row in wb.active.iter_rows():
    for c in row:
        if c.value is None: continue
        v = "T:" + c.value if isinstance(c.value, str) else "N:" + repr(float(c.value))
        sys.stdout.buffer.write(("%d,%d=%s\n" % (c.row - 1, c.column - 1, v)).encode("utf-8"))
)";

std::string ShortestLikePython(const std::string& shown) {
    // Python writes 1e-08 and 1.5e+20 as C++ does, integers as 1.0 where C++ writes 1.
    if (shown.starts_with("N:") && shown.find_first_of(".en", 2) == std::string::npos) return shown + ".0";
    return shown;
}

TEST(SpreadsheetWriter, OpenpyxlReadsEveryCell) {
    KALDO_REQUIRE_ORACLE("/usr/bin/python3", "Python 3 with openpyxl");
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) {
        if (testing::InCi()) FAIL() << "openpyxl is missing";
        GTEST_SKIP() << "openpyxl is not installed";
    }
    TempFolder folder;
    std::string why;
    const std::optional<std::string> bytes = WriteXlsx(SampleTable(), &why);
    ASSERT_TRUE(bytes) << why;
    WriteFile(folder / "out.xlsx", *bytes);
    WriteFile(folder / "dump.py", kOpenpyxlDump);
    std::string expected;
    for (const std::string& cell : Listed(ExpectedCells())) {
        const std::size_t eq = cell.find('=');
        expected += cell.substr(0, eq + 1) + ShortestLikePython(cell.substr(eq + 1)) + "\n";
    }
    std::string got = RunCommand("/usr/bin/python3 " + (folder / "dump.py") + " " + (folder / "out.xlsx"));
    std::vector<std::string> gotLines, expectedLines;
    std::istringstream g(got), e(expected);
    for (std::string line; std::getline(g, line);) gotLines.push_back(line);
    for (std::string line; std::getline(e, line);) expectedLines.push_back(line);
    std::sort(gotLines.begin(), gotLines.end());
    std::sort(expectedLines.begin(), expectedLines.end());
    EXPECT_EQ(gotLines, expectedLines);
}

TEST(SpreadsheetWriter, ReadxlReadsTheNumbers) {
    KALDO_REQUIRE_ORACLE("/usr/bin/Rscript", "R");
    if (std::system("/usr/bin/Rscript -e 'library(readxl)' >/dev/null 2>&1") != 0) {
        if (testing::InCi()) FAIL() << "readxl is missing";
        GTEST_SKIP() << "readxl is not installed";
    }
    TempFolder folder;
    std::string why;
    const std::optional<std::string> bytes = WriteXlsx(SampleTable(), &why);
    ASSERT_TRUE(bytes) << why;
    WriteFile(folder / "out.xlsx", *bytes);
    const std::string got = RunCommand(
        "/usr/bin/Rscript -e 'x <- readxl::read_xlsx(commandArgs(TRUE)[1]); "
        "cat(names(x)[1:2], dim(x), sprintf(\"%.17g\", x[[2]]), sep = \"\\n\")' " +
        (folder / "out.xlsx") + " 2>/dev/null");
    std::string expected = "ラベル\n値😀\n" + std::to_string(kNumbers.size()) + "\n103\n";
    for (const std::optional<double>& x : kNumbers) {
        char text[40];
        const auto end = std::to_chars(text, text + sizeof text, x.value_or(0), std::chars_format::general, 17).ptr;
        expected += x ? std::string(text, end) + "\n" : std::string("NA\n");
    }
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace kaldo
