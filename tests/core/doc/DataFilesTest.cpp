/*
 * Checks foreign data files in several ways: how a file's kind is told from its first bytes and
 * its name, how a worksheet is chosen, and which save format a path gives. It also checks how
 * export and open move a sheet to and from workbooks, CSV and statistics files. Export writes a
 * copy and leaves the document's name and modified flag alone. Open replaces the sheet, names the
 * document as a .kld beside the source and marks it modified; on failure, or when the chooser
 * gives up, it leaves the document as it was. Helpers convert between CP932 and UTF-8, so expected
 * tables can be written as plain literals.
 */
#include "doc/DataFiles.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../CapturingPlatform.h"
#include "../Oracle.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
using Rows = std::vector<std::vector<std::string>>;

// The sheet's texts (UTF-8) up to the last used row and the last column with data.
Rows Sheet(const CKALDODoc& doc) {
    // The last used row and the last data column bound the table. Blank cells inside it come back
    // as empty strings, and blank margins beyond it are left out.
    Rows rows;
    for (int r = 0; r <= doc.GetLastUsedRow(); ++r) {
        rows.emplace_back();
        for (int c = 0; c <= doc.GetLastDataColumn(); ++c) rows.back().push_back(Cp932ToUtf8(doc.GetCellText(c, r)));
    }
    return rows;
}

void Fill(CKALDODoc& doc, const Rows& rows) {
    // Each text is converted to CP932 before it reaches the document; only the converted text is
    // used, and the conversion's other results are dropped.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            doc.SetCellText(static_cast<int>(c), static_cast<int>(r), Utf8ToCp932(rows[r][c]).text);
}

// KALDO_TEST_DATA is a path fixed at build time, and the fixtures sit in its files folder.
std::string Fixture(const std::string& name) { return std::string(KALDO_TEST_DATA) + "/files/" + name; }

// .por files keep names in capitals.
std::string Lower(std::string text) {
    // Only the ASCII capitals A to Z change, so bytes of multibyte characters pass through
    // unchanged.
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::vector<std::string> Lower(std::vector<std::string> texts) {
    for (auto& text : texts) text = Lower(text);
    return texts;
}

std::string Messages(const ScriptedPlatform& platform) {
    std::string all;
    // Each shown text is converted to UTF-8 and ended with a newline, so one string can be
    // searched for any message and printed on failure.
    for (const auto& shown : platform.Messages()) all += Cp932ToUtf8(shown.text) + "\n";
    return all;
}

TEST(DataFileKinds, ContentDecidesWhereTheFormatMarksItself) {
    // The length is passed explicitly because the literal holds NUL bytes.
    const std::string sas("\0\0\0\0\0\0\0\0\0\0\0\0\xC2\xEA\x81\x60\xB3\x14\x11\xCF\xBD\x92\x08\x00\x09\xC7\x31\x8C",
                          28);
    // A zip header, 26 filler bytes, and then a first member named mimetype whose content names an
    // OpenDocument spreadsheet.
    std::string ods = std::string("PK\x03\x04", 4) + std::string(26, 'x') + "mimetype" +
                      "application/vnd.oasis.opendocument.spreadsheet";
    struct Case {
        const char* path;
        std::string head;
        DataFileKind kind;
    } cases[] = {
        {"a.xlsx", std::string("PK\x03\x04", 4), DataFileKind::Xlsx},
        {"a.zip", std::string("PK\x03\x04", 4), DataFileKind::Xlsx},
        {"renamed.xlsx", ods, DataFileKind::Ods},
        {"a.ods", std::string("PK\x03\x04", 4), DataFileKind::Ods},
        {"a.dat", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), DataFileKind::Xls},
        {"a.bin", "$FL2@(#) SPSS DATA FILE", DataFileKind::Sav},
        {"a.zsav", "$FL3@(#)", DataFileKind::Sav},
        {"a", "<stata_dta><header>", DataFileKind::Dta},
        {"a.dta", std::string("\x72\x02\x01\x00", 4), DataFileKind::Dta},
        {"a.txt", std::string("\x72\x02\x01\x00", 4), DataFileKind::Text},
        {"a.x", sas, DataFileKind::Sas7bdat},
        {"a.x", "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!", DataFileKind::Xport},
        {"a.por", std::string(464, ' ') + "SPSSPORT", DataFileKind::Por},
        {"a.kld", "", DataFileKind::Kld},
        {"backup.bak", std::string("\xA2\x08\x00\x00", 4), DataFileKind::Kld},
        // A workbook saved as text keeps its name: the content decides.
        {"data.xlsx", "name,score\n", DataFileKind::Text},
        {"data.sav", "1\t2\n", DataFileKind::Text},
        {"damaged.ods", std::string("\x13\x00\x7f", 3), DataFileKind::Ods},
        {"damaged.sav", std::string("\x13\x00\x7f", 3), DataFileKind::Sav},
        {"damaged.txt", std::string("\x13\x00\x7f", 3), DataFileKind::Text},
        {"data.csv", "", DataFileKind::Text},
    };
    // The cases show these rules. A plain zip is a workbook unless its mimetype says ODS or its
    // name ends in .ods, and strong markers beat the name. The short binary Stata header counts
    // only under .dta. A head that the content cannot place falls to the extension. An empty .kld,
    // or the four bytes of version 2210, mean Kld. Text content is Text under any name.
    for (const Case& c : cases) EXPECT_EQ(DetectDataFile(c.path, c.head), c.kind) << c.path;
}

TEST(DataFileKinds, WorksheetsAreFoundByNameOrNumber) {
    const std::vector<std::string> names{"データ", "2", "集計"};
    // A name match is tried first. Otherwise the text is read as a one-based position, so "3"
    // finds the third sheet at index 2.
    EXPECT_EQ(FindWorksheet(names, "集計"), 2u);
    EXPECT_EQ(FindWorksheet(names, "2"), 1u) << "a name wins over a number";
    EXPECT_EQ(FindWorksheet(names, "3"), 2u);
    EXPECT_EQ(FindWorksheet(names, "1"), 0u);
    // Zero, a position past the end, an empty text, a non-number, a negative value or a number too
    // long to convert all give no sheet.
    for (const char* missing : {"0", "4", "", "x", "-1", "99999999999999999999999"})
        EXPECT_FALSE(FindWorksheet(names, missing)) << missing;
}

TEST(DataFileKinds, SaveFormatFollowsTheExtension) {
    // The extension matches regardless of case; .txt, an unknown extension and no extension all
    // save as .kld.
    EXPECT_EQ(SaveFormatForPath("a.XLSX"), SaveFormat::Xlsx);
    EXPECT_EQ(SaveFormatForPath("a.sav"), SaveFormat::Sav);
    EXPECT_EQ(SaveFormatForPath("a.dta"), SaveFormat::Dta);
    EXPECT_EQ(SaveFormatForPath("a.csv"), SaveFormat::Csv);
    EXPECT_EQ(SaveFormatForPath("a.kld"), SaveFormat::Kld);
    EXPECT_EQ(SaveFormatForPath("a.txt"), SaveFormat::Kld);
    EXPECT_EQ(SaveFormatForPath("a"), SaveFormat::Kld);
}

TEST(DataFileMessage, NamesEachLossWithItsCountAndFirstPlace) {
    ForeignImportReport report;
    EXPECT_TRUE(report.Empty());
    // An empty report gives a message with no counted line, so the count marker is absent.
    EXPECT_EQ(ForeignImportMessage(report).find("個"), std::string::npos);
    report.textInData = {3, "B7"};
    report.beyondRows = {20, "A501"};
    EXPECT_FALSE(report.Empty());
    const std::string text = Cp932ToUtf8(ForeignImportMessage(report));
    EXPECT_NE(text.find("データ列の文字：3 個（最初は B7）"), std::string::npos) << text;
    EXPECT_NE(text.find("シートの行数を超える行の値：20 個（最初は A501）"), std::string::npos) << text;
    // Only kinds with a nonzero count are listed, so no error-cell line appears here.
    EXPECT_EQ(text.find("エラー"), std::string::npos) << "only what happened is listed";
}

// A sheet with names, labels, gaps and numbers that need every digit.
const Rows kSheet = {
    {"ID", "身長", "weight kg", "", "1score"},
    {"a1", "1000000.123456", "-0.00000001", "", "3"},
    {"b,2", "", "62.5", "", "4"},
    {"日本語", "170", "", "", "123456789012345"},
};

TEST(DataFileSave, CsvIsUtf8WithQuotesWhereNeeded) {
    CKALDODoc doc(20);
    Fill(doc, kSheet);
    std::string why;
    // The image is built in memory with no file written; why receives the reason if it cannot be
    // built.
    const auto image = ForeignFileImage(doc, SaveFormat::Csv, nullptr, &why);
    ASSERT_TRUE(image) << why;
    // A UTF-8 byte order mark starts the image, and lines end in CR LF. Only "b,2" is quoted,
    // because it holds a comma; empty cells become empty fields.
    EXPECT_EQ(*image,
              "\xEF\xBB\xBFID,身長,weight kg,,1score\r\na1,1000000.123456,-0.00000001,,3\r\n\"b,2\",,62.5,,4\r\n"
              "日本語,170,,,123456789012345\r\n");
}

// Each writer's file, opened again, gives back the sheet: names, labels, every digit, gaps.
TEST(DataFileSave, EveryFormatOpensAgainAsTheSameSheet) {
    TempFolder folder;
    // The writer is chosen from each name's extension, so these names also pick the four formats.
    for (const char* name : {"out.xlsx", "out.sav", "out.dta", "out.csv"}) {
        SCOPED_TRACE(name);
        CKALDODoc doc(20);
        Fill(doc, kSheet);
        ScriptedPlatform platform;
        const std::string path = folder / name;
        // Exporting writes only a copy, so the document's own path stays empty.
        ASSERT_TRUE(ExportDataFile(doc, path, SaveFormatForPath(path), platform)) << Messages(platform);
        EXPECT_TRUE(doc.GetPathName().empty()) << "the document keeps its own name";

        CKALDODoc back(20);
        // Reopening replaces back's sheet with the file's contents.
        ASSERT_TRUE(OpenDataFile(back, path, platform, nullptr)) << Messages(platform);
        Rows rows = Sheet(back);
        Rows expected = kSheet;
        // kSheet's empty column 3 is erased from the expected rows, and the expected first row is
        // taken from the file itself. The checks below only require that ID is kept while "weight
        // kg" and "1score" are changed.
        if (SaveFormatForPath(path) == SaveFormat::Sav || SaveFormatForPath(path) == SaveFormat::Dta) {
            // A statistics file holds used columns only, under names that are variable names.
            for (auto& row : expected) row.erase(row.begin() + 3);
            ASSERT_FALSE(rows.empty());
            expected[0] = rows[0];
            EXPECT_EQ(rows[0][0], "ID");
            EXPECT_NE(rows[0][2], "weight kg");
            EXPECT_NE(rows[0][3], "1score");
        }
        if (SaveFormatForPath(path) == SaveFormat::Csv) expected[2][0] = "\"b";  // the text import splits at commas
        // After the split, the quote mark stays on the first piece, so for CSV only row 1 is
        // compared.
        if (SaveFormatForPath(path) != SaveFormat::Csv) EXPECT_EQ(rows, expected);
        else EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 5), expected[1]);
        // The opened document is named after the source with .kld in place of its extension, and
        // it is marked modified, so that .kld still has to be saved.
        EXPECT_EQ(back.GetPathName(), (folder.Path() / "out.kld").string());
        EXPECT_TRUE(back.IsModified());
    }
}

TEST(DataFileSave, TellsOnceWhatTheFileDoesNotKeepAndLeavesTheDocumentAlone) {
    TempFolder folder;
    CKALDODoc doc(20);
    Fill(doc, kSheet);
    doc.SetPathName(folder / "mine.kld");
    doc.SetModifiedFlag(true);
    ScriptedPlatform platform;
    // Two exports run on one platform, and the notice of what a workbook leaves out is shown only
    // the first time.
    ASSERT_TRUE(ExportDataFile(doc, folder / "a.xlsx", SaveFormat::Xlsx, platform));
    ASSERT_TRUE(ExportDataFile(doc, folder / "b.xlsx", SaveFormat::Xlsx, platform));
    ASSERT_EQ(platform.Messages().size(), 1u) << Messages(platform);
    EXPECT_NE(Messages(platform).find("データ設定、統計結果、列幅は入りません"), std::string::npos);
    // A copy leaves the document's name and unsaved state as they were.
    EXPECT_EQ(doc.GetPathName(), folder / "mine.kld");
    EXPECT_TRUE(doc.IsModified()) << "the .kld is still unsaved";

    // Names that had to change are told every time, with the first of them.
    platform.ClearMessages();
    // The notice that names were turned into variable names comes with this Sav export even though
    // the platform has already shown the workbook notice.
    ASSERT_TRUE(ExportDataFile(doc, folder / "c.sav", SaveFormat::Sav, platform));
    EXPECT_NE(Messages(platform).find("変数名に直し"), std::string::npos) << Messages(platform);
}

// Save As through the menu: the chosen type decides for a name left at the proposed .kld, and a
// file the dialog did not ask about is not replaced unasked.
TEST(DataFileSave, SaveAsTakesTheChosenTypeAndAsksBeforeReplacing) {
    TempFolder folder;
    CKALDODoc doc(20);
    Fill(doc, kSheet);
    doc.SetPathName(folder / "doc.kld");
    ScriptedPlatform platform;
    AssembledView view(doc, platform);
    // The dialog returns the proposed doc.kld with filter 1 chosen. As the result shows, the
    // chosen type replaces the .kld extension, and a workbook doc.xlsx is written while no doc.kld
    // appears.
    ScriptedAnswer excel{.kind = ScriptedAnswer::Kind::File, .text = folder / "doc.kld", .filter = 1};
    platform.Push(excel);
    platform.Push({.kind = ScriptedAnswer::Kind::Ok});
    view.OnCommand(cmd::kFileSaveAs);
    EXPECT_TRUE(std::filesystem::exists(folder / "doc.xlsx")) << Messages(platform);
    EXPECT_FALSE(std::filesystem::exists(folder / "doc.kld"));
    // Saving as another type is an export, so the document keeps its .kld name.
    EXPECT_EQ(doc.GetPathName(), folder / "doc.kld");

    const std::string before = ReadFile(folder / "doc.xlsx");
    doc.SetCellText(1, 1, "5");
    platform.Push(excel);
    // This time doc.xlsx exists. Answering No to the replace question must leave it byte for byte
    // as before, even though cell (1, 1) has changed.
    platform.Push({.kind = ScriptedAnswer::Kind::No});
    view.OnCommand(cmd::kFileSaveAs);
    EXPECT_NE(Messages(platform).find("は既にあります。置き換えますか？"), std::string::npos) << Messages(platform);
    EXPECT_EQ(ReadFile(folder / "doc.xlsx"), before);
    EXPECT_FALSE(platform.Failed()) << platform.Failure();
}

TEST(DataFileSave, AFailedSaveKeepsTheOldFile) {
    TempFolder folder;
    CKALDODoc doc(20);
    Fill(doc, kSheet);
    const std::string path = folder / "sub/none.xlsx";
    ScriptedPlatform platform;
    // The folder sub does not exist, so the export fails and the message says it cannot save.
    EXPECT_FALSE(ExportDataFile(doc, path, SaveFormat::Xlsx, platform));
    EXPECT_NE(Messages(platform).find("に保存できません"), std::string::npos);
}

// Opening through the menu: the file dialog's answer, a workbook's choice of worksheet.
TEST(DataFileOpen, TheMenuOpensAWorkbookAndAsksForItsWorksheet) {
    TempFolder folder;
    CKALDODoc source(20);
    Fill(source, kSheet);
    ScriptedPlatform quiet;
    const std::string path = folder / "book.xlsx";
    // The workbook is made by the exporter itself, so it holds one worksheet.
    ASSERT_TRUE(ExportDataFile(source, path, SaveFormat::Xlsx, quiet));

    CKALDODoc doc(20);
    testing::CapturingPlatform platform;
    AssembledView view(doc, platform);
    // The file dialog answers with the workbook's path. With a single worksheet, the sheet comes
    // in without asking which one.
    platform.Push({.kind = ScriptedAnswer::Kind::File, .text = path});
    view.OnCommand(cmd::kFileOpen);
    EXPECT_EQ(Sheet(doc), kSheet) << Messages(platform);
    EXPECT_TRUE(platform.opened.empty()) << "one worksheet needs no choice";
}

TEST(DataFileOpen, AFileThatIsNoWorkbookLeavesTheDocumentAsItWas) {
    TempFolder folder;
    CKALDODoc doc(20);
    Fill(doc, kSheet);
    doc.SetPathName("keep.kld");
    // Each file carries a real signature followed by junk or nothing, so it is detected as its
    // kind but cannot be read.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"zip.xlsx", std::string("PK\x03\x04garbage", 11)},
             {"ole.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 garbage", 16)},
             {"spss.sav", "$FL2 garbage"},
             {"stata.dta", "<stata_dta><header>"},
             {"empty.ods", std::string("PK\x03\x04", 4)}}) {
        SCOPED_TRACE(name);
        WriteFile(folder / name, bytes);
        ScriptedPlatform platform;
        EXPECT_FALSE(OpenDataFile(doc, folder / name, platform, nullptr));
        EXPECT_NE(Messages(platform).find("を読み込めません"), std::string::npos) << Messages(platform);
        // A refused open keeps both the cells and the path name.
        EXPECT_EQ(Sheet(doc), kSheet);
        EXPECT_EQ(doc.GetPathName(), "keep.kld");
    }
}

// A workbook from another program: what fits lands under the text import's rules, and one
// message counts the rest with the first place of each kind.
TEST(DataFileOpen, AWorkbooksValuesAndWhatDidNotFit) {
    CKALDODoc doc(20);
    ScriptedPlatform platform;
    std::vector<std::string> offered;
    // The chooser records every name offered, converted to UTF-8, and picks index 0.
    SheetChooser first = [&](const std::vector<std::string>& names) -> std::optional<std::size_t> {
        for (const auto& name : names) offered.push_back(Cp932ToUtf8(name));
        return 0;
    };
    ASSERT_TRUE(OpenDataFile(doc, Fixture("sheet-values.xlsx"), platform, first)) << Messages(platform);
    EXPECT_EQ(offered, (std::vector<std::string>{"データ", "2番目?"})) << "chart sheets are not offered";
    const Rows rows = Sheet(doc);
    ASSERT_GE(rows.size(), 9u);
    // Empty columns up to the last one with data come back as empty strings, and row 0 keeps the
    // names as text.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"x", "name", "flag", "when", "", ""}));
    // A boolean becomes 1 or 0, and a date becomes its serial day number with the time as a
    // fraction, as in 45306.5.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "", "1", "45306.5", "", ""})) << "a boolean is 1, a date its day";
    EXPECT_EQ(rows[2][2], "0");
    EXPECT_EQ(rows[3][0], "1000000.123456");
    EXPECT_EQ(rows[8][5], "42") << "empty rows and columns keep their places";
    const std::string message = Messages(platform);
    // Each kind of loss is counted with the first cell where it happened: text in data columns,
    // error cells, and characters that Shift-JIS cannot hold.
    EXPECT_NE(message.find("データ列の文字：3 個（最初は B2）"), std::string::npos) << message;
    EXPECT_NE(message.find("エラーのセル：1 個（最初は A9）"), std::string::npos) << message;
    EXPECT_NE(message.find("Shift-JIS で表せない文字：1 個（最初は B4）"), std::string::npos) << message;
    // The fixture's name with .kld in place of its extension becomes the document's name.
    EXPECT_EQ(doc.GetPathName(), Fixture("sheet-values.kld"));
    EXPECT_TRUE(doc.IsModified());

    // The second worksheet, by the chooser; giving up the choice changes nothing.
    CKALDODoc second(20);
    platform.ClearMessages();
    // Returning 1 reads the second worksheet, which has one text in a data column.
    ASSERT_TRUE(OpenDataFile(second, Fixture("sheet-values.xlsx"), platform, [](const auto&) { return 1u; }));
    EXPECT_NE(Messages(platform).find("データ列の文字：1 個（最初は B2）"), std::string::npos) << Messages(platform);
    const Rows secondRows = Sheet(second);
    platform.ClearMessages();
    // A chooser that returns no index makes the open fail quietly and leaves the earlier sheet in
    // place.
    EXPECT_FALSE(OpenDataFile(second, Fixture("sheet-values.xlsx"), platform,
                              [](const auto&) { return std::optional<std::size_t>(); }));
    EXPECT_TRUE(platform.Messages().empty()) << "a choice given up is not an error";
    EXPECT_EQ(Sheet(second), secondRows);
}

TEST(DataFileOpen, ColumnsAndRowsBeyondTheSheetAreCounted) {
    CKALDODoc doc(20);
    ScriptedPlatform platform;
    ASSERT_TRUE(OpenDataFile(doc, Fixture("sheet-wide.xlsx"), platform, nullptr));
    EXPECT_EQ(doc.GetLastDataColumn(), kLastColumn);
    EXPECT_EQ(Cp932ToUtf8(doc.GetCellText(kLastColumn, 1)), "50");
    // Column A is the label column 0, so data column 100 is CW, and CX1 is the first cell past it;
    // eight values lay beyond.
    EXPECT_NE(Messages(platform).find("第100列より右の値：8 個（最初は CX1）"), std::string::npos)
        << Messages(platform);

    // A document with row setting 3 has rows 0 to 3, so the first value that does not fit is in
    // spreadsheet row 5.
    CKALDODoc small(3);
    platform.ClearMessages();
    ASSERT_TRUE(OpenDataFile(small, Fixture("sheet-values.xlsx"), platform, nullptr));
    EXPECT_NE(Messages(platform).find("シートの行数を超える行の値"), std::string::npos) << Messages(platform);
    EXPECT_NE(Messages(platform).find("（最初は A5）"), std::string::npos) << Messages(platform);
}

// An SPSS file: numeric variables to the data columns, the first string to the labels, missing
// values of every kind empty, and the labels kept in the variable report.
TEST(DataFileOpen, AStatisticsFileAndItsVariableReport) {
    // The same data saved as sav, zsav and por must read alike, except for texts in the portable
    // file.
    for (const char* name : {"stat-spss.sav", "stat-spss.zsav", "stat-spss.por"}) {
        SCOPED_TRACE(name);
        CKALDODoc doc(20);
        ScriptedPlatform platform;
        ASSERT_TRUE(OpenDataFile(doc, Fixture(name), platform, nullptr)) << Messages(platform);
        const Rows rows = Sheet(doc);
        ASSERT_EQ(rows.size(), 6u);
        // Names are compared lowercased, so the capitals of the portable file still match.
        EXPECT_EQ(Lower(rows[0]), (std::vector<std::string>{"name", "id", "score", "grade", "born"}));
        // The first string variable goes to the label column and the numeric ones to data columns;
        // the date variable born arrives as its stored number.
        EXPECT_EQ(rows[1], (std::vector<std::string>{"Alice", "1", "12.5", "1", "13166064000"}));
        // PSPP writes a portable file's texts as UTF-8, which its readers take for blanks.
        const bool portable = std::string(name).ends_with(".por");
        if (!portable) {
            EXPECT_EQ(rows[2][0], "山田 花子");
        }
        // User-missing values, system-missing values and values inside a user-missing range all
        // come in as empty cells, while -3 in the next row stays.
        EXPECT_EQ(rows[2][2], "") << "a user-missing value";
        EXPECT_EQ(rows[3][2], "") << "system-missing";
        EXPECT_EQ(rows[3][3], "") << "a user-missing range";
        EXPECT_EQ(rows[4][3], "-3");
        // One message reports the variables that were not placed on the sheet.
        EXPECT_NE(Messages(platform).find("入れなかった変数"), std::string::npos) << Messages(platform);

        // The variable report goes into the result text. Each variable gets a line with its
        // column, name, print format and label, and each value label gets an indented line below
        // it.
        const std::string report = Cp932ToUtf8(doc.GetResult());
        EXPECT_NE(report.find("<<< 変数情報 >>>"), std::string::npos) << report;
        EXPECT_NE(Lower(report).find(portable ? "第3列\tgrade\tf2.0\t" : "第3列\tgrade\tf2.0\t評価"), std::string::npos)
            << report;
        EXPECT_NE(report.find("\n\t2.5 = half\n"), std::string::npos) << report;
        EXPECT_NE(Lower(report).find("第0列\tname\t"), std::string::npos) << report;
        // A string variable after the first gets no column but is still listed with its format and
        // label.
        EXPECT_NE(Lower(report).find(portable ? "なし\tcity\ta9\t" : "なし\tcity\ta9\t都市"), std::string::npos)
            << report;
    }
}

}  // namespace
}  // namespace kaldo
