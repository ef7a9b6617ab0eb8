/*
 * Computes per-column statistics from the document, proposes a value axis for them, lays out a
 * plot Frame on a canvas and draws the axes, ticks, labels, title and error bars into it.
 * ProposedAxis over groups reduces the GroupStatistics made by Describe or TwoFactorGroups to one
 * top and one bottom, and hands them to ProposedAxis(top, bottom). Layout fixes the margins, the
 * fonts, the slot width and the value-to-y map from g.value. Every drawing function then places
 * its output through that Frame, so Layout must run before any of them.
 */
#include "graphs/SlotGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "graphs/HistogramClasses.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo::slotgraph {

namespace {

// The same 1e-28 bound ProposedAxis uses; AxisY treats an end of the value range this close to 0
// as 0 itself.
bool NearZero(double v) { return std::fabs(v) < 1e-28; }

// Widths outside 0..50 are pulled to the nearer end: a stored 80 draws 50, and a negative width
// draws 0.
int PenWidth(int width) { return std::clamp(width, 0, 50); }

std::string Fixed2(double v) { return kaldo::FormatText("%.2f", v); }

}  // namespace

bool AnyValue(const CKALDODoc& doc, const std::vector<int>& columns) {
    return std::any_of(columns.begin(), columns.end(), [&](int c) { return doc.CountValid(c) > 0; });
}

GroupStatistics Describe(const CKALDODoc& doc, int column) {
    GroupStatistics s;
    s.column = column;
    s.count = doc.CountValid(column);
    // A column without values has only its column and count set, so callers must test count before
    // using the rest, as ProposedAxis over groups does.
    if (s.count == 0) return s;
    s.mean = doc.Mean(column);
    s.sd = doc.StdDevSample(column);
    s.se = s.sd / std::sqrt(static_cast<double>(s.count));
    s.max = doc.Maximum(column);
    s.min = doc.Minimum(column);
    return s;
}

ValueAxisSettings ProposedAxis(double top, double bottom) {
    ValueAxisSettings axis;
    // Non-finite or reversed ends are taken as all-zero data, which the range rule below turns
    // into 0..1.
    if (!std::isfinite(top) || !std::isfinite(bottom) || top < bottom) top = bottom = 0;
    // Example: data 2..8 give a span of 6 and ends 1.4..8.6; since both ends are above 0, the
    // bottom becomes 0 and the axis runs 0..8.6.
    const double span = top - bottom;
    top += span / 10;
    bottom -= span / 10;
    if (top > 0 && bottom >= 0) bottom = 0;
    else if (top < 0 && bottom < 0) top = 0;
    // Only data that are all 0 are left without a range; the scale rule needs one.
    if (!(top - bottom > 1e-28)) top = bottom + 1;
    axis.max = top;
    axis.min = bottom;
    axis.tick = InitialTick(top - bottom);
    return axis;
}

// The designation's label and cell arrays are read from index 1. Groups come A major, so with 3
// levels of B, cell (a, b) lands at index (a-1)*3 + (b-1).
GroupSet TwoFactorGroups(const CKALDODoc& doc) {
    const Designations& d = doc.Designation();
    GroupSet s;
    s.levelsA = doc.TwoFactorLevelsA();
    s.levelsB = doc.TwoFactorLevelsB();
    for (int a = 1; a <= s.levelsA; ++a) {
        s.labelsA.push_back(d.labelsA[static_cast<std::size_t>(a)]);
        for (int b = 1; b <= s.levelsB; ++b)
            s.groups.push_back(Describe(doc, d.twoFactor[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]));
    }
    for (int b = 1; b <= s.levelsB; ++b) s.labelsB.push_back(d.labelsB[static_cast<std::size_t>(b)]);
    return s;
}

ValueAxisSettings ProposedAxis(const std::vector<GroupStatistics>& groups, Spread spread) {
    double top = 0, bottom = 0;
    bool any = false;
    for (const GroupStatistics& st : groups) {
        if (st.count == 0) continue;
        const double hi = spread == Spread::Extremes ? st.max : st.mean + st.sd;
        const double lo = spread == Spread::Extremes ? st.min : st.mean - st.sd;
        // The first group with values sets both ends outright, so 0 is not forced in here. If no
        // group has values, both ends stay 0 and the axis becomes 0..1. With MeanSd, a mean of 5
        // with SD 2 contributes 7 and 3.
        top = any ? std::max(top, hi) : hi;
        bottom = any ? std::min(bottom, lo) : lo;
        any = true;
    }
    return ProposedAxis(top, bottom);
}

bool TakeValueAxisEntries(CommandContext& view, CGraphSettings& entered, CGraphSettings& g) {
    if (auto refusal = ValueAxisRefusal(entered.value)) {
        view.Message(*refusal);
        return false;
    }
    // On acceptance entered is moved into g and should not be read afterwards; on refusal neither
    // is touched and false is returned.
    g = std::move(entered);
    return true;
}

int Frame::Y(double v) const { return std::clamp(map(v), -2 * height, 3 * height); }

// slot is half a slot's width, so group i sits at an odd multiple of it: left 100 with slot 25
// puts group 1 at 125 and group 2 at 175. The sum is truncated to int.
int Frame::SlotX(int i) const { return static_cast<int>(left + (2 * i - 1) * slot); }

int Frame::AxisY() const {
    const double min = map.max, max = map.min;  // the map runs from the top down
    // A range of 2..10 puts the axis on the bottom edge; -5..10 or 0..10 puts it at the device y
    // of 0.
    if (NearZero(min) || NearZero(max) || min * max < 0) return Y(0);
    return bottom;
}

Frame Layout(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, Margins margins, int groups) {
    Frame f;
    f.width = t.width;
    f.height = t.height;
    f.title = SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    f.yf = SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    f.xf = SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    const int yw = f.yf.charWidth, xh = f.xf.lineHeight, th = f.title.lineHeight;
    // The top margin holds the title: four title lines for a file, the target's base line height
    // plus two lines on screen, and two lines otherwise.
    f.top = t.IsFile() ? 4 * th : t.OnScreen() ? t.baseLineHeight + 2 * th : 2 * th;
    if (margins == Margins::OneFactor) {
        f.left = 10 * yw;
        f.bottom = t.height - 4 * xh;
    } else {
        f.left = (t.OnScreen() ? 13 : 20) * yw;
        f.bottom = t.height - (t.IsFile() ? 4 : 2) * xh;
    }
    f.yTitleRoom = AxisTitleRoom(g.y, f.yf);
    f.top += f.yTitleRoom;
    // The right margin mirrors the left one. The max keeps right from falling left of left on a
    // narrow target, and bottom is likewise kept from rising above top.
    f.right = std::max(t.width - f.left, f.left);
    f.bottom = std::max(f.bottom, f.top);
    f.map = {g.value.max, g.value.min, f.top, f.bottom};
    // At least one group, so slot never divides by zero. A plot 400 wide with 4 groups gives slot
    // 50 and centres at 50, 150, 250 and 350 from left.
    f.groups = std::max(groups, 1);
    f.slot = static_cast<double>(f.right - f.left) / (2 * f.groups);
    return f;
}

void DrawAxes(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, const Frame& f) {
    SetAreaPenAndBrush(canvas, g);
    canvas.Box({f.left, f.top, f.right, f.bottom});
    // Only the plot box takes the area brush; shapes drawn after it are not filled with that
    // colour.
    canvas.SetBrush(std::nullopt);

    canvas.SetPen(GraphColor(g.x.color, ColorUse::Axis), PenWidth(g.x.width));
    const int axisY = f.AxisY();
    canvas.Line(f.left, axisY, f.right, axisY);

    // side 1 puts the value axis on the right edge, with its ticks and labels outside it; any
    // other value puts it on the left.
    const bool rightSide = g.value.side == 1;
    const int axisX = rightSide ? f.right : f.left;
    canvas.SetPen(GraphColor(g.y.color, ColorUse::Axis), PenWidth(g.y.width));
    canvas.Line(axisX, f.top, axisX, f.bottom);
    DrawYAxisTitle(canvas, g.y, t, axisX, f.top - f.yf.lineHeight / 4, rightSide);

    const double min = g.value.min, max = g.value.max, tick = g.value.tick;
    // The sheet refuses such entries; a stored block that still has them draws no ticks.
    if (!(tick > 0) || !(max > min) || TooManyTicks(min, max, tick)) return;
    SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    const int xw = f.xf.charWidth;
    const int out = rightSide ? xw : -xw;
    // A multiple such as 11 * 0.1 lands a hair beyond 1.1, and 0.3 / 0.1 a hair below 3: one more
    // multiple on each side is tried, and the limits allow the hair.
    const double slack = tick * 1e-9;
    // Labels closer than a line would print over one another in a small window: only those on
    // round multiples of the tick (every 2nd, 5th, 10th, ...) are written then.
    const double pixelsPerTick = tick * (f.bottom - f.top) / (max - min);
    const double labelEvery = TickStride(pixelsPerTick, std::max(f.yf.lineHeight, 1));
    // Example: 0..1 with tick 0.25 tries q from -1 to 5. The values -0.25 and 1.25 fall outside
    // the limits, which leaves ticks at 0, 0.25, ..., 1.
    for (double q = std::trunc(min / tick) - 1; q <= std::trunc(max / tick) + 1; q += 1) {
        const double v = q * tick + 0.0;  // so that trunc(-0.4) labels 0 as "0.00", not "-0.00"
        if (v < min - slack || v > max + slack) continue;
        const int y = f.Y(v);
        canvas.Line(axisX, y, axisX + out, y);
        // Only every labelEvery-th multiple, counted from 0, gets a label, so 0 is always labelled
        // when it lies in the range.
        if (std::fmod(q, labelEvery) != 0) continue;
        // Level with its tick: the label's line is centred on it.
        GraphText(canvas, axisX + 2 * out, y - f.yf.lineHeight / 2, Fixed2(v),
                  rightSide ? TextAlign::Left : TextAlign::Right);
    }
}

void DrawColumnLabels(Canvas& canvas, const CKALDODoc& doc, const CGraphSettings& g, const GraphTarget& t,
                      const Frame& f, const std::vector<int>& columns) {
    SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    const int xh = f.xf.lineHeight;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int x = f.SlotX(static_cast<int>(i) + 1);
        GraphText(canvas, x, f.bottom + xh / 2, Format("第%d列", columns[i]), TextAlign::Center);
        GraphText(canvas, x, f.bottom + 2 * xh, std::string(doc.GetColumnName(columns[i])), TextAlign::Center);
    }
}

void DrawLevelLabels(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, const Frame& f,
                     const std::vector<std::string>& labels) {
    SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    for (std::size_t j = 0; j < labels.size(); ++j)
        GraphText(canvas, f.SlotX(static_cast<int>(j) + 1), f.bottom + f.xf.lineHeight / 2, labels[j],
                  TextAlign::Center);
}

void DrawTitle(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, const Frame& f) {
    SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    GraphText(canvas, (f.left + f.right) / 2, f.top - f.yTitleRoom - f.title.lineHeight / 2, g.title, TextAlign::Center,
              TextVAlign::Bottom);
}

void DrawErrorBar(Canvas& canvas, int x, int yLow, int yHigh, int cap) {
    canvas.Line(x, yLow, x, yHigh);
    canvas.Line(x - cap, yLow, x + cap, yLow);
    canvas.Line(x - cap, yHigh, x + cap, yHigh);
}

double ErrorOf(const GroupStatistics& s, int kind) {
    if (s.count < 2) return 0;
    return kind == 0 ? s.sd : kind == 1 ? s.se : 0;
}

}  // namespace kaldo::slotgraph
