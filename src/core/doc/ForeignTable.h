#pragma once
// What the readers of other programs' data files hand on and what their writers take: plain
// values with UTF-8 texts, free of the sheet's rules. doc/DataFiles places them into the sheet
// (and builds the tables to write) under the sheet's rules and tells the user what did not fit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaldo {

// One non-empty value of a file. Dates and times are the number the file stores (spreadsheet day
// numbers, seconds for the statistics packages); a boolean is 1 or 0; a formula is its stored
// result.
struct ForeignValue {
    enum class Kind { Number, Text, Error };
    Kind kind = Kind::Number;
    double number = 0;      // Kind::Number
    std::string_view text;  // Kind::Text: UTF-8 (any bytes may come); Kind::Error: "#DIV/0!", ...
};

// Receives the non-empty cells of one worksheet, 0-based as in the file (A1 is row 0, column 0),
// however large the row or column: the receiver counts what falls outside the sheet.
class ICellSink {
public:
    virtual ~ICellSink() = default;
    virtual void Cell(std::uint64_t row, std::uint64_t column, const ForeignValue& value) = 0;
};

// A variable of a statistics-package file.
struct ForeignVariable {
    std::string name;   // UTF-8
    std::string label;  // the variable label, UTF-8, empty when none
    bool isString = false;
    std::string format;  // the display format as the file names it ("F8.2", "DATE11", "%td"), may be empty
    // Value labels in the file's order: the code as text (a number in its shortest exact form,
    // "1", "2.5"; a string code as it is) and its label.
    std::vector<std::pair<std::string, std::string>> valueLabels;
};

// Receives a statistics-package file: its variables once, before any value, then every value that
// is not missing (system-missing, user-defined missing and Stata's extended missing values are not
// handed on), row by row. Labels may come after the values in some formats: the reader's final
// variable list has them all.
class IRecordSink {
public:
    virtual ~IRecordSink() = default;
    virtual void Variables(const std::vector<ForeignVariable>& variables) = 0;
    virtual void Value(std::uint64_t row, std::size_t variable, const ForeignValue& value) = 0;
};

// A table to write to another program's file: columns in order, texts UTF-8.
struct ForeignColumn {
    std::string name;                            // the sheet's name cell (row 0) of the column, as it is; may be empty
    bool isText = false;                         // the label column: texts; otherwise numbers
    std::vector<std::optional<double>> numbers;  // one per data row; nothing for an empty cell
    std::vector<std::string> texts;              // one per data row (isText)
    int sheetColumn = 0;                         // where it stands in the sheet (0: the label column)
};

struct ForeignTable {
    std::vector<ForeignColumn> columns;
    std::size_t rows = 0;  // data rows (the sheet's rows 1..rows)
};

}  // namespace kaldo
