// The five line graphs: group means joined by a line with error bars (two groups, or the groups
// of the one-factor designation), one line per row of paired groups, and one line per level of
// factor A across the levels of factor B.
#include <algorithm>
#include <array>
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

// The kind number indexes the caption and title tables and picks the branch in Check, Defaults,
// MakeSheet and Draw. kTwoFactor gets COresenTwoSheet; every other kind gets COresenSheet.
enum LineKind { kMeansOfTwo = 0, kMeans = 1, kTwoFactor = 2, kPairedTwo = 3, kPaired = 4 };

// Paired kinds draw one line per data row instead of joined group means. Their sheet has no
// error-bar group, and Defaults scales their axis from the extremes rather than from mean plus or
// minus SD.
bool IsPaired(int kind) { return kind == kPairedTwo || kind == kPaired; }

const std::string& SheetCaption(int kind) {
    static const std::string captions[] = {
        KTEXT("折れ線グラフ（１因子２群）の設定"),
        KTEXT("折れ線グラフ（１因子３群以上）の設定"),
        KTEXT("折れ線グラフ（２因子）の設定"),
        KTEXT("折れ線グラフ（１因子２群：対応あり）の設定"),
        KTEXT("折れ線グラフ（１因子３群以上：対応あり）の設定"),
    };
    // The clamp keeps any kind inside the five-entry table: a kind of 7 shows the caption of kind
    // 4, and a negative kind shows that of kind 0.
    return captions[std::clamp(kind, 0, 4)];
}

const std::string& DefaultTitle(int kind) {
    static const std::string titles[] = {
        KTEXT("折れ線グラフ--１因子２群"),
        KTEXT("折れ線グラフ--１因子３群以上"),
        KTEXT("折れ線グラフ--２因子"),
        KTEXT("折れ線グラフ--１因子２群（対応あり）"),
        KTEXT("折れ線グラフ--１因子３群以上（対応あり）"),
    };
    // As with the captions, a kind outside 0 to 4 maps to the nearest end of the table.
    return titles[std::clamp(kind, 0, 4)];
}

// Factor A may have ten levels, but the pages set the look of five. Levels 6 to 10 get colours
// of their own, which no page offers, and round markers, so that no two series look alike.
struct ExtraSeries {
    std::string name;
    Color color;
};
// The function-local static is built once on first use and shared by SetSeriesDefaults and
// SeriesColor. Index k holds the default of level k + 6.
const std::array<ExtraSeries, 5>& ExtraSeriesColors() {
    static const std::array<ExtraSeries, 5> extras{{
        {KTEXT("紫"), {128, 0, 128}},
        {KTEXT("橙"), {255, 128, 0}},
        {KTEXT("水色"), {0, 160, 224}},
        {KTEXT("茶"), {128, 64, 0}},
        {KTEXT("灰"), {128, 128, 128}},
    }};
    return extras;
}

// Only entries above 5 look the name up among the extra colours. A name not found there, and any
// name for entries 0 to 5, goes to GraphColor with the given use. For example, entry 7 with the
// name SetSeriesDefaults gave it yields {255, 128, 0}.
Color SeriesColor(const std::string& name, ColorUse use, int entry) {
    if (entry > 5)
        for (const ExtraSeries& e : ExtraSeriesColors())
            if (e.name == name) return e.color;
    return GraphColor(name, use);
}

// Slot 0 is the single series of the one-factor graphs and slots 1 to 10 are the levels of factor
// A, so `series` must hold at least eleven entries. Levels 1 to 5 take the five page colours in
// order, and levels 6 to 10 take the extra names with a round marker. Each entry repeats its
// colour name in all three colour fields.
void SetSeriesDefaults(LineGraphSettings& s) {
    const std::string blue = KTEXT("青");
    s.series[0] = {blue, 1, KTEXT("□"), 3, blue, blue};
    const std::string levels[] = {KTEXT("青"), KTEXT("赤"), KTEXT("緑"), KTEXT("黒"), KTEXT("黄")};
    for (int i = 1; i <= 5; ++i) {
        const std::string& c = levels[i - 1];
        s.series[static_cast<std::size_t>(i)] = {c, 1, KTEXT("□"), 3, c, c};
    }
    for (int i = 6; i <= 10; ++i) {
        const std::string& c = ExtraSeriesColors()[static_cast<std::size_t>(i - 6)].name;
        s.series[static_cast<std::size_t>(i)] = {c, 1, KTEXT("○"), 3, c, c};
    }
}

// ---------------------------------------------------------------- drawing

// The pens and brush of one series, and its marker's half-size on the target.
struct SeriesPens {
    Color line, outline, fill;
    int lineWidth = 1, outlineWidth = 1;
    bool circle = false;
    // Half the marker's side in target units; Marker spans from x - r to x + r, so the marker is
    // 2r wide.
    int r = 3;
};

// Entry 0 is the one-factor series: it uses the axis and marker colour uses, and its marker scales
// with the X font. Any entry above 0 is a level of factor A: it uses the series colour uses, and
// its marker scales with the Y font. Off screen the size counts quarter character widths, so size
// 3 with charWidth 40 gives r = 30; on screen r is the size itself.
SeriesPens PensOf(const SeriesStyle& s, int entry, const GraphTarget& t, const Frame& f) {
    SeriesPens p;
    const bool twoFactor = entry > 0;
    p.line = SeriesColor(s.lineColor, twoFactor ? ColorUse::Series : ColorUse::Axis, entry);
    p.outline = SeriesColor(s.markerPen, twoFactor ? ColorUse::SeriesFill : ColorUse::Marker, entry);
    p.fill = SeriesColor(s.markerFill, twoFactor ? ColorUse::SeriesFill : ColorUse::Marker, entry);
    p.lineWidth = std::clamp(s.lineWidth, 0, 50);
    // The one-factor marker outline follows the line width; two-factor outlines stay one unit
    // wide.
    p.outlineWidth = twoFactor ? 1 : p.lineWidth;
    p.circle = s.markerStyle == KTEXT("○");
    const int size = std::clamp(s.markerSize, 0, 50);
    const int unit = twoFactor ? f.yf.charWidth : f.xf.charWidth;
    p.r = t.OnScreen() ? size : unit * size / 4;
    return p;
}

void UseLinePen(Canvas& canvas, const SeriesPens& p) { canvas.SetPen(p.line, p.lineWidth); }

void UseMarkerPens(Canvas& canvas, const SeriesPens& p) {
    canvas.SetPen(p.outline, p.outlineWidth);
    canvas.SetBrush(p.fill);
}

void Marker(Canvas& canvas, const SeriesPens& p, int x, int y) {
    const Rect box{x - p.r, y - p.r, x + p.r, y + p.r};
    if (p.circle) canvas.Ellipse(box);
    else canvas.Box(box);
}

// Joins the points of a series; a group without values breaks the line.
class Run {
public:
    // The Run keeps a reference, so it must not outlive the canvas it draws on.
    explicit Run(Canvas& canvas) : canvas_(canvas) {}
    // The destructor draws the last stretch. A Run scoped in a block therefore finishes its line
    // when the block ends.
    ~Run() { Break(); }
    void Add(Point p) { points_.push_back(p); }
    void Break() {
        // A lone point between two breaks draws no line; its marker is drawn separately by the
        // caller.
        if (points_.size() >= 2) canvas_.Polyline(points_);
        points_.clear();
    }

private:
    Canvas& canvas_;
    std::vector<Point> points_;
};

// Group order is kept, so slot i + 1 of a graph shows the column of groups[i].
std::vector<int> ColumnsOf(const std::vector<GroupStatistics>& groups) {
    std::vector<int> columns;
    for (const GroupStatistics& s : groups) columns.push_back(s.column);
    return columns;
}

// Draws in layers: the joined means first, then the error bars, then the markers, so each marker
// covers the line ends and bar centre at its point. Group i stands in slot i + 1.
void DrawMeans(Canvas& canvas, const CKALDODoc& doc, const CGraphSettings& g, const GraphTarget& t,
               const std::vector<GroupStatistics>& groups) {
    const Frame f = slotgraph::Layout(canvas, g, t, slotgraph::Margins::OneFactor, static_cast<int>(groups.size()));
    slotgraph::DrawAxes(canvas, g, t, f);
    slotgraph::DrawColumnLabels(canvas, doc, g, t, f, ColumnsOf(groups));
    slotgraph::DrawTitle(canvas, g, t, f);

    const SeriesPens p = PensOf(g.line.series[0], 0, t, f);
    UseLinePen(canvas, p);
    {
        // The block ends the Run here, so its final polyline is drawn with the line pen before the
        // marker pens replace it.
        Run run(canvas);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // An empty group breaks the line. With counts 5, 0, 4 and 6, slot 1 stands alone and a
            // line joins only slots 3 and 4.
            if (groups[i].count == 0) run.Break();
            else run.Add({f.SlotX(static_cast<int>(i) + 1), f.Y(groups[i].mean)});
        }
    }
    // A setting of 2 draws no bars; any other value goes to ErrorOf to size them. The bars use the
    // line pen still selected.
    if (g.errorBars != 2)
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const GroupStatistics& s = groups[i];
            // A bar needs at least two values, but a group with one value still gets its marker
            // below.
            if (s.count < 2) continue;
            const double e = slotgraph::ErrorOf(s, g.errorBars);
            slotgraph::DrawErrorBar(canvas, f.SlotX(static_cast<int>(i) + 1), f.Y(s.mean - e), f.Y(s.mean + e), p.r);
        }
    UseMarkerPens(canvas, p);
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].count > 0) Marker(canvas, p, f.SlotX(static_cast<int>(i) + 1), f.Y(groups[i].mean));
    // Leaves no brush selected once the filled markers are done.
    canvas.SetBrush(std::nullopt);
}

// One line per row through the row's values in the slots of the columns, then a marker for
// every value.
void DrawRows(Canvas& canvas, const CKALDODoc& doc, const CGraphSettings& g, const GraphTarget& t,
              const std::vector<int>& columns) {
    const Frame f = slotgraph::Layout(canvas, g, t, slotgraph::Margins::OneFactor, static_cast<int>(columns.size()));
    slotgraph::DrawAxes(canvas, g, t, f);
    slotgraph::DrawColumnLabels(canvas, doc, g, t, f, columns);
    slotgraph::DrawTitle(canvas, g, t, f);

    const SeriesPens p = PensOf(g.line.series[0], 0, t, f);
    // Rows are read from 1 up to the last used row; row 0 is never read.
    const int last = doc.GetLastUsedRow();
    UseLinePen(canvas, p);
    std::vector<Point> row;
    for (int r = 1; r <= last; ++r) {
        row.clear();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (doc.IsValid(columns[i], r))
                row.push_back({f.SlotX(static_cast<int>(i) + 1), f.Y(doc.GetCellValue(columns[i], r))});
        // Invalid cells are skipped rather than breaking the line. A row valid only in the first
        // and third columns gets a line straight from slot 1 to slot 3. A row with fewer than two
        // valid cells gets no line, only its marker.
        if (row.size() >= 2) canvas.Polyline(row);
    }
    UseMarkerPens(canvas, p);
    // Markers are drawn column by column after every line, so no line crosses over a marker.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int x = f.SlotX(static_cast<int>(i) + 1);
        for (int r = 1; r <= last; ++r)
            if (doc.IsValid(columns[i], r)) Marker(canvas, p, x, f.Y(doc.GetCellValue(columns[i], r)));
    }
    canvas.SetBrush(std::nullopt);
}

void DrawTwoFactor(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t) {
    const GroupSet& data = g.line.data;
    // Only a is clamped to kFactorALevels. The levels of factor B become the slots along the X
    // axis, and each level of A becomes one line across them.
    const int a = std::clamp(data.levelsA, 0, kFactorALevels), b = data.levelsB;
    const Frame f = slotgraph::Layout(canvas, g, t, slotgraph::Margins::TwoFactor, b);
    slotgraph::DrawAxes(canvas, g, t, f);
    slotgraph::DrawLevelLabels(canvas, g, t, f, data.labelsB);
    slotgraph::DrawTitle(canvas, g, t, f);
    // The frame, labels and title are drawn before this check, so a group count other than a * b
    // still leaves an empty graph on the canvas. Cell(i, j) is only read once the count matches.
    if (a < 1 || b < 1 || data.groups.size() != static_cast<std::size_t>(a * b)) return;

    const int spacing = std::clamp(g.line.spacing, 0, 50);
    // Each level is shifted sideways by d so its bars and markers do not sit on another level's.
    // Off screen the spacing counts quarter character widths: spacing 2 with charWidth 40 gives d
    // = 20.
    const int d = t.OnScreen() ? spacing : f.yf.charWidth * spacing / 4;
    std::vector<SeriesPens> pens;
    // pens[i - 1] belongs to level i and comes from series[i], so series must reach index a.
    for (int i = 1; i <= a; ++i) pens.push_back(PensOf(g.line.series[static_cast<std::size_t>(i)], i, t, f));
    // Level i stands (i - 1) * d to the right of slot j; with d = 20, level 3 sits 40 units right
    // of the slot.
    const auto x = [&](int i, int j) { return f.SlotX(j) + (i - 1) * d; };

    for (int i = 1; i <= a; ++i) {
        UseLinePen(canvas, pens[static_cast<std::size_t>(i - 1)]);
        std::vector<Point> line;
        for (int j = 1; j <= b; ++j) line.push_back({x(i, j), f.Y(data.Cell(i, j).mean)});
        if (line.size() >= 2) canvas.Polyline(line);
    }
    if (g.errorBars != 2)
        for (int i = 1; i <= a; ++i) {
            const SeriesPens& p = pens[static_cast<std::size_t>(i - 1)];
            // Each level's bars are drawn with that level's own line pen and width.
            UseLinePen(canvas, p);
            for (int j = 1; j <= b; ++j) {
                const GroupStatistics& s = data.Cell(i, j);
                if (s.count < 2) continue;
                const double e = slotgraph::ErrorOf(s, g.errorBars);
                slotgraph::DrawErrorBar(canvas, x(i, j), f.Y(s.mean - e), f.Y(s.mean + e), p.r);
            }
        }
    for (int i = 1; i <= a; ++i) {
        const SeriesPens& p = pens[static_cast<std::size_t>(i - 1)];
        UseMarkerPens(canvas, p);
        for (int j = 1; j <= b; ++j) Marker(canvas, p, x(i, j), f.Y(data.Cell(i, j).mean));
    }
    canvas.SetBrush(std::nullopt);

    // Only a legend value of 0 draws the legend. The sheet stores the index of its legend radio,
    // where 0 is the first button.
    if (g.line.legend != 0) return;
    SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    int largest = 0;
    for (const SeriesPens& p : pens) largest = std::max(largest, p.r);
    // Each legend row is twice the larger of the line height and the widest marker, so neither
    // text nor markers overlap. A line height of 20 and a largest r of 15 give 2 * max(20, 30) =
    // 60.
    const int step = 2 * std::max(f.yf.lineHeight, 2 * largest);
    // When value.side is 1 the legend starts at the left edge; otherwise it starts one character
    // right of the plot.
    const int left = g.value.side == 1 ? 0 : f.right + f.yf.charWidth;
    for (int i = 1; i <= a; ++i) {
        const SeriesPens& p = pens[static_cast<std::size_t>(i - 1)];
        const int y = f.top + (i - 1) * step;
        // The marker stands in the middle of its label's line.
        const int middle = y + f.yf.lineHeight / 2;
        UseMarkerPens(canvas, p);
        Marker(canvas, p, left + p.r, middle);
        canvas.SetBrush(std::nullopt);
        const std::size_t label = static_cast<std::size_t>(i - 1);
        // The label starts at left + 2r, where the marker's right edge lies. A level with no label
        // in labelsA shows an empty string.
        GraphText(canvas, left + 2 * p.r, y, label < data.labelsA.size() ? data.labelsA[label] : std::string());
    }
}

// ---------------------------------------------------------------- the sheets

class CLineSheet : public CGraphSheet {
public:
    using CGraphSheet::CGraphSheet;
    // Pure virtual, so Confirm can read either sheet through this base.
    virtual void Read(CGraphSettings& g) const = 0;
};

// Used only by the two-factor marker combos; the one-series sheet offers the plain list.
std::vector<std::string> MarkerColorsWithYellow() {
    std::vector<std::string> list = graphlist::MarkerColors();
    list.push_back(KTEXT("黄"));
    return list;
}

// COresenSheet and COresenPSheet: one series on the データ書式 page.
class COresenSheet : public CLineSheet {
public:
    // The paired and unpaired sheets share one layout. Every id is shifted by o_, so both sheets
    // build the same pages under different ids.
    COresenSheet(int kind, const CGraphSettings& g)
        : CLineSheet(IsPaired(kind) ? "COresenPSheet" : "COresenSheet", SheetCaption(kind)),
          paired_(IsPaired(kind)),
          o_(paired_ ? kPairedOffset : 0) {
        const SeriesStyle& s = g.line.series[0];
        AddCategoryAxisPage(g);
        AddValueAxisPage(g);
        AddPage(KTEXT("データ書式"));
        AddGroup(kSeriesLineGroup + o_, KTEXT("線"));
        AddColorCombo(kSeriesLineColor + o_, KTEXT("色"), graphlist::AxisColors(), s.lineColor, kSeriesLineGroup + o_);
        AddCombo(kSeriesLineWidth + o_, KTEXT("太さ"), graphlist::Widths(), IntText(s.lineWidth),
                 kSeriesLineGroup + o_);
        // Only unpaired graphs offer error bars, and Read skips them likewise, so paired graphs
        // keep the errorBars value that Defaults set.
        if (!paired_) {
            AddGroup(kSeriesErrorGroup, KTEXT("誤差範囲"));
            AddErrorBarButtons(g, kSeriesErrorGroup);
        }
        const int group = kSeriesMarkerGroup + o_;
        AddGroup(group, KTEXT("マーカー"));
        AddCombo(kSeriesMarkerStyle + o_, KTEXT("スタイル"), graphlist::MarkerStyles(), s.markerStyle, group);
        AddCombo(kSeriesMarkerSize + o_, KTEXT("大きさ"), graphlist::Numbers(3, 9), IntText(s.markerSize), group);
        AddColorCombo(kSeriesMarkerPen + o_, KTEXT("前景"), graphlist::MarkerColors(), s.markerPen, group);
        AddColorCombo(kSeriesMarkerFill + o_, KTEXT("背景"), graphlist::MarkerColors(), s.markerFill, group);
        AddTitlePage(g);
        AddAreaPage(g);
    }

    // Each id read here must match the one added in the constructor with the same o_ offset.
    void Read(CGraphSettings& g) const override {
        ReadCategoryAxisPage(g);
        ReadValueAxisPage(g);
        SeriesStyle& s = g.line.series[0];
        s.lineColor = Text(kSeriesLineColor + o_);
        s.lineWidth = Int(kSeriesLineWidth + o_);
        if (!paired_) ReadErrorBars(g);
        s.markerStyle = Text(kSeriesMarkerStyle + o_);
        s.markerSize = Int(kSeriesMarkerSize + o_);
        s.markerPen = Text(kSeriesMarkerPen + o_);
        s.markerFill = Text(kSeriesMarkerFill + o_);
        ReadTitlePage(g);
        ReadAreaPage(g);
    }

private:
    // paired_ must be declared before o_, because o_'s initializer reads it.
    bool paired_;
    int o_;
};

// The lines of the two-factor graph: rows A1 to A5 on the 線の書式 and マーカーの書式 pages.
class COresenTwoSheet : public CLineSheet {
public:
    explicit COresenTwoSheet(const CGraphSettings& g) : CLineSheet("COresenTwoSheet", SheetCaption(kTwoFactor)) {
        const LineGraphSettings& s = g.line;
        AddCategoryAxisPage(g);
        AddValueAxisPage(g);

        AddPage(KTEXT("線の書式"));
        // Only levels 1 to 5 get controls. Series 6 to 10 keep whatever SetSeriesDefaults or a
        // previous read left there.
        for (int i = 1; i <= 5; ++i) {
            const SeriesStyle& e = s.series[static_cast<std::size_t>(i)];
            // Each row reserves ten ids and its controls use +1 to +4. For example, A3's width
            // combo is kLineRows + 32.
            const int row = kLineRows + 10 * i;
            AddGroup(row, "A" + std::to_string(i));
            if (i == 1) {
                // The first row's colour is picked from the list; it takes no typing.
                const auto& list = LineColors();
                const auto at = std::find(list.begin(), list.end(), e.lineColor);
                Add({.id = row + 1,
                     .kind = ControlKind::DropDown,
                     .label = KTEXT("色"),
                     .entries = list,
                     .selected = at == list.end() ? -1 : static_cast<int>(at - list.begin())})
                    .inGroup = row;
            } else {
                AddColorCombo(row + 1, KTEXT("色"), LineColors(), e.lineColor, row);
            }
            AddCombo(row + 2, KTEXT("太さ"), graphlist::Widths(), IntText(e.lineWidth), row);
        }

        // Five rows of four fields are taller than a laptop's screen: the markers take two pages.
        for (int i = 1; i <= 5; ++i) {
            if (i == 1) AddPage(KTEXT("マーカーの書式(A1-A3)"));
            if (i == 4) AddPage(KTEXT("マーカーの書式(A4-A5)"));
            const SeriesStyle& e = s.series[static_cast<std::size_t>(i)];
            const int row = kMarkerRows + 10 * i;
            AddGroup(row, "A" + std::to_string(i));
            AddCombo(row + 1, KTEXT("スタイル"), graphlist::MarkerStyles(), e.markerStyle, row);
            AddCombo(row + 2, KTEXT("大きさ"), graphlist::Numbers(3, 9), IntText(e.markerSize), row);
            AddColorCombo(row + 3, KTEXT("前景"), MarkerColorsWithYellow(), e.markerPen, row);
            AddColorCombo(row + 4, KTEXT("背景"), MarkerColorsWithYellow(), e.markerFill, row);
        }

        AddErrorBarPage(g);
        AddTitlePage(g);
        AddAreaPage(g);

        AddPage(KTEXT("その他"));
        AddCombo(kSpacing, KTEXT("グラフの間隔"), graphlist::Numbers(0, 9), IntText(s.spacing));
        Add({.id = kSpacingNote,
             .kind = ControlKind::Label,
             .label = KTEXT("（グラフのエラーバーなどが重ならないように位置を調整します。）")});
        AddGroup(kLegendGroup, KTEXT("凡例"));
        // A stored legend of 1 selects the second button; any other value selects the first.
        AddRadios(kLegendFirst, {KTEXT("表示する。"), KTEXT("表示しない。")}, s.legend == 1 ? 1 : 0, kLegendGroup);
    }

    void Read(CGraphSettings& g) const override {
        LineGraphSettings& s = g.line;
        ReadCategoryAxisPage(g);
        ReadValueAxisPage(g);
        for (int i = 1; i <= 5; ++i) {
            SeriesStyle& e = s.series[static_cast<std::size_t>(i)];
            const int row = kLineRows + 10 * i;
            if (i == 1) {
                // The drop-down is read by index. A selection of -1 or one out of range keeps the
                // colour already in the copy.
                const DialogControl* c = Find(row + 1);
                if (c && c->selected >= 0 && c->selected < static_cast<int>(c->entries.size()))
                    e.lineColor = c->entries[static_cast<std::size_t>(c->selected)];
            } else {
                e.lineColor = Text(row + 1);
            }
            e.lineWidth = Int(row + 2);
            const int marker = kMarkerRows + 10 * i;
            e.markerStyle = Text(marker + 1);
            e.markerSize = Int(marker + 2);
            e.markerPen = Text(marker + 3);
            e.markerFill = Text(marker + 4);
        }
        // Unlike the one-series sheet, the two-factor sheet always reads error bars.
        ReadErrorBars(g);
        ReadTitlePage(g);
        ReadAreaPage(g);
        s.spacing = Int(kSpacing);
        s.legend = RadioIndex(kLegendFirst, 2);
    }

private:
    static const std::vector<std::string>& LineColors() {
        static const std::vector<std::string> list{KTEXT("黒"), KTEXT("赤"), KTEXT("緑"), KTEXT("青"), KTEXT("黄")};
        return list;
    }
};

// ---------------------------------------------------------------- the family

class CLineGraphFamily : public CGraphFamily {
public:
    // Returns true when no reason is found; otherwise it shows only the first failing reason and
    // refuses.
    bool Check(CommandContext& view, int kind, CGraphSettings&) override {
        const CKALDODoc& doc = view.GetDocument();
        const Designations& d = doc.Designation();
        std::string refusal;
        switch (kind) {
            case kMeansOfTwo:
            case kPairedTwo:
                // Each of X and Y needs more than two valid values, so at least three apiece; the
                // pairing test comes only after that.
                if (doc.CountValid(d.x) <= 2 || doc.CountValid(d.y) <= 2) refusal = KTEXT("データの個数が足りません。");
                else if (kind == kPairedTwo && !doc.IsTwoGroupPaired())
                    refusal = KTEXT("Ｘ，Ｙが対応したデータになっていません。");
                break;
            case kMeans:
            case kPaired:
                // Tests run in order: at least three groups, then at least one value among them,
                // then, for kPaired only, rows that pair up.
                if (doc.OneFactorGroups().size() < 3) refusal = KTEXT("３群以上のデータ設定をおこなってください。");
                else if (!slotgraph::AnyValue(doc, doc.OneFactorGroups()))
                    refusal = KTEXT("データの個数が足りません。");
                else if (kind == kPaired && !doc.IsOneFactorPaired()) refusal = KTEXT("データが対応していません。");
                break;
            // Covers kTwoFactor and any other unknown kind.
            default:
                if (!doc.IsTwoFactorComplete()) refusal = KTEXT("データ設定が正しくありません。");
                break;
        }
        if (refusal.empty()) return true;
        view.Message(refusal);
        return false;
    }

    void Defaults(CKALDODoc& doc, int kind, CGraphSettings& g) override {
        g.ResetShared();
        g.title = DefaultTitle(kind);
        g.errorBars = 0;
        LineGraphSettings& s = g.line;
        // Clearing the whole line settings empties data.groups before the loop below appends to
        // it, so a second call does not add groups twice.
        s = LineGraphSettings{};
        SetSeriesDefaults(s);

        const Designations& d = doc.Designation();
        std::vector<GroupStatistics> groups;
        // The two-group kinds store no groups. Draw describes X and Y afresh on every draw, while
        // kMeans and kPaired use what is stored here.
        if (kind == kMeansOfTwo || kind == kPairedTwo) {
            groups = {slotgraph::Describe(doc, d.x), slotgraph::Describe(doc, d.y)};
        } else if (kind == kTwoFactor) {
            s.data = slotgraph::TwoFactorGroups(doc);
            // groups is a copy used only to propose the value axis.
            groups = s.data.groups;
        } else {
            for (int c : doc.OneFactorGroups()) s.data.groups.push_back(slotgraph::Describe(doc, c));
            groups = s.data.groups;
        }

        // The scale covers mean +- SD whatever error bars are chosen; paired graphs show every value.
        g.value =
            slotgraph::ProposedAxis(groups, IsPaired(kind) ? slotgraph::Spread::Extremes : slotgraph::Spread::MeanSd);
    }

    // Any kind other than kTwoFactor, including an unknown one, gets the one-series sheet.
    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc&, int kind, const CGraphSettings& g, bool) override {
        if (kind == kTwoFactor) return std::make_unique<COresenTwoSheet>(g);
        return std::make_unique<COresenSheet>(kind, g);
    }

    bool Confirm(CommandContext& view, int, const CGraphSheet& sheet, CGraphSettings& g, bool) override {
        // The sheet is read into a copy, so g is left to TakeValueAxisEntries, whose result
        // Confirm returns.
        CGraphSettings entered = g;
        // The cast holds because MakeSheet only ever makes CLineSheet subclasses for this family.
        static_cast<const CLineSheet&>(sheet).Read(entered);
        return slotgraph::TakeValueAxisEntries(view, entered, g);
    }

    void Draw(Canvas& canvas, const CKALDODoc& doc, int kind, const CGraphSettings& g, const GraphTarget& t) override {
        const Designations& d = doc.Designation();
        switch (kind) {
            case kMeansOfTwo:
                DrawMeans(canvas, doc, g, t, {slotgraph::Describe(doc, d.x), slotgraph::Describe(doc, d.y)});
                break;
            // kMeans draws the statistics Defaults stored, not a fresh description of the columns.
            case kMeans: DrawMeans(canvas, doc, g, t, g.line.data.groups); break;
            case kPairedTwo: DrawRows(canvas, doc, g, t, {d.x, d.y}); break;
            case kPaired: DrawRows(canvas, doc, g, t, ColumnsOf(g.line.data.groups)); break;
            default: DrawTwoFactor(canvas, g, t); break;
        }
    }
};

}  // namespace

// The family is built on the first call, and every caller shares that one object.
CGraphFamily& LineGraphFamily() {
    static CLineGraphFamily family;
    return family;
}

}  // namespace kaldo
