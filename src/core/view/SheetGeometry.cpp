// Where rows and columns of the data input window lie on the screen, and how the windows scroll.
#include <algorithm>

#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "view/KALDOView.h"
#include "view/SheetMetrics.h"

namespace kaldo {

namespace {

using namespace sheet;

// Turns a scroll offset into a 0..100 thumb position against the range the caller passes, and any
// offset past that range reads as 100. For example, an offset of 860 in a range of 1720 gives 50,
// truncated toward zero.
int Position(double offset, int range) {
    if (offset > range) return 100;
    return static_cast<int>(offset * 100 / range);
}

}  // namespace

// A zero or negative client size is stored as 1, so the edge and page tests that compare against
// these sizes always see a positive window.
void CKALDOView::SetClientSize(int width, int height) {
    clientWidth_ = std::max(width, 1);
    clientHeight_ = std::max(height, 1);
}

// The header and row 0 stay put, while rows from 1 on move with the vertical scroll. An r below 0
// means the header band, and an r past the last row is treated as the last row. The result is
// capped at kMaxCoordinate so that a large row number cannot overflow int.
int CKALDOView::RowBottom(int r) const {
    if (r < 0) return kHeaderHeight;
    const int rows = doc_.GetRowCount();
    if (r >= rows) r = rows - 1;
    if (r == 0) return 2 * kRowHeight;
    const long long bottom =
        static_cast<long long>(r) * kRowHeight + 40 - static_cast<long long>(doc_.GetScroll(Pane::kSheet).y);
    return static_cast<int>(std::min<long long>(bottom, kMaxCoordinate));
}

// Row 1's top is taken from its own bottom, not from RowBottom(0), because row 0 does not scroll.
// When the sheet is scrolled, row 1's top goes above row 0's bottom and hides behind the fixed
// row. RowTop(0) is RowBottom(-1), the bottom of the header.
int CKALDOView::RowTop(int r) const {
    if (r == 1) return RowBottom(1) - kRowHeight;
    return RowBottom(r - 1);
}

// Column 0 stays fixed beside the row header, while columns from 1 on move with the horizontal
// scroll. The edge is the row header width plus the widths of columns 0..c, less the scroll for
// any c above 0. An index outside 0..kLastColumn gives the row header's edge.
int CKALDOView::ColumnRight(int c) const {
    if (c < 0 || c > kLastColumn) return kRowHeaderWidth;
    long long right = kRowHeaderWidth;
    for (int i = 0; i <= c; ++i) right += doc_.GetColumnWidth(i);
    if (c != 0) right -= static_cast<long long>(doc_.GetScroll(Pane::kSheet).x);
    return static_cast<int>(std::min<long long>(right, kMaxCoordinate));
}

// As in RowTop, column 1's left edge comes from its own right edge, because column 0's edge
// ignores scrolling. ColumnLeft(0) is the right edge of the row header.
int CKALDOView::ColumnLeft(int c) const {
    if (c == 1) return ColumnRight(1) - doc_.GetColumnWidth(1);
    return ColumnRight(c - 1);
}

// Returns -1 above the rows and 0 within the fixed row 0. Otherwise it returns the smallest i
// whose bottom reaches y, found by ceiling division rather than a scan. For example, with the
// formula's 20-pixel rows and no scroll, y = 85 gives need = 45 and i = (45 + 19) / 20 = 3, since
// row 2 ends at 80 and row 3 at 100. The result is clamped to 1..last row.
int CKALDOView::RowAt(int y) const {
    if (y < kHeaderHeight) return -1;
    if (y < RowBottom(0)) return 0;
    const int rows = doc_.GetRowCount();
    // bottom(i) = 20 i + 40 - scroll >= y
    const long long need = static_cast<long long>(y) - 40 + static_cast<long long>(doc_.GetScroll(Pane::kSheet).y);
    long long i = need <= 0 ? 1 : (need + kRowHeight - 1) / kRowHeight;
    i = std::max<long long>(i, 1);
    return i > rows - 1 ? rows - 1 : static_cast<int>(i);
}

// Scans from column 0 for the first right edge at or past x. Column 0 is tested first, so an x
// over it gives 0 even where scrolled columns lie beneath it. A point right of every column maps
// to the last column.
int CKALDOView::ColumnAt(int x) const {
    if (x < kRowHeaderWidth) return -1;
    for (int c = 0; c <= kLastColumn; ++c)
        if (ColumnRight(c) >= x) return c;
    return kLastColumn;
}

// Only the header band has borders. Within 5 pixels left of a column's right edge, the border
// belongs to that column. Within 5 pixels right of its left edge, it belongs to the column before.
// Column 0's left edge is the row header and gives no border.
int CKALDOView::ColumnBorderAt(int x, int y) const {
    if (y > kHeaderHeight) return -1;
    const int c = ColumnAt(x);
    if (c < 0) return -1;
    if (ColumnRight(c) - x < 5) return c;
    if (c != 0 && x - ColumnLeft(c) < 5) return c - 1;
    return -1;
}

// Measures the longest cell text in bytes, so a double-byte character counts as two, over the rows
// holding data up to the column's last used row. For example, a longest entry of 7 bytes with
// averageCharWidth_ 8 gives (7 + 2) * 8 = 72. A column without data gets the default width.
int CKALDOView::FitColumnWidth(int c) const {
    int longest = -1;
    const int last = std::min(doc_.GetColumn(c).GetLastRow(), doc_.GetRowCount() - 1);
    for (int r = 0; r <= last; ++r)
        if (doc_.HasData(c, r)) longest = std::max(longest, doc_.GetCellTextLength(c, r));
    if (longest < 0) return kDefaultColumnWidth;
    return (longest + 2) * averageCharWidth_;
}

bool CKALDOView::ShowsScrollBars() const {
    const WindowMode mode = doc_.GetWindowMode();
    return mode == WindowMode::kData || mode == WindowMode::kResult || mode == WindowMode::kTwoFactor;
}

// These ranges match those OnHScroll uses for thumb drags. A thumb dropped at 50 in the data
// window sets x to 860, which reads back as 50.
int CKALDOView::HorizontalScrollPosition() const {
    switch (doc_.GetWindowMode()) {
        case WindowMode::kData: return Position(doc_.GetScroll(Pane::kSheet).x, 1720);
        case WindowMode::kResult: return Position(doc_.GetScroll(Pane::kResult).x, 430);
        case WindowMode::kTwoFactor: return Position(doc_.GetScroll(Pane::kDesignation).x, 430);
        default: return 0;
    }
}

// Paired with OnVScroll's thumb ranges in the same way: 10000 for the sheet, 4000 for results and
// 1000 for the two-factor pane.
int CKALDOView::VerticalScrollPosition() const {
    switch (doc_.GetWindowMode()) {
        case WindowMode::kData: return Position(doc_.GetScroll(Pane::kSheet).y, 10000);
        case WindowMode::kResult: return Position(doc_.GetScroll(Pane::kResult).y, 4000);
        case WindowMode::kTwoFactor: return Position(doc_.GetScroll(Pane::kDesignation).y, 1000);
        default: return 0;
    }
}

void CKALDOView::ScrollBy(Pane pane, int dx, int dy) {
    const ScrollOffset s = doc_.GetScroll(pane);
    doc_.SetScroll(pane, {s.x + dx, s.y + dy});
}

void CKALDOView::ScrollXTo(Pane pane, double x) { doc_.SetScroll(pane, {x, doc_.GetScroll(pane).y}); }

void CKALDOView::ScrollYTo(Pane pane, double y) { doc_.SetScroll(pane, {doc_.GetScroll(pane).x, y}); }

// One step of the sheet; forward steps stop once the last column or row is inside the window.
bool CKALDOView::ScrollSheetBy(int dx, int dy) {
    if (dx > 0 && ColumnRight(kLastColumn) <= clientWidth_) return false;
    if (dy > 0 && RowBottom(doc_.GetRowCount() - 1) <= clientHeight_) return false;
    const ScrollOffset s = doc_.GetScroll(Pane::kSheet);
    // Backward steps stop once the offset on that axis has reached 0. The result is true only when
    // a step was taken.
    if ((dx < 0 && s.x <= 0) || (dy < 0 && s.y <= 0)) return false;
    ScrollBy(Pane::kSheet, dx, dy);
    return true;
}

void CKALDOView::OnHScroll(ScrollRequest request, int position) {
    const WindowMode mode = doc_.GetWindowMode();
    // LineBack and PageBack scroll back, and every other request counts as forward. Thumb requests
    // use position instead.
    const int sign = request == ScrollRequest::LineBack || request == ScrollRequest::PageBack ? -1 : 1;
    const bool page = request == ScrollRequest::PageBack || request == ScrollRequest::PageForward;
    if (mode == WindowMode::kData) {
        if (request == ScrollRequest::Thumb) {
            // Thumb positions are clamped to 0..100 and scaled by the same range that
            // HorizontalScrollPosition divides by.
            ScrollXTo(Pane::kSheet, std::clamp(position, 0, 100) * 1720 / 100);
        } else {
            // A page is the window width in column steps less two, and at least one. Each step
            // goes through ScrollSheetBy, so paging stops at the last column. For example, a
            // window 10 steps wide moves 8 steps.
            const int steps = page ? std::max(clientWidth_ / kColumnStep - 2, 1) : 1;
            for (int i = 0; i < steps; ++i) ScrollSheetBy(sign * kColumnStep, 0);
        }
    } else if (mode == WindowMode::kResult) {
        if (request == ScrollRequest::Thumb) ScrollXTo(Pane::kResult, std::clamp(position, 0, 100) * 430 / 100);
        else ScrollBy(Pane::kResult, sign * (page ? clientWidth_ : kColumnStep), 0);
    } else if (mode == WindowMode::kTwoFactor) {
        // In the two-factor window a page request moves nothing but still redraws.
        if (request == ScrollRequest::Thumb) ScrollXTo(Pane::kDesignation, std::clamp(position, 0, 100) * 430 / 100);
        else if (!page) ScrollBy(Pane::kDesignation, sign * kColumnStep, 0);
    } else {
        // Other windows have no scroll bars, so they skip the redraw.
        return;
    }
    platform_.Redraw();
}

void CKALDOView::OnVScroll(ScrollRequest request, int position) {
    const WindowMode mode = doc_.GetWindowMode();
    const int sign = request == ScrollRequest::LineBack || request == ScrollRequest::PageBack ? -1 : 1;
    const bool page = request == ScrollRequest::PageBack || request == ScrollRequest::PageForward;
    if (mode == WindowMode::kData) {
        if (request == ScrollRequest::Thumb) {
            ScrollYTo(Pane::kSheet, std::clamp(position, 0, 100) * 10000 / 100);
        } else if (page) {
            // A page is the window height in rows less two, and at least one. There is one
            // ScrollSheetBy call per row, so paging stops at the last row.
            const int steps = std::max(clientHeight_ / kRowHeight - 2, 1);
            for (int i = 0; i < steps; ++i) ScrollSheetBy(0, sign * kRowHeight);
        } else {
            // A line is a single 40-pixel call, so near either end it is taken whole or not at
            // all.
            ScrollSheetBy(0, sign * 40);
        }
    } else if (mode == WindowMode::kResult) {
        // Result lines move two text heights, and pages move one window height.
        if (request == ScrollRequest::Thumb) ScrollYTo(Pane::kResult, std::clamp(position, 0, 100) * 4000 / 100);
        else ScrollBy(Pane::kResult, 0, sign * (page ? clientHeight_ : 2 * textHeight_));
    } else if (mode == WindowMode::kTwoFactor) {
        if (request == ScrollRequest::Thumb) ScrollYTo(Pane::kDesignation, std::clamp(position, 0, 100) * 1000 / 100);
        else if (!page) ScrollBy(Pane::kDesignation, 0, sign * 2 * textHeight_);
    } else {
        return;
    }
    platform_.Redraw();
}

}  // namespace kaldo
