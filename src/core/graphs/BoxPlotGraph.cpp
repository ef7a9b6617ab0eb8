// The box plots: the X and Y columns of the two-group designation (kind 0) or the columns of the
// one-factor designation (kind 1), each a box from the first to the third quartile with its
// median and whiskers to the extremes. The statistics are taken when the graph is made.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "dialogs/GraphSheet.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/KALDOView.h"

namespace kaldo {

namespace {

using namespace graphid;

std::vector<int> GroupColumns(const CKALDODoc& doc, int kind) {
    if (kind == 0) return {doc.Designation().x, doc.Designation().y};
    return doc.OneFactorGroups();
}

BoxGroup Statistics(CKALDODoc& doc, int column) {
    BoxGroup b;
    b.column = column;
    b.count = doc.CountValid(column);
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

// The proposed value axis: the groups' range widened by a tenth, from 0 when all values share a
// sign.
ValueAxisSettings ProposedAxis(const std::vector<BoxGroup>& groups) {
    bool any = false;
    double top = 0, bottom = 0;
    for (const BoxGroup& b : groups) {
        if (b.count == 0) continue;
        top = any ? std::max(top, b.max) : b.max;
        bottom = any ? std::min(bottom, b.min) : b.min;
        any = true;
    }
    const double margin = (top - bottom) / 10;
    top += margin;
    bottom -= margin;
    if (top > 0 && bottom >= 0) bottom = 0;
    else if (top < 0 && bottom < 0) top = 0;
    // Every value 0: the scale rule needs a range.
    if (!(top > bottom)) top = bottom + 1;
    ValueAxisSettings axis;
    axis.max = top;
    axis.min = bottom;
    axis.tick = InitialTick(top - bottom);
    axis.side = 0;
    return axis;
}

bool NearZero(double v) { return std::fabs(v) < 1e-28; }

void DrawBoxes(Canvas& canvas, const CKALDODoc& doc, int kind, const CGraphSettings& g, const GraphTarget& t) {
    const ValueAxisSettings& a = g.value;
    const BoxSettings& s = g.box;
    if (!(a.max > a.min)) return;
    const int W = t.width, H = t.height;
    const GraphFont title = SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    const GraphFont xf = SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    const GraphFont yf = SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    const int xw = xf.charWidth;

    const int left = 10 * yf.charWidth, right = W - 10 * yf.charWidth, bottom = H - 4 * xf.lineHeight;
    const int top = t.metafile ? 4 * title.lineHeight : (t.screen ? t.baseLineHeight : 0) + 2 * title.lineHeight;
    const AxisMap y{a.max, a.min, top, bottom};

    SetAreaPenAndBrush(canvas, g);
    canvas.Box({left, top, right, bottom});
    canvas.SetBrush(std::nullopt);

    canvas.SetPen(GraphColor(g.x.color, ColorUse::Axis), std::clamp(g.x.width, 0, 50));
    const bool crossesZero = NearZero(a.min) || NearZero(a.max) || a.min * a.max < 0;
    const int axisY = crossesZero ? y(0) : bottom;
    canvas.Line(left, axisY, right, axisY);

    canvas.SetPen(GraphColor(g.y.color, ColorUse::Axis), std::clamp(g.y.width, 0, 50));
    const int axisX = a.side == 1 ? right : left;
    canvas.Line(axisX, top, axisX, bottom);
    SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    const int out = a.side == 1 ? 1 : -1;
    const double tick = a.tick;
    if (tick > 0 && !TooManyTicks(a.min, a.max, tick)) {
        // A hair of slack keeps a multiple that lands on a limit through rounding.
        const double slack = tick * 1e-9;
        for (double q = std::trunc(a.min / tick), last = std::trunc(a.max / tick); q <= last; q += 1) {
            const double v = q * tick + 0.0;  // so that trunc(-0.4) labels 0 as "0.00", not "-0.00"
            if (v < a.min - slack || v > a.max + slack) continue;
            const int at = y(v);
            canvas.Line(axisX, at, axisX + out * xw, at);
            GraphText(canvas, axisX + out * 2 * xw, at, FormatText("%.2f", v), a.side == 1 ? TextAlign::Left : TextAlign::Right,
                      TextVAlign::Bottom);
        }
    }

    const int k = static_cast<int>(s.groups.size());
    if (k == 0) return;
    const int slot = (right - left) / (2 * k);
    const auto centreOf = [&](int i) {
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
        canvas.Box({c - h, y(b.third), c + h, y(b.first)});
        canvas.Line(c - h * 12 / 10, y(b.median), c + h * 12 / 10, y(b.median));
        canvas.Line(c, y(b.first), c, y(b.min));
        canvas.Line(c - h, y(b.min), c + h, y(b.min));
        canvas.Line(c, y(b.third), c, y(b.max));
        canvas.Line(c - h, y(b.max), c + h, y(b.max));
    }
    canvas.SetBrush(std::nullopt);

    SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    char label[32];
    for (int i = 0; i < k; ++i) {
        const int column = s.groups[static_cast<std::size_t>(i)].column;
        std::snprintf(label, sizeof label, KTEXT("第%d列").c_str(), column);
        GraphText(canvas, centreOf(i), bottom + xf.lineHeight / 2, label, TextAlign::Center);
        GraphText(canvas, centreOf(i), bottom + 2 * xf.lineHeight, std::string(doc.GetColumnName(column)), TextAlign::Center);
    }

    SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    GraphText(canvas, (left + right) / 2, top - title.lineHeight / 2, g.title, TextAlign::Center, TextVAlign::Bottom);
}

class CHakohigeSheet : public CGraphSheet {
public:
    CHakohigeSheet(int kind, const CGraphSettings& g)
        : CGraphSheet("CHakohigeSheet", kind == 0 ? KTEXT("箱ひげ図（１因子２群）の設定") : KTEXT("箱ひげ図（１因子３群以上）の設定")) {
        AddCategoryAxisPage(g);
        AddValueAxisPage(g);
        AddPage(KTEXT("データ書式"));
        AddGroup(kBoxLineGroup, KTEXT("線"));
        AddCombo(kBoxLineColor, KTEXT("色"), graphlist::AxisColors(), g.box.lineColor, kBoxLineGroup);
        AddCombo(kBoxLineWidth, KTEXT("太さ"), graphlist::Widths(), IntText(g.box.lineWidth), kBoxLineGroup);
        AddGroup(kBoxFillGroup, KTEXT("領域"));
        AddCombo(kBoxFillColor, KTEXT("色"), graphlist::FillColors(), g.box.fillColor, kBoxFillGroup);
        AddTitlePage(g);
        AddAreaPage(g);
    }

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
    bool Check(CKALDOView& view, int kind, CGraphSettings&) override {
        const CKALDODoc& doc = view.GetDocument();
        const std::vector<int> columns = GroupColumns(doc, kind);
        if (kind == 0) {
            if (doc.CountValid(columns[0]) <= 2 || doc.CountValid(columns[1]) <= 2) {
                view.Message(KTEXT("データの個数が足りません。"));
                return false;
            }
            return true;
        }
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
        g.title = kind == 0 ? KTEXT("箱ひげ図--１因子２群（中央値/四分位/範囲）") : KTEXT("箱ひげ図--１因子３群以上（中央値/四分位/範囲）");
        g.box = BoxSettings{};
        g.box.lineColor = KTEXT("青");
        g.box.lineWidth = 1;
        g.box.fillColor = KTEXT("白");
        for (int c : GroupColumns(doc, kind)) g.box.groups.push_back(Statistics(doc, c));
        g.value = ProposedAxis(g.box.groups);
    }

    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc&, int kind, const CGraphSettings& g, bool) override {
        return std::make_unique<CHakohigeSheet>(kind, g);
    }

    bool Confirm(CKALDOView& view, int, const CGraphSheet& sheet, CGraphSettings& g, bool) override {
        CGraphSettings entered = g;
        static_cast<const CHakohigeSheet&>(sheet).Read(entered);
        if (auto refusal = ValueAxisRefusal(entered.value)) {
            view.Message(*refusal);
            return false;
        }
        g = entered;
        return true;
    }

    void Draw(Canvas& canvas, const CKALDODoc& doc, int kind, CGraphSettings& g, const GraphTarget& t) override {
        DrawBoxes(canvas, doc, kind, g, t);
    }
};

}  // namespace

CGraphFamily& BoxPlotFamily() {
    static CBoxPlotFamily family;
    return family;
}

}  // namespace kaldo
