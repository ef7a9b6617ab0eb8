// The box plots: the X and Y columns of the two-group designation (kind 0) or the columns of the
// one-factor designation (kind 1), each a box from the first to the third quartile with its
// median and whiskers to the extremes. The statistics are taken when the graph is made.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "graphs/SlotGraph.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {

using namespace graphid;

// Kind 0 takes the X and Y columns; any other kind takes the one-factor groups.
std::vector<int> GroupColumns(const CKALDODoc& doc, int kind) {
    if (kind == 0) return {doc.Designation().x, doc.Designation().y};
    return doc.OneFactorGroups();
}

BoxGroup Statistics(CKALDODoc& doc, int column) {
    BoxGroup b;
    b.column = column;
    b.count = doc.CountValid(column);
    // A column with no valid value keeps only its column and count; Draw skips it.
    if (b.count == 0) return b;
    // With one or two values the quartiles are the extremes and the median their middle.
    const CKALDODoc::Quartiles q = doc.MedianAndQuartiles(column);
    b.first = q.first;
    b.median = q.median;
    b.third = q.third;
    b.max = doc.Maximum(column);
    b.min = doc.Minimum(column);
    return b;
}

// The proposed value axis: the groups' range, proposed as the line and bar graphs propose theirs.
ValueAxisSettings ProposedAxis(const std::vector<BoxGroup>& groups) {
    // The first group with values seeds top and bottom; empty groups are skipped, and with none
    // top and bottom stay 0.
    bool any = false;
    double top = 0, bottom = 0;
    for (const BoxGroup& b : groups) {
        if (b.count == 0) continue;
        top = any ? std::max(top, b.max) : b.max;
        bottom = any ? std::min(bottom, b.min) : b.min;
        any = true;
    }
    return slotgraph::ProposedAxis(top, bottom);
}

// The plot area, value axis and title are those of the one-factor line and bar graphs; the boxes
// keep slots of whole pixels.
void DrawBoxes(Canvas& canvas, const CKALDODoc& doc, int kind, const CGraphSettings& g, const GraphTarget& t) {
    const BoxSettings& s = g.box;
    // A value range whose max is not above its min (or is NaN) draws nothing, not even the axes.
    if (!(g.value.max > g.value.min)) return;
    const int k = static_cast<int>(s.groups.size());
    const slotgraph::Frame f = slotgraph::Layout(canvas, g, t, slotgraph::Margins::OneFactor, k);
    slotgraph::DrawAxes(canvas, g, t, f);
    // With no groups only the frame and axes are drawn.
    if (k == 0) return;

    const int left = f.left, right = f.right;
    // slot is half a group's share in whole pixels: width 600 and k 3 give slot 100, centres at
    // left + 100, 300 and 500, and h 50.
    const int slot = (right - left) / (2 * k);
    const auto centreOf = [&](int i) {
        // Kind 0 puts its two boxes at a quarter and three quarters of the width, as the bar graph
        // does.
        if (kind == 0) return i == 0 ? (3 * left + right) / 4 : (left + 3 * right) / 4;
        return left + (2 * i + 1) * slot;
    };
    const int h = kind == 0 ? (right - left) / 10 : slot / 2;
    canvas.SetPen(GraphColor(s.lineColor, ColorUse::Axis), std::clamp(s.lineWidth, 0, 50));
    canvas.SetBrush(GraphColor(s.fillColor, ColorUse::Marker));
    for (int i = 0; i < k; ++i) {
        const BoxGroup& b = s.groups[static_cast<std::size_t>(i)];
        if (b.count == 0) continue;
        const int c = centreOf(i);
        // The box spans the first to the third quartile, so its height follows the quartile
        // spread.
        canvas.Box({c - h, f.Y(b.third), c + h, f.Y(b.first)});
        // The median line reaches a fifth of h past each side of the box.
        canvas.Line(c - h * 12 / 10, f.Y(b.median), c + h * 12 / 10, f.Y(b.median));
        // The whiskers run from each quartile to its extreme, each ended by a cross line as wide
        // as the box.
        canvas.Line(c, f.Y(b.first), c, f.Y(b.min));
        canvas.Line(c - h, f.Y(b.min), c + h, f.Y(b.min));
        canvas.Line(c, f.Y(b.third), c, f.Y(b.max));
        canvas.Line(c - h, f.Y(b.max), c + h, f.Y(b.max));
    }
    canvas.SetBrush(std::nullopt);

    // Labels use the X axis font; each slot shows the column number and, one line lower, the
    // column name.
    SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    for (int i = 0; i < k; ++i) {
        const int column = s.groups[static_cast<std::size_t>(i)].column;
        GraphText(canvas, centreOf(i), f.bottom + f.xf.lineHeight / 2, Format("第%d列", column), TextAlign::Center);
        GraphText(canvas, centreOf(i), f.bottom + 2 * f.xf.lineHeight, std::string(doc.GetColumnName(column)),
                  TextAlign::Center);
    }
    slotgraph::DrawTitle(canvas, g, t, f);
}

class CHakohigeSheet : public CGraphSheet {
public:
    CHakohigeSheet(int kind, const CGraphSettings& g)
        : CGraphSheet("CHakohigeSheet",
                      kind == 0 ? KTEXT("箱ひげ図（１因子２群）の設定") : KTEXT("箱ひげ図（１因子３群以上）の設定")) {
        AddCategoryAxisPage(g);
        AddValueAxisPage(g);
        AddPage(KTEXT("データ書式"));
        AddGroup(kBoxLineGroup, KTEXT("線"));
        AddColorCombo(kBoxLineColor, KTEXT("色"), graphlist::AxisColors(), g.box.lineColor, kBoxLineGroup);
        AddCombo(kBoxLineWidth, KTEXT("太さ"), graphlist::Widths(), IntText(g.box.lineWidth), kBoxLineGroup);
        AddGroup(kBoxFillGroup, KTEXT("領域"));
        AddColorCombo(kBoxFillColor, KTEXT("色"), graphlist::FillColors(), g.box.fillColor, kBoxFillGroup);
        AddTitlePage(g);
        AddAreaPage(g);
    }

    // Not virtual: Confirm reaches it by casting the sheet to this class.
    void Read(CGraphSettings& g) const {
        ReadCategoryAxisPage(g);
        ReadValueAxisPage(g);
        g.box.lineColor = Text(kBoxLineColor);
        g.box.lineWidth = Int(kBoxLineWidth);
        g.box.fillColor = Text(kBoxFillColor);
        ReadTitlePage(g);
        ReadAreaPage(g);
    }
};

class CBoxPlotFamily : public CGraphFamily {
public:
    bool Check(CommandContext& view, int kind, CGraphSettings&) override {
        const CKALDODoc& doc = view.GetDocument();
        const std::vector<int> columns = GroupColumns(doc, kind);
        if (kind == 0) {
            // Kind 0 needs more than two valid values in both X and Y.
            if (doc.CountValid(columns[0]) <= 2 || doc.CountValid(columns[1]) <= 2) {
                view.Message(KTEXT("データの個数が足りません。"));
                return false;
            }
            return true;
        }
        // Kind 1 needs at least three groups, but they may hold few values.
        if (columns.size() < 3) {
            view.Message(KTEXT("３群以上のデータ設定をおこなってください。"));
            return false;
        }
        // Groups with few values are drawn as far as they go, but a plot with no value has no scale.
        if (std::none_of(columns.begin(), columns.end(), [&](int c) { return doc.CountValid(c) > 0; })) {
            view.Message(KTEXT("データの個数が足りません。"));
            return false;
        }
        return true;
    }

    void Defaults(CKALDODoc& doc, int kind, CGraphSettings& g) override {
        g.ResetShared();
        g.title = kind == 0 ? KTEXT("箱ひげ図--１因子２群（中央値/四分位/範囲）")
                            : KTEXT("箱ひげ図--１因子３群以上（中央値/四分位/範囲）");
        g.box = BoxSettings{};
        g.box.lineColor = KTEXT("青");
        g.box.lineWidth = 1;
        g.box.fillColor = KTEXT("白");
        // The order of the groups here is the order of the slots in DrawBoxes.
        for (int c : GroupColumns(doc, kind)) g.box.groups.push_back(Statistics(doc, c));
        // The axis is proposed from the stored groups' extremes, so every whisker fits.
        g.value = ProposedAxis(g.box.groups);
    }

    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc&, int kind, const CGraphSettings& g, bool) override {
        return std::make_unique<CHakohigeSheet>(kind, g);
    }

    // As for the bars, the sheet is read into a copy and g changes only through
    // TakeValueAxisEntries.
    bool Confirm(CommandContext& view, int, const CGraphSheet& sheet, CGraphSettings& g, bool) override {
        CGraphSettings entered = g;
        static_cast<const CHakohigeSheet&>(sheet).Read(entered);
        return slotgraph::TakeValueAxisEntries(view, entered, g);
    }

    void Draw(Canvas& canvas, const CKALDODoc& doc, int kind, const CGraphSettings& g, const GraphTarget& t) override {
        DrawBoxes(canvas, doc, kind, g, t);
    }
};

}  // namespace

// The one family object is built on the first call and shared after it.
CGraphFamily& BoxPlotFamily() {
    static CBoxPlotFamily family;
    return family;
}

}  // namespace kaldo
