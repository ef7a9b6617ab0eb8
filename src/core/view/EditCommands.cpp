// The edit menu on the sheet: clipboard as tab-separated text, fill, delete, sort. The result window
// and the two-factor screen give copy, cut and delete their own meaning.
#include <algorithm>
#include <string>

#include "dialogs/SortDialog.h"
#include "doc/KALDODoc.h"
#include "doc/SheetText.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandGroups.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/SheetSort.h"

namespace kaldo {

namespace {

// Inclusive bounds: columns cmin to cmax, rows rmin to rmax.
struct Range {
    int cmin, cmax, rmin, rmax;
};

// Builds the range from the selection's Left, Right, Top and Bottom rather than from its anchor
// and end.
Range SelectedRange(const CKALDODoc& doc) {
    const auto s = doc.GetSelection();
    return {s.Left(), s.Right(), s.Top(), s.Bottom()};
}

// The range as text; every later row stops at its last cell with data. cleared receives each
// cell that was written, for cut.
std::string SheetText(const CKALDODoc& doc, const Range& g, std::vector<std::pair<int, int>>* written) {
    std::string text;
    for (int r = g.rmin; r <= g.rmax; ++r) {
        // The first row always runs to cmax. Each later row stops at its rightmost cell with data,
        // or at cmin if it has none. Example: columns 1 to 3, rows 1 to 2, and row 2 has data only
        // in column 1. Row 1 gives a, tab, b, tab, c, CRLF, and row 2 gives d, CRLF.
        int stop = g.cmax;
        if (r != g.rmin) {
            stop = g.cmin;
            for (int c = g.cmax; c >= g.cmin; --c)
                if (doc.HasData(c, r)) {
                    stop = c;
                    break;
                }
        }
        for (int c = g.cmin; c <= stop; ++c) {
            text.append(doc.GetCellText(c, r));
            if (written) written->emplace_back(c, r);
            text += c == stop ? "\r\n" : "\t";
        }
    }
    return text;
}

void CopySheet(CKALDOView& view, bool cut) {
    CKALDODoc& doc = view.GetDocument();
    std::vector<std::pair<int, int>> written;
    // If the platform will not take the text, a message is shown and the command returns before
    // clearing or recording anything.
    if (!view.Platform().SetClipboardText(SheetText(doc, SelectedRange(doc), &written))) {
        view.Message(KTEXT("選択範囲が広すぎます。クリップボードに転送できません。"));
        return;
    }
    if (cut) {
        // Cut clears exactly the cells that went into the text. Cells trimmed from later rows,
        // which held no data, are left alone.
        for (auto [c, r] : written) doc.ClearCell(c, r);
        view.Platform().Redraw();
    }
    view.Record(RecordedLine(cut ? cmd::kCut : cmd::kCopy));
}

void PasteSheet(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    auto clip = view.Platform().GetClipboardText();
    if (clip) {
        const std::string& text = clip->text;
        const auto s = doc.GetSelection();
        const int ac = s.anchor.col, ar = s.anchor.row;
        // The row count is the number of newlines, plus one for a last line without a newline: a,
        // tab, b, LF, c gives 2 rows. tabs becomes the most tabs on any line, so the block is tabs
        // + 1 columns wide.
        int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        if (!text.empty() && text.back() != '\n') ++lines;
        int tabs = 0;
        // start may equal the text's size, so the piece after the last newline is scanned too.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            tabs = std::max(tabs, static_cast<int>(std::count(text.begin() + static_cast<long>(start),
                                                              text.begin() + static_cast<long>(end), '\t')));
            start = end + 1;
        }
        lines = std::max(lines, 1);
        // The block must fit from the anchor: its last column may be kLastColumn at most, and its
        // last row must lie below GetRowCount().
        if (ac + tabs > kLastColumn || ar + lines - 1 > doc.GetRowCount() - 1) {
            view.Message(KTEXT("貼り付けるデータが大きすぎてシートに入りません。"));
        } else {
            bool occupied = false;
            for (int c = ac; c <= ac + tabs && !occupied; ++c)
                for (int r = ar; r <= ar + lines - 1 && !occupied; ++r) occupied = doc.HasData(c, r);
            if (!occupied || view.Confirm(KTEXT("貼り付ける領域にデータがあります。上書きしてよろしいですか"))) {
                // The selection becomes the pasted block. Each of its columns is cleared and has
                // its last row raised to cover the block before any text is written.
                doc.SetSelection({{ar, ac}, {ar + lines - 1, ac + tabs}});
                for (int c = ac; c <= ac + tabs; ++c) {
                    for (int r = ar; r <= ar + lines - 1; ++r) doc.ClearCell(c, r);
                    doc.GetColumn(c).SetLastRow(std::max(doc.GetColumn(c).GetLastRow(), ar + lines - 1));
                }
                int c = ac, r = ar;
                std::string field;
                // What a cell does not keep whole is told afterwards, as a text import tells it.
                TextImportReport lost;
                int lostCol = 0, lostRow = 0;
                auto place = [&] {
                    // A field is cut at its first carriage return, which drops the CR of CRLF line
                    // ends.
                    const std::string_view whole = std::string_view(field).substr(0, field.find('\r'));
                    doc.SetCellText(c, r, CutCp932(whole, CSheetColumn::kCellBytes));
                    // A non-empty field whose cell holds no data afterwards counts as dropped. A
                    // field longer than kCellBytes counts as cut. The position of the first such
                    // cell is kept for the message.
                    const bool dropped = !whole.empty() && !doc.HasData(c, r);
                    if (dropped || whole.size() > static_cast<std::size_t>(CSheetColumn::kCellBytes)) {
                        if (lost.dropped + lost.cut == 0) {
                            lostCol = c;
                            lostRow = r;
                        }
                        ++(dropped ? lost.dropped : lost.cut);
                    }
                    field.clear();
                };
                // A tab moves to the next column and a newline goes back to the anchor column on
                // the next row. Every other byte builds the field.
                for (char ch : text) {
                    if (ch == '\t') {
                        place();
                        ++c;
                    } else if (ch == '\n') {
                        place();
                        c = ac;
                        ++r;
                    } else {
                        field += ch;
                    }
                }
                // A last field without a newline is placed here; text ending in a newline leaves
                // nothing pending.
                if (!field.empty()) place();
                view.Platform().Redraw();
                if (clip->report.replaced > 0) view.Message(ReplacedCharactersMessage(clip->report.replaced));
                if (lost.dropped + lost.cut > 0) view.Message(LostPastedFieldsMessage(lost, lostCol, lostRow));
            }
        }
    }
    // The paste line is recorded even when there was no clipboard text or the paste was refused.
    view.Record(RecordedLine(cmd::kPaste));
}

void Fill(CKALDOView& view, int id) {
    CKALDODoc& doc = view.GetDocument();
    const auto s = doc.GetSelection();
    // Anchor and end give the fill direction. The source is the anchor's column or row, and g
    // bounds the other axis.
    const int ar = s.anchor.row, ac = s.anchor.col, er = s.end.row, ec = s.end.col;
    const Range g = SelectedRange(doc);
    // Each target cell is cleared before the source text is set into it.
    auto copy = [&](int fromC, int fromR, int toC, int toR) {
        const std::string text(doc.GetCellText(fromC, fromR));
        doc.ClearCell(toC, toR);
        doc.SetCellText(toC, toR, text);
    };
    std::string line;
    switch (id) {
        case cmd::kFillRight:
            // Right copies the anchor column into columns ac+1 to ec, and left copies it into ec
            // to ac-1. With anchor column 5 and end column 2, left fills columns 2, 3 and 4 from
            // column 5. If the end lies on the other side, the loop runs zero times and only the
            // redraw and record happen. Up and down work the same way with the anchor row as
            // source.
            for (int c = ac + 1; c <= ec; ++c)
                for (int r = g.rmin; r <= g.rmax; ++r) copy(ac, r, c, r);
            line = RecordedLine(cmd::kFillRight);
            break;
        case cmd::kFillLeft:
            for (int c = ec; c <= ac - 1; ++c)
                for (int r = g.rmin; r <= g.rmax; ++r) copy(ac, r, c, r);
            line = RecordedLine(cmd::kFillLeft);
            break;
        case cmd::kFillUp:
            for (int r = er; r <= ar - 1; ++r)
                for (int c = g.cmin; c <= g.cmax; ++c) copy(c, ar, c, r);
            line = RecordedLine(cmd::kFillUp);
            break;
        case cmd::kFillDown:
            for (int r = ar + 1; r <= er; ++r)
                for (int c = g.cmin; c <= g.cmax; ++c) copy(c, ar, c, r);
            line = RecordedLine(cmd::kFillDown);
            break;
        // An unknown id returns without redrawing or recording.
        default: return;
    }
    view.Platform().Redraw();
    view.Record(line);
}

void DeleteSheet(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    // The range is cleared only after confirmation; the delete line is recorded either way.
    if (view.Confirm(KTEXT("選択されたセル範囲のデータを消去してよろしいですか。"))) {
        const Range g = SelectedRange(doc);
        for (int c = g.cmin; c <= g.cmax; ++c)
            for (int r = g.rmin; r <= g.rmax; ++r) doc.ClearCell(c, r);
        view.Platform().Redraw();
    }
    view.Record(RecordedLine(cmd::kDelete));
}

void DeleteTwoFactor(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    if (view.Confirm(KTEXT("データ設定を初期化してよろしいですか。"))) {
        doc.ClearTwoFactor();
        view.Platform().Redraw();
    }
    view.Record(RecordedLine(cmd::kDelete));
}

void SortSheet(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    CSortDialog dialog(doc, &view.Platform());
    if (view.Platform().RunDialog(dialog)) {
        // The dialog's target marks are stored on the document before SortSheetRows runs.
        doc.sortKeys = dialog.TargetMarks();
        SortSheetRows(doc, dialog.Key(), dialog.Descending());
        view.Platform().Redraw();
    }
    view.Record(RecordedLine(cmd::kSort));
}

}  // namespace

void RegisterEditCommands(CKALDOView& view) {
    view.RegisterCommand(cmd::kCopy, [&view] {
        const WindowMode mode = view.GetDocument().GetWindowMode();
        // Copy depends on the window: sheet cells in the data window, report text in the result
        // window, the graph in graph windows. Other modes copy nothing but still take the command.
        if (mode == WindowMode::kData) {
            CopySheet(view, false);
        } else if (mode == WindowMode::kResult) {
            // A part of a report the user selected goes alone; a macro's copy() takes the whole store.
            if (view.IsRunningMacro() || !view.CopyResultSelection()) view.CopyResultToClipboard();
        } else if (IsGraphMode(mode)) {
            view.CopyGraph();
        }
    });
    view.RegisterCommand(cmd::kCut, [&view] {
        const WindowMode mode = view.GetDocument().GetWindowMode();
        if (mode == WindowMode::kData) CopySheet(view, true);
        else if (mode == WindowMode::kResult) view.CutResult();
    });
    view.RegisterCommand(cmd::kPaste, [&view] { PasteSheet(view); });
    for (int id : {cmd::kFillRight, cmd::kFillLeft, cmd::kFillUp, cmd::kFillDown})
        view.RegisterCommand(id, [&view, id] { Fill(view, id); });
    view.RegisterCommand(cmd::kDelete, [&view] {
        // Delete clears sheet cells, the result, or the two-factor designation according to the
        // window mode. In other modes it does nothing and records nothing.
        switch (view.GetDocument().GetWindowMode()) {
            case WindowMode::kData: DeleteSheet(view); break;
            case WindowMode::kResult: view.ClearResultCommand(); break;
            case WindowMode::kTwoFactor: DeleteTwoFactor(view); break;
            default: break;
        }
    });
    view.RegisterCommand(cmd::kSort, [&view] { SortSheet(view); });
}

}  // namespace kaldo
