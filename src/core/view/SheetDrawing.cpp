// Drawing of the data input window: headers, grid, selection and cell texts.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "doc/KALDODoc.h"
#include "graphs/GraphSettings.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/DrawingHelpers.h"
#include "view/KALDOView.h"
#include "view/SheetMetrics.h"

namespace kaldo {

namespace {

using namespace sheet;

// Four bars of the given thickness inside r, one per edge; the corners are filled twice.
void FillFrame(Canvas& canvas, const Rect& r, int thickness, Color color) {
    canvas.FillRect({r.left, r.top, r.right, r.top + thickness}, color);
    canvas.FillRect({r.left, r.bottom - thickness, r.right, r.bottom}, color);
    canvas.FillRect({r.left, r.top, r.left + thickness, r.bottom}, color);
    canvas.FillRect({r.right - thickness, r.top, r.right, r.bottom}, color);
}

}  // namespace

// The strip is kHeaderHeight tall; the text is centred in it vertically, 10 pixels from the left.
void DrawHintStrip(Canvas& canvas, const std::string& text) {
    canvas.FillRect({0, 0, canvas.Width(), kHeaderHeight}, kLightGrey);
    canvas.SetPen(kLightGrey);
    canvas.Rectangle({0, 0, canvas.Width(), kHeaderHeight});
    canvas.SetTextColor(kBlack);
    canvas.Text(10, (kHeaderHeight - canvas.TextHeight()) / 2, text);
}

// Heights and widths are taken from the default font before any window draws, each at least 1; any
// mode other than kData, kResult or kTwoFactor is drawn as a graph.
void CKALDOView::OnDraw(Canvas& canvas) {
    canvas.SetFont(0, std::string());
    textHeight_ = std::max(canvas.TextHeight(), 1);
    averageCharWidth_ = std::max(canvas.AverageCharWidth(), 1);
    canvas.FillRect({0, 0, canvas.Width(), canvas.Height()}, kWhite);
    const WindowMode mode = doc_.GetWindowMode();
    if (mode == WindowMode::kData) DrawSheet(canvas);
    else if (mode == WindowMode::kResult) DrawResult(canvas);
    else if (mode == WindowMode::kTwoFactor) DrawTwoFactorScreen(canvas);
    else {
        DrawGraph(canvas, {canvas.Width(), canvas.Height(), textHeight_, GraphDevice::kWindow});
        // The default font is set again before the hint strip goes over the graph.
        canvas.SetFont(0, std::string());
        DrawHintStrip(canvas, KTEXT("Esc：データ入力画面に戻ります。Double Click：グラフを編集します。"));
    }
}

void CKALDOView::DrawSheet(Canvas& canvas) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    const int rows = doc_.GetRowCount();
    const auto sel = doc_.GetSelection();
    const int anchorRow = sel.anchor.row, anchorCol = sel.anchor.col;
    const int rmin = sel.Top(), rmax = sel.Bottom();
    const int cmin = sel.Left(), cmax = sel.Right();
    const int frozenRight = ColumnRight(0);
    const int frozenBottom = RowBottom(0);
    // A cell outside row and column 0 is hidden once it has scrolled fully under the frozen label
    // column or row.
    auto hidden = [&](int c, int r) {
        return (c >= 1 && ColumnRight(c) <= frozenRight) || (r >= 1 && RowBottom(r) <= frozenBottom);
    };
    auto cellRect = [&](int c, int r) { return Rect{ColumnLeft(c), RowTop(r), ColumnRight(c), RowBottom(r)}; };

    // The rows and columns that can show: rows scrolled under row 0 have a bottom at or above it.
    const int firstRow = std::max(1, static_cast<int>(doc_.GetScroll(Pane::kSheet).y) / kRowHeight);
    int lastRow = firstRow;
    while (lastRow + 1 < rows && RowTop(lastRow + 1) < height) ++lastRow;
    lastRow = std::min(lastRow, rows - 1);
    // Column 0 is always listed first; columns whose right edge is under the frozen column are
    // skipped, and the list stops at the first column starting past the right edge.
    std::vector<int> columns{0};
    for (int c = 1, right = 0; c <= kLastColumn; ++c) {
        right = ColumnRight(c);
        if (right <= frozenRight) continue;
        if (ColumnLeft(c) >= width) break;
        columns.push_back(c);
    }

    // 1. selection
    if (sel.anchor == sel.end) {
        if (!hidden(anchorCol, anchorRow)) {
            Rect r = cellRect(anchorCol, anchorRow);
            FillFrame(canvas, {r.left + 2, r.top + 2, r.right, r.bottom}, 2, kBlack);
        }
    } else {
        Rect block{ColumnLeft(cmin), RowTop(rmin), ColumnRight(cmax), RowBottom(rmax)};
        // A block that leaves out row or column 0 is cut at the frozen edges so it never blackens
        // the labels; the anchor cell inside it stays white.
        if (cmin >= 1) block.left = std::max(block.left, frozenRight);
        if (rmin >= 1) block.top = std::max(block.top, frozenBottom);
        block.right = std::min(block.right, width);
        block.bottom = std::min(block.bottom, height);
        if (block.left < block.right && block.top < block.bottom) canvas.FillRect(block, kBlack);
        if (!hidden(anchorCol, anchorRow)) {
            Rect r = cellRect(anchorCol, anchorRow);
            canvas.FillRect({r.left + 2, r.top + 2, r.right, r.bottom}, kWhite);
        }
    }

    // 2. header strips with raised separators
    canvas.FillRect({0, 0, kRowHeaderWidth, kHeaderHeight}, kLightGrey);
    canvas.FillRect({kRowHeaderWidth, 0, width, kHeaderHeight}, kLightGrey);
    canvas.FillRect({0, kHeaderHeight, kRowHeaderWidth, height}, kLightGrey);
    canvas.SetPen(kDarkGrey);
    canvas.Line(1, kHeaderHeight - 1, kRowHeaderWidth - 1, kHeaderHeight - 1);
    canvas.Line(kRowHeaderWidth - 1, 1, kRowHeaderWidth - 1, kHeaderHeight);
    // Each separator is a black line with a white one beside it, which makes the strips look
    // raised.
    for (int c : columns) {
        const int x = ColumnRight(c);
        if (x >= width) continue;
        canvas.SetPen(kBlack);
        canvas.Line(x, 0, x, kHeaderHeight);
        canvas.SetPen(kWhite);
        canvas.Line(x + 1, 0, x + 1, kHeaderHeight);
    }
    // Row separators in the row header skip rows scrolled out or under the frozen row.
    for (int r = 0; r <= lastRow; ++r) {
        if (r >= 1 && r < firstRow) continue;
        const int y = RowBottom(r);
        if (r >= 1 && y <= frozenBottom) continue;
        canvas.SetPen(kBlack);
        canvas.Line(0, y, kRowHeaderWidth, y);
        canvas.SetPen(kWhite);
        canvas.Line(0, y + 1, kRowHeaderWidth, y + 1);
    }
    canvas.SetPen(kBlack);
    canvas.Line(0, kHeaderHeight, width, kHeaderHeight);
    canvas.Line(kRowHeaderWidth, 0, kRowHeaderWidth, height);

    // 3. cell grid, then the black borders of the frozen row and column
    canvas.SetPen(kLightGrey);
    // Grid lines start at the second scrolling column and keep right of the frozen border, which
    // is drawn in black over them afterwards.
    for (std::size_t i = 2; i < columns.size(); ++i) {
        const int x = ColumnLeft(columns[i]);
        if (x > frozenRight && x < width) canvas.Line(x, kHeaderHeight + 1, x, height);
    }
    for (int r = std::max(2, firstRow); r <= lastRow; ++r) {
        const int y = RowTop(r);
        if (y > frozenBottom && y < height) canvas.Line(kRowHeaderWidth + 1, y, width, y);
    }
    canvas.SetPen(kBlack);
    canvas.Line(frozenRight, 0, frozenRight, height);
    canvas.Line(0, frozenBottom, width, frozenBottom);

    // 4, 5. header texts
    const int textHeight = canvas.TextHeight();
    canvas.SetTextColor(kBlack);
    char number[16];
    for (int c : columns) {
        // Row and column 0 are headed label, the others by their numbers.
        const std::string text =
            c == 0 ? std::string("label") : (std::snprintf(number, sizeof number, "%d", c), std::string(number));
        const int left = ColumnLeft(c), right = ColumnRight(c);
        if (right > width && left >= width) continue;
        // Clipped so a column half under the frozen one draws its heading only over its visible
        // part.
        canvas.SetClip(
            {c == 0 ? kRowHeaderWidth : std::max(left, frozenRight), 0, std::min(right, width), kHeaderHeight});
        canvas.Text((left + right - canvas.TextExtent(text).cx) / 2, (kHeaderHeight - textHeight) / 2, text);
    }
    // Row headings are clipped to the header column below the top strip.
    canvas.SetClip({0, kHeaderHeight, kRowHeaderWidth, height});
    for (int r = 0; r <= lastRow; ++r) {
        if (r >= 1 && (r < firstRow || RowBottom(r) <= frozenBottom)) continue;
        const std::string text =
            r == 0 ? std::string("label") : (std::snprintf(number, sizeof number, "%d", r), std::string(number));
        canvas.Text((kRowHeaderWidth - canvas.TextExtent(text).cx) / 2, RowTop(r) + (kRowHeight - textHeight) / 2 + 1,
                    text);
    }

    // 6. cell texts, right-aligned; white on the black of a selected block
    const bool block = sel.anchor != sel.end;
    // Texts end 2 pixels left of the cell's right edge; cells of the block other than the anchor
    // are drawn white on black.
    auto drawCell = [&](int c, int r, const Rect& clip) {
        if (!doc_.HasData(c, r)) return;
        const std::string_view text = doc_.GetCellText(c, r);
        const std::string s(text);
        const bool inverted =
            block && c >= cmin && c <= cmax && r >= rmin && r <= rmax && !(c == anchorCol && r == anchorRow);
        canvas.SetTextColor(inverted ? kWhite : kBlack);
        const Rect cell = cellRect(c, r);
        const int x = cell.right - 2 - canvas.TextExtent(s).cx;
        // Clipping is costly on most devices: only texts that would stick out of their cell, or
        // cells partly under the frozen row and column, need it.
        const bool inside = x > cell.left && cell.left >= clip.left && cell.top >= clip.top &&
                            cell.right <= clip.right && cell.bottom <= clip.bottom;
        if (inside) canvas.ClearClip();
        else
            canvas.SetClip({std::max(cell.left, clip.left), std::max(cell.top, clip.top),
                            std::min(cell.right, clip.right), std::min(cell.bottom, clip.bottom)});
        canvas.Text(x, cell.top + (kRowHeight - textHeight) / 2 + 1, s);
    };
    const Rect whole{0, 0, width, height};
    const Rect dataArea{frozenRight, frozenBottom, width, height};
    // Each part is clipped to its own region: the corner cell to the whole window, row 0 right of
    // the frozen column, column 0 below the frozen row, and the data cells to the area past both.
    drawCell(0, 0, whole);
    for (std::size_t i = 1; i < columns.size(); ++i) drawCell(columns[i], 0, {frozenRight, 0, width, height});
    for (int r = firstRow; r <= lastRow; ++r) {
        if (RowBottom(r) <= frozenBottom) continue;
        drawCell(0, r, {0, frozenBottom, width, height});
        for (std::size_t i = 1; i < columns.size(); ++i) drawCell(columns[i], r, dataArea);
    }
    // Cleared so what is drawn next isn't cut to the last cell.
    canvas.ClearClip();
}

}  // namespace kaldo
