/*
 * Opens and saves the data files of other programs alongside the document's own format.
 * OpenDataFile looks at the first 1024 bytes with DetectDataFile and hands the document format and
 * plain text to their own openers. Workbooks and statistics files go through ReadForeignFile into
 * a scratch document, where CPlacer, fed by a cell sink for sheets or a record sink for variables,
 * stores each value under the text import's rules and tallies every loss in a ForeignImportReport.
 * Only a successful read is swapped into the open document, and the report then becomes one
 * message. Saving goes the other way: ForeignFileImage turns the sheet into a table or CSV text,
 * and ExportDataFile writes that image atomically.
 */
#include "doc/DataFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <new>

#include "doc/ForeignTable.h"
#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "doc/SheetColumn.h"
#include "doc/SheetText.h"
#include "doc/SpreadsheetFile.h"
#include "doc/StatPackageFile.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {

// The largest file another program's reader is given: a full sheet of a million rows in the
// most wasteful of these formats fits well within it, and it keeps a stray huge file (or a
// device that never ends) from filling the memory.
constexpr std::size_t kForeignFileLimit = std::size_t{2} << 30;

// Each byte passes through unsigned char because std::tolower is undefined for negative values
// other than EOF; only ASCII letters change in the default C locale.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The extension keeps its dot and is lowered, so "Data.XLSX" gives ".xlsx"; a name without one
// gives an empty string, which falls through to text.
std::string ExtensionOf(const std::string& path) { return Lower(std::filesystem::path(path).extension().string()); }

// A head shorter than the magic never matches, since substr then returns fewer bytes than magic
// has.
bool Starts(std::string_view head, std::string_view magic) { return head.substr(0, magic.size()) == magic; }

// A Stata file before format 117 starts with its format byte, the byte order (1 or 2) and the
// file type 1.
bool LooksLikeOldStata(std::string_view head) {
    if (head.size() < 4) return false;
    const auto format = static_cast<unsigned char>(head[0]);
    const auto order = static_cast<unsigned char>(head[1]);
    // For example the bytes 0x72 0x02 0x01 give format 114, byte order 2 and file type 1, which
    // pass.
    const bool knownFormat = format == 102 || (format >= 104 && format <= 115);
    return knownFormat && (order == 1 || order == 2) && head[2] == 1;
}

// A document begins with its version, a small little-endian number: two NUL bytes no text has.
bool LooksLikeKld(std::string_view head) {
    if (head.size() < 4) return false;
    std::uint32_t version = 0;
    // Builds the first four bytes into a little-endian word, starting from index 3 as the most
    // significant byte; the bytes 02 00 00 00 give version 2.
    for (int i = 3; i >= 0; --i) version = version << 8 | static_cast<unsigned char>(head[static_cast<std::size_t>(i)]);
    // Zero and anything above kKldVersion are rejected.
    return version >= 1 && version <= static_cast<std::uint32_t>(kKldVersion);
}

// Unknown or missing extensions map to Text; .xlsm and .zsav share the kind of .xlsx and .sav.
DataFileKind KindFromExtension(const std::string& ext) {
    if (ext == ".kld") return DataFileKind::Kld;
    if (ext == ".xlsx" || ext == ".xlsm") return DataFileKind::Xlsx;
    if (ext == ".ods") return DataFileKind::Ods;
    if (ext == ".xls") return DataFileKind::Xls;
    if (ext == ".sav" || ext == ".zsav") return DataFileKind::Sav;
    if (ext == ".por") return DataFileKind::Por;
    if (ext == ".dta") return DataFileKind::Dta;
    if (ext == ".sas7bdat") return DataFileKind::Sas7bdat;
    if (ext == ".xpt") return DataFileKind::Xport;
    return DataFileKind::Text;
}

// ---------------------------------------------------------------- placement

std::string ColumnLetters(std::uint64_t column) {
    std::string letters;
    // Bijective base 26 on column + 1, filled from the right: column 0 gives "A" and 25 gives "Z";
    // 26 gives n = 27, writing 'A' and leaving n = 1, which writes another 'A', so "AA".
    for (std::uint64_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

std::string CellPlace(std::uint64_t row, std::uint64_t column) {
    // Rows are shown from 1, so row 0, column 2 is "C1".
    return ColumnLetters(column) + std::to_string(row + 1);
}

void Note(ForeignImportReport::Loss& loss, const std::function<std::string()>& place, std::size_t count = 1) {
    // Only the first loss of each kind keeps its place. The place is a callback, so its text is
    // built once rather than for every lost value.
    if (loss.count == 0) loss.first = place();
    loss.count += count;
}

// The shortest text that reads back as x, in the cell's plain decimal form where a cell holds it.
std::string NumberText(double x) {
    std::array<char, 64> buffer{};
    // std::to_chars without a format gives the shortest text that parses back to the same double
    // (0.1 becomes "0.1"), and 64 bytes exceed the longest such text.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    return std::string(buffer.data(), result.ptr);
}

// Puts values into a fresh document under the text import's rules and counts what it could not keep.
class CPlacer {
public:
    // The row count is read once, from the document being filled, and decides which rows fit.
    CPlacer(CKALDODoc& doc, ForeignImportReport& report) : doc_(doc), report_(report), rows_(doc.GetRowCount()) {}

    bool FitsRow(std::uint64_t row) const { return row < static_cast<std::uint64_t>(rows_); }

    // value goes to cell (c, r), which is in the sheet; place names it for the report.
    template <class Place>
    void Put(int c, int r, const ForeignValue& value, const Place& place) {
        // Row 0 holds names and column 0 holds labels. A cut there counts as a shortened string; a
        // cut elsewhere counts as lost digits.
        const bool textCell = c == 0 || r == 0;
        switch (value.kind) {
            // An error value never reaches the sheet; the cell stays empty.
            case ForeignValue::Kind::Error: Note(report_.errorCells, place); return;
            case ForeignValue::Kind::Number: {
                // Infinity and NaN have no decimal text, so they are counted with the numbers that
                // did not fit.
                if (!std::isfinite(value.number)) {
                    Note(report_.tooLong, place);
                    return;
                }
                const Stored stored = PlaceSheetField(doc_, c, r, NumberText(value.number));
                if (stored == Stored::Dropped) Note(report_.tooLong, place);
                else if (stored == Stored::Cut) Note(textCell ? report_.cut : report_.digits, place);
                return;
            }
            case ForeignValue::Kind::Text: {
                const Stored stored = PlaceSheetField(doc_, c, r, Cp932(value.text, place));
                // Text that cannot stay in its cell is counted as text in a data column.
                if (stored == Stored::Dropped) Note(report_.textInData, place);
                else if (stored == Stored::Cut) Note(textCell ? report_.cut : report_.digits, place);
                return;
            }
        }
    }

    // UTF-8 text as CP932, counting what has no CP932 form.
    template <class Place>
    std::string_view Cp932(std::string_view utf8, const Place& place) {
        // Pure ASCII without a NUL is already valid CP932 and is returned as the caller's own
        // bytes.
        if (!HasNonAscii(utf8) && utf8.find('\0') == std::string_view::npos) return utf8;
        Cp932Conversion converted = Utf8ToCp932(utf8);
        if (converted.report.replaced > 0) Note(report_.replaced, place, converted.report.replaced);
        // A NUL would end the cell's text where it stands.
        std::replace(converted.text.begin(), converted.text.end(), '\0', '?');
        // The converted text lives in buffer_, so the returned view holds only until the next
        // call; Put stores it at once.
        buffer_ = std::move(converted.text);
        return buffer_;
    }

    ForeignImportReport& Report() { return report_; }
    CKALDODoc& Doc() { return doc_; }

private:
    CKALDODoc& doc_;
    ForeignImportReport& report_;
    int rows_;
    std::string buffer_;
};

// A worksheet: cell A1 to (0, 0), as the text import places a file's first field.
class CWorksheetSink : public ICellSink {
public:
    explicit CWorksheetSink(CPlacer& placer) : placer_(placer) {}
    void Cell(std::uint64_t row, std::uint64_t column, const ForeignValue& value) override {
        auto place = [&] { return CellPlace(row, column); };
        // Cells past kLastColumn or past the sheet's rows are counted, not stored. The column test
        // comes first, so a cell beyond both counts as beyond the columns.
        if (column > static_cast<std::uint64_t>(kLastColumn)) return Note(placer_.Report().beyondColumns, place);
        if (!placer_.FitsRow(row)) return Note(placer_.Report().beyondRows, place);
        // Both indices are bounded by the tests above, and rows_ is an int, so the casts keep
        // their values.
        placer_.Put(static_cast<int>(column), static_cast<int>(row), value, place);
    }

private:
    CPlacer& placer_;
};

// A statistics file: names to row 0, numeric variables to the data columns in file order, the
// first string variable to the label column.
class CRecordSink : public IRecordSink {
public:
    explicit CRecordSink(CPlacer& placer) : placer_(placer) {}

    void Variables(const std::vector<ForeignVariable>& variables) override {
        names_.clear();
        // Every variable starts at -1, meaning left out, until it is given a column.
        columns_.assign(variables.size(), -1);
        int next = 1;
        bool labels = false;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            const ForeignVariable& v = variables[i];
            names_.push_back(v.name);
            // Only the first string variable gets column 0, and numeric variables take 1, 2, … in
            // file order up to kLastColumn. For example the variables (number, string, number,
            // string) map to 1, 0, 2 and -1.
            if (v.isString && !labels) columns_[i] = 0, labels = true;
            else if (!v.isString && next <= kLastColumn) columns_[i] = next++;
            if (columns_[i] < 0) {
                // A left-out variable is counted under its name and gets no name cell.
                Note(placer_.Report().leftOut, [&] { return VariablePlace(i); });
                continue;
            }
            ForeignValue name{.kind = ForeignValue::Kind::Text, .text = v.name};
            // The name goes to row 0 of its column through the same placer, so a name too long for
            // the cell is counted as a cut.
            placer_.Put(columns_[i], 0, name, [&] { return VariablePlace(i) + KTEXT(" の名前"); });
        }
    }

    void Value(std::uint64_t row, std::size_t variable, const ForeignValue& value) override {
        // Values of left-out variables, or of variables beyond those announced, are skipped
        // without a count; the leftOut tally already covers the former.
        if (variable >= columns_.size() || columns_[variable] < 0) return;
        auto place = [&] {
            return VariablePlace(variable) + KTEXT(" の ") + std::to_string(row + 1) + KTEXT(" 番目のケース");
        };
        // Case row becomes sheet row row + 1 because row 0 holds the names, so the last case that
        // fits is the sheet's row count minus two.
        if (!placer_.FitsRow(row + 1)) return Note(placer_.Report().beyondRows, place);
        placer_.Put(columns_[variable], static_cast<int>(row + 1), value, place);
    }

    // The sheet column of each variable, -1 for one left out.
    const std::vector<int>& Columns() const { return columns_; }

private:
    std::string VariablePlace(std::size_t i) const {
        // An index without a name gives the prefix alone.
        return KTEXT("変数 ") + Utf8ToCp932(i < names_.size() ? names_[i] : std::string()).text;
    }

    CPlacer& placer_;
    std::vector<std::string> names_;
    std::vector<int> columns_;
};

// ---------------------------------------------------------------- the variable report

std::string ReportCell(std::string_view utf8) {
    // A tab or line end inside a label would break the report's lines and columns.
    std::string text(utf8);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    // The report is CP932 like the rest of the results, so labels are converted after the
    // separators are blanked.
    return Utf8ToCp932(text).text;
}

// How the package counts the dates and times its numbers stand for.
const char* DateNote(DataFileKind kind) {
    // Any kind not listed here gets the default note.
    switch (kind) {
        case DataFileKind::Dta:
            return "日付と時刻はファイルにある数値のままです（Stata の %td は 1960年1月1日からの日数、%tc "
                   "はミリ秒）。\n";
        case DataFileKind::Sas7bdat:
        case DataFileKind::Xport:
            return "日付と時刻はファイルにある数値のままです（SAS の日付は 1960年1月1日からの日数、日時は秒）。\n";
        default: return "日付と時刻はファイルにある数値のままです（SPSS は 1582年10月14日からの秒数）。\n";
    }
}

std::string VariableReport(const std::string& path, DataFileKind kind, const std::vector<ForeignVariable>& variables,
                           const std::vector<int>& columns) {
    std::string out = KTEXT("\n\n<<< 変数情報 >>>\n");
    out += KTEXT("ファイル：") + PathForMessage(std::filesystem::path(path).filename().string()) + "\n";
    // A run of tabs is one step to the next column where reports are laid out as tables, so an
    // empty format is written as "-", and the one column that may stay empty, the label, comes last.
    out += KTEXT("列\t変数名\t書式\tラベル\n");
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const ForeignVariable& v = variables[i];
        // Column -1, or a variable without an entry in columns, is shown as no column instead of a
        // number.
        const int c = i < columns.size() ? columns[i] : -1;
        out += c >= 0 ? KTEXT("第") + std::to_string(c) + KTEXT("列") : KTEXT("なし");
        out += "\t" + ReportCell(v.name) + "\t" + (v.format.empty() ? std::string("-") : ReportCell(v.format)) + "\t" +
               ReportCell(v.label) + "\n";
        // Each value label gets its own line, starting with a tab so that it lines up under the
        // variable's name.
        for (const auto& [code, label] : v.valueLabels)
            out += "\t" + ReportCell(code) + " = " + ReportCell(label) + "\n";
    }
    out += Utf8ToCp932(DateNote(kind)).text;
    return out;
}

// ---------------------------------------------------------------- reading

bool ReadSpreadsheet(std::string_view bytes, DataFileKind kind, CPlacer& placer, const SheetChooser& choose,
                     std::string* why) {
    // Only workbook kinds reach this function, so any kind other than Ods and Xls is read as Xlsx.
    const SpreadsheetFormat format = kind == DataFileKind::Ods   ? SpreadsheetFormat::Ods
                                     : kind == DataFileKind::Xls ? SpreadsheetFormat::Xls
                                                                 : SpreadsheetFormat::Xlsx;
    std::unique_ptr<CSpreadsheetFile> book = CSpreadsheetFile::Open(format, bytes, why);
    if (!book) return false;
    const std::vector<std::string>& names = book->SheetNames();
    if (names.empty()) {
        *why = "the workbook holds no worksheet";
        return false;
    }
    std::size_t index = 0;
    // Without a chooser the first sheet is read.
    if (choose) {
        std::vector<std::string> shown;
        // The chooser sees the names in CP932, but the index it returns refers back to names.
        for (const auto& name : names) shown.push_back(Utf8ToCp932(name).text);
        const std::optional<std::size_t> chosen = choose(shown);
        // A cancelled or out-of-range choice clears why, so OpenForeignFile, which reports only a
        // non-empty reason, fails without a message.
        if (!chosen || *chosen >= names.size()) {
            why->clear();
            return false;
        }
        index = *chosen;
    }
    CWorksheetSink sink(placer);
    return book->ReadSheet(index, sink, why);
}

// Sav and every kind not listed fall to the default.
StatFormat StatFormatOf(DataFileKind kind) {
    switch (kind) {
        case DataFileKind::Por: return StatFormat::Por;
        case DataFileKind::Dta: return StatFormat::Dta;
        case DataFileKind::Sas7bdat: return StatFormat::Sas7bdat;
        case DataFileKind::Xport: return StatFormat::Xport;
        default: return StatFormat::Sav;
    }
}

bool ReadStatistics(const std::string& path, std::string_view bytes, DataFileKind kind, CPlacer& placer,
                    std::string* why) {
    CRecordSink sink(placer);
    std::vector<ForeignVariable> variables;
    // ReadStatFile fills variables alongside sending the values through the sink, so the report
    // below sees the same variables as the sheet.
    if (!ReadStatFile(StatFormatOf(kind), bytes, sink, &variables, why)) return false;
    // Labels the report cannot show in Shift-JIS are told like the sheet's.
    for (const ForeignVariable& v : variables) {
        // Each variable's label and value labels are converted only to count their replaced
        // characters; the total joins the sheet's replaced tally under the variable's name.
        std::size_t replaced = Utf8ToCp932(v.label).report.replaced;
        for (const auto& [code, label] : v.valueLabels) replaced += Utf8ToCp932(label).report.replaced;
        if (replaced > 0)
            Note(
                placer.Report().replaced,
                [&] { return KTEXT("変数 ") + Utf8ToCp932(v.name).text + KTEXT(" のラベル"); }, replaced);
    }
    // The variable report is appended to the results of the document being filled, together with
    // the sheet columns chosen by the sink.
    placer.Doc().AppendResult(VariableReport(path, kind, variables, sink.Columns()));
    return true;
}

void TellFailure(IPlatform& platform, const std::string& path, const std::string& whyUtf8) {
    platform.MessageBox(
        KTEXT("ファイル「") + PathForMessage(path) + KTEXT("」を読み込めません。") + "\n" + Utf8ToCp932(whyUtf8).text,
        MsgButtons::Ok);
}

bool OpenForeignFile(CKALDODoc& doc, const std::string& path, DataFileKind kind, IPlatform& platform,
                     const SheetChooser& choose) {
    // fresh receives the data only through Swap, after a successful read. A failure, a cancel or a
    // memory shortage therefore returns before doc is changed.
    CKALDODoc fresh(1);
    ForeignImportReport report;
    try {
        CKALDODoc read(doc.GetRowCount() - 1);
        std::string why;
        platform.SetWaitCursor(true);
        const bool ok = ReadForeignFile(path, kind, read, choose, &report, &why);
        // The wait cursor is turned off on each way out, including the bad_alloc handler below.
        platform.SetWaitCursor(false);
        if (!ok) {
            // An empty reason, as left by a cancelled sheet choice, shows no message.
            if (!why.empty()) TellFailure(platform, path, why);
            return false;
        }
        fresh.Swap(read);
    } catch (const std::bad_alloc&) {
        platform.SetWaitCursor(false);
        platform.MessageBox(KTEXT("ファイルが大きすぎます。読み込めません。"), MsgButtons::Ok);
        return false;
    }
    {
        // Another program's file is opened as a new document, as a .kld is.
        CUndoHistory::Pause pause(doc.History());
        AdoptDocument(doc, fresh);
    }
    // The history is cleared after the pause ends, so the opened file starts with an empty undo
    // history.
    doc.History().Clear();
    const std::string kldPath = KldPathForTextFile(path);
    doc.SetPathName(kldPath);
    // The data is in no .kld yet: closing offers to save it, and a Save never silently replaces
    // a document that happens to carry the same name.
    doc.SetModifiedFlag(true);
    std::error_code ec;
    // saveAsked is true only when a .kld of that name already exists; an error from exists reads
    // as false through ec.
    doc.saveAsked = std::filesystem::exists(kldPath, ec);
    doc.foreignSaveTold = false;
    doc.SetWindowMode(WindowMode::kData);
    // Losses are told only after the document has been replaced.
    if (!report.Empty()) platform.MessageBox(ForeignImportMessage(report), MsgButtons::Ok);
    return true;
}

// ---------------------------------------------------------------- writing

std::optional<double> CellNumber(const CKALDODoc& doc, int c, int r) {
    const std::string_view text = doc.GetCellText(c, r);
    // Empty text, text that is not in numeric form, and text without a single digit give no value,
    // whatever IsNumericForm says.
    if (text.empty() || !CSheetColumn::IsNumericForm(text) ||
        std::none_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    // The copy gives ParseDouble a NUL-terminated string, which a string_view need not provide.
    std::string copy(text);
    return ParseDouble(copy.c_str());
}

bool ColumnUsed(const CKALDODoc& doc, int c, int lastRow) {
    // Row 0 counts, so a column that holds only a name is used.
    for (int r = 0; r <= lastRow; ++r)
        if (!doc.GetCellText(c, r).empty()) return true;
    return false;
}

// The sheet as a table; every column up to the last used one keeps its place when wholeSheet (a
// workbook), only the used ones otherwise (a statistics file's variables).
ForeignTable SheetTable(const CKALDODoc& doc, bool wholeSheet) {
    ForeignTable table;
    const int lastRow = doc.GetLastUsedRow();
    const int lastColumn = doc.GetLastDataColumn();
    // rows leaves out the name row: a lastRow of 5 means data rows 1 to 5, which is 5 rows, and a
    // negative lastRow gives 0.
    table.rows = static_cast<std::size_t>(std::max(lastRow, 0));
    for (int c = 0; c <= lastColumn; ++c) {
        // Column 0 is kept only when used. Other unused columns are kept as empty placeholders
        // only for a whole sheet. For example, with columns 1 and 3 used, a workbook gets columns
        // 1, 2 and 3, and a statistics file gets 1 and 3.
        if (!ColumnUsed(doc, c, lastRow) && (!wholeSheet || c == 0)) continue;
        ForeignColumn column;
        column.name = Cp932ToUtf8(doc.GetColumnName(c));
        // Column 0 is the text column and every other column is numeric.
        column.isText = c == 0;
        column.sheetColumn = c;
        for (int r = 1; r <= lastRow; ++r) {
            // Each row adds exactly one entry, a missing number included, so every column's list
            // has rows entries.
            if (column.isText) column.texts.push_back(Cp932ToUtf8(doc.GetCellText(c, r)));
            else column.numbers.push_back(CellNumber(doc, c, r));
        }
        table.columns.push_back(std::move(column));
    }
    return table;
}

std::string CsvField(std::string_view cp932) {
    std::string utf8 = Cp932ToUtf8(cp932);
    // A field is quoted when it holds a comma, a quote or a line end, or when it starts or ends
    // with a space. Each inner quote is doubled, so a"b becomes "a""b".
    const bool quote = utf8.find_first_of(",\"\r\n") != std::string::npos ||
                       (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
    if (!quote) return utf8;
    std::string out = "\"";
    for (char ch : utf8) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

// UTF-8 with a byte-order mark, so that a spreadsheet does not take it for the local code page.
std::string CsvImage(const CKALDODoc& doc) {
    const int lastRow = doc.GetLastUsedRow(), lastColumn = doc.GetLastDataColumn();
    std::string out = "\xEF\xBB\xBF";
    // Every row, the name row included, has lastColumn + 1 fields, empty cells included, and ends
    // in CR LF.
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            if (c > 0) out += ',';
            out += CsvField(doc.GetCellText(c, r));
        }
        out += "\r\n";
    }
    return out;
}

const char* FormatName(SaveFormat format) {
    switch (format) {
        case SaveFormat::Xlsx: return "Excel ブック（.xlsx）";
        case SaveFormat::Sav: return "SPSS データファイル（.sav）";
        case SaveFormat::Dta: return "Stata データファイル（.dta）";
        case SaveFormat::Csv: return "CSV ファイル（UTF-8）";
        case SaveFormat::Kld: break;
    }
    // Kld, and any value outside the cases, falls through to the document format's name.
    return "KALDO ファイル（.kld）";
}

}  // namespace

bool ForeignImportReport::Empty() const {
    for (const Loss* loss :
         {&textInData, &errorCells, &beyondColumns, &beyondRows, &cut, &digits, &tooLong, &replaced, &leftOut})
        if (loss->count > 0) return false;
    return true;
}

std::string ForeignImportMessage(const ForeignImportReport& report) {
    struct Line {
        const ForeignImportReport::Loss& loss;
        const char* what;
        const char* done;
    };
    const Line lines[] = {
        {report.textInData, "データ列の文字", "空のセルにしました"},
        {report.errorCells, "エラーのセル", "空のセルにしました"},
        {report.beyondColumns, "第100列より右の値", "読み込みませんでした"},
        {report.beyondRows, "シートの行数を超える行の値", "読み込みませんでした"},
        {report.cut, "19 バイトを超える文字列", "19 バイトまでに切り詰めました"},
        {report.digits, "19 バイトに収まらない桁のある数値", "入る桁までにしました"},
        {report.tooLong, "セルに入らない数値（19 バイトに収まらない数、無限大）", "空のセルにしました"},
        {report.replaced, "Shift-JIS で表せない文字", "「?」に置き換えました"},
        {report.leftOut, "入れなかった変数（2 番目からの文字列変数、第100列を超える変数）",
         "「変数情報」の結果に載せました"},
    };
    std::string text = KTEXT("ファイルの一部はそのままシートに入りませんでした。");
    for (const Line& line : lines) {
        // Only kinds with a count appear, each with its count and the place of its first loss.
        if (line.loss.count == 0) continue;
        text +=
            "\n" +
            Utf8ToCp932(std::string("・") + line.what + "：" + std::to_string(line.loss.count) + " 個（最初は ").text +
            line.loss.first + Utf8ToCp932(std::string("）。") + line.done + "。").text;
    }
    return text;
}

DataFileKind DetectDataFile(const std::string& path, std::string_view head) {
    // The name serves only as a tiebreak. Recognised leading bytes win over the extension, and the
    // weaker checks further down (the old format byte and the portable marker) are accepted only
    // under the matching extension.
    const DataFileKind byName = KindFromExtension(ExtensionOf(path));
    // A zip head is always a workbook, whatever its name: ODS when its mimetype entry says so or
    // the name ends in .ods, xlsx otherwise.
    if (Starts(head, "PK\x03\x04")) {
        // An OpenDocument file names its type in an uncompressed first entry "mimetype".
        if (head.size() >= 38 && head.substr(30, 8) == "mimetype" &&
            head.find("application/vnd.oasis.opendocument.spreadsheet") != std::string_view::npos)
            return DataFileKind::Ods;
        return byName == DataFileKind::Ods ? DataFileKind::Ods : DataFileKind::Xlsx;
    }
    if (Starts(head, std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return DataFileKind::Xls;
    if (Starts(head, "$FL2") || Starts(head, "$FL3")) return DataFileKind::Sav;
    if (Starts(head, "<stata_dta>")) return DataFileKind::Dta;
    static constexpr unsigned char kSas7bdat[] = {0xC2, 0xEA, 0x81, 0x60, 0xB3, 0x14, 0x11, 0xCF,
                                                  0xBD, 0x92, 0x08, 0x00, 0x09, 0xC7, 0x31, 0x8C};
    // The signature sits at offset 12, so 12 + 16 = 28 bytes are needed before comparing.
    if (head.size() >= 28 && std::equal(std::begin(kSas7bdat), std::end(kSas7bdat), head.begin() + 12,
                                        [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }))
        return DataFileKind::Sas7bdat;
    if (Starts(head, "HEADER RECORD*******LIB")) return DataFileKind::Xport;
    if (byName == DataFileKind::Dta && LooksLikeOldStata(head)) return DataFileKind::Dta;
    if (byName == DataFileKind::Por && head.find("SPSSPORT") != std::string_view::npos) return DataFileKind::Por;
    // A .kld name is enough on its own; otherwise the version test catches a document saved under
    // another name.
    if (byName == DataFileKind::Kld || LooksLikeKld(head)) return DataFileKind::Kld;
    // Binary bytes under a workbook's or statistics file's name are a damaged file of that kind, which
    // its reader refuses with the reason; only text is imported as text.
    if (byName != DataFileKind::Text && head.find('\0') != std::string_view::npos) return byName;
    return DataFileKind::Text;
}

bool IsSpreadsheet(DataFileKind kind) {
    return kind == DataFileKind::Xlsx || kind == DataFileKind::Ods || kind == DataFileKind::Xls;
}

bool IsStatPackage(DataFileKind kind) {
    return kind == DataFileKind::Sav || kind == DataFileKind::Por || kind == DataFileKind::Dta ||
           kind == DataFileKind::Sas7bdat || kind == DataFileKind::Xport;
}

std::optional<std::size_t> FindWorksheet(const std::vector<std::string>& names, const std::string& wanted) {
    // An exact name wins over a number, so a sheet named "2" is found by its name even when it is
    // not the second sheet.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted) return i;
    // A string of digits is a 1-based sheet number: "1" gives index 0, while "0", a number above
    // the sheet count, or one too large for size_t gives nullopt.
    if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t number = 0;
        const auto result = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
        if (result.ec == std::errc() && number >= 1 && number <= names.size()) return number - 1;
    }
    return std::nullopt;
}

bool ReadForeignFile(const std::string& path, DataFileKind kind, CKALDODoc& fresh, const SheetChooser& choose,
                     ForeignImportReport* report, std::string* why) {
    std::string bytes;
    // The whole file, at most kForeignFileLimit bytes, is read before the document is touched, so
    // a read failure leaves it as it was.
    if (!ReadWholeFile(path, bytes, why, kForeignFileLimit)) return false;
    fresh.ResetContents();
    ForeignImportReport local;
    // Without a report from the caller, losses are tallied in a local report and dropped.
    CPlacer placer(fresh, report ? *report : local);
    if (IsSpreadsheet(kind)) return ReadSpreadsheet(bytes, kind, placer, choose, why);
    if (IsStatPackage(kind)) return ReadStatistics(path, bytes, kind, placer, why);
    *why = "not a workbook or a statistics file";
    return false;
}

bool OpenDataFile(CKALDODoc& doc, const std::string& path, IPlatform& platform, const SheetChooser& choose) {
    std::string head;
    // Only the first bytes tell the kind; a file that cannot be read is told by its reader.
    if (!ReadFileHead(path, head, 1024)) head.clear();
    const DataFileKind kind = DetectDataFile(path, head);
    // The document format and plain text keep their own openers; every other kind goes through the
    // foreign import.
    if (kind == DataFileKind::Kld) return OpenDocumentFile(doc, path, platform);
    if (kind == DataFileKind::Text) return ImportTextFile(doc, path, platform);
    return OpenForeignFile(doc, path, kind, platform, choose);
}

SaveFormat SaveFormatForPath(const std::string& path) {
    const std::string ext = ExtensionOf(path);
    if (ext == ".xlsx") return SaveFormat::Xlsx;
    if (ext == ".sav") return SaveFormat::Sav;
    if (ext == ".dta") return SaveFormat::Dta;
    if (ext == ".csv") return SaveFormat::Csv;
    // Any other extension, or none, saves as .kld.
    return SaveFormat::Kld;
}

const char* SaveFormatExtension(SaveFormat format) {
    switch (format) {
        case SaveFormat::Xlsx: return "xlsx";
        case SaveFormat::Sav: return "sav";
        case SaveFormat::Dta: return "dta";
        case SaveFormat::Csv: return "csv";
        case SaveFormat::Kld: break;
    }
    // The extension is returned without its dot.
    return "kld";
}

std::optional<std::string> ForeignFileImage(const CKALDODoc& doc, SaveFormat format, std::vector<std::string>* renamed,
                                            std::string* why) {
    // Only the two statistics writers fill changed, so for other formats renamed ends up empty.
    std::vector<std::pair<std::string, std::string>> changed;
    std::optional<std::string> image;
    switch (format) {
        // A workbook keeps every column's place, while the statistics writers get the used columns
        // only.
        case SaveFormat::Xlsx: image = WriteXlsx(SheetTable(doc, true), why); break;
        case SaveFormat::Sav: image = WriteSavFile(SheetTable(doc, false), &changed, why); break;
        case SaveFormat::Dta: image = WriteDtaFile(SheetTable(doc, false), &changed, why); break;
        case SaveFormat::Csv: image = CsvImage(doc); break;
        case SaveFormat::Kld: image = WriteKld(doc); break;
    }
    if (renamed) {
        renamed->clear();
        // Only the original names are kept, in CP932 for the note.
        for (const auto& [original, written] : changed) renamed->push_back(Utf8ToCp932(original).text);
    }
    return image;
}

std::string ForeignSaveNote(SaveFormat format, const std::vector<std::string>& renamed) {
    std::string text = Utf8ToCp932(std::string(FormatName(format)) +
                                   "には、シートの値と列の名前だけが入ります。データ設定、統計結果、列幅は入りません。"
                                   "文書の名前は変わらないので、上書き保存は今までどおり .kld に保存します。")
                           .text;
    if (!renamed.empty()) {
        // The rename sentence names just the first renamed column, which is already CP932 and sits
        // between two converted pieces.
        text += Utf8ToCp932("\n変数名に使えない列の名前 " + std::to_string(renamed.size()) +
                            " 個を変数名に直し、元の名前を変数ラベルにしました（最初は「")
                    .text +
                renamed.front() + KTEXT("」）。");
    }
    return text;
}

bool ExportDataFile(CKALDODoc& doc, const std::string& path, SaveFormat format, IPlatform& platform) {
    std::string why;
    std::vector<std::string> renamed;
    std::error_code ec;
    // The check comes before writing, so that the failure message can say whether an earlier file
    // was left unchanged.
    const bool existed = std::filesystem::exists(path, ec);
    std::optional<std::string> image = ForeignFileImage(doc, format, &renamed, &why);
    // An empty reason from WriteFileAtomically means success; any text is the reason for failure.
    if (image) why = WriteFileAtomically(path, *image);
    if (!image || !why.empty()) {
        std::string text =
            KTEXT("ファイル「") + PathForMessage(path) + KTEXT("」に保存できません。") + "\n" + Utf8ToCp932(why).text;
        if (existed) text += KTEXT("\n以前のファイルは変更されていません。");
        platform.MessageBox(text, MsgButtons::Ok);
        return false;
    }
    // The note is shown on the first foreign save of a document, and again whenever columns were
    // renamed; OpenForeignFile clears the flag for a newly opened file.
    if (!doc.foreignSaveTold || !renamed.empty()) platform.MessageBox(ForeignSaveNote(format, renamed), MsgButtons::Ok);
    doc.foreignSaveTold = true;
    return true;
}

}  // namespace kaldo
