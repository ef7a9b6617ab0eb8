// The three bar graphs of group means with error bars: the two groups X and Y, the groups of the
// one-factor designation, and the cells of the two-factor designation side by side in the slots
// of the levels of factor B.
#include <algorithm>
#include <memory>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "graphs/SlotGraph.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

using namespace graphid;
using slotgraph::Frame;

// The kind numbers the family's methods receive; they also index the caption and title tables
// below, so their order must match those tables.
enum BarKind { kBarsOfTwo = 0, kBars = 1, kTwoFactorBars = 2 };

const std::string& SheetCaption(int kind) {
    static const std::string captions[] = {
        KTEXT("棒グラフ（１因子２群）の設定"),
        KTEXT("棒グラフ（１因子３群以上）の設定"),
        KTEXT("棒グラフ（２因子）の設定"),
    };
    // A kind outside 0..2 is clamped rather than read past the array, so kind 5 shows the
    // two-factor caption and kind -1 the two-group one.
    return captions[std::clamp(kind, 0, 2)];
}

const std::string& DefaultTitle(int kind) {
    static const std::string titles[] = {
        KTEXT("棒グラフ--１因子２群"),
        KTEXT("棒グラフ--１因子３群以上"),
        KTEXT("棒グラフ--２因子"),
    };
    // Clamped as in SheetCaption, so any kind yields one of the three titles.
    return titles[std::clamp(kind, 0, 2)];
}

// A bar from the value's level to the base, whichever lies higher.
Rect Bar(int centre, int halfWidth, int y, int base) {
    // min and max keep top above bottom whichever side of the base the value lies: centre 100,
    // half 10, y 240, base 200 gives {90, 200, 110, 240}.
    return {centre - halfWidth, std::min(y, base), centre + halfWidth, std::max(y, base)};
}

// ---------------------------------------------------------------- drawing

void DrawBars(Canvas& canvas, const CKALDODoc& doc, const CGraphSettings& g, const GraphTarget& t, int kind,
              const std::vector<GroupStatistics>& groups) {
    // The frame gets one slot per group, so the slots follow the order of groups.
    const Frame f = slotgraph::Layout(canvas, g, t, slotgraph::Margins::OneFactor, static_cast<int>(groups.size()));
    slotgraph::DrawAxes(canvas, g, t, f);
    std::vector<int> columns;
    // The labels name each group's sheet column, in the same order as the bars.
    for (const GroupStatistics& s : groups) columns.push_back(s.column);
    slotgraph::DrawColumnLabels(canvas, doc, g, t, f, columns);
    slotgraph::DrawTitle(canvas, g, t, f);

    // Two groups stand at a quarter and three quarters of the width on the X axis line; more
    // groups fill half their slots and stand on the level of 0.
    const int h = kind == kBarsOfTwo ? (f.right - f.left) / 10 : static_cast<int>(f.slot / 2);
    const int base = kind == kBarsOfTwo ? f.AxisY() : f.Y(0);
    const auto centre = [&](std::size_t i) {
        // SlotX counts slots from 1, hence i + 1 for the zero-based group index.
        if (kind != kBarsOfTwo) return f.SlotX(static_cast<int>(i) + 1);
        return i == 0 ? (3 * f.left + f.right) / 4 : (f.left + 3 * f.right) / 4;
    };
    // The outline width is held to 0..50 whatever the settings hold.
    canvas.SetPen(GraphColor(g.bar.lineColor, ColorUse::Axis), std::clamp(g.bar.lineWidth, 0, 50));
    canvas.SetBrush(GraphColor(g.bar.fillColor, ColorUse::Marker));
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].count > 0) canvas.Box(Bar(centre(i), h, f.Y(groups[i].mean), base));
    // The fill is dropped once the bars are drawn, so nothing drawn after them is filled.
    canvas.SetBrush(std::nullopt);
    // An error-bar setting of 2 draws bars only; the other settings pick the spread in ErrorOf.
    if (g.errorBars == 2) return;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupStatistics& s = groups[i];
        // A group needs at least two values for a spread; with one it keeps its bar without an
        // error bar.
        if (s.count < 2) continue;
        const double e = slotgraph::ErrorOf(s, g.errorBars);
        // The error bar's caps are 6/10 of h wide, e.g. h 40 gives 24.
        slotgraph::DrawErrorBar(canvas, centre(i), f.Y(s.mean - e), f.Y(s.mean + e), h * 6 / 10);
    }
}

void DrawTwoFactorBars(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t) {
    const GroupSet& data = g.bar.data;
    // a is clamped to the number of A levels because color(i) indexes g.bar.colors by level; b is
    // taken as it stands.
    const int a = std::clamp(data.levelsA, 0, kFactorALevels), b = data.levelsB;
    const Frame f = slotgraph::Layout(canvas, g, t, slotgraph::Margins::TwoFactor, b);
    slotgraph::DrawAxes(canvas, g, t, f);
    slotgraph::DrawLevelLabels(canvas, g, t, f, data.labelsB);
    slotgraph::DrawTitle(canvas, g, t, f);
    // Axes, labels and title are drawn even for unusable data; the bars need exactly a * b cells,
    // e.g. 6 for 2 levels of A and 3 of B.
    if (a < 1 || b < 1 || data.groups.size() != static_cast<std::size_t>(a * b)) return;

    // The a bars of a slot touch each other and are centred on it.
    const int h = t.OnScreen() ? static_cast<int>(f.slot / (2 * a)) : f.yf.charWidth * 3 / 2;
    // With a 3 and h 10 the bars of slot j centre at SlotX(j) - 20, SlotX(j) and + 20; each is 20
    // wide, so neighbours touch.
    const auto x = [&](int i, int j) { return f.SlotX(j) + (2 * (i - 1) - (a - 1)) * h; };
    const auto color = [&](int i) {
        return GraphColor(g.bar.colors[static_cast<std::size_t>(i)], ColorUse::SeriesFill);
    };
    // The thinnest outline in the fill's colour: a wider pen would reach over the neighbour's edge.
    const int base = f.Y(0);
    // Pen and brush are set per level of A, so each level's bars share one colour across all slots
    // of B.
    for (int i = 1; i <= a; ++i) {
        canvas.SetPen(color(i), 0);
        canvas.SetBrush(color(i));
        for (int j = 1; j <= b; ++j) canvas.Box(Bar(x(i, j), h, f.Y(data.Cell(i, j).mean), base));
    }
    canvas.SetBrush(std::nullopt);
    if (g.errorBars != 2) {
        // Error bars are drawn in black after all bars, so they lie on top of the neighbours.
        canvas.SetPen(kBlack, 1);
        for (int i = 1; i <= a; ++i)
            for (int j = 1; j <= b; ++j) {
                const GroupStatistics& s = data.Cell(i, j);
                // As for one factor, a cell needs two values for a spread.
                if (s.count < 2) continue;
                const double e = slotgraph::ErrorOf(s, g.errorBars);
                // Here the caps span the full h, a bar's half width.
                slotgraph::DrawErrorBar(canvas, x(i, j), f.Y(s.mean - e), f.Y(s.mean + e), h);
            }
    }

    // The legend setting 0 shows the legend (the first radio button); any other value skips it.
    if (g.bar.legend != 0) return;
    SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    // The legend square is 6 pixels on screen and sized from the font in a file.
    const int side = t.OnScreen() ? 6 : f.yf.charWidth * 3 / 2;
    // Rows of the legend are twice the larger of square and line height apart, e.g. side 6 and
    // line height 16 give 32.
    const int step = 2 * std::max(side, f.yf.lineHeight);
    // A value axis on side 1 puts the legend at the left edge; otherwise it starts one character
    // right of the plot.
    const int left = g.value.side == 1 ? 0 : f.right + f.yf.charWidth;
    for (int i = 1; i <= a; ++i) {
        const int y = f.top + (i - 1) * step;
        // The square stands in the middle of its label's line.
        const int squareTop = y + (f.yf.lineHeight - side) / 2;
        canvas.SetPen(color(i), 0);
        canvas.SetBrush(color(i));
        canvas.Box({left, squareTop, left + side, squareTop + side});
        canvas.SetBrush(std::nullopt);
        // A level with no label in labelsA gets only its square.
        const std::size_t label = static_cast<std::size_t>(i - 1);
        GraphText(canvas, left + side + f.yf.charWidth / 2, y,
                  label < data.labelsA.size() ? data.labelsA[label] : std::string());
    }
}

// ---------------------------------------------------------------- the sheets

class CBarSheet : public CGraphSheet {
public:
    using CGraphSheet::CGraphSheet;
    // Read is virtual so Confirm can read either bar sheet through this base.
    virtual void Read(CGraphSettings& g) const = 0;
};

// BarGraphXY and BarGraphOneFactor: the bars' outline, fill and error bars on the データ書式 page.
class CBarGraphSheet : public CBarSheet {
public:
    // The kind picks the sheet's name and caption; both one-factor kinds share this layout.
    CBarGraphSheet(int kind, const CGraphSettings& g)
        : CBarSheet(kind == kBarsOfTwo ? "BarGraphXY" : "BarGraphOneFactor", SheetCaption(kind)) {
        AddCategoryAxisPage(g);
        AddValueAxisPage(g);
        AddPage(KTEXT("データ書式"));
        AddGroup(kBarLineGroup, KTEXT("線"));
        AddColorCombo(kBarLineColor, KTEXT("色"), graphlist::AxisColors(), g.bar.lineColor, kBarLineGroup);
        AddCombo(kBarLineWidth, KTEXT("太さ"), graphlist::Widths(), IntText(g.bar.lineWidth), kBarLineGroup);
        AddGroup(kBarFillGroup, KTEXT("領域"));
        AddColorCombo(kBarFillColor, KTEXT("色"), graphlist::FillColors(), g.bar.fillColor, kBarFillGroup);
        AddGroup(kBarErrorGroup, KTEXT("誤差範囲"));
        AddErrorBarButtons(g, kBarErrorGroup);
        AddTitlePage(g);
        AddAreaPage(g);
    }

    // Read fills only what this sheet shows, so the rest of g keeps the values it came with.
    void Read(CGraphSettings& g) const override {
        ReadCategoryAxisPage(g);
        ReadValueAxisPage(g);
        g.bar.lineColor = Text(kBarLineColor);
        g.bar.lineWidth = Int(kBarLineWidth);
        g.bar.fillColor = Text(kBarFillColor);
        ReadErrorBars(g);
        ReadTitlePage(g);
        ReadAreaPage(g);
    }
};

// BarGraphTwoFactor: the colours of A1 to A10 and the legend; Apply redraws with the sheet open.
class CBarGraphTwoFactor : public CBarSheet {
public:
    explicit CBarGraphTwoFactor(const CGraphSettings& g)
        : CBarSheet("BarGraphTwoFactor", SheetCaption(kTwoFactorBars)) {
        SetApplyButton(true);
        AddCategoryAxisPage(g);
        AddValueAxisPage(g);
        AddPage(KTEXT("グラフの色と凡例"));
        AddGroup(kBarColorGroup, KTEXT("グラフの色"));
        // One colour box per level of A with ids kBarColors + 1 onward; the colours are indexed
        // from 1, as DrawTwoFactorBars reads them.
        for (int i = 1; i <= kFactorALevels; ++i)
            AddColorCombo(kBarColors + i, "A" + std::to_string(i), Colors(), g.bar.colors[static_cast<std::size_t>(i)],
                          kBarColorGroup);
        AddGroup(kBarLegendGroup, KTEXT("凡例"));
        // Stored legend 1 selects the second button; any other value the first.
        AddRadios(kBarLegendFirst, {KTEXT("表示する。"), KTEXT("表示しない。")}, g.bar.legend == 1 ? 1 : 0,
                  kBarLegendGroup);
        AddTitlePage(g);
        AddAreaPage(g);
        AddErrorBarPage(g);
    }

    void Read(CGraphSettings& g) const override {
        ReadCategoryAxisPage(g);
        ReadValueAxisPage(g);
        for (int i = 1; i <= kFactorALevels; ++i) g.bar.colors[static_cast<std::size_t>(i)] = Text(kBarColors + i);
        // The radio index, 0 or 1, becomes the legend setting that DrawTwoFactorBars tests against
        // 0.
        g.bar.legend = RadioIndex(kBarLegendFirst, 2);
        ReadTitlePage(g);
        ReadAreaPage(g);
        ReadErrorBars(g);
    }

private:
    static const std::vector<std::string>& Colors() {
        static const std::vector<std::string> list{KTEXT("赤"), KTEXT("緑"), KTEXT("青"), KTEXT("白"), KTEXT("黄")};
        return list;
    }
};

// ---------------------------------------------------------------- the family

class CBarGraphFamily : public CGraphFamily {
public:
    // Two groups need more than two valid values in both X and Y, e.g. three each; one factor
    // needs three groups with some value; two factors need a complete designation.
    bool Check(CommandContext& view, int kind, CGraphSettings&) override {
        const CKALDODoc& doc = view.GetDocument();
        const Designations& d = doc.Designation();
        std::string refusal;
        if (kind == kBarsOfTwo) {
            if (doc.CountValid(d.x) <= 2 || doc.CountValid(d.y) <= 2) refusal = KTEXT("データの個数が足りません。");
        } else if (kind == kBars) {
            if (doc.OneFactorGroups().size() < 3) refusal = KTEXT("３群以上のデータ設定をおこなってください。");
            else if (!slotgraph::AnyValue(doc, doc.OneFactorGroups())) refusal = KTEXT("データの個数が足りません。");
        } else if (!doc.IsTwoFactorComplete()) {
            refusal = KTEXT("データ設定が正しくありません。");
        }
        // An empty refusal means every test passed; otherwise the message is shown and the graph
        // is not made.
        if (refusal.empty()) return true;
        view.Message(refusal);
        return false;
    }

    void Defaults(CKALDODoc& doc, int kind, CGraphSettings& g) override {
        g.ResetShared();
        g.title = DefaultTitle(kind);
        // Error-bar setting 0 turns error bars on by default.
        g.errorBars = 0;
        BarGraphSettings& s = g.bar;
        s = BarGraphSettings{};
        s.lineColor = KTEXT("青");
        s.lineWidth = 1;
        s.fillColor = KTEXT("白");
        const std::string colors[] = {KTEXT("青"), KTEXT("赤"), KTEXT("緑"), KTEXT("黒"), KTEXT("黄")};
        // The default colours repeat every five levels, so A6 is blue again.
        for (int i = 1; i <= kFactorALevels; ++i) s.colors[static_cast<std::size_t>(i)] = colors[(i - 1) % 5];
        s.legend = 0;

        const Designations& d = doc.Designation();
        std::vector<GroupStatistics> groups;
        // The X and Y statistics here only propose the axis; they are not kept in s.data.
        if (kind == kBarsOfTwo) {
            groups = {slotgraph::Describe(doc, d.x), slotgraph::Describe(doc, d.y)};
        } else if (kind == kBars) {
            // The one-factor groups are kept in s.data, and Draw uses them instead of the sheet.
            for (int c : doc.OneFactorGroups()) s.data.groups.push_back(slotgraph::Describe(doc, c));
            groups = s.data.groups;
        } else {
            s.data = slotgraph::TwoFactorGroups(doc);
            groups = s.data.groups;
        }

        // One-factor bars cover every value, two-factor bars their means +- SD.
        g.value = slotgraph::ProposedAxis(
            groups, kind == kTwoFactorBars ? slotgraph::Spread::MeanSd : slotgraph::Spread::Extremes);
    }

    // The two-factor kind has its own sheet; the two other kinds share one.
    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc&, int kind, const CGraphSettings& g, bool) override {
        if (kind == kTwoFactorBars) return std::make_unique<CBarGraphTwoFactor>(g);
        return std::make_unique<CBarGraphSheet>(kind, g);
    }

    // The sheet is read into a copy, so g changes only through TakeValueAxisEntries, whose answer
    // is returned.
    bool Confirm(CommandContext& view, int, const CGraphSheet& sheet, CGraphSettings& g, bool) override {
        CGraphSettings entered = g;
        static_cast<const CBarSheet&>(sheet).Read(entered);
        return slotgraph::TakeValueAxisEntries(view, entered, g);
    }

    // Two groups are described anew from X and Y at each draw; the other kinds draw the groups
    // kept when the graph was made.
    void Draw(Canvas& canvas, const CKALDODoc& doc, int kind, const CGraphSettings& g, const GraphTarget& t) override {
        const Designations& d = doc.Designation();
        if (kind == kBarsOfTwo)
            DrawBars(canvas, doc, g, t, kind, {slotgraph::Describe(doc, d.x), slotgraph::Describe(doc, d.y)});
        else if (kind == kBars) DrawBars(canvas, doc, g, t, kind, g.bar.data.groups);
        else DrawTwoFactorBars(canvas, g, t);
    }
};

}  // namespace

// The one family object is built on the first call and shared after it.
CGraphFamily& BarGraphFamily() {
    static CBarGraphFamily family;
    return family;
}

}  // namespace kaldo
