/*
 * Holds one sheet column as three parallel vectors: a text of up to 19 bytes, the number read from
 * it and an enabled flag per row. The vectors grow only as far as the highest row written, capped
 * by the capacity. Writers go through Reach to make a row addressable, then StoreText, which notes
 * the old text to the attached history before overwriting it. ExchangeText is the history's own
 * path back and is not noted. Typing runs AcceptsTyped, AppendChar and finally SettleTyped, which
 * uses PlainDecimal to turn an exponent into plain digits.
 */
#include "doc/SheetColumn.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "doc/UndoHistory.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

// The capacity is at least 1, so row 0 can always be reached; Init also drops every stored row.
void CSheetColumn::Init(int capacity) {
    capacity_ = capacity < 1 ? 1 : capacity;
    Reset();
}

void CSheetColumn::Reset() {
    if (journal_) {
        // Each non-empty text and a non-zero last row are noted before the storage goes, so an
        // undo can bring them back.
        for (int r = 0; InStore(r); ++r)
            if (texts_[Index(r)][0] != '\0') NoteText(r);
        if (lastRow_ != 0) journal_->NoteLastRow(index_, lastRow_);
    }
    // Release the storage: a reset sheet costs nothing until it is written again.
    decltype(texts_)().swap(texts_);
    decltype(values_)().swap(values_);
    decltype(enabled_)().swap(enabled_);
    lastRow_ = 0;
    kind_ = kNumeric;
}

// Rows are stored densely from 0: reaching row 100 of a column that stores 10 rows creates rows
// 10..100 with empty text, value 0 and the enabled flag set.
bool CSheetColumn::Reach(int row) {
    if (row < 0 || row >= capacity_) return false;
    if (InStore(row)) return true;
    std::size_t size = Index(row) + 1;
    // A column filled row by row, as a file is read, takes one row at a time.
    if (size == values_.size() + 1 && size <= values_.capacity()) {
        // A file fills a row of every column before the next row: too many streams for the
        // processor to see coming, so the slots some rows on are asked for now.
        constexpr std::size_t kAhead = 16;
        // The prefetch is issued only for slots inside the capacity already allocated, so the
        // address stays within the block.
        if (size + kAhead < values_.capacity()) {
            __builtin_prefetch(texts_.data() + size + kAhead, 1);
            __builtin_prefetch(values_.data() + size + kAhead, 1);
        }
        texts_.emplace_back();
        values_.push_back(0.0);
        enabled_.push_back(1);
        return true;
    }
    // Grow geometrically so that filling a column row by row stays linear: doubling the size
    // would reserve a few rows more on every call, and reserve() allocates exactly what it is told.
    std::size_t want = std::max(size, values_.capacity() * 2);
    // Example: capacity 100, vector capacity 60, row 70: size is 71, want is max(71, 120) = 120,
    // which is capped to 100.
    if (want > static_cast<std::size_t>(capacity_)) want = static_cast<std::size_t>(capacity_);
    texts_.reserve(want);
    values_.reserve(want);
    enabled_.reserve(want);
    // A value-initialised Text is all zero bytes, so each new row reads as an empty cell.
    texts_.resize(size, Text{});
    values_.resize(size, 0.0);
    enabled_.resize(size, 1);
    return true;
}

void CSheetColumn::Reserve(int rows) {
    // Negative counts become 0 and counts above the capacity become the capacity. Only the
    // capacity grows, so InStore stays false for reserved rows until Reach sizes them.
    const auto want = static_cast<std::size_t>(std::clamp(rows, 0, capacity_));
    if (want <= values_.capacity()) return;
    texts_.reserve(want);
    values_.reserve(want);
    enabled_.reserve(want);
}

std::string_view CSheetColumn::GetText(int row) const {
    if (!InStore(row)) return {};
    // The view ends at the first '\0', so bytes left over from an earlier, longer text are not
    // seen.
    return std::string_view(texts_[Index(row)].data());
}

void CSheetColumn::NoteText(int row) const {
    // The text is read only when the history takes it: a file read into a fresh sheet is not noted.
    if (journal_ && journal_->Noting()) journal_->NoteCell(index_, row, GetText(row), GetValue(row));
}

void CSheetColumn::StoreText(int row, std::string_view text) {
    if (!Reach(row)) return;
    // The cut comes first so that the terminator written at text.size() stays inside the 20-byte
    // array.
    text = CutCp932(text, kCellBytes);
    // The old text must be noted before the memcpy overwrites it.
    NoteText(row);
    Text& cell = texts_[Index(row)];
    // An empty view may carry no pointer at all, which memcpy must not be given.
    if (!text.empty()) std::memcpy(cell.data(), text.data(), text.size());
    cell[text.size()] = '\0';
}

void CSheetColumn::RaiseLastRow(int row) {
    // Rows at or below the current last row are ignored, so writing a cell never lowers the last
    // row.
    if (row > lastRow_ && row < capacity_) SetLastRow(row);
}

void CSheetColumn::ClearText(int row) {
    // Clearing a cell that is already empty notes nothing, so the history is not filled with no-op
    // entries.
    if (!InStore(row) || texts_[Index(row)][0] == '\0') return;
    NoteText(row);
    texts_[Index(row)][0] = '\0';
}

void CSheetColumn::PutText(int row, std::string_view text) {
    // Storage is reached only for a text: putting back an empty cell past the stored rows
    // needs none.
    if (text.empty() && !InStore(row)) return;
    StoreText(row, text);
    ParseValue(row);
}

void CSheetColumn::PutNumberText(int row, std::string_view text) {
    if (!Reach(row)) return;
    NoteText(row);
    Text& cell = texts_[Index(row)];
    std::memcpy(cell.data(), text.data(), text.size());
    cell[text.size()] = '\0';
    // The value is read from the given text directly, the same way ParseValue would read it.
    values_[Index(row)] = ReadNumber(text);
    RaiseLastRow(row);
}

double CSheetColumn::ExchangeText(int row, std::string_view text, double value, std::string& replaced) {
    // An unstored row is left alone when there is nothing to put: empty text and +0.0. A -0.0
    // counts as a value because signbit tells it apart. It is also left alone when the row lies
    // outside the capacity. The lone '\0' keeps one terminated text in replaced per call, and 0.0
    // matches what GetValue reports for such a row.
    if (!InStore(row) && ((text.empty() && value == 0.0 && !std::signbit(value)) || !Reach(row))) {
        replaced.push_back('\0');
        return 0.0;
    }
    Text& cell = texts_[Index(row)];
    // The length plus one copies the terminator too, so successive exchanges leave '\0'-separated
    // texts in replaced.
    replaced.append(cell.data(), std::char_traits<char>::length(cell.data()) + 1);
    const double old = values_[Index(row)];
    text = text.substr(0, kCellBytes);
    if (!text.empty()) std::memcpy(cell.data(), text.data(), text.size());
    cell[text.size()] = '\0';
    values_[Index(row)] = value;
    return old;
}

// Empty text passes, and a lone "." or "-" also passes; "1-2" and "1.2.3" fail.
bool CSheetColumn::IsNumericForm(std::string_view text) {
    int points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            if (++points > 1) return false;
        } else if (!(c >= '0' && c <= '9') && !(i == 0 && (c == '+' || c == '-'))) {
            return false;
        }
    }
    return true;
}

// Example "2.5E-05": digits "25", point 1, exponent 5 negative gives point -4. This gives whole
// "0" and fraction "0000" + "25", so the result is "0.000025". Example "1.5e2": point 1 + 2 = 3 is
// past both digits, so the result is "150".
std::optional<std::string> CSheetColumn::PlainDecimal(std::string_view text, bool* cut) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (cut) *cut = false;
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::string digits;
    long point = -1;  // digits before the decimal point
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) digits += text[i];
        else if (text[i] == '.' && point < 0) point = static_cast<long>(digits.size());
        else break;
    }
    if (point < 0) point = static_cast<long>(digits.size());
    // A mantissa without an exponent gives nothing; plain numbers are handled by IsNumericForm
    // instead.
    if (digits.empty() || i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return std::nullopt;
    ++i;
    const bool negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size()) return std::nullopt;
    long exponent = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return std::nullopt;
        // Digits beyond 100000 are not added, so a long exponent cannot overflow; any such
        // exponent fails the range check below anyway.
        if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    point += negativeExponent ? -exponent : exponent;
    // Each leading zero removed moves the point left: "0.05e1" gives "005" with point 2, then "5"
    // with point 0, so the result is "0.5".
    while (digits.size() > 1 && digits.front() == '0') {
        digits.erase(0, 1);
        --point;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Any zero, such as "-0.00e7", gives "0" without its sign.
    if (digits == "0") return std::string("0");
    constexpr long kBytes = kCellBytes;
    // A point more than 19 places from the digits leaves no digit that a cell could show.
    if (point > kBytes || point < -kBytes) return std::nullopt;
    std::string whole = negative ? "-" : "";
    std::string fraction;
    const auto count = static_cast<std::size_t>(point > 0 ? point : 0);
    if (point <= 0) {
        whole += '0';
        fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (count >= digits.size()) {
        whole += digits + std::string(count - digits.size(), '0');
    } else {
        whole += digits.substr(0, count);
        fraction = digits.substr(count);
    }
    if (whole.size() > static_cast<std::size_t>(kCellBytes)) return std::nullopt;
    const std::size_t room =
        whole.size() + 1 < static_cast<std::size_t>(kCellBytes) ? kCellBytes - whole.size() - 1 : 0;
    if (fraction.size() > room) {
        fraction.resize(room);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        if (cut) *cut = true;
        // Example "1e-20": point is -19, so the fraction is 19 zeros plus "1" and the room is 17.
        // After the cut only zeros remain and they are popped, so no significant digit is left and
        // nothing is returned.
        if (fraction.empty() && whole.find_first_not_of("-0") == std::string::npos) return std::nullopt;
    }
    return fraction.empty() ? whole : whole + "." + fraction;
}

void CSheetColumn::AppendText(int row, std::string_view text) {
    if (row < 0 || row >= capacity_) return;
    // Columns of any other kind take no appended text.
    if (kind_ != kNumeric && kind_ != kText) return;
    std::string combined(GetText(row));
    combined.append(text.data(), text.size());
    // A cell never holds more than 19 bytes, whoever writes it; the cut keeps whole characters.
    std::string_view kept = CutCp932(combined, kCellBytes);
    // Row 0 is exempt; in a numeric column, a combined text that is not in numeric form empties
    // the cell.
    if (kind_ == kNumeric && row != 0 && !IsNumericForm(kept)) kept = {};
    StoreText(row, kept);
    RaiseLastRow(row);
}

void CSheetColumn::AppendChar(int row, char ch) {
    if (row < 0 || row >= capacity_) return;
    if (kind_ != kNumeric && kind_ != kText) return;
    unsigned char byte = static_cast<unsigned char>(ch);
    // Control bytes (Tab, CR, ...) would shift the fields of every export; they are not text.
    if (byte < 0x20 || byte == 0x7F) return;
    std::string_view current = GetText(row);
    // A full cell refuses the byte rather than cutting it.
    if (static_cast<int>(current.size()) >= kCellBytes) return;
    if (!AcceptsTyped(row, current, ch)) return;
    std::string text(current);
    text.push_back(ch);
    StoreText(row, text);
    ParseValue(row);
    RaiseLastRow(row);
}

bool CSheetColumn::AcceptsTyped(int row, std::string_view current, char ch) const {
    // Text columns and row 0 take any printable byte, and digits are taken everywhere.
    if (kind_ != kNumeric || row == 0 || (ch >= '0' && ch <= '9')) return true;
    const std::size_t exponent = current.find_first_of("eE");
    switch (ch) {
        case '+':
        // A sign is taken only at the start or right after the e, as in "1e" + "-".
        case '-': return current.empty() || (exponent != std::string_view::npos && exponent + 1 == current.size());
        case '.': return current.find('.') == std::string_view::npos && exponent == std::string_view::npos;
        case 'e':
        case 'E':
            // An e is taken once, and only after at least one digit.
            return exponent == std::string_view::npos && current.find_first_of("0123456789") != std::string_view::npos;
        default: return false;
    }
}

void CSheetColumn::SettleTyped(int row) {
    std::string text(GetText(row));
    if (kind_ != kNumeric || row == 0 || text.find_first_of("eE") == std::string::npos) return;
    // A dangling tail goes first: "1.5e-" becomes "1.5", which keeps no e and is stored as it is.
    while (!text.empty() && (text.back() == 'e' || text.back() == 'E' || text.back() == '+' || text.back() == '-'))
        text.pop_back();
    std::optional<std::string> plain =
        text.find_first_of("eE") == std::string::npos ? std::optional(text) : PlainDecimal(text);
    // When PlainDecimal gives nothing, the cell is stored empty.
    StoreText(row, plain ? *plain : std::string());
    ParseValue(row);
}

void CSheetColumn::Backspace(int row) {
    std::string_view current = GetText(row);
    if (current.empty()) return;
    std::string text(current.substr(0, current.size() - 1));
    StoreText(row, text);
    ParseValue(row);
}

double CSheetColumn::ReadNumber(std::string_view text) { return kaldo::ReadNumber(text); }

void CSheetColumn::ParseValue(int row) {
    if (!InStore(row)) return;
    values_[Index(row)] = ReadNumber(GetText(row));
}

void CSheetColumn::SetValue(int row, double x) {
    if (Reach(row)) values_[Index(row)] = x;
}

void CSheetColumn::SetRowEnabled(int row, bool flag) {
    if (InStore(row)) enabled_[Index(row)] = flag ? 1 : 0;
    else if (!flag && Reach(row)) enabled_[Index(row)] = 0;
}

void CSheetColumn::SetLastRow(int row) {
    if (row < 0 || row >= capacity_ || row == lastRow_) return;
    if (journal_) journal_->NoteLastRow(index_, lastRow_);
    lastRow_ = row;
}

std::uint64_t CSheetColumn::Fingerprint() const {
    // Empty rows at the end count as nothing, so a row typed and emptied again changes nothing.
    std::size_t rows = std::min(values_.size(), static_cast<std::size_t>(lastRow_) + 1);
    while (rows > 0 && texts_[rows - 1][0] == '\0' && enabled_[rows - 1] != 0) --rows;
    std::uint64_t h = 0x243F6A8885A308D3ULL ^ (std::uint64_t{kind_} << 32) ^ rows;
    auto mix = [&h](std::uint64_t word) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    };
    for (std::size_t r = 0; r < rows; ++r) {
        // Only the text up to its end counts: bytes after it are left from longer texts.
        const std::string_view text(texts_[r].data());
        // The length (at most 19) and the 0x80 enabled mark share the low byte, and the text fills
        // bytes 1 to 19. The rest of the 24 bytes stay zero.
        std::uint64_t words[3] = {text.size() | (enabled_[r] != 0 ? 0x80u : 0u), 0, 0};
        std::memcpy(reinterpret_cast<char*>(words) + 1, text.data(), text.size());
        std::uint64_t bits = 0;
        // The raw bits are hashed, so 0.0 and -0.0 give different digests.
        std::memcpy(&bits, &values_[r], sizeof bits);
        mix(words[0]);
        mix(words[1]);
        mix(words[2]);
        mix(bits);
    }
    return h;
}

template <class Usable, class Transform>
bool CSheetColumn::TransformValues(Usable usable, Transform transform) {
    // Every numeric data row is checked before any is changed, so one unusable value leaves the
    // whole column untouched and returns false. Only values change; the texts stay, which lets
    // RestoreValues undo the transform.
    for (int r = 1; r <= lastRow_; ++r)
        if (IsNumeric(r) && !usable(GetValue(r))) return false;
    for (int r = 1; r <= lastRow_; ++r)
        if (IsNumeric(r)) values_[Index(r)] = transform(values_[Index(r)]);
    return true;
}

bool CSheetColumn::ToReciprocal() {
    return TransformValues([](double x) { return x != 0.0; }, [](double x) { return 1.0 / x; });
}

bool CSheetColumn::ToNaturalLog() {
    return TransformValues([](double x) { return x > 0.0; }, [](double x) { return std::log(x); });
}

bool CSheetColumn::ToCommonLog() {
    return TransformValues([](double x) { return x > 0.0; }, [](double x) { return std::log10(x); });
}

void CSheetColumn::RestoreValues() {
    // Each numeric row's value is read again from its text, discarding any reciprocal or log
    // applied earlier.
    for (int r = 1; r <= lastRow_; ++r)
        if (IsNumeric(r)) ParseValue(r);
}

}  // namespace kaldo
