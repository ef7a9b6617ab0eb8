// Selecting, copying and finding text in the result window. The selection is a pair of byte
// offsets into the result store that never split a double-byte character; points of the window
// map to offsets through the same cells and table columns the window is drawn with.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "text/LineEnds.h"
#include "view/DrawingHelpers.h"
#include "view/KALDOView.h"
#include "view/ReportHtml.h"
#include "view/ReportTables.h"
#include "view/ViewInput.h"

namespace kaldo {

namespace {

// Must agree with the 20 pixels DrawResult adds below the hint strip, or a point maps to a line
// other than the one drawn there.
constexpr int kHintHeight = 20;  // the hint strip over the top of the window
constexpr int kLeftMargin = 5;

// Two bytes only when a CP932 lead byte is followed by a trail byte inside the text, so a lead
// byte at the very end counts as one and a walk by CharSize never steps past the text.
std::size_t CharSize(std::string_view text, std::size_t i) {
    return IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   IsCp932TrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}

bool IsLineEnd(char ch) { return ch == '\n' || ch == '\r'; }

// Searches back from the byte before at, so an offset standing on a CR or LF belongs to the line
// that ends there.
std::size_t LineStart(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    const std::size_t p = text.find_last_of("\r\n", std::min(at, text.size()) - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::size_t LineEnd(std::string_view text, std::size_t at) {
    const std::size_t p = text.find_first_of("\r\n", at);
    return p == std::string_view::npos ? text.size() : p;
}

// Counts each CR and each LF before at, so a CR LF pair makes an empty line between, as DrawResult
// splits its lines; at must not exceed the text's size.
std::size_t LineIndex(std::string_view text, std::size_t at) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                                  [](char ch) { return IsLineEnd(ch); }));
}

// The start of line i, or the end of the text when it has fewer lines.
std::size_t StartOfLine(std::string_view text, std::size_t i) {
    std::size_t at = 0;
    for (; i > 0; --i) {
        const std::size_t end = LineEnd(text, at);
        if (end == text.size()) return text.size();
        at = end + 1;
    }
    return at;
}

// Where each byte of the line that starts at offset start stands, in cells, as the window draws it.
std::vector<int> LineCells(std::string_view text, std::size_t start) {
    // The result has line.size() + 1 entries, so the line end has a cell too; tables are found
    // over the whole store because a column's width comes from every line of its table.
    const std::string_view line = text.substr(start, LineEnd(text, start) - start);
    return ReportLineCells(line, ReportTableOf(FindReportTables(text), LineIndex(text, start)));
}

char Fold(char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); }

// Whether needle stands at character boundary p of text; ASCII letters match in either case,
// double-byte characters only exactly.
bool MatchAt(std::string_view text, std::size_t p, std::string_view needle) {
    if (p + needle.size() > text.size()) return false;
    for (std::size_t j = 0; j < needle.size();) {
        const std::size_t n = CharSize(needle, j);
        // A double-byte needle character is compared whole; a single byte fails where a
        // double-byte text character starts at p + j, even when the bytes are equal.
        if (n == 2) {
            if (text.compare(p + j, 2, needle.substr(j, 2)) != 0) return false;
        } else if (Fold(text[p + j]) != Fold(needle[j]) ||
                   (IsCp932LeadByte(static_cast<unsigned char>(text[p + j])) && CharSize(text, p + j) == 2)) {
            return false;
        }
        j += n;
    }
    return true;
}

}  // namespace

// Picks the first character whose middle lies right of cell: with cells 4 and 6 around a
// double-byte character, 4.9 gives that character and 5.2 the next, so a click snaps to the nearer
// boundary; past the last character it gives the line end.
std::size_t ByteAtCell(std::string_view line, const std::vector<int>& cells, double cell) {
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = CharSize(line, i);
        if (cell < (cells[i] + cells[i + n]) / 2.0) return i;
        i += n;
    }
    return line.size();
}

// A selection counts only while the store keeps the length it had when the selection was set; any
// change of length drops it to empty. begin never exceeds end, whichever way it was dragged.
CKALDOView::TextRange CKALDOView::ResultSelection() const {
    const std::size_t size = doc_.GetResult().size();
    if (size != resultSelectedSize_) return {};
    return {std::min(resultAnchor_, resultCaret_), std::max(resultAnchor_, resultCaret_)};
}

void CKALDOView::SetResultSelection(std::size_t anchor, std::size_t caret) {
    const std::size_t size = doc_.GetResult().size();
    resultAnchor_ = std::min(anchor, size);
    resultCaret_ = std::min(caret, size);
    resultSelectedSize_ = size;
}

std::size_t CKALDOView::ResultOffsetAt(int x, int y) const {
    const std::string_view text = doc_.GetResult();
    const int step = ResultStep();
    const int tab = ResultTab();
    // Line i has its top at (i + 1) * step + 20 - scroll.
    const int fromTop = y - kHintHeight + static_cast<int>(doc_.GetScroll(Pane::kResult).y);
    const int line = std::max(fromTop / step - 1, 0);
    const std::size_t start = StartOfLine(text, static_cast<std::size_t>(line));
    const std::string_view row = text.substr(start, LineEnd(text, start) - start);
    // resultTab_ is the width of eight cells, so with tab 64 a point 24 pixels right of the margin
    // is cell 3.
    const double cell = (x - kLeftMargin + doc_.GetScroll(Pane::kResult).x) * 8.0 / tab;
    return start + ByteAtCell(row, LineCells(text, start), cell);
}

void CKALDOView::PressInResult(int x, int y, bool shift) {
    const std::size_t at = ResultOffsetAt(x, y);
    const std::size_t anchor = shift && resultSelectedSize_ == doc_.GetResult().size() ? resultAnchor_ : at;
    SetResultSelection(anchor, at);
    drag_ = DragKind::Text;
    platform_.Redraw();
}

void CKALDOView::DragInResult(int x, int y) {
    const int step = ResultStep();
    // Dragging past the top or bottom edge scrolls the text under the pointer.
    if (y >= clientHeight_ - step / 2) ScrollBy(Pane::kResult, 0, step);
    else if (y < kHintHeight + step && doc_.GetScroll(Pane::kResult).y > 0) ScrollBy(Pane::kResult, 0, -step);
    SetResultSelection(resultAnchor_, ResultOffsetAt(x, y));
    platform_.Redraw();
}

void CKALDOView::ExtendResultSelection(int vkey) {
    const std::string_view text = doc_.GetResult();
    const int step = ResultStep();
    if (ResultSelection().Empty()) {
        // A fresh selection starts at the caret when the caret is in sight, else at the top line.
        const std::size_t caret = resultSelectedSize_ == text.size() ? resultCaret_ : 0;
        const long top = static_cast<long>(doc_.GetScroll(Pane::kResult).y) / step;
        const long line = static_cast<long>(LineIndex(text, caret));
        const long lines = std::max<long>((clientHeight_ - kHintHeight) / step - 1, 1);
        const std::size_t start =
            line >= top && line < top + lines ? caret : StartOfLine(text, static_cast<std::size_t>(top));
        SetResultSelection(start, start);
    }
    std::size_t caret = resultCaret_;
    const std::size_t start = LineStart(text, caret), end = LineEnd(text, caret);
    // Up and down keep the caret's cell, not its byte, so the caret stays in its table column
    // across lines whose cells differ.
    auto sameCellIn = [&](std::size_t lineStart) {
        const std::string_view to = text.substr(lineStart, LineEnd(text, lineStart) - lineStart);
        return lineStart + ByteAtCell(to, LineCells(text, lineStart), LineCells(text, start)[caret - start]);
    };
    auto linesMoved = [&](long count) {
        const long line = static_cast<long>(LineIndex(text, caret)) + count;
        // Above the first line the caret goes to the first line's same cell, or to the text's
        // start when it is already on that line.
        if (line < 0) return start == 0 ? std::size_t{0} : sameCellIn(0);
        return sameCellIn(StartOfLine(text, static_cast<std::size_t>(line)));  // past the last line: the end
    };
    // A page is one line fewer than the lines in view, so the old bottom line stays visible.
    const long page = std::max<long>((clientHeight_ - kHintHeight) / step - 2, 1);
    switch (vkey) {
        case key::kLeft:
            if (caret == start) {
                caret = caret > 0 ? caret - 1 : 0;  // over the line end
            } else {
                std::size_t previous = start;
                // A CP932 trail byte can also be a lead byte or ASCII, so the character before the
                // caret is found by walking forward from the line start.
                for (std::size_t i = start; i < caret; i += CharSize(text, i)) previous = i;
                caret = previous;
            }
            break;
        case key::kRight:
            caret = caret == end ? std::min(caret + 1, text.size()) : caret + CharSize(text, caret);
            break;
        case key::kHome: caret = start; break;
        case key::kEnd: caret = end; break;
        case key::kUp: caret = linesMoved(-1); break;
        case key::kDown: caret = linesMoved(1); break;
        case key::kPrior: caret = linesMoved(-page); break;
        case key::kNext: caret = linesMoved(page); break;
        default: return;
    }
    SetResultSelection(resultAnchor_, caret);
    ShowResultOffset(caret);
    platform_.Redraw();
}

void CKALDOView::ShowResultOffset(std::size_t offset) {
    const std::string_view text = doc_.GetResult();
    const int step = ResultStep();
    const int tab = ResultTab();
    ScrollOffset s = doc_.GetScroll(Pane::kResult);
    const long line = static_cast<long>(LineIndex(text, offset));
    const long top = (line + 1) * step + kHintHeight - static_cast<long>(s.y);
    if (top < kHintHeight + step) s.y = static_cast<double>(line * step);
    else if (top + step > clientHeight_)
        s.y = static_cast<double>(std::max<long>((line + 2) * step + kHintHeight - clientHeight_, 0));
    const std::size_t start = LineStart(text, offset);
    // A caret left of the view is brought a quarter of the width in, and one within a tab of the
    // right edge is brought to three quarters.
    const long x = kLeftMargin + static_cast<long>(LineCells(text, start)[offset - start]) * tab / 8;
    if (x - s.x < kLeftMargin) s.x = static_cast<double>(std::max<long>(x - clientWidth_ / 4, 0));
    else if (x - s.x > clientWidth_ - tab) s.x = static_cast<double>(x - clientWidth_ * 3 / 4);
    doc_.SetScroll(Pane::kResult, s);
}

// Returns true whenever there is a selection, even when the clipboard refused it, so the caller
// learns only whether there was anything to copy.
bool CKALDOView::CopyResultSelection() {
    const TextRange sel = ResultSelection();
    if (sel.Empty()) return false;
    const std::string_view text = doc_.GetResult();
    const std::string_view selected = text.substr(sel.begin, sel.end - sel.begin);
    if (!platform_.SetClipboardTextAndHtml(WithCrLf(selected), ReportClipboardHtml(selected)))
        Message(KTEXT("選択範囲が広すぎます。クリップボードに転送できません。"));
    return true;
}

bool CKALDOView::FindInResult(std::string_view needle, bool forward) {
    const std::string_view text = doc_.GetResult();
    if (needle.empty() || needle.size() > text.size()) return false;
    const TextRange sel = ResultSelection();
    // Going on from a match moves past it; otherwise the search starts at the caret.
    const std::size_t from =
        sel.Empty() ? (resultSelectedSize_ == text.size() ? resultCaret_ : 0) : (forward ? sel.begin + 1 : sel.begin);
    std::size_t first = std::string_view::npos, before = std::string_view::npos, after = std::string_view::npos,
                last = std::string_view::npos;
    // One pass keeps the first and last match, the last before from and the first at or after it,
    // so the search wraps round either way.
    for (std::size_t p = 0; p + needle.size() <= text.size(); p += CharSize(text, p)) {
        if (!MatchAt(text, p, needle)) continue;
        if (first == std::string_view::npos) first = p;
        last = p;
        if (p < from) before = p;
        if (p >= from && after == std::string_view::npos) after = p;
    }
    if (first == std::string_view::npos) return false;
    const std::size_t found = forward ? (after != std::string_view::npos ? after : first)
                                      : (before != std::string_view::npos ? before : last);
    SetResultSelection(found, found + needle.size());
    // The end is shown first and then the start, so the start is in view even when the match
    // doesn't fit.
    ShowResultOffset(found + needle.size());
    ShowResultOffset(found);
    platform_.Redraw();
    return true;
}

}  // namespace kaldo
