// The scatter matrix of the regression designation's explanatory columns: a histogram on the
// diagonal and a scatter plot in every other cell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "graphs/FileCanvasMetrics.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "graphs/HistogramClasses.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {

using namespace graphid;

// Check turns away a designation with more explanatory columns than this, so DrawMatrix never lays
// out more than 16 by 16 cells.
constexpr int kMaxMatrixColumns = 16;

// The label font sizes the page accepts.
constexpr struct { int min, max; } kMatrixFontRange{8, 20};

// The smallest and largest value of one column, both 0 for a column with no values.
struct Span {
    double min = 0, max = 0;
};

Span SpanOf(const std::vector<double>& v) {
    if (v.empty()) return {};
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, *hi};
}

// v mapped into [from, to]; a column without spread stands in the middle.
int Place(double v, const Span& s, int from, int to) {
    // The negated test also catches a NaN bound. Otherwise, with s = [0, 10], from 100 and to 200,
    // v = 2.5 gives 100 + 2.5 * 100 / 10 = 125. Passing from greater than to turns the scale
    // round, which is how the scatter cells put larger values higher up.
    if (!(s.max > s.min)) return (from + to) / 2;
    return static_cast<int>(from + (v - s.min) * (to - from) / (s.max - s.min));
}

struct MatrixLayout {
    int labelSize = 0, titleSize = 0;
    GraphFont title, label;
    int left = 0, top = 0, side = 0;
    int cell = 0;  // the side of one cell
};

// The result depends only on the target's size and the two fonts, so FitMatrix can call it again
// and again with smaller sizes.
MatrixLayout LayOutMatrix(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, int k, int labelSize,
                          int titleSize) {
    MatrixLayout m;
    m.labelSize = labelSize;
    m.titleSize = titleSize;
    m.title = SelectGraphFont(canvas, g.titleFont, titleSize, t);
    m.label = SelectGraphFont(canvas, g.matrix.fontName, labelSize, t);
    const int base = t.OnScreen() ? t.baseLineHeight : 0;
    const int W = t.width, H = t.height, fh = m.label.lineHeight, fw = m.label.charWidth;
    if (H < W) {
        m.top = 3 * fh + 2 * m.title.lineHeight + base;
        m.side = H - 2 * fh - m.top;
        m.left = (W - m.side) / 2;
    } else {
        // On a tall target, the grid spans the width less six character widths each side and is
        // centred down the page.
        m.side = W - 12 * fw;
        m.left = 6 * fw;
        m.top = (H - m.side) / 2 + base;
    }
    // Cells start side / k apart, so taking half a character width off each leaves a gap between
    // neighbours. With side 480, k 4 and fw 8, a cell is 120 - 4 = 116.
    m.cell = m.side / std::max(k, 1) - fw / 2;
    return m;
}

// The marker's half side: fixed on the screen and in files, a printer's grows with the font.
int MarkerHalf(const GraphTarget& t, const GraphFont& label) {
    return t.OnScreen() ? 2 : std::max(label.charWidth / 2, 1);
}

// The layout with the fonts as set, or, when they leave the cells no room for a marker, with the
// larger of the two made smaller step by step until they do: a large font shrinks the picture,
// never empties it.
MatrixLayout FitMatrix(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, int k) {
    // Both sizes are clamped to at least 1 so that the loop below has a floor to stop at.
    int labelSize = std::clamp(g.matrix.fontSize, 1, kMaxFilePointSize);
    int titleSize = std::clamp(g.titleSize, 1, kMaxFilePointSize);
    for (;;) {
        const MatrixLayout m = LayOutMatrix(canvas, g, t, k, labelSize, titleSize);
        // The loop stops once a cell is wider than four marker half sides, or once neither font
        // can shrink further. Each pass lowers at least one size by at least 1, so the loop always
        // ends.
        if (m.cell > 4 * MarkerHalf(t, m.label) || (labelSize == 1 && titleSize == 1)) return m;
        // Only the larger size shrinks, or both when they are equal, by an eighth and at least 1.
        // For example, label 20 and title 12 become label 18 with the title unchanged.
        const bool label = labelSize >= titleSize, title = titleSize >= labelSize;
        if (label) labelSize = std::max(labelSize - std::max(labelSize / 8, 1), 1);
        if (title) titleSize = std::max(titleSize - std::max(titleSize / 8, 1), 1);
    }
}

void DrawMatrix(Canvas& canvas, const CKALDODoc& doc, const CGraphSettings& g, const GraphTarget& t) {
    const ScatterMatrixSettings& s = g.matrix;
    const std::vector<int> columns = doc.RegressionXColumns();
    const int k = static_cast<int>(columns.size());
    const int base = t.OnScreen() ? t.baseLineHeight : 0;
    const int W = t.width;
    const MatrixLayout m = FitMatrix(canvas, g, t, k);
    const GraphFont title = m.title, f = m.label;
    const int fh = f.lineHeight, fw = f.charWidth;
    const int left = m.left, top = m.top, side = m.side;
    // This runs after the fit, because FitMatrix uses max(k, 1). An empty designation or a target
    // too small for any grid draws nothing, not even the title.
    if (k == 0 || side <= 0) return;

    // Each histogram counts every value of its column and each scatter cell every row where both
    // of its columns hold a value: a gap in one column takes nothing from the other cells.
    std::vector<std::vector<double>> values(static_cast<std::size_t>(k));
    // Rows are read from 1 up to GetRowCount() - 1; row 0 is never read.
    for (int i = 0; i < k; ++i)
        for (int r = 1; r < doc.GetRowCount(); ++r)
            if (doc.IsValid(columns[static_cast<std::size_t>(i)], r))
                values[static_cast<std::size_t>(i)].push_back(
                    doc.GetCellValue(columns[static_cast<std::size_t>(i)], r));

    const int c = m.cell;
    const int e = MarkerHalf(t, f);
    const Color marker = GraphColor(s.markerColor, ColorUse::Marker);
    for (int j = 1; j <= k; ++j) {
        for (int i = 1; i <= k; ++i) {
            // i picks the cell's column across and j its row down. With side 480 and k 4, the cell
            // origins lie 0, 120, 240 and 360 past left and top.
            const int x0 = left + side * (i - 1) / k, y0 = top + side * (j - 1) / k;
            SetAreaPenAndBrush(canvas, g);
            canvas.Box({x0, y0, x0 + c, y0 + c});
            canvas.SetBrush(std::nullopt);
            const int ci = columns[static_cast<std::size_t>(i - 1)], cj = columns[static_cast<std::size_t>(j - 1)];
            // Only the first column of cells carries the row labels, to its left: the column
            // number above the name, right-aligned half a character from the cell.
            if (i == 1) {
                SelectGraphFont(canvas, s.fontName, m.labelSize, t);
                GraphText(canvas, x0 - fw / 2, y0 + c / 2 - fh, Format("第%d列", cj), TextAlign::Right);
                GraphText(canvas, x0 - fw / 2, y0 + c / 2, std::string(doc.GetColumnName(cj)), TextAlign::Right);
            }
            // Only the first row of cells carries the column labels, stacked two lines above the
            // cell and centred on it.
            if (j == 1) {
                SelectGraphFont(canvas, s.fontName, m.labelSize, t);
                GraphText(canvas, x0 + c / 2, y0 - 2 * fh, Format("第%d列", ci), TextAlign::Center, TextVAlign::Bottom);
                GraphText(canvas, x0 + c / 2, y0 - fh, std::string(doc.GetColumnName(ci)), TextAlign::Center,
                          TextVAlign::Bottom);
            }
            if (i == j) {
                const std::vector<double>& v = values[static_cast<std::size_t>(i - 1)];
                if (v.empty()) continue;
                const Span span = SpanOf(v);
                const int classes = ProposedClassCount(static_cast<int>(v.size()));
                const ClassLimits limits = ProposedLimits(span.min, span.max, classes);
                const std::vector<int> counts = CountClasses(v, limits.lower, limits.upper, classes);
                // The floor of 1 keeps the division below defined. Heights are scaled so the
                // fullest class fills the cell: with c 116 and counts {2, 5, 3}, the bars are 46,
                // 116 and 69 high.
                const int most = std::max(*std::max_element(counts.begin(), counts.end()), 1);
                const Color bar = GraphColor(s.histogramColor, ColorUse::HistogramBar);
                canvas.SetPen(bar, 1);
                canvas.SetBrush(bar);
                for (int b = 0; b < classes; ++b) {
                    // Empty classes draw nothing. Each bar is inset a quarter character width from
                    // its class bounds, so neighbouring bars stay apart.
                    if (counts[static_cast<std::size_t>(b)] == 0) continue;
                    const int bx0 = x0 + c * b / classes + fw / 4, bx1 = x0 + c * (b + 1) / classes - fw / 4;
                    const int height =
                        static_cast<int>(static_cast<double>(c) * counts[static_cast<std::size_t>(b)] / most);
                    canvas.Box({bx0, y0 + c - height, bx1, y0 + c});
                }
                canvas.SetBrush(std::nullopt);
                continue;
            }
            // Pairs of rows where both columns hold a value, each column over its own range.
            const Span si = SpanOf(values[static_cast<std::size_t>(i - 1)]),
                       sj = SpanOf(values[static_cast<std::size_t>(j - 1)]);
            canvas.SetPen(marker, 1);
            canvas.SetBrush(marker);
            for (int r = 1; r < doc.GetRowCount(); ++r) {
                if (!doc.IsValid(ci, r) || !doc.IsValid(cj, r)) continue;
                // The scales come from all values of each column, not only the paired rows, so
                // every cell in the same column or row shares its scale. Markers are kept 2e
                // inside the frame so that a marker of half side e never crosses it.
                const int px = Place(doc.GetCellValue(ci, r), si, x0 + 2 * e, x0 + c - 2 * e);
                const int py = Place(doc.GetCellValue(cj, r), sj, y0 + c - 2 * e, y0 + 2 * e);
                canvas.Box({px - e, py + e, px + e, py - e});
            }
            canvas.SetBrush(std::nullopt);
        }
    }
    // The title is drawn last, centred at the top and half a title line below the base offset.
    SelectGraphFont(canvas, g.titleFont, m.titleSize, t);
    GraphText(canvas, W / 2, title.lineHeight / 2 + base, g.title, TextAlign::Center);
}

class CScatterMSheet : public CGraphSheet {
public:
    // The page's controls are filled from the current settings. Read must read back the same
    // control ids.
    explicit CScatterMSheet(const CGraphSettings& g) : CGraphSheet("CScatterMSheet", KTEXT("散布図行列の設定")) {
        const ScatterMatrixSettings& s = g.matrix;
        AddPage(KTEXT("データ書式"));
        AddCombo(kMatrixFont, KTEXT("フォント名"), graphlist::FontNames(), s.fontName);
        // Labels larger than this run over the cells and each other: the page refuses them.
        DialogControl& size =
            AddCombo(kMatrixSize, KTEXT("フォントサイズ"), graphlist::Numbers(10, 15), IntText(s.fontSize));
        // Typed sizes must be whole numbers within kMatrixFontRange, whatever the list offers.
        size.integer = true;
        size.minValue = kMatrixFontRange.min;
        size.maxValue = kMatrixFontRange.max;
        AddColorCombo(kMatrixMarker, KTEXT("散布図マーカーの色"), graphlist::AxisColors(), s.markerColor);
        AddColorCombo(kMatrixHistogram, KTEXT("ヒストグラムの色"), graphlist::AxisColors(), s.histogramColor);
        AddTitlePage(g);
        AddAreaPage(g);
    }

    // This copies each control back into the settings, then lets the shared title and area pages
    // read theirs.
    void Read(CGraphSettings& g) const {
        g.matrix.fontName = Text(kMatrixFont);
        g.matrix.fontSize = Int(kMatrixSize);
        g.matrix.markerColor = Text(kMatrixMarker);
        g.matrix.histogramColor = Text(kMatrixHistogram);
        ReadTitlePage(g);
        ReadAreaPage(g);
    }
};

class CScatterMatrixFamily : public CGraphFamily {
public:
    // The checks run in order and stop at the first failure, with its message. First, the Y column
    // must hold more than k + 2 valid values: with 3 explanatory columns, 6 valid values pass (6 -
    // 3 = 3) and 5 do not.
    bool Check(CommandContext& view, int, CGraphSettings&) override {
        CKALDODoc& doc = view.GetDocument();
        const std::vector<int> xs = doc.RegressionXColumns();
        const int k = static_cast<int>(xs.size());
        const int y = doc.Designation().regressionY;
        if (doc.CountValid(y) - k <= 2) {
            view.Message(KTEXT("標本数が少なすぎます。"));
            return false;
        }
        // This rejects a designation that names the Y column among the explanatory columns.
        if (std::find(xs.begin(), xs.end(), y) != xs.end()) {
            view.Message(KTEXT("Ｘ、Ｙに同じ列データが設定されています。"));
            return false;
        }
        if (k == 0 || k > kMaxMatrixColumns) {
            view.Message(KTEXT("データ設定が正しくありません。"));
            return false;
        }
        // The answer changes nothing in the document: the drawing takes each cell's own pairs.
        if (!doc.IsRegressionPaired() &&
            !view.Confirm(KTEXT("データが対応していません。欠損値のある行を無効にしますか？")))
            return false;
        return true;
    }

    // Defaults put back the shared settings, the title and the matrix's own font and colours.
    void Defaults(CKALDODoc&, int, CGraphSettings& g) override {
        const GraphAxis x = g.x, y = g.y;
        g.ResetShared();
        // The matrix has no axis pages: the axis entries stay as they were.
        g.x = x, g.y = y;
        g.title = KTEXT("散布図行列");
        g.matrix = ScatterMatrixSettings{};
        g.matrix.fontName = KTEXT("ＭＳ ゴシック");
        g.matrix.fontSize = 10;
        g.matrix.markerColor = g.matrix.histogramColor = KTEXT("青");
    }

    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc&, int, const CGraphSettings& g, bool) override {
        return std::make_unique<CScatterMSheet>(g);
    }

    bool Confirm(CommandContext&, int, const CGraphSheet& sheet, CGraphSettings& g, bool) override {
        // The cast relies on the sheet being a CScatterMSheet, which is the only kind MakeSheet
        // returns.
        static_cast<const CScatterMSheet&>(sheet).Read(g);
        return true;
    }

    void Draw(Canvas& canvas, const CKALDODoc& doc, int, const CGraphSettings& g, const GraphTarget& t) override {
        DrawMatrix(canvas, doc, g, t);
    }
};

}  // namespace

// This returns a single family object, built on the first call and shared by every later one.
CGraphFamily& ScatterMatrixFamily() {
    static CScatterMatrixFamily family;
    return family;
}

}  // namespace kaldo
