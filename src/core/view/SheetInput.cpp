// Keyboard and mouse in the data input window: typing into the current cell, moving and
// extending the selection, dragging and fitting column widths. Keys of the other windows scroll.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/MacroText.h"
#include "view/SheetMetrics.h"

namespace kaldo {

namespace {

using namespace sheet;

}  // namespace

// RecordPendingEdit must run while the document still reports typing, because only then does it
// settle and record the entry. The history step is closed afterwards, and a lead byte still
// waiting for its trail byte is dropped.
void CKALDOView::EndTyping() {
    RecordPendingEdit();
    EndTypingStep();
    doc_.SetTyping(false);
    pendingLead_ = 0;
}

// typingStep_ marks the history step that OnChar opens. Closing is a no-op when no step is open.
void CKALDOView::EndTypingStep() {
    if (!typingStep_) return;
    typingStep_ = false;
    doc_.History().EndStep();
}

// True only while the view's own typing step is open and the document is also in typing state.
bool CKALDOView::EntryUnderWay() const { return typingStep_ && doc_.IsTyping(); }

void CKALDOView::RecordPendingEdit() {
    // Whatever ends or interrupts an entry (a key, a click, a command) sees the number as stored.
    if (doc_.IsTyping()) {
        const auto sel = doc_.GetSelection();
        doc_.GetColumn(sel.anchor.col).SettleTyped(sel.anchor.row);
    }
    // The macro line is written at most once per entry and only while recording and typing.
    // OnChar, TypeEntry and Backspace clear entryRecorded_ whenever they change the text, so the
    // latest text is what gets written.
    if (!recording_ || !doc_.IsTyping() || entryRecorded_) return;
    Record(PendingEditLine(doc_));
    entryRecorded_ = true;
}

// Writes a selectcell macro line giving column before row, first for the anchor and then for the
// end, terminated by CR LF.
void CKALDOView::RecordSelection() {
    const auto sel = doc_.GetSelection();
    Record(Format("selectcell (%d,%d)::(%d,%d);\r\n", sel.anchor.col, sel.anchor.row, sel.end.col, sel.end.row));
}

// Clamps to the sheet, so a move past an edge leaves the cell where it is. The arguments are
// column then row, while SheetSelection::Single takes row then column.
void CKALDOView::SetSingleCell(int col, int row) {
    col = std::clamp(col, 0, kLastColumn);
    row = std::clamp(row, 0, doc_.GetRowCount() - 1);
    doc_.SetSelection(SheetSelection::Single(row, col));
}

// ---------------------------------------------------------------- characters

void CKALDOView::OnChar(unsigned char ch) {
    // Only the data input window takes typed characters.
    if (doc_.GetWindowMode() != WindowMode::kData) return;
    // Control bytes are not text: a Tab or CR stored in a cell would shift the fields of every
    // export, and they must not clear the cell either.
    if (ch < 0x20 || ch == 0x7F || ch == ' ') return;
    const auto sel = doc_.GetSelection();
    const int col = sel.anchor.col, row = sel.anchor.row;
    // A CP932 lead byte is held in pendingLead_ until the next byte arrives, so both bytes reach
    // the cell together.
    if (pendingLead_ == 0 && IsCp932LeadByte(ch)) {
        pendingLead_ = ch;
        return;
    }
    std::string bytes;
    if (pendingLead_ != 0) bytes += static_cast<char>(pendingLead_);
    bytes += static_cast<char>(ch);
    pendingLead_ = 0;
    // A character the cell rules refuse starts no entry, so one stray key does not empty a value.
    if (!doc_.IsTyping() && !doc_.GetColumn(col).AcceptsTyped(row, {}, bytes[0])) return;
    // One entry is one step, however many keys it takes. A new entry never joins a step left
    // open by one that ended without the view (a document opened by a drop).
    if (!doc_.IsTyping()) EndTypingStep();
    // The step stays open across every key of the entry and is closed by EndTyping.
    if (!typingStep_) {
        doc_.History().BeginStep(KTEXT("入力"));
        typingStep_ = true;
    }
    // Each key changes the text, so the macro line must be written again when the entry ends.
    entryRecorded_ = false;
    // The first key of an entry replaces the cell's content instead of appending to it.
    if (!doc_.IsTyping()) {
        doc_.SetTyping(true);
        doc_.ClearCell(col, row);
    }
    // A double-byte character goes in whole or not at all.
    if (bytes.size() == 2 && doc_.GetCellTextLength(col, row) + 2 > CSheetColumn::kCellBytes) return;
    const int before = doc_.GetCellTextLength(col, row);
    for (char b : bytes) doc_.TypeChar(col, row, b);
    // If only the lead byte got in, it is removed again, so no half character is left in the cell.
    if (bytes.size() == 2 && doc_.GetCellTextLength(col, row) == before + 1) doc_.BackspaceCell(col, row);
    platform_.Redraw();
}

// A column that accepts 'x' as a first character takes the text as it is. Other columns get
// full-width digits and signs narrowed. For example, full-width one arrives as EF BC 91 and
// becomes 0x91 - 0x60 = 0x31, the digit 1.
std::string CKALDOView::NumberInput(std::string_view utf8) const {
    const auto sel = doc_.GetSelection();
    if (doc_.GetColumn(sel.anchor.col).AcceptsTyped(sel.anchor.row, {}, 'x')) return std::string(utf8);
    // With the input method on, digits arrive full width (U+FF10..U+FF19, and U+FF0B, U+FF0D,
    // U+FF0E for + - .): three UTF-8 bytes EF BC xx that map onto ASCII by their last byte.
    std::string narrow;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // When fewer than three bytes remain, last is 0, which matches none of the accepted
        // values, so a short tail is copied unchanged.
        const auto last = i + 2 < utf8.size() ? static_cast<unsigned char>(utf8[i + 2]) : 0;
        if (utf8.compare(i, 2, "\xEF\xBC") == 0 &&
            (last == 0x8B || last == 0x8D || last == 0x8E || (last >= 0x90 && last <= 0x99))) {
            narrow.push_back(static_cast<char>(last - 0x60));
            i += 2;
        } else {
            narrow.push_back(utf8[i]);
        }
    }
    return narrow;
}

void CKALDOView::OnText(std::string_view utf8) {
    // Each converted byte goes through OnChar, so lead and trail bytes pair up and the cell rules
    // apply just as for keys. Characters the conversion replaced are counted and reported in a
    // single message per call.
    const Cp932Conversion typed = Utf8ToCp932(NumberInput(utf8));
    for (unsigned char b : typed.text) OnChar(b);
    if (typed.report.replaced > 0) Message(ReplacedCharactersMessage(typed.report.replaced));
}

// ---------------------------------------------------------------- the edit line

std::string CKALDOView::EntryRefusal(std::string_view text) const {
    // Returns an empty string when the text may stand in the current cell. Otherwise it returns
    // the message to show: the text is longer than kCellBytes, it has a control byte, or the
    // column refuses a character given the text before it. Empty text is accepted.
    if (text.size() > static_cast<std::size_t>(CSheetColumn::kCellBytes))
        return KTEXT("セルに入るのは19バイト（全角文字は1文字2バイト）までです。");
    const auto sel = doc_.GetSelection();
    const CSheetColumn& column = doc_.GetColumn(sel.anchor.col);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return KTEXT("タブや改行はセルに入力できません。");
        // Each character is judged with the text before it as the prefix, the same way typing
        // would have met it.
        if (!column.AcceptsTyped(sel.anchor.row, text.substr(0, i), text[i]))
            return KTEXT("データ列のセルには数値しか入力できません。");
        if (IsCp932LeadByte(byte)) ++i;  // the trail byte of a double-byte character is no character of its own
    }
    return {};
}

// Replaces the current cell with text from the edit line. Equal text changes nothing, so the
// document is not marked modified.
void CKALDOView::TypeEntry(std::string_view text) {
    if (doc_.GetWindowMode() != WindowMode::kData) return;
    const auto sel = doc_.GetSelection();
    const int col = sel.anchor.col, row = sel.anchor.row;
    if (doc_.GetCellText(col, row) == text) return;
    // Any keyboard entry is ended first, so it is settled and recorded before the cell is
    // overwritten.
    EndTyping();
    doc_.SetModifiedFlag();
    // The new text is left as an open entry with entryRecorded_ cleared, so the next EndTyping
    // settles and records it.
    doc_.SetTyping(true);
    entryRecorded_ = false;
    doc_.ClearCell(col, row);
    // CutCp932 cuts text longer than kCellBytes down to the cell's size.
    for (char b : CutCp932(text, CSheetColumn::kCellBytes)) doc_.TypeChar(col, row, b);
    platform_.Redraw();
}

// ---------------------------------------------------------------- keys

void CKALDOView::OnKeyDown(int vkey, bool shift, bool ctrl) {
    const WindowMode mode = doc_.GetWindowMode();
    // In the result and two-factor windows, keys only scroll.
    if (mode == WindowMode::kResult) return KeyInResult(vkey, shift);
    if (mode == WindowMode::kTwoFactor) return KeyInTwoFactor(vkey);
    if (mode != WindowMode::kData) return;

    const auto sel = doc_.GetSelection();
    const int ar = sel.anchor.row, ac = sel.anchor.col;
    int er = sel.end.row, ec = sel.end.col;
    const int rows = doc_.GetRowCount();
    std::string scrollLine;
    // Scrolls the sheet and appends a macro line for the distance actually moved, measured from
    // the offsets before and after. Only one axis moves per call, so the sum of both differences
    // is that distance. A scroll that moves nothing records nothing.
    auto scroll = [&](int dx, int dy) {
        const ScrollOffset before = doc_.GetScroll(Pane::kSheet);
        ScrollBy(Pane::kSheet, dx, dy);
        const ScrollOffset after = doc_.GetScroll(Pane::kSheet);
        const int moved = static_cast<int>(std::abs((after.x - before.x) + (after.y - before.y)));
        if (moved == 0) return;
        if (dx > 0) scrollLine += Format("incsheetxpos (%d);\r\n", moved);
        if (dx < 0) scrollLine += Format("decsheetxpos (%d);\r\n", moved);
        if (dy > 0) scrollLine += Format("incsheetypos (%d);\r\n", moved);
        if (dy < 0) scrollLine += Format("decsheetypos (%d);\r\n", moved);
    };

    // A run of Tabs goes on from the cell its last Tab reached, across corrections of the entry;
    // any other key, and any other way of reaching another cell, ends it.
    const int runColumn =
        tabRunColumn_ >= 0 && sel == SheetSelection::Single(tabRunEndRow_, tabRunEndCol_) ? tabRunColumn_ : -1;
    // Backspace and Delete keep the run so the entry can be corrected. runColumn was read
    // beforehand, so this reset does not lose the run for the current key.
    if (vkey != key::kBack && vkey != key::kDelete) tabRunColumn_ = -1;

    // Tab moves along the row as Enter moves down the column; Shift only turns it round.
    if (vkey == key::kTab) {
        EndTyping();
        SetSingleCell(shift ? ac - 1 : ac + 1, ar);
        // A run starts at the column the first Tab left. After Tab from column 2 to 3 and on to 4,
        // Enter goes to column 2 of the next row. The end cell is stored as clamped, so a Tab at
        // the sheet's edge still continues the run.
        tabRunColumn_ = runColumn >= 0 ? runColumn : ac;
        const int c = doc_.GetSelection().anchor.col;
        tabRunEndCol_ = c;
        tabRunEndRow_ = ar;
        // Going forward, the sheet scrolls one step when the new column ends past the window.
        // Going back, it scrolls when the column slides behind the fixed column 0.
        if (!shift && ColumnRight(c) > clientWidth_) scroll(kColumnStep, 0);
        if (shift && ColumnLeft(c) <= ColumnRight(0)) scroll(-kColumnStep, 0);
        RecordSelection();
        Record(scrollLine);
        platform_.Redraw();
        return;
    }

    // Shift with an arrow moves only the selection's end, and the anchor stays. Any other Shift
    // key returns before the entry is ended.
    if (shift) {
        switch (vkey) {
            case key::kRight:
                ec = std::min(ec + 1, kLastColumn);
                if (ColumnRight(ec) > clientWidth_) scroll(kColumnStep, 0);
                break;
            case key::kLeft:
                // The scroll test uses the column about to be reached, before ec changes.
                if (ColumnRight(ec - 1) <= ColumnRight(0)) scroll(-kColumnStep, 0);
                ec = std::max(ec - 1, 0);
                break;
            case key::kUp:
                er = std::max(er - 1, 0);
                if (RowTop(er) <= RowBottom(0)) scroll(0, -kLineStep);
                break;
            case key::kDown:
                er = std::min(er + 1, rows - 1);
                if (RowBottom(er) >= clientHeight_) scroll(0, kLineStep);
                break;
            default: return;
        }
        EndTyping();
        doc_.SetSelection({{ar, ac}, {er, ec}});
        Record(scrollLine);
        RecordSelection();
        platform_.Redraw();
        return;
    }

    switch (vkey) {
        case key::kBack: {
            // A lead byte still waiting for its trail byte is dropped.
            pendingLead_ = 0;
            // Within an entry Backspace is part of it; outside one it is a step of its own.
            const bool ownStep = !typingStep_;
            if (ownStep) doc_.History().BeginStep(KTEXT("入力"));
            doc_.BackspaceCell(ac, ar);
            if (ownStep) doc_.History().EndStep();
            // Outside an entry no later line would carry the shortened text to a replay.
            entryRecorded_ = false;
            if (!doc_.IsTyping()) Record(PendingEditLine(doc_));
            platform_.Redraw();
            return;
        }
        case key::kReturn:
        case key::kDown: {
            EndTyping();
            // Only Enter returns to the start of a Tab run; Down keeps the current column.
            const bool backToRunStart = vkey == key::kReturn && runColumn >= 0;
            SetSingleCell(backToRunStart ? runColumn : ac, ar + 1);
            if (RowBottom(doc_.GetSelection().anchor.row) >= clientHeight_) scroll(0, kLineStep);
            // The run may have scrolled its start out of sight to the left.
            for (int step = 0; backToRunStart && step <= kLastColumn; ++step) {
                // Stops once the run's column is right of the fixed column 0 or the sheet is back
                // at offset 0. The count bound ends the loop even if a scroll moves nothing.
                if (ColumnLeft(runColumn) > ColumnRight(0) || doc_.GetScroll(Pane::kSheet).x <= 0) break;
                scroll(-kColumnStep, 0);
            }
            break;
        }
        case key::kUp:
            EndTyping();
            SetSingleCell(ac, ar - 1);
            if (RowTop(doc_.GetSelection().anchor.row) <= RowBottom(0)) scroll(0, -kLineStep);
            break;
        case key::kRight:
            EndTyping();
            SetSingleCell(ac + 1, ar);
            if (ColumnRight(doc_.GetSelection().anchor.col) > clientWidth_) scroll(kColumnStep, 0);
            break;
        case key::kLeft:
            EndTyping();
            SetSingleCell(ac - 1, ar);
            if (ColumnLeft(doc_.GetSelection().anchor.col) <= ColumnRight(0)) scroll(-kColumnStep, 0);
            break;
        case key::kHome:
            EndTyping();
            // Home goes to column 1, the first column after the fixed column 0, and scrolls to the
            // left end. With Ctrl it goes on to cell (1, 1) and the top.
            SetSingleCell(1, ar);
            ScrollXTo(Pane::kSheet, 0);
            RecordSelection();
            Record("homesheetxpos;\r\n");
            if (ctrl) {
                SetSingleCell(1, 1);
                ScrollYTo(Pane::kSheet, 0);
                RecordSelection();
                Record("homesheetypos();\r\n");
            }
            platform_.Redraw();
            return;
        case key::kPrior:
        case key::kNext: {
            EndTyping();
            // Scrolls by the window height in rows less two, so a window under three rows high
            // scrolls nothing. Next stops once the last row is in view. At the top, Prior moves
            // nothing and so records nothing.
            const int steps = clientHeight_ / kRowHeight - 2;
            for (int i = 0; i < steps; ++i) {
                if (vkey == key::kNext && RowBottom(rows - 1) <= clientHeight_) break;
                scroll(0, vkey == key::kNext ? kRowHeight : -kRowHeight);
            }
            // The cursor keeps its column and moves to the row at y = 50. With the formula's
            // 20-pixel rows, that is the first row below the fixed row 0.
            SetSingleCell(ac, RowAt(50));
            Record(scrollLine);
            RecordSelection();
            platform_.Redraw();
            return;
        }
        // Other keys change nothing and record nothing.
        default: return;
    }
    // For these moves the selection is recorded before the scroll lines.
    RecordSelection();
    Record(scrollLine);
    platform_.Redraw();
}

void CKALDOView::KeyInResult(int vkey, bool shift) {
    // Shift keys go to ExtendResultSelection. Without Shift, keys scroll the result pane: lines by
    // kColumnStep across or two text heights down, and pages by the window height.
    if (shift) return ExtendResultSelection(vkey);
    const Pane s = Pane::kResult;
    switch (vkey) {
        case key::kHome: doc_.ResetScroll(s); break;
        case key::kLeft: ScrollBy(s, -kColumnStep, 0); break;
        case key::kRight: ScrollBy(s, kColumnStep, 0); break;
        case key::kUp: ScrollBy(s, 0, -2 * textHeight_); break;
        case key::kDown: ScrollBy(s, 0, 2 * textHeight_); break;
        case key::kPrior: ScrollBy(s, 0, -clientHeight_); break;
        case key::kNext: ScrollBy(s, 0, clientHeight_); break;
        default: return;
    }
    platform_.Redraw();
}

// The two-factor pane scrolls like the result pane but has no page keys.
void CKALDOView::KeyInTwoFactor(int vkey) {
    const Pane s = Pane::kDesignation;
    switch (vkey) {
        case key::kHome: doc_.ResetScroll(s); break;
        case key::kLeft: ScrollBy(s, -kColumnStep, 0); break;
        case key::kRight: ScrollBy(s, kColumnStep, 0); break;
        case key::kUp: ScrollBy(s, 0, -2 * textHeight_); break;
        case key::kDown: ScrollBy(s, 0, 2 * textHeight_); break;
        default: return;
    }
    platform_.Redraw();
}

// ---------------------------------------------------------------- mouse

void CKALDOView::OnLButtonDown(int x, int y, bool shift) {
    // Any click ends a Tab run.
    tabRunColumn_ = -1;
    const WindowMode mode = doc_.GetWindowMode();
    if (mode == WindowMode::kTwoFactor) {
        // A click on the two-factor screen forms one history step.
        doc_.History().BeginStep(KTEXT("２因子のデータ設定"));
        ClickTwoFactorScreen(x, y);
        doc_.History().EndStep();
        return;
    }
    if (mode == WindowMode::kResult) return PressInResult(x, y, shift);
    if (mode != WindowMode::kData) return;
    // The entry is ended and recorded before the click changes the selection.
    EndTyping();
    const int lastRow = doc_.GetRowCount() - 1;
    std::string home;
    // A Shift click extends the selection, unless it hits the corner or a column border; those
    // fall through to an ordinary click.
    if (shift && ExtendSelectionTo(x, y)) {
        RecordSelection();
        platform_.Redraw();
        return;
    }
    if (x <= kRowHeaderWidth && y <= kHeaderHeight) {
        drag_ = DragKind::Corner;
        // The corner selects the whole sheet and scrolls home.
        doc_.SetSelection({{0, 0}, {lastRow, kLastColumn}});
        doc_.ResetScroll(Pane::kSheet);
        home = "homesheetxpos();\r\nhomesheetypos();\r\n";
    } else if (x <= kRowHeaderWidth) {
        drag_ = DragKind::RowHeader;
        const int r = std::max(RowAt(y), 0);
        doc_.SetSelection({{r, 0}, {r, kLastColumn}});
        ScrollXTo(Pane::kSheet, 0);
        home = "homesheetxpos();\r\n";
        // A click on the fixed row 0 also brings the sheet to the top.
        if (r == 0) {
            ScrollYTo(Pane::kSheet, 0);
            home += "homesheetypos();\r\n";
        }
    } else if (int border = ColumnBorderAt(x, y); border >= 0) {
        drag_ = DragKind::ColumnBorder;
        dragColumn_ = border;
        dragX_ = x;
        // The whole drag is one step; a drag whose end never came closes here.
        if (borderStep_) doc_.History().EndStep();
        doc_.History().BeginStep(KTEXT("列幅の変更"));
        borderStep_ = true;
        platform_.Redraw();
        // The new width is recorded when the button comes up, so nothing is recorded here.
        return;
    } else if (y <= kHeaderHeight) {
        drag_ = DragKind::ColumnHeader;
        const int c = std::max(ColumnAt(x), 0);
        // A column header selects every row of that column. Clicking column 0 also scrolls to the
        // left end.
        doc_.SetSelection({{0, c}, {lastRow, c}});
        ScrollYTo(Pane::kSheet, 0);
        home = "homesheetypos();\r\n";
        if (c == 0) {
            ScrollXTo(Pane::kSheet, 0);
            home += "homesheetxpos();\r\n";
        }
    } else {
        drag_ = DragKind::Cells;
        const int c = std::max(ColumnAt(x), 0), r = std::max(RowAt(y), 0);
        SetSingleCell(c, r);
        // Clicking a cell in the fixed column 0 or row 0 scrolls that axis home.
        if (c == 0) {
            ScrollXTo(Pane::kSheet, 0);
            home += "homesheetxpos();\r\n";
        }
        if (r == 0) {
            ScrollYTo(Pane::kSheet, 0);
            home += "homesheetypos();\r\n";
        }
    }
    // The selection is recorded first, then the scrolls to home.
    RecordSelection();
    Record(home);
    platform_.Redraw();
}

// Returns false on the corner or on a column border in the header, so the caller handles the click
// as a plain one.
bool CKALDOView::ExtendSelectionTo(int x, int y) {
    if (x <= kRowHeaderWidth && y <= kHeaderHeight) return false;
    if (y <= kHeaderHeight && ColumnBorderAt(x, y) >= 0) return false;
    const auto sel = doc_.GetSelection();
    const int lastRow = doc_.GetRowCount() - 1;
    const int c = std::max(ColumnAt(x), 0), r = std::max(RowAt(y), 0);
    // A header widens a whole-row or whole-column selection; the anchor keeps its row or column.
    if (x <= kRowHeaderWidth) {
        // drag_ is set so that later mouse moves keep extending in the same way.
        drag_ = DragKind::RowHeader;
        doc_.SetSelection({{sel.anchor.row, 0}, {r, kLastColumn}});
    } else if (y <= kHeaderHeight) {
        drag_ = DragKind::ColumnHeader;
        doc_.SetSelection({{0, sel.anchor.col}, {lastRow, c}});
    } else {
        drag_ = DragKind::Cells;
        doc_.SetSelection({sel.anchor, {r, c}});
    }
    return true;
}

void CKALDOView::OnRButtonDown(int x, int y) {
    // Clicks on the headers and in other windows are ignored.
    if (doc_.GetWindowMode() != WindowMode::kData || x <= kRowHeaderWidth || y <= kHeaderHeight) return;
    const auto sel = doc_.GetSelection();
    const int c = std::max(ColumnAt(x), 0), r = std::max(RowAt(y), 0);
    const bool inside = c >= sel.Left() && c <= sel.Right() && r >= sel.Top() && r <= sel.Bottom();
    // The menu works on what was clicked: a cell outside the selection becomes the selection.
    if (inside) return;
    EndTyping();
    SetSingleCell(c, r);
    RecordSelection();
    platform_.Redraw();
}

// Moves the selection's end, or the dragged column border, to the pointer. autoScroll is true for
// mouse moves and false for the button-up, which only places the end.
void CKALDOView::DragTo(int x, int y, bool autoScroll) {
    const auto sel = doc_.GetSelection();
    int er = sel.end.row, ec = sel.end.col;
    const int c = std::max(ColumnAt(x), 0), r = std::max(RowAt(y), 0);
    const int lastRow = doc_.GetRowCount() - 1;
    const ScrollOffset s = doc_.GetScroll(Pane::kSheet);
    switch (drag_) {
        case DragKind::RowHeader: er = r; break;
        case DragKind::ColumnHeader: ec = c; break;
        case DragKind::ColumnBorder: {
            // The new width puts the column's right edge under the pointer. For example, with the
            // right edge at 300, a width of 80 and the pointer at 320, the width becomes 100.
            // Widths below kMinColumnWidth are raised to it.
            const int width = x + doc_.GetColumnWidth(dragColumn_) - ColumnRight(dragColumn_);
            doc_.SetColumnWidth(dragColumn_, std::max(width, kMinColumnWidth));
            dragX_ = x;
            break;
        }
        case DragKind::Cells:
            if (!autoScroll) {
                ec = c;
                er = r;
            } else if (c == 0 && r == 0) {
                if (s.x == 0) ec = 0;
                if (s.y == 0) er = 0;
            } else if (r == 0) {
                if (s.y != 0) {
                    ScrollBy(Pane::kSheet, 0, -kRowHeight);
                    er = std::max(er - 1, 0);
                } else {
                    er = 0;
                }
                ec = c;
            } else if (x >= clientWidth_ - 10 && c < kLastColumn) {
                ScrollBy(Pane::kSheet, kColumnStep, 0);
                ec = c + 1;
                er = r;
            } else if (y >= clientHeight_ - 10 && r < lastRow) {
                ScrollBy(Pane::kSheet, 0, kRowHeight);
                ec = c;
                er = r + 1;
            } else if (c == 0) {
                if (s.x != 0) {
                    ScrollBy(Pane::kSheet, -kColumnStep, 0);
                    ec = std::max(ec - 1, 0);
                } else {
                    ec = 0;
                }
                er = r;
            } else {
                ec = c;
                er = r;
            }
            break;
        // Any other drag kind, the corner among them, leaves the selection unchanged.
        default: return;
    }
    doc_.SetSelection({sel.anchor, {er, ec}});
}

void CKALDOView::OnMouseMove(int x, int y) {
    if (drag_ == DragKind::Text) return DragInResult(x, y);
    // A move only matters in the data window while a drag started by a button-down is in progress.
    if (doc_.GetWindowMode() != WindowMode::kData || drag_ == DragKind::None) return;
    DragTo(x, y, true);
    platform_.Redraw();
}

void CKALDOView::OnLButtonUp(int x, int y) {
    if (drag_ == DragKind::None) return;
    if (drag_ == DragKind::Text) DragInResult(x, y);
    else if (doc_.GetWindowMode() == WindowMode::kData) {
        // The last position is applied without auto scrolling.
        DragTo(x, y, false);
        // A border drag records the final width. A corner click was already recorded at
        // button-down, so nothing more is recorded for it.
        if (drag_ == DragKind::ColumnBorder)
            Record(Format("setcolwidth (%d,%d);\r\n", dragColumn_, doc_.GetColumnWidth(dragColumn_)));
        else if (drag_ != DragKind::Corner) RecordSelection();
    }
    drag_ = DragKind::None;
    dragColumn_ = -1;
    // Closes the history step that OnLButtonDown opened for a border drag.
    if (borderStep_) {
        borderStep_ = false;
        doc_.History().EndStep();
    }
    platform_.Redraw();
}

void CKALDOView::OnLButtonDblClk(int x, int y) {
    // In graph windows a double click calls ReeditGraph.
    if (IsGraphMode(doc_.GetWindowMode())) {
        ReeditGraph();
        return;
    }
    if (doc_.GetWindowMode() != WindowMode::kData) return;
    auto fit = [&](int c) {
        doc_.SetColumnWidth(c, FitColumnWidth(c));
        Record(Format("setcolwidth (%d,%d);\r\n", c, doc_.GetColumnWidth(c)));
    };
    // The corner fits every column, and a column border fits the column owning it. Each width is
    // recorded, and all the changes form one history step.
    const bool corner = x <= kRowHeaderWidth && y <= kHeaderHeight;
    const int border = corner ? -1 : ColumnBorderAt(x, y);
    // A double click anywhere else does nothing.
    if (!corner && border < 0) return;
    doc_.History().BeginStep(KTEXT("列幅の変更"));
    if (corner) {
        for (int c = 0; c <= kLastColumn; ++c) fit(c);
    } else {
        fit(border);
    }
    doc_.History().EndStep();
    platform_.Redraw();
}

PointerShape CKALDOView::PointerAt(int x, int y) const {
    // The result window shows a text pointer below the header band.
    if (doc_.GetWindowMode() == WindowMode::kResult)
        return y > kHeaderHeight ? PointerShape::Text : PointerShape::Arrow;
    if (doc_.GetWindowMode() != WindowMode::kData) return PointerShape::Arrow;
    if (drag_ == DragKind::ColumnBorder) return PointerShape::SizeColumn;
    // With no drag in progress, the sizing pointer appears only over a column border in the
    // header. During a border drag it stays wherever the pointer goes.
    if (drag_ == DragKind::None && ColumnBorderAt(x, y) >= 0) return PointerShape::SizeColumn;
    return PointerShape::Arrow;
}

}  // namespace kaldo
