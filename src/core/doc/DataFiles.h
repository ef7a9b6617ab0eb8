#pragma once
// Data files of other programs beside the program's own: which kind a file is, opening a
// workbook or a statistics-package file into the sheet under the text import's rules (with one
// message for whatever did not fit), and writing the sheet as .xlsx, .sav, .dta or UTF-8 .csv.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldo {

class CKALDODoc;
class IPlatform;

enum class DataFileKind { Kld, Text, Xlsx, Ods, Xls, Sav, Por, Dta, Sas7bdat, Xport };

// The kind of the file at path (UTF-8) whose first bytes are head (a few hundred bytes are
// enough): by its content where the format marks itself, else by the extension; anything
// unknown is text.
DataFileKind DetectDataFile(const std::string& path, std::string_view head);
bool IsSpreadsheet(DataFileKind kind);
bool IsStatPackage(DataFileKind kind);

// Chooses the worksheet of a workbook, given their names (CP932): the 0-based index, or nothing to
// give up the open. Without a chooser the first worksheet is read.
using SheetChooser = std::function<std::optional<std::size_t>(const std::vector<std::string>& names)>;

// How a workbook's worksheet is named on kaldo-batch's command line: a name, or a 1-based number.
// Nothing when no worksheet of names (UTF-8) answers to it.
std::optional<std::size_t> FindWorksheet(const std::vector<std::string>& namesUtf8, const std::string& wanted);

// What an open of another program's file could not keep, each with the place of its first case
// (CP932, "B7" in a workbook, "変数 age の 12 行目" in a statistics file).
struct ForeignImportReport {
    struct Loss {
        std::size_t count = 0;
        std::string first;
    };
    Loss textInData;     // text in a data column
    Loss errorCells;     // error cells ("#DIV/0!")
    Loss beyondColumns;  // values right of the last data column
    Loss beyondRows;     // values below the sheet's last row
    Loss cut;            // texts and names cut to 19 bytes
    Loss digits;         // numbers a cell holds only with fewer digits
    Loss tooLong;        // numbers no cell can hold (e.g. 1.5e20)
    Loss replaced;       // characters with no Shift-JIS form, now '?'
    Loss leftOut;        // variables left out (strings after the first one, in a statistics file)
    bool Empty() const;
};

// The one message (CP932) of an open that lost something; empty when nothing was lost.
std::string ForeignImportMessage(const ForeignImportReport& report);

// Reads the workbook or statistics file at path (UTF-8) of kind into fresh, the variable report
// included. False with the reason (UTF-8) when the file is not such a file or cannot be read, or
// with an empty reason when the user gave up the choice of a worksheet.
bool ReadForeignFile(const std::string& path, DataFileKind kind, CKALDODoc& fresh, const SheetChooser& choose,
                     ForeignImportReport* report, std::string* whyUtf8);

// Opens path (UTF-8) into doc whatever its kind: a .kld as the document, a text file through the
// text import, a workbook or statistics file as a new document named like the file with the
// extension .kld, unsaved. On any failure a message says why and doc stays as it was.
bool OpenDataFile(CKALDODoc& doc, const std::string& path, IPlatform& platform, const SheetChooser& choose);

enum class SaveFormat { Kld, Xlsx, Sav, Dta, Csv };

// The format a path's extension asks for; .kld for every other extension.
SaveFormat SaveFormatForPath(const std::string& path);
const char* SaveFormatExtension(SaveFormat format);

// The file image of doc's sheet in format (not Kld): nothing and *whyUtf8 on failure. renamed gets
// the columns whose names are no variable names of the format (.sav, .dta): the original (CP932).
std::optional<std::string> ForeignFileImage(const CKALDODoc& doc, SaveFormat format, std::vector<std::string>* renamed,
                                            std::string* whyUtf8);

// What a file of format keeps and what it does not, for the user (CP932); renamed as above.
std::string ForeignSaveNote(SaveFormat format, const std::vector<std::string>& renamed);

// Writes doc's sheet to path in format (not Kld) without ever leaving a half-written file. The
// document keeps its name and its modified state: the next Save still writes the .kld. Once per
// document, and whenever names had to change, a message says what the file does not keep.
bool ExportDataFile(CKALDODoc& doc, const std::string& path, SaveFormat format, IPlatform& platform);

}  // namespace kaldo
