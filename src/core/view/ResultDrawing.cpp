// Drawing of the result window: the result store's text with its tables, under the hint strip.
#include <algorithm>
#include <vector>

#include "doc/KALDODoc.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "view/DrawingHelpers.h"
#include "view/KALDOView.h"
#include "view/ReportTables.h"

namespace kaldo {

namespace {

constexpr Color kSelectedText{173, 214, 255};

}  // namespace

int EightCells(Canvas& canvas) { return std::max(canvas.TextExtent("00000000").cx, 8); }

// Reports are laid out in cells of a fixed-pitch font: a single-byte character is one cell and a
// double-byte one two, so a CP932 byte is exactly one cell. Every cell of a table is drawn at the x
// of its first character rather than where the previous one ended, so the columns stay under
// their headings even where the font's own widths stray from the cells.
void DrawReportLine(Canvas& canvas, std::string_view line, const ReportTable* table, int x0, int y, int step,
                    int clipRight) {
    const int tab = EightCells(canvas);
    auto cellX = [&](long cell) { return x0 + static_cast<int>(cell * tab / 8); };
    if (!table) {
        if (!line.empty() && x0 < clipRight) canvas.Text(x0, y, std::string(line));
        return;
    }
    if (line.find('\t') == std::string_view::npos) {
        const int middle = y + step / 2;
        canvas.SetPen(kBlack, std::max(step / 16, 1));
        canvas.Line(x0, middle, std::min(cellX(table->Width()), clipRight), middle);
        return;
    }
    const std::vector<int> cells = ReportLineCells(line, table);
    for (const ReportCell& cell : SplitReportCells(line)) {
        if (cell.Size() == 0) continue;
        const int x = cellX(cells[cell.begin]);
        if (x >= clipRight) break;
        canvas.Text(x, y, std::string(line.substr(cell.begin, cell.Size())));
    }
}

std::string WrapText(Canvas& canvas, std::string_view text, int maxWidth) {
    std::string out;
    std::string line;
    auto flush = [&] {
        out += line;
        out += '\n';
        line.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            flush();
            ++i;
            continue;
        }
        const std::size_t n = IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const std::string candidate = line + std::string(text.substr(i, n));
        if (!line.empty() && canvas.TextExtent(candidate).cx > maxWidth) flush();
        line.append(text.substr(i, n));
        i += n;
    }
    if (!line.empty()) flush();
    if (!out.empty()) out.pop_back();
    return out;
}

void CKALDOView::DrawResult(Canvas& canvas) {
    canvas.SetFont(0, ReportFace());
    const int step = std::max(canvas.TextHeight(), 1);
    const int x0 = 5 - static_cast<int>(doc_.GetScroll(Pane::kResult).x);
    int y = step - static_cast<int>(doc_.GetScroll(Pane::kResult).y) + 20;
    const int height = canvas.Height();
    const int width = canvas.Width();
    canvas.SetTextColor(kBlack);
    const std::string& store = doc_.GetResult();
    std::string_view text = store;
    // The layout the mouse and the keys select text against.
    resultStep_ = step;
    resultTab_ = EightCells(canvas);
    const TextRange selected = ResultSelection();
    const std::vector<ReportTable> tables = FindReportTables(store);
    std::size_t index = 0;
    // Lines above the window are skipped without measuring them.
    while (!text.empty() && y < height) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        const std::size_t start = static_cast<std::size_t>(line.data() - store.data());
        const std::size_t stop = start + line.size();
        const ReportTable* table = ReportTableOf(tables, index++);
        if (y > 0 && !selected.Empty() && selected.begin <= stop && selected.end > start) {
            const std::vector<int> cells = ReportLineCells(line, table);
            auto x = [&](std::size_t at) { return x0 + cells[at - start] * resultTab_ / 8; };
            // A selected line end shows as one more cell.
            const int right = selected.end > stop ? x(stop) + resultTab_ / 8 : x(selected.end);
            canvas.FillRect({x(std::max(selected.begin, start)), y, right, y + step}, kSelectedText);
        }
        if (y > 0) DrawReportLine(canvas, line, table, x0, y, step, width);
        y += step;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    canvas.SetFont(0, std::string());
    DrawHintStrip(canvas, KTEXT("Esc：データ入力画面に戻ります。ARROW KEY：スクロールします。"));
}

}  // namespace kaldo
