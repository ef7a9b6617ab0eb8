// Page layout of the printed sheet and result window. Lines advance by the printer font's own
// height, and a column or report longer than a page continues on the next, so every row and
// every result line is printed exactly once.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "doc/KALDODoc.h"
#include "graphs/GraphSettings.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/CommandIds.h"
#include "view/DrawingHelpers.h"
#include "view/KALDOView.h"
#include "view/ReportTables.h"

namespace kaldo {

namespace {

constexpr int kCellsPerLine = 10;
constexpr int kSlotsPerPage = 3;
constexpr int kResultLinesPerPage = 50;
constexpr int kResultLeft = 200;

void SetPrinterFont(Canvas& printer) { printer.SetFont(10, KTEXT("ＭＳ ゴシック")); }

// One slot of a printed sheet page: some lines of ten cells of one column.
struct SheetPiece {
    int column;
    int firstLine;
    int lines;
};

struct SheetLayout {
    int step;
    int lastRow;
    std::vector<SheetPiece> pieces;
};

SheetLayout LayOutSheet(const CKALDODoc& doc, Canvas& printer) {
    SetPrinterFont(printer);
    SheetLayout layout;
    layout.step = std::max(printer.TextHeight(), 1);
    layout.lastRow = doc.GetLastUsedRow();
    const int height = printer.Height();
    const int room = height / kSlotsPerPage - height / 10;
    const int linesPerSlot = std::max(room / layout.step, 1);
    const int lines = std::max((layout.lastRow + kCellsPerLine - 1) / kCellsPerLine, 1);
    for (int c = 1; c <= kLastColumn; ++c) {
        if (doc.CountValid(c) == 0) continue;
        for (int first = 0; first < lines; first += linesPerSlot)
            layout.pieces.push_back({c, first, std::min(linesPerSlot, lines - first)});
    }
    return layout;
}

struct ResultLayout {
    int step;
    int linesPerPage;
    std::vector<std::string_view> lines;
    std::vector<ReportTable> tables;
};

ResultLayout LayOutResult(const std::string& text, Canvas& printer) {
    printer.SetFont(10, ReportFace());
    ResultLayout layout;
    const int height = printer.Height();
    layout.step = std::max({height / kResultLinesPerPage, printer.TextHeight(), 1});
    layout.linesPerPage = std::max(height / layout.step, 1);
    layout.lines = ReportLines(text);
    layout.tables = FindReportTables(text);
    return layout;
}

// The graphs give pen widths in pixels of a screen, where a line of the 10-point printer font
// is about this tall.
constexpr int kScreenLineOf10Points = 16;

// A printer's pixels are many times finer than a screen's: the graph's fonts are measured there
// and its markers grow with them, and this widens its pens in the same ratio, so that axes and
// fitted lines do not come out as hairlines. A zero width stays the thinnest line the device has.
class PrinterPens : public Canvas {
public:
    PrinterPens(Canvas& printer, int scale) : c_(printer), scale_(std::max(scale, 1)) {}

    int Width() const override { return c_.Width(); }
    int Height() const override { return c_.Height(); }
    void SetPen(Color color, int width) override { c_.SetPen(color, std::max(width, 0) * scale_); }
    void Line(int x1, int y1, int x2, int y2) override { c_.Line(x1, y1, x2, y2); }
    void Rectangle(const Rect& r) override { c_.Rectangle(r); }
    void FillRect(const Rect& r, Color color) override { c_.FillRect(r, color); }
    void SetFont(int pointSize, const std::string& face) override { c_.SetFont(pointSize, face); }
    void SetTextColor(Color color) override { c_.SetTextColor(color); }
    void Text(int x, int y, const std::string& text) override { c_.Text(x, y, text); }
    TextSize TextExtent(const std::string& text) override { return c_.TextExtent(text); }
    int TextHeight() override { return c_.TextHeight(); }
    int AverageCharWidth() override { return c_.AverageCharWidth(); }
    void SetClip(const Rect& r) override { c_.SetClip(r); }
    void ClearClip() override { c_.ClearClip(); }
    void SetBrush(std::optional<Color> color) override { c_.SetBrush(color); }
    void Box(const Rect& r) override { c_.Box(r); }
    void Ellipse(const Rect& r) override { c_.Ellipse(r); }
    void Polyline(const std::vector<Point>& points) override { c_.Polyline(points); }
    void SetPixel(int x, int y, Color color) override { c_.SetPixel(x, y, color); }
    void AlignedText(int x, int y, const std::string& text, TextAlign h, TextVAlign v) override {
        c_.AlignedText(x, y, text, h, v);
    }

private:
    Canvas& c_;
    int scale_;
};

int PagesFor(std::size_t items, std::size_t perPage) {
    return std::max(static_cast<int>((items + perPage - 1) / perPage), 1);
}

}  // namespace

int CKALDOView::PrintPageCount(Canvas& printer) {
    switch (doc_.GetWindowMode()) {
        case WindowMode::kData: return PagesFor(LayOutSheet(doc_, printer).pieces.size(), kSlotsPerPage);
        case WindowMode::kResult: {
            const ResultLayout layout = LayOutResult(doc_.GetResult(), printer);
            return PagesFor(layout.lines.size(), static_cast<std::size_t>(layout.linesPerPage));
        }
        default: return 1;
    }
}

void CKALDOView::PrintPage(Canvas& printer, int page) {
    const WindowMode mode = doc_.GetWindowMode();
    if (mode == WindowMode::kData) PrintSheetPage(printer, page);
    else if (mode == WindowMode::kResult) PrintResultPage(printer, page);
    else if (IsGraphMode(mode) && page == 1) {
        // A graph is one page laid out on the printable rectangle, with fonts measured on it.
        SetPrinterFont(printer);
        const int lineHeight = printer.TextHeight();
        PrinterPens pens(printer, (lineHeight + kScreenLineOf10Points / 2) / kScreenLineOf10Points);
        DrawGraph(pens, {printer.Width(), printer.Height(), lineHeight, GraphDevice::kPrinter});
    }
}

void CKALDOView::PrintSheetPage(Canvas& printer, int page) {
    const SheetLayout layout = LayOutSheet(doc_, printer);
    const int width = printer.Width();
    const int height = printer.Height();
    printer.SetTextColor(kBlack);
    for (int s = 0; s < kSlotsPerPage; ++s) {
        const std::size_t index = static_cast<std::size_t>((page - 1) * kSlotsPerPage + s);
        if (index >= layout.pieces.size()) break;
        const SheetPiece& piece = layout.pieces[index];
        const int top = s * height / kSlotsPerPage + height / 10;
        printer.Text(0, top - layout.step, Format("第%2d列：%s", piece.column, doc_.GetColumnName(piece.column)));
        const int firstRow = piece.firstLine * kCellsPerLine + 1;
        const int lastRow = std::min(layout.lastRow, (piece.firstLine + piece.lines) * kCellsPerLine);
        for (int r = firstRow; r <= lastRow; ++r) {
            const int x = ((r - 1) % kCellsPerLine) * width / kCellsPerLine;
            const int y = top + ((r - firstRow) / kCellsPerLine) * layout.step;
            const std::string text =
                doc_.HasData(piece.column, r) ? std::string(doc_.GetCellText(piece.column, r)) : std::string();
            printer.Text(x, y, text + ",");
        }
    }
}

void CKALDOView::PrintResultPage(Canvas& printer, int page) {
    const ResultLayout layout = LayOutResult(doc_.GetResult(), printer);
    printer.SetTextColor(kBlack);
    const std::size_t first = static_cast<std::size_t>((page - 1) * layout.linesPerPage);
    for (std::size_t i = first; i < layout.lines.size() && i < first + static_cast<std::size_t>(layout.linesPerPage);
         ++i)
        DrawReportLine(printer, layout.lines[i], ReportTableOf(layout.tables, i), kResultLeft,
                       static_cast<int>(i - first) * layout.step, layout.step, printer.Width());
}

}  // namespace kaldo
