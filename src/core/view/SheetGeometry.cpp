// Where rows and columns of the data input window lie on the screen, and how the windows scroll.
#include <algorithm>

#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "view/KALDOView.h"
#include "view/SheetMetrics.h"

namespace kaldo {

namespace {

using namespace sheet;

int Position(double offset, int range) {
    if (offset > range) return 100;
    return static_cast<int>(offset * 100 / range);
}

}  // namespace

void CKALDOView::SetClientSize(int width, int height) {
    clientWidth_ = std::max(width, 1);
    clientHeight_ = std::max(height, 1);
}

int CKALDOView::RowBottom(int r) const {
    if (r < 0) return kHeaderHeight;
    const int rows = doc_.GetRowCount();
    if (r >= rows) r = rows - 1;
    if (r == 0) return 2 * kRowHeight;
    const long long bottom = static_cast<long long>(r) * kRowHeight + 40 - static_cast<long long>(doc_.sheetScroll[1]);
    return static_cast<int>(std::min<long long>(bottom, kMaxCoordinate));
}

int CKALDOView::RowTop(int r) const {
    if (r == 1) return RowBottom(1) - kRowHeight;
    return RowBottom(r - 1);
}

int CKALDOView::ColumnRight(int c) const {
    if (c < 0 || c > kLastColumn) return kRowHeaderWidth;
    long long right = kRowHeaderWidth;
    for (int i = 0; i <= c; ++i) right += doc_.GetColumnWidth(i);
    if (c != 0) right -= static_cast<long long>(doc_.sheetScroll[0]);
    return static_cast<int>(std::min<long long>(right, kMaxCoordinate));
}

int CKALDOView::ColumnLeft(int c) const {
    if (c == 1) return ColumnRight(1) - doc_.GetColumnWidth(1);
    return ColumnRight(c - 1);
}

int CKALDOView::RowAt(int y) const {
    if (y < kHeaderHeight) return -1;
    if (y < RowBottom(0)) return 0;
    const int rows = doc_.GetRowCount();
    // bottom(i) = 20 i + 40 - scroll >= y
    const long long need = static_cast<long long>(y) - 40 + static_cast<long long>(doc_.sheetScroll[1]);
    long long i = need <= 0 ? 1 : (need + kRowHeight - 1) / kRowHeight;
    i = std::max<long long>(i, 1);
    return i > rows - 1 ? rows - 1 : static_cast<int>(i);
}

int CKALDOView::ColumnAt(int x) const {
    if (x < kRowHeaderWidth) return -1;
    for (int c = 0; c <= kLastColumn; ++c)
        if (ColumnRight(c) >= x) return c;
    return kLastColumn;
}

int CKALDOView::ColumnBorderAt(int x, int y) const {
    if (y > kHeaderHeight) return -1;
    const int c = ColumnAt(x);
    if (c < 0) return -1;
    if (ColumnRight(c) - x < 5) return c;
    if (c != 0 && x - ColumnLeft(c) < 5) return c - 1;
    return -1;
}

int CKALDOView::FitColumnWidth(int c) const {
    int longest = -1;
    const int last = std::min(doc_.GetColumn(c).GetLastRow(), doc_.GetRowCount() - 1);
    for (int r = 0; r <= last; ++r)
        if (doc_.HasData(c, r)) longest = std::max(longest, doc_.GetCellTextLength(c, r));
    if (longest < 0) return kDefaultColumnWidth;
    return (longest + 2) * averageCharWidth_;
}

bool CKALDOView::ShowsScrollBars() const {
    const int mode = doc_.GetWindowMode();
    return mode == kModeData || mode == kModeResult || mode == kModeTwoFactor;
}

int CKALDOView::HorizontalScrollPosition() const {
    switch (doc_.GetWindowMode()) {
        case kModeData: return Position(doc_.sheetScroll[0], 1720);
        case kModeResult: return Position(doc_.resultScroll[0], 430);
        case kModeTwoFactor: return Position(doc_.designationScroll[0], 430);
        default: return 0;
    }
}

int CKALDOView::VerticalScrollPosition() const {
    switch (doc_.GetWindowMode()) {
        case kModeData: return Position(doc_.sheetScroll[1], 10000);
        case kModeResult: return Position(doc_.resultScroll[1], 4000);
        case kModeTwoFactor: return Position(doc_.designationScroll[1], 1000);
        default: return 0;
    }
}

void CKALDOView::ScrollBy(double* offsets, int dx, int dy) {
    offsets[0] = std::max(0.0, offsets[0] + dx);
    offsets[1] = std::max(0.0, offsets[1] + dy);
}

// One step of the sheet; forward steps stop once the last column or row is inside the window.
bool CKALDOView::ScrollSheetBy(int dx, int dy) {
    if (dx > 0 && ColumnRight(kLastColumn) <= clientWidth_) return false;
    if (dy > 0 && RowBottom(doc_.GetRowCount() - 1) <= clientHeight_) return false;
    if ((dx < 0 && doc_.sheetScroll[0] <= 0) || (dy < 0 && doc_.sheetScroll[1] <= 0)) return false;
    ScrollBy(doc_.sheetScroll, dx, dy);
    return true;
}

void CKALDOView::OnHScroll(ScrollRequest request, int position) {
    const int mode = doc_.GetWindowMode();
    const int sign = request == ScrollRequest::LineBack || request == ScrollRequest::PageBack ? -1 : 1;
    const bool page = request == ScrollRequest::PageBack || request == ScrollRequest::PageForward;
    if (mode == kModeData) {
        if (request == ScrollRequest::Thumb) {
            doc_.sheetScroll[0] = std::clamp(position, 0, 100) * 1720 / 100;
        } else {
            const int steps = page ? std::max(clientWidth_ / kColumnStep - 2, 1) : 1;
            for (int i = 0; i < steps; ++i) ScrollSheetBy(sign * kColumnStep, 0);
        }
    } else if (mode == kModeResult) {
        if (request == ScrollRequest::Thumb) doc_.resultScroll[0] = std::clamp(position, 0, 100) * 430 / 100;
        else ScrollBy(doc_.resultScroll, sign * (page ? clientWidth_ : kColumnStep), 0);
    } else if (mode == kModeTwoFactor) {
        if (request == ScrollRequest::Thumb) doc_.designationScroll[0] = std::clamp(position, 0, 100) * 430 / 100;
        else if (!page) ScrollBy(doc_.designationScroll, sign * kColumnStep, 0);
    } else {
        return;
    }
    platform_.Redraw();
}

void CKALDOView::OnVScroll(ScrollRequest request, int position) {
    const int mode = doc_.GetWindowMode();
    const int sign = request == ScrollRequest::LineBack || request == ScrollRequest::PageBack ? -1 : 1;
    const bool page = request == ScrollRequest::PageBack || request == ScrollRequest::PageForward;
    if (mode == kModeData) {
        if (request == ScrollRequest::Thumb) {
            doc_.sheetScroll[1] = std::clamp(position, 0, 100) * 10000 / 100;
        } else if (page) {
            const int steps = std::max(clientHeight_ / kRowHeight - 2, 1);
            for (int i = 0; i < steps; ++i) ScrollSheetBy(0, sign * kRowHeight);
        } else {
            ScrollSheetBy(0, sign * 40);
        }
    } else if (mode == kModeResult) {
        if (request == ScrollRequest::Thumb) doc_.resultScroll[1] = std::clamp(position, 0, 100) * 4000 / 100;
        else ScrollBy(doc_.resultScroll, 0, sign * (page ? clientHeight_ : 2 * textHeight_));
    } else if (mode == kModeTwoFactor) {
        if (request == ScrollRequest::Thumb) doc_.designationScroll[1] = std::clamp(position, 0, 100) * 1000 / 100;
        else if (!page) ScrollBy(doc_.designationScroll, 0, sign * 2 * textHeight_);
    } else {
        return;
    }
    platform_.Redraw();
}

}  // namespace kaldo
