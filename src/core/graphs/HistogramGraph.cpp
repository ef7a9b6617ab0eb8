// The histogram of the column that holds the active cell: classes proposed from the data, the
// frequencies counted once when the sheet is confirmed, and the stored frequencies drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "graphs/HistogramClasses.h"
#include "platform/Canvas.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {

using namespace graphid;

// The page's range of the Y axis maximum and tick: a class may hold every row of the largest
// sheet. A proposal above it would be refused by the page itself.
constexpr int kMostYMax = 1000000;

std::vector<double> ColumnValues(const CKALDODoc& doc, int c) {
    std::vector<double> v;
    const int last = doc.GetLastUsedRow();
    for (int r = 1; r <= last && r < doc.GetRowCount(); ++r)
        if (doc.IsValid(c, r)) v.push_back(doc.GetCellValue(c, r));
    return v;
}

std::string Format(const char* format, double v) { return FormatText(format, v); }

std::string Title(const CKALDODoc& doc, int c) {
    const std::string name(doc.GetColumnName(c));
    if (name.empty()) return kaldo::Format("第%d列のヒストグラム", c);
    return kaldo::Format("第%d列（%s）のヒストグラム", c, name);
}

// ---------------------------------------------------------------- drawing

void DrawHistogram(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t) {
    const HistogramSettings& h = g.histogram;
    const int k = std::min(h.classes, static_cast<int>(h.frequencies.size()));
    if (k < 1) return;
    const int W = t.width, H = t.height;
    const GraphFont title = SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    const GraphFont xf = SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    const GraphFont yf = SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    const int yw = yf.charWidth;

    int left = 7 * yw, right = W - 7 * yw, top, bottom;
    if (t.IsFile()) {
        top = 4 * title.lineHeight;
        bottom = H - 4 * xf.lineHeight;
    } else {
        top = (t.OnScreen() ? t.baseLineHeight : 0) + 2 * title.lineHeight;
        bottom = H - 2 * xf.lineHeight;
    }
    const int yRoom = AxisTitleRoom(g.y, yf);
    top += yRoom;
    bottom -= AxisTitleRoom(g.x, xf);
    const int yMax = std::max(h.yMax, 1);
    const int gap = (right - left) / k;
    right = left + k * gap;
    // Whole pixels per count keep the ticks evenly spaced; a maximum taller than the plot in
    // pixels would get none, and one that whole pixels would shrink by more than a tenth (230
    // counts in 400 pixels fill 230) takes the fraction.
    double unit = static_cast<double>((bottom - top) / yMax);
    if (unit >= 1 && 10 * yMax * static_cast<int>(unit) >= 9 * (bottom - top))
        bottom = top + yMax * static_cast<int>(unit);
    else unit = static_cast<double>(bottom - top) / yMax;
    const auto yOf = [&](double count) {
        // A frequency above the maximum rises above the plot, but not beyond the target's top.
        return static_cast<int>(std::max(static_cast<double>(bottom) - count * unit, 0.0));
    };

    SetAreaPenAndBrush(canvas, g);
    canvas.Box({left, top, right, bottom});
    canvas.SetBrush(std::nullopt);

    const int axisX = h.side == 1 ? right : left;
    canvas.SetPen(GraphColor(g.x.color, ColorUse::Axis), std::clamp(g.x.width, 0, 50));
    canvas.Line(left, bottom, right, bottom);
    canvas.SetPen(GraphColor(g.y.color, ColorUse::Axis), std::clamp(g.y.width, 0, 50));
    canvas.Line(axisX, top, axisX, bottom);

    SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    const double c = (h.upper - h.lower) / k;
    std::vector<std::string> xLabels;
    int widest = 0;
    for (int p = 0; p <= k; ++p) {
        xLabels.push_back(Format("%.2f", h.lower + p * c));
        // The metafile targets do not measure their fonts: half the point size a character.
        const int width =
            t.IsFile() ? static_cast<int>(xLabels.back().size()) * xf.charWidth : canvas.TextExtent(xLabels.back()).cx;
        widest = std::max(widest, width);
    }
    // Twenty classes in a narrow window would run their boundaries into one another: only every
    // few are labelled then, with a character's room between neighbours.
    int boundaryEvery = 1;
    while (boundaryEvery < k && boundaryEvery * gap < widest + std::max(xf.charWidth, 1)) ++boundaryEvery;
    for (int p = 0; p <= k; p += boundaryEvery)
        GraphText(canvas, left + p * gap, bottom + xf.lineHeight / 2, xLabels[static_cast<std::size_t>(p)],
                  TextAlign::Center);

    canvas.SetPen(GraphColor(g.y.color, ColorUse::Axis), std::clamp(g.y.width, 0, 50));
    SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    const long long tick = std::max(h.yTick, 1);
    const int outward = h.side == 1 ? yw : -yw;
    // Ticks closer than two pixels, and labels closer than a line, would merge into a smear:
    // only every few are drawn, on round multiples of the tick, and labels only on drawn ticks.
    const double pixelsPerTick = static_cast<double>(tick) * unit;
    const int markStride = TickStride(pixelsPerTick, 2);
    const long long labelEvery = TickStride(pixelsPerTick * markStride, std::max(yf.lineHeight, 1));
    const long long markStep = tick * markStride;
    char label[24];
    for (long long value = 0, n = 0; value <= yMax; value += markStep, ++n) {
        const int y = yOf(static_cast<double>(value));
        canvas.Line(axisX, y, axisX + outward, y);
        if (n % labelEvery != 0) continue;
        std::snprintf(label, sizeof label, "%3lld", value);
        GraphText(canvas, axisX + outward, y - yf.lineHeight / 2, label,
                  h.side == 1 ? TextAlign::Left : TextAlign::Right);
    }

    const Color bar = GraphColor(h.barColor, ColorUse::HistogramBar);
    canvas.SetPen(bar, 1);
    canvas.SetBrush(bar);
    const int e = gap * (100 - std::clamp(h.barWidth, 0, 100)) / 200;
    for (int i = 0; i < k; ++i) {
        const int count = h.frequencies[static_cast<std::size_t>(i)];
        canvas.Box({left + i * gap + e, yOf(count), left + (i + 1) * gap - e, bottom});
    }
    canvas.SetBrush(std::nullopt);

    DrawYAxisTitle(canvas, g.y, t, axisX, top - yf.lineHeight / 4, h.side == 1);
    DrawXAxisTitle(canvas, g.x, t, (left + right) / 2, bottom + 7 * xf.lineHeight / 4);

    SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    GraphText(canvas, W / 2, top - yRoom - title.lineHeight / 2, g.title, TextAlign::Center, TextVAlign::Bottom);
}

// ---------------------------------------------------------------- the sheet

class CHistoSheet : public CGraphSheet {
public:
    CHistoSheet(const CKALDODoc& doc, const CGraphSettings& g)
        : CGraphSheet("CHistoSheet", KTEXT("ヒストグラムの設定")) {
        const HistogramSettings& h = g.histogram;
        const double max = doc.Maximum(h.column), min = doc.Minimum(h.column);
        AddPage(KTEXT("Ｘ軸"));
        AddColorCombo(kHistoXColor, KTEXT("色"), graphlist::AxisColors(), g.x.color);
        AddCombo(kHistoXWidth, KTEXT("太さ"), graphlist::Widths(), IntText(g.x.width));
        AddCombo(kHistoXFont, KTEXT("フォント名"), graphlist::FontNames(), g.x.fontName);
        AddCombo(kHistoXSize, KTEXT("フォントサイズ"), graphlist::Numbers(10, 20), IntText(g.x.fontSize));
        AddEdit(kHistoDataMax, KTEXT("最大値"), FormatLimit(max)).enabled = false;
        AddEdit(kHistoDataMin, KTEXT("最小値"), FormatLimit(min)).enabled = false;
        AddEdit(kHistoDataCount, KTEXT("ﾃﾞｰﾀ数"), IntText(doc.CountValid(h.column))).enabled = false;
        AddEdit(kHistoMax, KTEXT("最大設定"), ClassLimitText(h.upper, max, false));
        AddEdit(kHistoMin, KTEXT("最小設定"), ClassLimitText(h.lower, min, true));
        AddIntEdit(kHistoClasses, KTEXT("階級数(5から20)"), h.classes, 5, 20);
        AddEdit(kHistoXTitle, KTEXT("軸タイトル"), g.x.title);

        AddPage(KTEXT("Ｙ軸"));
        AddColorCombo(kHistoYColor, KTEXT("色"), graphlist::AxisColors(), g.y.color);
        AddCombo(kHistoYWidth, KTEXT("太さ"), graphlist::Widths(), IntText(g.y.width));
        AddIntEdit(kHistoYMax, KTEXT("最大設定"), h.yMax, 1, kMostYMax);
        AddIntEdit(kHistoYTick, KTEXT("目盛り設定"), h.yTick, 1, kMostYMax);
        AddGroup(kHistoSideGroup, KTEXT("位置"));
        AddRadios(kHistoSideFirst, {KTEXT("左側"), KTEXT("右側")}, h.side == 1 ? 1 : 0, kHistoSideGroup);
        AddCombo(kHistoYFont, KTEXT("フォント名"), graphlist::FontNames(), g.y.fontName);
        AddCombo(kHistoYSize, KTEXT("フォントサイズ"), graphlist::Numbers(10, 20), IntText(g.y.fontSize));
        AddEdit(kHistoYTitle, KTEXT("軸タイトル"), g.y.title);

        AddPage(KTEXT("データ書式"));
        AddGroup(kHistoBarGroup, KTEXT("領域"));
        static const std::vector<std::string> barColors{KTEXT("灰"), KTEXT("黒"), KTEXT("赤"), KTEXT("緑"),
                                                        KTEXT("青")};
        AddColorCombo(kHistoBarColor, KTEXT("色"), barColors, h.barColor, kHistoBarGroup);
        AddIntEdit(kHistoBarWidth, KTEXT("横幅（%）"), h.barWidth, 0, 100);

        AddTitlePage(g);
        AddAreaPage(g);
    }

    // Everything but the title text, the axis side and the classes, which only a confirmed range
    // may change.
    void ReadAppearance(CGraphSettings& g) const {
        HistogramSettings& h = g.histogram;
        g.x.color = Text(kHistoXColor);
        g.x.width = Int(kHistoXWidth);
        g.x.fontName = Text(kHistoXFont);
        g.x.fontSize = Int(kHistoXSize);
        g.y.color = Text(kHistoYColor);
        g.y.width = Int(kHistoYWidth);
        g.y.fontName = Text(kHistoYFont);
        g.y.fontSize = Int(kHistoYSize);
        g.x.title = Text(kHistoXTitle);
        g.y.title = Text(kHistoYTitle);
        h.yMax = Int(kHistoYMax);
        h.yTick = Int(kHistoYTick);
        h.barColor = Text(kHistoBarColor);
        h.barWidth = Int(kHistoBarWidth);
        const std::string title = g.title;
        ReadTitlePage(g);
        g.title = title;
        ReadAreaPage(g);
    }
};

class CHistogramFamily : public CGraphFamily {
public:
    bool Check(CommandContext& view, int, CGraphSettings& g) override {
        const CKALDODoc& doc = view.GetDocument();
        const int column = doc.GetSelection().anchor.col;
        if (column < 1 || column > kLastColumn) {
            view.Message(KTEXT("ヒストグラムを作成したい列のセルを選択してください。"));
            return false;
        }
        if (doc.CountValid(column) <= 3) {
            view.Message(KTEXT("データが少なすぎます。"));
            return false;
        }
        g.histogram.column = column;
        return true;
    }

    void Defaults(CKALDODoc& doc, int, CGraphSettings& g) override {
        g.ResetShared();
        const int column = g.histogram.column;
        HistogramSettings& h = g.histogram;
        h = HistogramSettings{};
        h.column = column;
        const std::vector<double> values = ColumnValues(doc, column);
        const double max = doc.Maximum(column), min = doc.Minimum(column);
        h.classes = ProposedClassCount(static_cast<int>(values.size()));
        const ClassLimits limits = ProposedLimits(min, max, h.classes);
        // The five-bin trial count, or more when a proposed class holds more than any trial bin
        // (five classes are wider than five bins): a default axis shows every bar whole.
        const std::vector<int> counts = CountClasses(values, limits.lower, limits.upper, h.classes);
        int peak = TrialPeakCount(values, min, max);
        for (int count : counts) peak = std::max(peak, count);
        h.yMax = std::clamp(peak, 1, kMostYMax);
        h.yTick = ProposedCountTick(peak);
        h.lower = limits.lower;
        h.upper = limits.upper;
        h.side = 0;
        h.barColor = KTEXT("青");
        h.barWidth = 90;
        g.title = Title(doc, column);
    }

    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc& doc, int, const CGraphSettings& g, bool) override {
        return std::make_unique<CHistoSheet>(doc, g);
    }

    bool Confirm(CommandContext& view, int, const CGraphSheet& base, CGraphSettings& g, bool reedit) override {
        const auto& sheet = static_cast<const CHistoSheet&>(base);
        const CKALDODoc& doc = view.GetDocument();
        HistogramSettings& h = g.histogram;
        const int column = h.column;
        const double max = doc.Maximum(column), min = doc.Minimum(column);

        int classes = h.classes;
        double lower = sheet.Double(kHistoMin), upper = sheet.Double(kHistoMax);
        if (sheet.Int(kHistoClasses) != h.classes) {
            classes = sheet.Int(kHistoClasses);
            if (view.Platform().MessageBox(
                    KTEXT("新しく設定された階級数に応じて最大設定値、最小設定値を自動的に調整しますか？"),
                    MsgButtons::YesNo) == MsgAnswer::Yes) {
                const ClassLimits limits = ProposedLimits(min, max, classes);
                lower = limits.lower;
                upper = limits.upper;
            }
        }
        CGraphSettings entered = g;
        sheet.ReadAppearance(entered);
        if (min < lower || max > upper) {
            view.Message(
                KTEXT("最大設定値がﾃﾞｰﾀの最大値よりも小さいか、最小設定値がﾃﾞｰﾀの最小値よりも大きくなっています。設定が"
                      "正しくありません。"));
            if (!reedit) return false;
            // The graph keeps its classes, limits, title and side; the rest of the sheet is applied.
            g = entered;
            return true;
        }
        entered.title = sheet.Text(kTitle);
        HistogramSettings& e = entered.histogram;
        e.side = sheet.RadioIndex(kHistoSideFirst, 2);
        e.classes = classes;
        e.lower = lower;
        e.upper = upper;
        e.frequencies = CountClasses(ColumnValues(doc, column), lower, upper, classes);
        g = entered;
        return true;
    }

    void Draw(Canvas& canvas, const CKALDODoc&, int, const CGraphSettings& g, const GraphTarget& t) override {
        DrawHistogram(canvas, g, t);
    }
};

}  // namespace

CGraphFamily& HistogramFamily() {
    static CHistogramFamily family;
    return family;
}

}  // namespace kaldo
