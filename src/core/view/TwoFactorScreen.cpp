// The two-factor designation screen: a grid of factor A levels by factor B levels whose cells
// name the columns of the data, set by clicking.
#include <algorithm>
#include <cstdio>

#include "dialogs/DesignationDialogs.h"
#include "doc/KALDODoc.h"
#include "platform/Canvas.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/DrawingHelpers.h"
#include "view/KALDOView.h"
#include "view/MacroText.h"

namespace kaldo {

namespace {

constexpr int kCellWidth = 86;
constexpr int kCellHeight = 45;
constexpr int kLeft = 43;
// The grid's top-left corner in unscrolled pane coordinates; the two instruction lines at y 21 and
// 41 sit above it.
constexpr int kTop = 67;

}  // namespace

void CKALDOView::DrawTwoFactorScreen(Canvas& canvas) {
    // Every drawn coordinate subtracts the designation pane's scroll, so text, grid and labels
    // move together; ClickTwoFactorScreen adds the same offsets back.
    const int hx = static_cast<int>(doc_.GetScroll(Pane::kDesignation).x);
    const int hy = static_cast<int>(doc_.GetScroll(Pane::kDesignation).y);
    const Designations& d = doc_.Designation();
    canvas.SetTextColor(kBlack);
    canvas.Text(kLeft - hx, 21 - hy, KTEXT("２因子のデータ設定：データ設定したいセルをクリックして下さい..."));
    canvas.Text(kLeft - hx, 41 - hy, KTEXT("Repeated measures：因子Ｂの方向に対応"));

    // Row i is a factor A level and column j a factor B level, with row 0 and column 0 as the
    // label strips; unscrolled, cell(1, 2) is {215, 112, 301, 157}.
    auto cell = [&](int i, int j) {
        return Rect{kLeft + kCellWidth * j - hx, kTop + kCellHeight * i - hy, kLeft + kCellWidth * (j + 1) - hx,
                    kTop + kCellHeight * (i + 1) - hy};
    };
    // The outer frame runs from the corner cell to cell(10, 25) whatever the level counts; the
    // grey strips and grid lines run to its edges.
    const Rect whole = Rect{cell(0, 0).left, cell(0, 0).top, cell(10, 25).right, cell(10, 25).bottom};
    // Grey fills the label row from column 1 rightward and the label column from row 1 downward,
    // leaving the corner cell unfilled.
    canvas.FillRect({cell(0, 1).left, cell(0, 1).top, whole.right, cell(0, 1).bottom}, kLightGrey);
    canvas.FillRect({cell(1, 0).left, cell(1, 0).top, cell(1, 0).right, whole.bottom}, kLightGrey);
    canvas.SetPen(kWhite);
    for (int j = 1; j <= kFactorBLevels; ++j) {
        const Rect r = cell(0, j);
        canvas.Line(r.left + 1, r.top + 1, r.right, r.top + 1);
        canvas.Line(r.left + 1, r.top + 1, r.left + 1, r.bottom);
    }
    for (int i = 1; i <= kFactorALevels; ++i) {
        const Rect r = cell(i, 0);
        canvas.Line(r.left + 1, r.top + 1, r.right, r.top + 1);
        canvas.Line(r.left + 1, r.top + 1, r.left + 1, r.bottom);
    }
    canvas.SetPen(kBlack);
    for (int i = 0; i <= kFactorALevels + 1; ++i) {
        const int y = kTop + kCellHeight * i - hy;
        // Lines run one pixel past the frame's right edge, and the vertical ones past its bottom,
        // because Line leaves out its end point; without that the far corner stays open.
        canvas.Line(whole.left, y, whole.right + 1, y);
    }
    for (int j = 0; j <= kFactorBLevels + 1; ++j) {
        const int x = kLeft + kCellWidth * j - hx;
        canvas.Line(x, whole.top, x, whole.bottom + 1);
    }

    const int height = canvas.TextHeight();
    auto text = [&](const Rect& r, const std::string& s) {
        // Cells wholly off the canvas are skipped before any wrapping; the rest draw clipped to a
        // rectangle inset 5 pixels.
        if (r.right < 0 || r.left > canvas.Width() || r.bottom < 0 || r.top > canvas.Height()) return;
        const Rect inside{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
        canvas.SetClip(inside);
        const std::string wrapped = WrapText(canvas, s, inside.Width());
        std::string_view lines = wrapped;
        // The wrapped lines go down one text height at a time until the text is used up or the
        // next line would start below the inset.
        for (int y = inside.top; !lines.empty() && y < inside.bottom; y += height) {
            const std::size_t end = lines.find('\n');
            canvas.Text(inside.left, y, std::string(lines.substr(0, end)));
            // A last line with no newline ends the loop; find returned npos, so substr took the
            // rest.
            if (end == std::string_view::npos) break;
            lines.remove_prefix(end + 1);
        }
        canvas.ClearClip();
    };
    for (int b = 1; b <= kFactorBLevels; ++b)
        text(cell(0, b), Format("B-%d\n", b) + d.labelsB[static_cast<std::size_t>(b)]);
    for (int a = 1; a <= kFactorALevels; ++a)
        text(cell(a, 0), Format("A-%d\n", a) + d.labelsA[static_cast<std::size_t>(a)]);
    for (int a = 1; a <= kFactorALevels; ++a)
        for (int b = 1; b <= kFactorBLevels; ++b) {
            const int c = d.twoFactor[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
            // Only a value naming a data column 1..kLastColumn shows; any other value leaves the
            // cell blank.
            if (c >= 1 && c <= kLastColumn)
                text(cell(a, b), Format("第%d列：\n", c) + std::string(doc_.GetColumnName(c)));
        }
    DrawHintStrip(canvas, KTEXT("Esc：データ入力画面に戻ります。Delete：設定初期化。ARROW KEY：スクロールします。"));
}

void CKALDOView::ClickTwoFactorScreen(int x, int y) {
    const int X = x + static_cast<int>(doc_.GetScroll(Pane::kDesignation).x);
    const int Y = y + static_cast<int>(doc_.GetScroll(Pane::kDesignation).y);
    const std::string& outside = KTEXT("設定したいセルをクリックして下さい。");
    // Points left of or above the grid only bring the prompt to click a cell.
    if (X <= kLeft - 1 || Y <= kTop - 1) return Message(outside);
    // Integer division picks the cell: unscrolled, a click at (300, 120) gives a = 53 / 45 = 1 and
    // b = 257 / 86 = 2.
    const int a = (Y - kTop) / kCellHeight;
    const int b = (X - kLeft) / kCellWidth;
    // Clicks past the last level are refused, even where the drawn frame reaches further.
    if (a > kFactorALevels || b > kFactorBLevels) return Message(outside);
    const Designations& d = doc_.Designation();
    // The corner cell has nothing to set and is ignored without a message.
    if (a == 0 && b == 0) return;
    if (a == 0 || b == 0) {
        const bool isB = a == 0;
        const int level = isB ? b : a;
        CTwowayLabelDialog dialog(isB ? d.labelsB[static_cast<std::size_t>(b)]
                                      : d.labelsA[static_cast<std::size_t>(a)]);
        // Cancelling leaves the label unchanged and records nothing.
        if (!platform_.RunDialog(dialog)) return;
        if (isB) doc_.SetTwoFactorLabelB(level, dialog.Label());
        else doc_.SetTwoFactorLabelA(level, dialog.Label());
        platform_.Redraw();
        Record(std::string(isB ? "settwofactorlabelb (" : "settwofactorlabela (") + std::to_string(level) + "," +
               MacroTextLiteral(dialog.Label()) + ");\r\n");
        return;
    }
    CTwowayDataDialog dialog(doc_, d.twoFactor[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]);
    // The dialog starts from the column now set in that cell; only OK changes it.
    if (!platform_.RunDialog(dialog)) return;
    doc_.SetTwoFactorCell(a, b, dialog.Column());
    platform_.Redraw();
    // Recorded as e.g. "settwofactor (2,3,5);" for levels A-2, B-3 and column 5.
    Record(Format("settwofactor (%d,%d,%d);\r\n", a, b, dialog.Column()));
}

}  // namespace kaldo
