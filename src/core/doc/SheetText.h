#pragma once
// The sheet as plain text: import of tab- or comma-separated files, export as tab-separated
// CP932 text with CR LF line ends. Row 0 and column 0 travel with the data.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kaldo {

class CKALDODoc;
class IPlatform;

struct TextImportReport {
    bool tooBig = false;        // more lines than the sheet has rows, or more than 101 fields
    bool fromUtf8 = false;      // the text was read as UTF-8 and converted
    std::size_t replaced = 0;   // characters with no CP932 form, stored as '?'
    int firstReplacedLine = 0;  // 1-based line and field of the first of them
    int firstReplacedField = 0;
    bool fromUtf16 = false;   // the text was UTF-16, with a byte-order mark or recognised without one
    std::size_t dropped = 0;  // fields a cell cannot hold: text in a data cell, a number too long
    std::size_t cut = 0;      // fields stored cut to 19 bytes
    int firstLostLine = 0;    // 1-based line and field of the first dropped or cut field
    int firstLostField = 0;
    std::size_t openQuotes = 0;  // fields whose opening quote a separator or line end cut off
    int firstOpenQuoteLine = 0;
    int firstOpenQuoteField = 0;
};

// What became of one field placed into a cell.
enum class Stored { Whole, Cut, Dropped };

// Places one field (CP932, spaces around it ignored) into cell (c, r) under the import's rules: row 0
// and the label column take any text, cut to 19 bytes; a data cell takes a number (exponent forms
// become plain decimals, cut to the digits that fit) and drops anything else. An empty field still
// raises the column's last row.
Stored PlaceSheetField(CKALDODoc& doc, int c, int r, std::string_view field);

// Text saved as UTF-16, as UTF-8: text with a UTF-16 byte-order mark, or without one when NUL bytes
// at every second place of its first KiB show the byte order. nullopt for any other text. A lone
// surrogate or odd last byte becomes U+FFFD.
std::optional<std::string> Utf16TextAsUtf8(std::string_view bytes);

// Places the fields of text into fresh (reset first). False when the text does not fit the sheet;
// fresh then holds a partial import and is to be thrown away.
bool ImportSheetText(std::string_view bytes, CKALDODoc& fresh, TextImportReport* report = nullptr);

// Says how many fields were left out or cut (dropped, cut, firstLost*) and where the first
// was (CP932).
std::string LostFieldsMessage(const TextImportReport& report);

// A cell of the sheet as the edit line names it, "3列 5行", with "label" for the column of row
// names and the row of column names (CP932).
std::string SheetCellName(int col, int row);

// LostFieldsMessage for a paste, which the user knows by the cells: (col, row) is the cell the
// first dropped or cut field was meant for (CP932).
std::string LostPastedFieldsMessage(const TextImportReport& report, int col, int row);

// Says that quoted fields were split at the separators inside them, so that later fields of
// their lines moved right (CP932).
std::string OpenQuotesMessage(const TextImportReport& report);

// The document path a text file turns into: the file name's extension becomes .kld.
std::string KldPathForTextFile(const std::string& textPath);

// Replaces doc with the contents of the text file at path (UTF-8). A file that cannot be read or
// does not fit the sheet is refused with a message and doc stays as it was.
bool ImportTextFile(CKALDODoc& doc, const std::string& path, IPlatform& platform);

// The sheet, rows 0..last used row and columns 0..last column with data, tab-separated, CR LF.
std::string ExportSheetText(const CKALDODoc& doc);

// Writes ExportSheetText(doc) to path (UTF-8) without ever leaving a half-written file.
bool ExportTextFile(const CKALDODoc& doc, const std::string& path, IPlatform& platform);

}  // namespace kaldo
