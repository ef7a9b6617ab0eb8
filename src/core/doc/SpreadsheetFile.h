#pragma once
// Workbooks of the spreadsheet programs: .xlsx/.xlsm and .ods (zip archives of XML) and the older
// .xls, read cell by cell into an ICellSink; and a one-sheet .xlsx written from a ForeignTable.
// The readers are built for files from anywhere: a damaged or hostile file is refused with a
// reason, within bounded time and memory, never half read as if it were whole.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/ForeignTable.h"

namespace kaldo {

enum class SpreadsheetFormat { Xlsx, Ods, Xls };  // .xlsm is read as Xlsx

class CSpreadsheetFile {
public:
    // A cell's text is cut to this many bytes (at a character boundary); the cell is still handed.
    static constexpr std::size_t kTextBytes = 4096;

    // Opens a workbook held in memory (bytes must outlive the object). nullptr and *whyUtf8 when the
    // bytes are not a workbook of that format, are damaged, or break the readers' limits.
    static std::unique_ptr<CSpreadsheetFile> Open(SpreadsheetFormat format, std::string_view bytes,
                                                  std::string* whyUtf8);
    virtual ~CSpreadsheetFile() = default;
    // Worksheet names in workbook order, UTF-8 (chart sheets and the like are not listed).
    virtual const std::vector<std::string>& SheetNames() const = 0;
    // Hands every non-empty cell of worksheet index to sink. False with a reason when the sheet is
    // damaged part way (the caller then throws away what it received).
    virtual bool ReadSheet(std::size_t index, ICellSink& sink, std::string* whyUtf8) = 0;
};

// The file image of an .xlsx workbook with one worksheet: row 1 holds the column names (as text),
// each ForeignColumn at its sheetColumn (0 = column A), numbers as numbers, empty cells empty, text
// columns as text. Nothing and *whyUtf8 on failure.
std::optional<std::string> WriteXlsx(const ForeignTable& table, std::string* whyUtf8);

}  // namespace kaldo
