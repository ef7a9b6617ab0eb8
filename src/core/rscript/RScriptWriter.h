#pragma once
// Writes the sheet as R source into the document's R text buffer. Sheet text reaches R only as
// a number, an escaped string literal or a quoted name, so no cell or column name can add code
// of its own to the script.
#include <string>
#include <string_view>
#include <vector>

namespace kaldo {

class CKALDODoc;

// A column name as R reads it: unchanged when it is an ordinary R name, otherwise quoted with
// backticks (CP932 aware: a trail byte 0x5C or 0x60 belongs to its character).
std::string RName(std::string_view name);
// True when RName leaves the name as it is.
bool IsPlainRName(std::string_view name);
// False for "..." and "..1", "..2", ...: R reads them as a function's arguments even in
// backquotes, so no variable of that name can be read back.
bool IsUsableRName(std::string_view name);
// A string literal in double quotes.
std::string RString(std::string_view text);

// The items joined by separator, a line break following a separator wherever the line would
// otherwise grow past a limit: R's console takes a line of at most 4095 bytes, and R reads a call
// left open at the end of a line on the next. The line starts with lineStart bytes already on it.
std::string RList(const std::vector<std::string>& items, std::string_view separator, std::size_t lineStart = 0);

class CRScriptWriter {
public:
    explicit CRScriptWriter(CKALDODoc& doc) : doc_(doc) {}

    // Empties the buffer and clears every column flag.
    void Begin();
    void Append(std::string_view text);
    void Flag(int col, bool on = true);
    void FlagAll(const std::vector<int>& columns, bool on = true);

    // The highest data row of a column with a non-empty cell, or 0.
    int LastRow(int col) const;
    int NonEmptyCount(int col) const;
    // A cell as an R number: its text when it is a number, NA otherwise.
    std::string NumberCell(int col, int row) const;
    // Every row with a non-empty cell in one flagged column has one in all of them.
    bool FlaggedColumnsCorrespond() const;

    void NumericVector(int col);
    void TextVector(int col);
    void DataFrame();
    // With complete, only the rows where every flagged column holds a number: the rows that the
    // reports' row exclusion leaves to an analysis of paired columns.
    void ResponseVector(bool complete = false);
    void GroupVector(bool complete = false);
    void RepeatVector(bool complete = false);
    void FriedmanMatrix();
    // The flagged columns' R names joined by separator.
    std::string FlaggedNames(std::string_view separator) const;

private:
    std::vector<int> Flagged() const;
    std::vector<int> UsedRows(int col, bool complete) const;
    void Vector(int col, bool quoted);

    CKALDODoc& doc_;
};

}  // namespace kaldo
