/*
 * Implements the document's sheet: a fixed set of columns of rows_ cells each, with row 0 holding
 * the names and data from row 1, plus the designations, results and view state (widths, selection,
 * scroll). A history journal records changes. The constructor and Swap attach every column to the
 * journal of the document that holds it, so later cell edits report there. ResetContents and Swap
 * note what they are about to change before changing it. Statistics walk the numeric cells of rows
 * 1 to the last used row through ForValid, and the median and quartiles come from a partial
 * selection rather than a full sort. Row exclusion disables a row in every column, and column 1
 * answers for all of them.
 */
#include "doc/KALDODoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <utility>

#include "platform/Platform.h"
#include "statlib/Moments.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {
// Beyond this the row index arithmetic of the screen and files is no longer comfortable.
constexpr int kMaxRowSetting = 1000000;
}  // namespace

CKALDODoc::CKALDODoc(int rowSetting) {
    if (!IsUsableRowSetting(rowSetting)) rowSetting = kDefaultRowSetting;
    // One more row than the setting, because row 0 holds the names. An unusable setting falls back
    // to kDefaultRowSetting.
    rows_ = rowSetting + 1;
    rowSetting_ = rowSetting;
    for (auto& column : columns_) column.Init(rows_);
    scratch_.Init(rows_);
    AttachColumns();
    ResetContents();
    // ResetContents may note changes in the history, so the fresh document is marked unmodified
    // only afterwards.
    modified_ = false;
}

CKALDODoc::~CKALDODoc() = default;

void CKALDODoc::AttachColumns() {
    for (int c = 0; c < kColumns; ++c) GetColumn(c).AttachJournal(&history_, c);
}

std::uint64_t CKALDODoc::SheetFingerprint() const {
    // Mixes the row count and each column's fingerprint in column order, so a change in any column
    // or in the row count changes the result in all but rare cases.
    std::uint64_t h = static_cast<std::uint64_t>(rows_);
    for (const CSheetColumn& column : columns_) h = (h ^ column.Fingerprint()) * 0x100000001B3ULL + 1;
    return h;
}

void CKALDODoc::SetModifiedFlag(bool modified) {
    modified_ = modified;
    // Clearing the flag also marks the history's saved point.
    if (!modified) history_.MarkSaved();
}

void CKALDODoc::SetRowSetting(int rows) {
    // An unchanged setting notes nothing in the history.
    if (rows == rowSetting_) return;
    history_.NoteRowSetting();
    rowSetting_ = rows;
}

bool CKALDODoc::IsUsableRowSetting(int rows) { return rows >= 1 && rows <= kMaxRowSetting; }

int CKALDODoc::RowSettingFromProfile(IPlatform& platform) {
    int rows = platform.GetProfileInt("ProgramData", "Row", kDefaultRowSetting);
    // An unusable profile value is reported once, and the default is used instead.
    if (IsUsableRowSetting(rows)) return rows;
    platform.MessageBox(Format("行数の設定 (%d) は使えません。499 行で始めます。", rows), MsgButtons::Ok);
    return kDefaultRowSetting;
}

void CKALDODoc::Swap(CKALDODoc& other) {
    // The history sees the swap as a change of every cell, width and designation that differs.
    for (int c = 0; c < kColumns && history_.IsEnabled() && rows_ == other.rows_; ++c) {
        const CSheetColumn& mine = GetColumn(c);
        const CSheetColumn& theirs = other.GetColumn(c);
        const int last = std::max(mine.GetLastRow(), theirs.GetLastRow());
        for (int r = 0; r <= last; ++r)
            if (mine.GetText(r) != theirs.GetText(r)) history_.NoteCell(c, r, mine.GetText(r), mine.GetValue(r));
        if (mine.GetLastRow() != theirs.GetLastRow()) history_.NoteLastRow(c, mine.GetLastRow());
    }
    if (widths_ != other.widths_) history_.NoteWidths();
    if (!(des_ == other.des_)) history_.NoteDesignations();
    std::swap(rows_, other.rows_);
    std::swap(columns_, other.columns_);
    std::swap(scratch_, other.scratch_);
    std::swap(ranking_, other.ranking_);
    std::swap(des_, other.des_);
    std::swap(result_, other.result_);
    std::swap(resultLines_, other.resultLines_);
    std::swap(widths_, other.widths_);
    std::swap(selection_, other.selection_);
    std::swap(windowMode_, other.windowMode_);
    std::swap(modified_, other.modified_);
    std::swap(path_, other.path_);
    std::swap(scroll_, other.scroll_);
    std::swap(typing_, other.typing_);
    std::swap(sortKeys, other.sortKeys);
    std::swap(rScript, other.rScript);
    std::swap(rFlags, other.rFlags);
    std::swap(saveAsked, other.saveAsked);
    // After the swap each column still points at the journal of the document it came from;
    // reattaching makes later edits report to their new owner's history.
    AttachColumns();
    other.AttachColumns();
}

void CKALDODoc::ResetContents() {
    // Widths are noted in the history only when some width will actually change.
    if (std::any_of(widths_.begin(), widths_.end(), [](int w) { return w != kDefaultColumnWidth; }))
        history_.NoteWidths();
    widths_.fill(kDefaultColumnWidth);
    for (auto& column : columns_) column.Reset();
    scratch_.Reset();
    // After the reset, column 0 is always a text column.
    columns_[0].SetKind(CSheetColumn::kText);
    scroll_.fill({});
    selection_ = {};
    typing_ = false;
    ClearResult();
    ClearDesignations();
    saveAsked = false;
}

// ---------------------------------------------------------------- sheet access

int CKALDODoc::GetLastUsedRow() const {
    int last = 0;
    for (const auto& column : columns_) last = std::max(last, column.GetLastRow());
    return last;
}

void CKALDODoc::SetCellText(int c, int r, std::string_view text) {
    if (!IsCell(c, r)) return;
    CSheetColumn& column = GetColumn(c);
    column.AppendText(r, text);
    column.ParseValue(r);
}

int CKALDODoc::GetLastDataRow(int c) const {
    // A column outside the sheet gives kInvalid as an int. 0 means no data in rows 1 and up,
    // because the scan stops before row 0.
    if (c < 0 || c > kLastColumn) return static_cast<int>(kInvalid);
    for (int r = GetLastUsedRow(); r > 0; --r)
        if (HasData(c, r)) return r;
    return 0;
}

int CKALDODoc::GetLastDataColumn() const {
    int last = GetLastUsedRow();
    for (int c = kLastColumn; c > 0; --c)
        for (int r = std::min(last, GetColumn(c).GetLastRow()); r >= 0; --r)
            if (HasData(c, r)) return c;
    return 0;
}

int CKALDODoc::GetLastDataRowInRange(int c1, int c2, int r1, int r2) const {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    c1 = std::max(c1, 0);
    c2 = std::min(c2, kLastColumn);
    for (int r = std::min(r2, rows_ - 1); r >= r1; --r)
        for (int c = c1; c <= c2; ++c)
            if (HasData(c, r)) return r;
    // Gives r1 when no cell of the range holds data.
    return r1;
}

int CKALDODoc::GetLastDataColumnInRange(int c1, int c2, int r1, int r2) const {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    r1 = std::max(r1, 0);
    for (int c = std::min(c2, kLastColumn); c >= c1 && c >= 0; --c) {
        int top = std::min({r2, rows_ - 1, GetColumn(c).GetLastRow()});
        for (int r = r1; r <= top; ++r)
            if (HasData(c, r)) return c;
    }
    // Gives c1 when no cell of the range holds data.
    return c1;
}

void CKALDODoc::InsertRows(int at, int count) {
    if (at < 0 || at >= rows_ || count <= 0) return;
    // The count is capped at the rows from at to the end of the sheet.
    count = std::min(count, rows_ - at);
    for (auto& column : columns_) {
        const int last = column.GetLastRow();
        if (last < at) continue;
        const int newLast = std::min(last + count, rows_ - 1);
        // Copying goes from the bottom up so no source cell is overwritten before it moves. Text
        // pushed past the last sheet row is lost. With last = 5, at = 2 and count = 3, rows 2..5
        // move to 5..8, rows 2..4 are emptied and the last row becomes 8.
        for (int r = newLast; r >= at + count; --r) column.PutText(r, std::string(column.GetText(r - count)));
        for (int r = at; r < at + count && r <= last; ++r) column.PutText(r, {});
        column.SetLastRow(newLast);
    }
}

void CKALDODoc::DeleteRows(int at, int count) {
    if (at < 0 || at >= rows_ || count <= 0) return;
    count = std::min(count, rows_ - at);
    for (auto& column : columns_) {
        const int last = column.GetLastRow();
        if (last < at) continue;
        // Each row takes the text count rows below it, and the vacated tail is emptied. With last
        // = 5, at = 2 and count = 2, rows 4 and 5 move to 2 and 3, and the last row becomes max(1,
        // 3) = 3.
        for (int r = at; r <= last; ++r)
            column.PutText(r, r + count <= last ? std::string(column.GetText(r + count)) : std::string());
        column.SetLastRow(std::max(at - 1, last - count));
    }
}

bool CKALDODoc::RowsHoldData(int first, int last) const {
    for (const auto& column : columns_)
        for (int r = std::max(first, 0); r <= std::min(last, column.GetLastRow()); ++r)
            if (!column.GetText(r).empty()) return true;
    return false;
}

// ---------------------------------------------------------------- statistics

template <class F>
void CKALDODoc::ForValid(int c, F f) const {
    // Only rows 1 up to the lower of the sheet's and the column's last row are read, and only
    // numeric cells are passed on, so names and text are skipped.
    const CSheetColumn& column = GetColumn(c);
    int last = std::min(GetLastUsedRow(), column.GetLastRow());
    for (int r = 1; r <= last; ++r)
        if (column.IsNumeric(r)) f(r, column.GetValue(r));
}

int CKALDODoc::CountValid(int c) const {
    int n = 0;
    ForValid(c, [&](int, double) { ++n; });
    return n;
}

double CKALDODoc::Sum(int c) const {
    double s = 0;
    ForValid(c, [&](int, double x) { s += x; });
    return s;
}

double CKALDODoc::Mean(int c) const {
    int n = CountValid(c);
    // 0 for a column without valid values.
    return n == 0 ? 0.0 : Sum(c) / n;
}

std::vector<double> CKALDODoc::ValidValues(int c) const {
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(std::max(0, std::min(GetLastUsedRow(), GetColumn(c).GetLastRow()))));
    ForValid(c, [&](int, double x) { v.push_back(x); });
    return v;
}

std::vector<double> CKALDODoc::ValuesOnValidRowsOf(int c, int d) const {
    std::vector<double> v;
    const CSheetColumn& other = GetColumn(d);
    // Takes d's value on each row where c is valid, whatever d holds there.
    ForValid(c, [&](int r, double) { v.push_back(other.GetValue(r)); });
    return v;
}

double CKALDODoc::StdDevSample(int c) const {
    const std::vector<double> v = ValidValues(c);
    // The sample deviation divides by n − 1 and gives 0 for fewer than two values; the population
    // one below divides by n and gives 0 only when there are no values.
    if (v.size() < 2) return 0.0;
    const double m = MeanOfValues(v);
    return std::sqrt(SumOfDeviationProducts(v, m, v, m) / static_cast<double>(v.size() - 1));
}

double CKALDODoc::StdDevPopulation(int c) const {
    const std::vector<double> v = ValidValues(c);
    if (v.empty()) return 0.0;
    const double m = MeanOfValues(v);
    return std::sqrt(SumOfDeviationProducts(v, m, v, m) / static_cast<double>(v.size()));
}

namespace {

// The formulas of the median and quartiles read v(i), the i-th smallest value (0-based).
template <class At>
double MedianAt(std::size_t n, At v) {
    if (n == 0) return 0.0;
    // Even n averages the two middle values: n = 4 gives (v(1) + v(2)) / 2.
    return n % 2 ? v((n - 1) / 2) : (v(n / 2 - 1) + v(n / 2)) / 2;
}

template <class At>
double FirstQuartileAt(std::size_t n, At v) {
    // Fewer than three values give the smallest value (0 when there are none). For n = 8, k = 2
    // and the result is v(1) + (v(2) − v(1)) / 4.
    if (n < 3) return n ? v(0) : 0.0;
    std::size_t k = n / 4;
    switch (n % 4) {
        case 0: return v(k - 1) + (v(k) - v(k - 1)) / 4;
        case 1: return (v(k - 1) + v(k)) / 2;
        case 2: return v(k - 1) + (v(k) - v(k - 1)) * 3 / 4;
        default: return v(k);
    }
}

template <class At>
double ThirdQuartileAt(std::size_t n, At v) {
    // Fewer than three values give the largest value. For n = 8, a = 6 and the result is v(5) +
    // (v(6) − v(5)) · 3/4; for n = 5, a = 3 and the result is (v(3) + v(4)) / 2.
    if (n < 3) return n ? v(n - 1) : 0.0;
    std::size_t a = 3 * n / 4;
    switch (n % 4) {
        case 0: return v(a - 1) + (v(a) - v(a - 1)) * 3 / 4;
        case 1: return (v(a) + v(a + 1)) / 2;
        case 2: return v(a) + (v(a + 1) - v(a)) / 4;
        default: return v(a);
    }
}

// Moves the elements of [first, last) below pivot to the front and returns the end of them.
// Every element is swapped, whether it moves or not, so that random data costs no mispredicted
// branch: most of the time of a selection goes here.
std::vector<double>::iterator PartitionBelow(std::vector<double>::iterator first, std::vector<double>::iterator last,
                                             double pivot, bool orEqual) {
    auto store = first;
    for (auto it = first; it != last; ++it) {
        const double x = *it;
        *it = *store;
        *store = x;
        // store moves on by the comparison's 0 or 1, so the element just swapped to store stays
        // there only when it belongs below the pivot.
        store += orEqual ? x <= pivot : x < pivot;
    }
    return store;
}

// std::nth_element for numbers: a quickselect on the median of three whose partitions run
// without branches, with the library's selection taking over from a sequence that keeps
// choosing poor pivots.
void SelectNth(std::vector<double>::iterator first, std::vector<double>::iterator nth,
               std::vector<double>::iterator last) {
    for (int rounds = 0; last - first > 16; ++rounds) {
        // After 65 rounds, or once 16 or fewer elements remain, std::nth_element finishes the
        // selection.
        if (rounds > 64) break;
        const double a = *first, b = *(first + (last - first) / 2), c = *(last - 1);
        // The median of the first, middle and last values.
        const double pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        const auto below = PartitionBelow(first, last, pivot, false);
        if (nth < below) {
            last = below;
            continue;
        }
        // A second pass splits the rest into values equal to the pivot and values above it. Even
        // when every value is equal, the equal band covers nth and the loop ends.
        const auto notAbove = PartitionBelow(below, last, pivot, true);
        if (nth < notAbove) return;  // nth holds the pivot's value, as do its equals around it
        first = notAbove;
    }
    std::nth_element(first, nth, last);
}

// Puts the elements of the sorted positions wanted (counted from origin) where a full sort
// would. A position at an end of the part still unsorted is its least or greatest element, found
// by a scan; any other is selected in the middle of the wanted ones first, so that each later
// selection works on a part only.
void SelectPositions(std::vector<double>::iterator first, std::vector<double>::iterator last,
                     std::vector<double>::iterator origin, std::span<const std::size_t> wanted) {
    // wanted must be ascending and distinct, as offsets from origin; each one satisfied leaves the
    // part still unsorted.
    while (!wanted.empty() && first != last) {
        if (origin + static_cast<std::ptrdiff_t>(wanted.front()) == first) {
            std::iter_swap(first, std::min_element(first, last));
            ++first;
            wanted = wanted.subspan(1);
        } else if (origin + static_cast<std::ptrdiff_t>(wanted.back()) == last - 1) {
            std::iter_swap(last - 1, std::max_element(first, last));
            --last;
            wanted = wanted.first(wanted.size() - 1);
        } else {
            const std::size_t middle = wanted.size() / 2;
            const auto at = origin + static_cast<std::ptrdiff_t>(wanted[middle]);
            SelectNth(first, at, last);
            // Positions left of the chosen middle are solved by recursion on the left part; the
            // loop carries on with those to its right.
            SelectPositions(first, at, origin, wanted.first(middle));
            first = at + 1;
            wanted = wanted.subspan(middle + 1);
        }
    }
}

// Puts the values that the median and quartiles read at their sorted positions, leaving the rest
// unsorted: a few selections cost less than a full sort.
void SelectQuantilePositions(std::vector<double>& v) {
    const std::size_t n = v.size();
    if (n == 0) return;
    // The median reads (n − 1)/2 and n/2, or n/2 − 1 and n/2 when n is even. For n < 3 the
    // quartiles read positions 0 and n − 1.
    std::vector<std::size_t> wanted{(n - 1) / 2, n / 2};
    if (n >= 2) wanted.push_back(n / 2 - 1);
    if (n < 3) wanted.insert(wanted.end(), {0, n - 1});
    // The first quartile reads the positions n/4 - 1 and n/4, the third 3n/4 - 1 to 3n/4 + 1.
    for (std::size_t i : {n / 4 - 1, n / 4, 3 * n / 4 - 1, 3 * n / 4, 3 * n / 4 + 1})
        if (i < n) wanted.push_back(i);  // n/4 - 1 wraps past n when n/4 is 0
    // SelectPositions needs ascending, distinct positions; for small n several formulas name the
    // same position.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    SelectPositions(v.begin(), v.end(), v.begin(), wanted);
}

}  // namespace

CKALDODoc::Quartiles CKALDODoc::QuartilesOf(std::vector<double> values) {
    // Rounded to seven decimals as the ranking is, after the same lift of values all below 1:
    // data in units of 1e-8 would otherwise all round to 0 and the box lie apart from its whiskers.
    const double scale = CRanking::ScaleFor(values);
    for (double& x : values) x = CRanking::Round7(x * scale) / scale;
    // values is the function's own copy, so the reordering never reaches the caller.
    SelectQuantilePositions(values);
    const auto at = [&](std::size_t i) { return values[i]; };
    const std::size_t n = values.size();
    return {FirstQuartileAt(n, at), MedianAt(n, at), ThirdQuartileAt(n, at)};
}

// Each of these computes the whole set and keeps one part, so each call copies and selects again.
double CKALDODoc::Median(int c) { return MedianAndQuartiles(c).median; }
double CKALDODoc::FirstQuartile(int c) { return MedianAndQuartiles(c).first; }
double CKALDODoc::ThirdQuartile(int c) { return MedianAndQuartiles(c).third; }

CKALDODoc::Quartiles CKALDODoc::MedianAndQuartiles(int c) { return QuartilesOf(ValidValues(c)); }

double CKALDODoc::Minimum(int c) const {
    double m = 0;
    bool first = true;
    ForValid(c, [&](int, double x) {
        if (first || x < m) m = x;
        first = false;
    });
    // 0 when the column has no valid values.
    return m;
}

double CKALDODoc::Maximum(int c) const {
    double m = 0;
    bool first = true;
    ForValid(c, [&](int, double x) {
        if (first || x > m) m = x;
        first = false;
    });
    return m;
}

int CKALDODoc::RowOfMinimum(int c) const {
    int row = 1;
    double m = 0;
    bool first = true;
    ForValid(c, [&](int r, double x) {
        // Ties keep the earliest row, while RowOfMaximum's >= keeps the latest: values 3, 7, 7 in
        // rows 1..3 give row 1 for the minimum and row 3 for the maximum. Both give row 1 when
        // there are no valid values.
        if (first || x < m) {
            m = x;
            row = r;
        }
        first = false;
    });
    return row;
}

int CKALDODoc::RowOfMaximum(int c) const {
    int row = 1;
    double m = 0;
    bool first = true;
    ForValid(c, [&](int r, double x) {
        if (first || x >= m) {
            m = x;
            row = r;
        }
        first = false;
    });
    return row;
}

double CKALDODoc::CorrectedSumOfProducts(int c, int d) const {
    const std::vector<double> x = ValidValues(c);
    // kInvalid when c has no valid values.
    if (x.empty()) return kInvalid;
    const std::vector<double> y = ValuesOnValidRowsOf(c, d);
    return SumOfDeviationProducts(x, MeanOfValues(x), y, MeanOfValues(y));
}

double CKALDODoc::Covariance(int c, int d) const {
    const int n = CountValid(c);
    if (n == 0) return kInvalid;
    // The divisor is n − 1, where n counts c's valid values.
    return CorrectedSumOfProducts(c, d) / (n - 1.0);
}

int CKALDODoc::BlockCount(int c1, int r1, int c2, int r2) const {
    int n = 0;
    // Both ranges are cut to the sheet, and row 0 counts when r1 is 0.
    for (int c = std::max(c1, 0); c <= std::min(c2, kLastColumn); ++c)
        for (int r = std::max(r1, 0); r <= std::min(r2, rows_ - 1); ++r)
            if (IsValid(c, r)) ++n;
    return n;
}

// ---------------------------------------------------------------- row exclusion

void CKALDODoc::ExcludeRow(int r) {
    if (r < 0 || r >= rows_) return;
    // An out-of-range row is ignored; otherwise every column disables it alike, which is why
    // IsRowExcluded asks column 1 only.
    for (auto& column : columns_) column.SetRowEnabled(r, false);
}

bool CKALDODoc::IsRowExcluded(int r) const { return !GetColumn(1).IsRowEnabled(r); }

void CKALDODoc::IncludeAllRows() {
    int last = GetLastUsedRow();
    // Only rows up to the last used row are re-enabled.
    for (int r = 0; r <= last; ++r)
        if (IsRowExcluded(r))
            for (auto& column : columns_) column.SetRowEnabled(r, true);
}

// ---------------------------------------------------------------- view state

void CKALDODoc::SetColumnWidth(int c, int width) {
    if (c < 0 || c > kLastColumn) return;
    // Widths never fall below kMinColumnWidth, and an unchanged width notes nothing in the
    // history.
    width = std::max(width, kMinColumnWidth);
    if (widths_[static_cast<std::size_t>(c)] == width) return;
    history_.NoteWidths();
    widths_[static_cast<std::size_t>(c)] = width;
}

void CKALDODoc::SetSelection(SheetSelection selection) {
    auto clamp = [&](CellRef cell) {
        // Both ends of the selection are forced onto the sheet, for example a row of −3 becomes
        // row 0.
        return CellRef{std::clamp(cell.row, 0, rows_ - 1), std::clamp(cell.col, 0, kLastColumn)};
    };
    selection_ = {clamp(selection.anchor), clamp(selection.end)};
}

void CKALDODoc::SetScroll(Pane pane, ScrollOffset offset) {
    // Far beyond any pane's extent, and safe to convert to int.
    static constexpr double kLargest = 1e8;
    // NaN, infinities and negative offsets become 0.
    auto keep = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kLargest) : 0.0; };
    scroll_[static_cast<std::size_t>(pane)] = {keep(offset.x), keep(offset.y)};
}

}  // namespace kaldo
