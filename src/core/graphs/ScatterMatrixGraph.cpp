// The scatter matrix of the regression designation's explanatory columns: a histogram on the
// diagonal and a scatter plot in every other cell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "graphs/HistogramClasses.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/KALDOView.h"

namespace kaldo {

namespace {

using namespace graphid;

constexpr int kMaxMatrixColumns = 16;

// The rows a cell may use: those where every designated column holds a value when incomplete
// rows were left out, otherwise every row.
std::vector<bool> UsableRows(const CKALDODoc& doc, bool completeOnly) {
    std::vector<bool> usable(static_cast<std::size_t>(doc.GetRowCount()), true);
    usable[0] = false;
    if (!completeOnly) return usable;
    std::vector<int> columns = doc.RegressionXColumns();
    columns.push_back(doc.Designation().regressionY);
    for (int r = 1; r < doc.GetRowCount(); ++r)
        for (int c : columns)
            if (!doc.IsValid(c, r)) usable[static_cast<std::size_t>(r)] = false;
    return usable;
}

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
    if (!(s.max > s.min)) return (from + to) / 2;
    return static_cast<int>(from + (v - s.min) * (to - from) / (s.max - s.min));
}

void DrawMatrix(Canvas& canvas, const CKALDODoc& doc, CGraphSettings& g, const GraphTarget& t) {
    const ScatterMatrixSettings& s = g.matrix;
    const std::vector<int> columns = doc.RegressionXColumns();
    const int k = static_cast<int>(columns.size());
    const int base = t.screen ? t.baseLineHeight : 0;
    const int W = t.width, H = t.height;
    const GraphFont title = SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    const GraphFont f = SelectGraphFont(canvas, s.fontName, s.fontSize, t);
    const int fh = f.lineHeight, fw = f.charWidth;

    int left, top, side;
    if (H < W) {
        top = 3 * fh + 2 * title.lineHeight + base;
        side = H - 2 * fh - top;
        left = (W - side) / 2;
    } else {
        side = W - 12 * fw;
        left = 6 * fw;
        top = (H - side) / 2 + base;
    }
    if (k == 0 || side <= 0) return;

    const std::vector<bool> usable = UsableRows(doc, s.completeRowsOnly);
    std::vector<std::vector<double>> values(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i)
        for (int r = 1; r < doc.GetRowCount(); ++r)
            if (usable[static_cast<std::size_t>(r)] && doc.IsValid(columns[static_cast<std::size_t>(i)], r))
                values[static_cast<std::size_t>(i)].push_back(
                    doc.GetCellValue(columns[static_cast<std::size_t>(i)], r));

    const int c = side / k - fw / 2;
    const int e = t.screen || t.metafile ? 2 : std::max(fw / 2, 1);
    const Color marker = GraphColor(s.markerColor, ColorUse::Marker);
    for (int j = 1; j <= k; ++j) {
        for (int i = 1; i <= k; ++i) {
            const int x0 = left + side * (i - 1) / k, y0 = top + side * (j - 1) / k;
            SetAreaPenAndBrush(canvas, g);
            canvas.Box({x0, y0, x0 + c, y0 + c});
            canvas.SetBrush(std::nullopt);
            const int ci = columns[static_cast<std::size_t>(i - 1)], cj = columns[static_cast<std::size_t>(j - 1)];
            if (i == 1) {
                SelectGraphFont(canvas, s.fontName, s.fontSize, t);
                GraphText(canvas, x0 - fw / 2, y0 + c / 2 - fh, Format("第%d列", cj), TextAlign::Right);
                GraphText(canvas, x0 - fw / 2, y0 + c / 2, std::string(doc.GetColumnName(cj)), TextAlign::Right);
            }
            if (j == 1) {
                SelectGraphFont(canvas, s.fontName, s.fontSize, t);
                GraphText(canvas, x0 + c / 2, y0 - 2 * fh, Format("第%d列", ci), TextAlign::Center, TextVAlign::Bottom);
                GraphText(canvas, x0 + c / 2, y0 - fh, std::string(doc.GetColumnName(ci)), TextAlign::Center,
                          TextVAlign::Bottom);
            }
            if (i == j) {
                const std::vector<double>& v = values[static_cast<std::size_t>(i - 1)];
                if (v.empty()) continue;
                const Span span = SpanOf(v);
                const int classes = ProposedClassCount(static_cast<int>(v.size()));
                g.histogram.classes = classes;
                const ClassLimits limits = ProposedLimits(span.min, span.max, classes);
                const std::vector<int> counts = CountClasses(v, limits.lower, limits.upper, classes);
                const int most = std::max(*std::max_element(counts.begin(), counts.end()), 1);
                const Color bar = GraphColor(s.histogramColor, ColorUse::HistogramBar);
                canvas.SetPen(bar, 1);
                canvas.SetBrush(bar);
                for (int b = 0; b < classes; ++b) {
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
                if (!usable[static_cast<std::size_t>(r)] || !doc.IsValid(ci, r) || !doc.IsValid(cj, r)) continue;
                const int px = Place(doc.GetCellValue(ci, r), si, x0 + 2 * e, x0 + c - 2 * e);
                const int py = Place(doc.GetCellValue(cj, r), sj, y0 + c - 2 * e, y0 + 2 * e);
                canvas.Box({px - e, py + e, px + e, py - e});
            }
            canvas.SetBrush(std::nullopt);
        }
    }
    SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    GraphText(canvas, W / 2, title.lineHeight / 2 + base, g.title, TextAlign::Center);
}

class CScatterMSheet : public CGraphSheet {
public:
    explicit CScatterMSheet(const CGraphSettings& g) : CGraphSheet("CScatterMSheet", KTEXT("散布図行列の設定")) {
        const ScatterMatrixSettings& s = g.matrix;
        AddPage(KTEXT("データ書式"));
        AddCombo(kMatrixFont, KTEXT("フォント名"), graphlist::FontNames(), s.fontName);
        AddCombo(kMatrixSize, KTEXT("フォントサイズ"), graphlist::Numbers(10, 15), IntText(s.fontSize));
        AddColorCombo(kMatrixMarker, KTEXT("散布図マーカーの色"), graphlist::AxisColors(), s.markerColor);
        AddColorCombo(kMatrixHistogram, KTEXT("ヒストグラムの色"), graphlist::AxisColors(), s.histogramColor);
        AddTitlePage(g);
        AddAreaPage(g);
    }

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
    bool Check(CKALDOView& view, int, CGraphSettings& g) override {
        CKALDODoc& doc = view.GetDocument();
        const std::vector<int> xs = doc.RegressionXColumns();
        const int k = static_cast<int>(xs.size());
        const int y = doc.Designation().regressionY;
        if (doc.CountValid(y) - k <= 2) {
            view.Message(KTEXT("標本数が少なすぎます。"));
            return false;
        }
        if (std::find(xs.begin(), xs.end(), y) != xs.end()) {
            view.Message(KTEXT("Ｘ、Ｙに同じ列データが設定されています。"));
            return false;
        }
        if (k == 0 || k > kMaxMatrixColumns) {
            view.Message(KTEXT("データ設定が正しくありません。"));
            return false;
        }
        g.matrix.completeRowsOnly = false;
        if (!doc.IsRegressionPaired()) {
            if (!view.Confirm(KTEXT("データが対応していません。欠損値のある行を無効にしますか？"))) return false;
            g.matrix.completeRowsOnly = true;
        }
        return true;
    }

    void Defaults(CKALDODoc&, int, CGraphSettings& g) override {
        const GraphAxis x = g.x, y = g.y;
        const bool completeOnly = g.matrix.completeRowsOnly;
        g.ResetShared();
        // The matrix has no axis pages: the axis entries stay as they were.
        g.x = x, g.y = y;
        g.title = KTEXT("散布図行列");
        g.matrix = ScatterMatrixSettings{};
        g.matrix.fontName = KTEXT("ＭＳ ゴシック");
        g.matrix.fontSize = 10;
        g.matrix.markerColor = g.matrix.histogramColor = KTEXT("青");
        g.matrix.completeRowsOnly = completeOnly;
    }

    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc&, int, const CGraphSettings& g, bool) override {
        return std::make_unique<CScatterMSheet>(g);
    }

    bool Confirm(CKALDOView&, int, const CGraphSheet& sheet, CGraphSettings& g, bool) override {
        static_cast<const CScatterMSheet&>(sheet).Read(g);
        return true;
    }

    void Draw(Canvas& canvas, const CKALDODoc& doc, int, CGraphSettings& g, const GraphTarget& t) override {
        DrawMatrix(canvas, doc, g, t);
    }
};

}  // namespace

CGraphFamily& ScatterMatrixFamily() {
    static CScatterMatrixFamily family;
    return family;
}

}  // namespace kaldo
