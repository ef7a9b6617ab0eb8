#pragma once
// One column of the sheet: per row a text of at most 19 bytes, the number read from it and the
// row-exclusion flag. Storage grows with the highest row written, not with the row setting, so a
// large sheet that holds little costs little.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LargeBlocks.h"

namespace kaldo {

class CUndoHistory;

class CSheetColumn {
public:
    static constexpr int kCellBytes = 19;
    static constexpr unsigned kNumeric = 0;
    static constexpr unsigned kText = 1;

    void Init(int capacity);
    void Reset();
    // The history told of every change to a text or the last row, as column index.
    void AttachJournal(CUndoHistory* journal, int index) {
        journal_ = journal;
        index_ = index;
    }
    int Capacity() const { return capacity_; }

    void SetKind(unsigned kind) { kind_ = kind; }
    unsigned GetKind() const { return kind_; }

    std::string_view GetText(int row) const;
    int GetTextLength(int row) const { return static_cast<int>(GetText(row).size()); }
    void ClearText(int row);
    // Appends a whole string under the cell rules; does not update the value.
    void AppendText(int row, std::string_view text);
    // Appends one typed byte under the typing rules and re-reads the value.
    void AppendChar(int row, char ch);
    // Whether the typing rules take byte ch after the text current of a cell in row: a number
    // may carry an exponent while it is typed ("1.5e-3").
    bool AcceptsTyped(int row, std::string_view current, char ch) const;
    // Ends the typing of a number: an exponent becomes the plain decimal form, a dangling "e" or
    // sign goes, and a number no cell can hold leaves the cell empty.
    void SettleTyped(int row);
    void Backspace(int row);
    void ParseValue(int row);
    // Stores text as it is (the caller knows it obeys the column's rules) and re-reads the
    // value; the last row is left alone.
    void PutText(int row, std::string_view text);
    // Puts a number's text read from a file into an empty cell of a numeric column and raises the
    // last row; text is in the numeric form and fits a cell (the caller has checked both).
    void PutNumberText(int row, std::string_view text);
    // Room for rows 0..rows-1 (up to the capacity) without reaching them, so that a file of known
    // length fills the column without moving it.
    void Reserve(int rows);
    // The undo history's exchange: appends the text of row and a '\0' to replaced, stores text and
    // value (what this cell held before; a cleared cell keeps the value it had) and returns the
    // value it replaced. The history is not told.
    double ExchangeText(int row, std::string_view text, double value, std::string& replaced);

    double GetValue(int row) const { return InStore(row) ? values_[Index(row)] : 0.0; }
    void SetValue(int row, double x);
    bool IsRowEnabled(int row) const { return !InStore(row) || enabled_[Index(row)] != 0; }
    void SetRowEnabled(int row, bool flag);
    int GetLastRow() const { return lastRow_; }
    void SetLastRow(int row);

    bool HasData(int row) const { return IsRowEnabled(row) && !GetText(row).empty(); }
    // A number: a numeric column's enabled row with a text other than a lone sign, point or
    // sign and point. Read without measuring the text, as statistics ask it of every row.
    bool IsNumeric(int row) const {
        if (kind_ == kText || row > lastRow_ || !InStore(row) || enabled_[Index(row)] == 0) return false;
        const char* t = texts_[Index(row)].data();
        if (t[0] == '\0') return false;
        if (t[1] == '\0') return t[0] >= '0' && t[0] <= '9';
        if (t[2] == '\0') return !((t[0] == '+' || t[0] == '-') && t[1] == '.');
        return true;
    }

    bool ToReciprocal();
    bool ToNaturalLog();
    bool ToCommonLog();
    void RestoreValues();

    // The number at the start of text: optional sign, digits, point, digits; 0 when none.
    // A digest of the column's texts, values and row marks: equal columns give equal digests, and
    // any edit almost surely changes it.
    std::uint64_t Fingerprint() const;

    static double ReadNumber(std::string_view text);
    // Whether text obeys the numeric cell form: a first byte of digit, sign or point, then digits
    // and at most one point in all.
    static bool IsNumericForm(std::string_view text);
    // A number in exponent notation, as R and spreadsheets write it ("1.5e2", "2.5E-05"), in the
    // plain decimal form a cell holds ("150", "0.000025"), with every digit that fits 19 bytes;
    // *cut tells that digits were dropped. Nothing when text is no such number or no significant
    // digit of it fits.
    static std::optional<std::string> PlainDecimal(std::string_view text, bool* cut = nullptr);

private:
    using Text = std::array<char, kCellBytes + 1>;
    bool InStore(int row) const { return row >= 0 && static_cast<std::size_t>(row) < values_.size(); }
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    // Makes rows 0..row addressable; false when row is outside the column.
    bool Reach(int row);
    void StoreText(int row, std::string_view text);
    void RaiseLastRow(int row);
    template <class Usable, class Transform>
    bool TransformValues(Usable usable, Transform transform);

    void NoteText(int row) const;

    CUndoHistory* journal_ = nullptr;
    int index_ = -1;
    unsigned kind_ = kNumeric;
    int lastRow_ = 0;
    int capacity_ = 0;
    std::vector<Text, LargeBlockAllocator<Text>> texts_;
    std::vector<double, LargeBlockAllocator<double>> values_;
    std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>> enabled_;
};

}  // namespace kaldo
