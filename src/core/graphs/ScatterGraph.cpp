// The scatter plot of the two-group designation's X and Y columns, with a fitted line or curve
// and the text block of its test.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "platform/Canvas.h"
#include "platform/LargeBlocks.h"
#include "statlib/LeastSquares.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {

using namespace graphid;

std::string Format(const char* format, double v) { return FormatText(format, v); }

std::string Format2(const char* format, double a, double b) { return FormatText(format, a, b); }

// 1.2 times the larger magnitude of the column's extremes; 1 when every value is 0, so that the
// range never has zero width.
double SymmetricLimit(const CKALDODoc& doc, int c) {
    const double m = 1.2 * std::max(std::fabs(doc.Maximum(c)), std::fabs(doc.Minimum(c)));
    return m > 0 && std::isfinite(m) ? m : 1.0;
}

std::string TickText(double tick) {
    // "%f" as the sheet has always shown it, unless that would print a small interval as 0.
    if (std::fabs(tick) >= 1e-5) return Format("%f", tick);
    return FormatLimit(tick);
}

// ---------------------------------------------------------------- the fitted forms

struct Fit {
    bool ok = false;
    double a = 0, b = 0;
    LeastSquares ls{};
};

bool TransformsX(int kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 7; }
bool TransformsY(int kind) { return kind == 4 || kind == 5 || kind == 6; }

double TransformX(int kind, double x) {
    switch (kind) {
        case 2:
        case 4: return std::log10(x);
        case 3: return std::log(x);
        case 7: return 1.0 / x;
        default: return x;
    }
}

double TransformY(int kind, double y) {
    switch (kind) {
        case 4:
        case 5: return std::log10(y);
        case 6: return std::log(y);
        default: return y;
    }
}

struct Pairs {
    std::vector<double> x, y;
};

Pairs ReadPairs(const CKALDODoc& doc) {
    Pairs p;
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    // The window reads the pairs on every repaint: room for all of them at once, with its pages
    // present, keeps a million pairs from being copied as they grow.
    const auto rows = static_cast<std::size_t>(std::max(0, std::min(doc.GetLastUsedRow(), doc.GetRowCount() - 1)));
    p.x.reserve(rows);
    p.y.reserve(rows);
    PopulateBuffer(p.x.data(), rows * sizeof(double));
    PopulateBuffer(p.y.data(), rows * sizeof(double));
    for (int r = 1; r < doc.GetRowCount(); ++r) {
        if (!doc.IsValid(cx, r) || !doc.IsValid(cy, r)) continue;
        p.x.push_back(doc.GetCellValue(cx, r));
        p.y.push_back(doc.GetCellValue(cy, r));
    }
    return p;
}

// The message that refuses the values of a fitted form, if any.
std::optional<std::string> TransformRefusal(const Pairs& p, int kind) {
    const auto any = [](const std::vector<double>& v, auto refused) {
        return std::any_of(v.begin(), v.end(), refused);
    };
    const auto notPositive = [](double v) { return !(v > 0); };
    if (kind == 7 && any(p.x, [](double v) { return std::fabs(v) < 1e-28; }))
        return KTEXT("Xに設定された列に0のﾃﾞｰﾀがあります。計算できません。");
    if ((kind == 2 || kind == 3 || kind == 4) && any(p.x, notPositive))
        return KTEXT("Xに設定された列に負の数があります。計算できません。");
    if ((kind == 4 || kind == 5 || kind == 6) && any(p.y, notPositive))
        return KTEXT("Yに設定された列に負の数があります。計算できません。");
    return std::nullopt;
}

// Takes the pairs to transform them where they are: the window fits its line on every repaint.
Fit FitForm(Pairs t, int kind) {
    Fit f;
    if (kind < 1 || kind > 7 || TransformRefusal(t, kind)) return f;
    if (TransformsX(kind))
        for (double& v : t.x) v = TransformX(kind, v);
    if (TransformsY(kind))
        for (double& v : t.y) v = TransformY(kind, v);
    f.ls = FitLeastSquares(t.x, t.y);
    // A line needs three pairs and a spread in both columns before its test means anything.
    if (f.ls.n < 3 || f.ls.constantX || f.ls.constantY || !std::isfinite(f.ls.slope)) return f;
    f.ok = true;
    f.a = f.ls.slope;
    f.b = f.ls.intercept;
    if (kind == 4 || kind == 5) f = {true, std::pow(10.0, f.ls.intercept), f.ls.slope, f.ls};
    if (kind == 6) f = {true, std::exp(f.ls.intercept), f.ls.slope, f.ls};
    return f;
}

double CurveAt(int kind, const Fit& f, double x) {
    // The exponential forms, and the power form when a overflows, are taken from the fitted
    // line's intercept rather than from a, which overflows for data such as dates although the
    // curve stays within the plot; a finite a keeps x^b defined for negative x and whole b.
    const double c = f.ls.intercept;
    switch (kind) {
        case 2: return f.a * std::log10(x) + f.b;
        case 3: return f.a * std::log(x) + f.b;
        case 4: return std::isfinite(f.a) ? f.a * std::pow(x, f.b) : std::pow(10.0, c + f.b * std::log10(x));
        case 5: return std::pow(10.0, c + f.b * x);
        case 6: return std::exp(c + f.b * x);
        case 7: return f.a / x + f.b;
        default: return f.a * x + f.b;
    }
}

std::string EquationText(int kind, const Fit& f) {
    struct Forms {
        const char* plus;
        const char* zero;
        const char* minus;
    };
    static const Forms forms[] = {
        {"", "", ""},
        {"y=%.6fx+%.6f", "y=%.6fx", "y=%.6fx%.6f"},
        {"y=%.6flog10(x)+%.6f", "y=%.6flog10(x)", "y=%.6flog10(x)%.6f"},
        {"y=%.6fln(x)+%.6f", "y=%.6fln(x)", "y=%.6fln(x)%.6f"},
        {"y=%.6fx^%.6f", nullptr, nullptr},
        {"y=%.6f*10^(%.6fx)", nullptr, nullptr},
        {"y=%.6f*exp(%.6fx)", nullptr, nullptr},
        {"y=%.6f/x+%.6f", "y=%.6f/x", "y=%.6f/x%.6f"},
    };
    // As the regression report does, a coefficient out of the range of numbers gives no equation.
    if (!std::isfinite(f.a) || !std::isfinite(f.b)) return "y=" + NotComputable();
    const Forms& form = forms[kind];
    if (!form.zero) return Format2(form.plus, f.a, f.b);
    if (std::fabs(f.b) < 1e-28) return Format(form.zero, f.a);
    return Format2(f.b > 0 ? form.plus : form.minus, f.a, f.b);
}

// ---------------------------------------------------------------- drawing

struct Plot {
    int left, top, right, bottom;
    AxisMap x, y;
};

void DrawCurve(Canvas& canvas, const ScatterSettings& s, const Plot& plot, int kind, const Fit& f) {
    canvas.SetPen(GraphColor(s.lineColor, ColorUse::Marker), std::clamp(s.lineWidth, 0, 50));
    if (kind == 1) {
        const double slope = f.a, b = f.b;
        double x1 = s.xMax, y1 = slope * s.xMax + b, x2 = s.xMin, y2 = slope * s.xMin + b;
        if (slope > 0) {
            if (y1 > s.yMax) y1 = s.yMax, x1 = (s.yMax - b) / slope;
            if (y2 < s.yMin) y2 = s.yMin, x2 = (s.yMin - b) / slope;
        } else if (slope < 0) {
            if (y1 < s.yMin) y1 = s.yMin, x1 = (s.yMin - b) / slope;
            if (y2 > s.yMax) y2 = s.yMax, x2 = (s.yMax - b) / slope;
        } else {
            y1 = y2 = b;
        }
        canvas.Polyline({{plot.x(x1), plot.y(y1)}, {plot.x(x2), plot.y(y2)}});
        return;
    }
    const double step = (s.xMax - s.xMin) / 500;
    const bool nearZeroSkipped = kind == 2 || kind == 3 || kind == 7;
    const auto inside = [&](double v) { return v >= s.yMin && v <= s.yMax; };
    std::vector<Point> run;
    const auto flush = [&] {
        if (run.size() >= 2) canvas.Polyline(run);
        run.clear();
    };
    for (int i = 0; i < 500; ++i) {
        const double xa = s.xMax - i * step, xb = xa - step;
        if (xb < s.xMin - step * 1e-9) break;
        const double ya = CurveAt(kind, f, xa), yb = CurveAt(kind, f, xb);
        const bool skip = nearZeroSkipped && (std::fabs(xa) < 1e-28 || std::fabs(xb) < 1e-28);
        if (skip || !inside(ya) || !inside(yb)) {
            flush();
            continue;
        }
        if (run.empty()) run.push_back({plot.x(xa), plot.y(ya)});
        run.push_back({plot.x(xb), plot.y(yb)});
    }
    flush();
}

std::vector<std::string> TextBlock(const CKALDODoc& doc, const ScatterSettings& s, int kind, const Fit* f) {
    const Designations& d = doc.Designation();
    std::vector<std::string> lines;
    lines.push_back(kaldo::Format("Ｘ：第%d列 %s", d.x, doc.GetColumnName(d.x)));
    lines.push_back(kaldo::Format("Ｙ：第%d列 %s", d.y, doc.GetColumnName(d.y)));
    lines.push_back(kaldo::Format("Ｘ軸目盛り：%.2f", s.xTick));
    lines.push_back(kaldo::Format("Ｙ軸目盛り：%.2f", s.yTick));
    if (!f) return lines;
    lines.push_back(EquationText(kind, *f));
    lines.push_back(kaldo::Format("相関係数r=%.6f", f->ls.r));
    lines.push_back(kaldo::Format("寄与率r2=%.6f", f->ls.r * f->ls.r));
    lines.push_back(KTEXT("[両側検定]"));
    const double p = f->ls.p;
    lines.push_back(p >= 0.0001 ? kaldo::Format("危険率：p=%5.4f", p) : KTEXT("危険率：p<0.0001"));
    lines.push_back(p < 0.05 ? KTEXT("有意水準５％相関関係あり") : KTEXT("有意水準５％相関関係なし"));
    lines.push_back(p < 0.01 ? KTEXT("有意水準１％相関関係あり") : KTEXT("有意水準１％相関関係なし"));
    return lines;
}

// A multiple of the tick is computed as i * t, which lands a hair off the limit it should meet
// (3 * 0.1 is above 0.3); comparisons against the limits allow this much.
double TickSlack(double t) { return t * 1e-9; }

// Ticks at multiples of t inside (low, high], from the first one that can show.
template <class F>
void ForTicks(double from, double to, double t, F each) {
    if (!(t > 0)) return;
    double start = std::floor(from / t) - 1;
    if (!(start > -1e15)) return;
    const double last = to + TickSlack(t);
    int guard = 0;
    for (double i = start; i * t <= last && guard < 200000; i += 1, ++guard) each(i * t);
}

// The ticks of an axis from min to max: 0, t, 2t, ... above min up to max, and -t, -2t, ...
// down to min below max; each with whether it is the outermost of its side.
template <class F>
void ForAxisTicks(double min, double max, double tick, F each) {
    const double t = std::fabs(tick), slack = TickSlack(t);
    ForTicks(std::max(0.0, min), max, t, [&](double v) {
        if (v >= 0 && v > min + slack) each(v, max - v < t - slack);
    });
    ForTicks(-std::min(0.0, max), -min, t, [&](double m) {
        if (m > 0 && -m < max - slack) each(-m, -m - min < t - slack);
    });
}

// The text block at the top left: its lines, the height of a line and where the first stands.
struct TextBlockLayout {
    std::vector<std::string> lines;
    int lineHeight = 0, top = 0;
    int width = 0;  // the widest line as drawn
    int Bottom() const { return top + static_cast<int>(lines.size()) * lineHeight; }
};

TextBlockLayout LayOutTextBlock(Canvas& canvas, const CKALDODoc& doc, const ScatterSettings& s, int kind,
                                const Fit* fit, const GraphTarget& t) {
    TextBlockLayout b;
    const GraphFont text = SelectGraphFont(canvas, s.textFont, s.textSize, t);
    b.lineHeight = t.IsFile() ? s.textSize * 3 / 2 : text.lineHeight;
    b.top = b.lineHeight + (t.OnScreen() ? 20 : 0);
    b.lines = TextBlock(doc, s, kind, fit);
    for (const std::string& line : b.lines) b.width = std::max(b.width, canvas.TextExtent(line).cx);
    return b;
}

struct Square {
    int left, top, side;
};

// Moves the plot square off the text block when the block reaches into it: beside the block or
// under it, whichever leaves the larger square, never larger than it was. The room kept around
// the square is what its outermost labels and the axis letters take.
Square AvoidTextBlock(Square q, const TextBlockLayout& b, int W, int H, int gap, int rightRoom, int topRoom,
                      int bottomRoom) {
    const bool clear = b.width + gap <= q.left || b.Bottom() + topRoom <= q.top;
    if (clear || b.lines.empty()) return q;
    const int besideLeft = b.width + gap;
    const int beside = std::min(q.side, W - rightRoom - besideLeft);
    const int belowTop = b.Bottom() + topRoom;
    const int below = std::min(q.side, H - bottomRoom - belowTop);
    if (beside >= below) return {besideLeft, q.top + (q.side - beside) / 2, std::max(beside, 0)};
    return {(W - below) / 2, belowTop, std::max(below, 0)};
}

void DrawScatter(Canvas& canvas, const CKALDODoc& doc, const CGraphSettings& g, const GraphTarget& t) {
    const ScatterSettings& s = g.scatter;
    const int base = t.OnScreen() ? t.baseLineHeight : 0;
    const int W = t.width, H = t.height;

    const int kind = std::clamp(s.regression, 0, 7);
    Fit fit;
    if (kind != 0) fit = FitForm(ReadPairs(doc), kind);
    const TextBlockLayout block = LayOutTextBlock(canvas, doc, s, kind, fit.ok ? &fit : nullptr, t);

    const GraphFont title = SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    const GraphFont yf = SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    const GraphFont xf = SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    const int xw = xf.charWidth;
    // The outermost X labels stand centred on the square's edges.
    const int leftLabel = canvas.TextExtent(Format("%.2f", s.xMin)).cx / 2;
    const int rightLabel = std::max(canvas.TextExtent(Format("%.2f", s.xMax)).cx / 2, canvas.TextExtent("X").cx);

    const int yRoom = AxisTitleRoom(g.y, yf), xRoom = AxisTitleRoom(g.x, xf);
    Square q{};
    if (H < W) {
        q.top = 3 * title.lineHeight + base + yRoom;
        q.side = H - 2 * xf.lineHeight - xRoom - q.top;
        q.left = (W - q.side) / 2;
    } else {
        // The square shrinks by the titles' room and keeps its centre.
        const int m = 6 * yf.charWidth + (yRoom + xRoom) / 2;
        q.left = m;
        q.side = W - 2 * m;
        q.top = (H + 2 * m - W) / 2 + base + (yRoom - xRoom) / 2;
    }
    q = AvoidTextBlock(q, block, W, H, leftLabel + xw, rightLabel + xw, yf.lineHeight + yRoom,
                       2 * xf.lineHeight + xRoom);
    Plot plot{};
    plot.left = q.left;
    plot.top = q.top;
    plot.right = q.left + q.side;
    plot.bottom = q.top + q.side;
    plot.x = {s.xMin, s.xMax, plot.left, plot.right};
    plot.y = {s.yMax, s.yMin, plot.top, plot.bottom};

    SetAreaPenAndBrush(canvas, g);
    canvas.Box({plot.left, plot.top, plot.right, plot.bottom});
    canvas.SetBrush(std::nullopt);

    // The axes cross at zero when it lies inside, else they run along the edges.
    const int axisX = s.xMax > 0 && s.xMin < 0 ? plot.x(0) : s.xMin >= 0 ? plot.left : plot.right;
    const int axisY = s.yMax > 0 && s.yMin < 0 ? plot.y(0) : s.yMin >= 0 ? plot.bottom : plot.top;
    canvas.SetPen(GraphColor(g.y.color, ColorUse::Axis), std::clamp(g.y.width, 0, 50));
    canvas.Line(axisX, plot.top, axisX, plot.bottom);
    SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    GraphText(canvas, axisX + xw / 2, plot.top, "Y", TextAlign::Left, TextVAlign::Bottom);
    canvas.SetPen(GraphColor(g.x.color, ColorUse::Axis), std::clamp(g.x.width, 0, 50));
    canvas.Line(plot.left, axisY, plot.right, axisY);
    SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    GraphText(canvas, plot.right, axisY, "X", TextAlign::Left, TextVAlign::Bottom);

    // Markers.
    const int r = t.OnScreen() ? s.markerSize : xw * s.markerSize / 4;
    canvas.SetPen(GraphColor(s.markerPen, ColorUse::Marker), 1);
    canvas.SetBrush(GraphColor(s.markerFill, ColorUse::Marker));
    const bool circle = s.markerStyle == KTEXT("○");
    const int cx = doc.Designation().x, cy = doc.Designation().y;
    // On screen a marker on the pixel of one drawn already would only paint over it: the window
    // draws each pixel's marker once, so a million pairs cost what the pixels they cover cost.
    // Files and the printer get every marker.
    const int plotWidth = plot.right - plot.left + 1, plotHeight = plot.bottom - plot.top + 1;
    std::vector<bool> drawn;
    if (t.OnScreen() && plotWidth > 0 && plotHeight > 0)
        drawn.assign(static_cast<std::size_t>(plotWidth) * static_cast<std::size_t>(plotHeight), false);
    for (int row = 1; row < doc.GetRowCount(); ++row) {
        if (!doc.IsValid(cx, row) || !doc.IsValid(cy, row)) continue;
        const int px = plot.x(doc.GetCellValue(cx, row)), py = plot.y(doc.GetCellValue(cy, row));
        if (!drawn.empty() && px >= plot.left && px <= plot.right && py >= plot.top && py <= plot.bottom) {
            const auto at = static_cast<std::size_t>(py - plot.top) * static_cast<std::size_t>(plotWidth) +
                            static_cast<std::size_t>(px - plot.left);
            if (drawn[at]) continue;
            drawn[at] = true;
        }
        const Rect mark{px - r, py + r, px + r, py - r};
        if (circle) canvas.Ellipse(mark);
        else canvas.Box(mark);
    }
    canvas.SetBrush(std::nullopt);

    // X ticks: outermost labels with two decimals, "0" at the origin.
    canvas.SetPen(GraphColor(g.x.color, ColorUse::Axis), std::clamp(g.x.width, 0, 50));
    SelectGraphFont(canvas, g.x.fontName, g.x.fontSize, t);
    ForAxisTicks(s.xMin, s.xMax, s.xTick, [&](double v, bool outermost) {
        const int x = plot.x(v);
        canvas.Line(x, axisY - xw / 2, x, axisY + xw / 2);
        if (outermost) GraphText(canvas, x, axisY + xw, Format("%.2f", v), TextAlign::Center);
        else if (v == 0) GraphText(canvas, x + xw, axisY + xw, "0");
    });

    // Y ticks: only the outermost carry labels.
    canvas.SetPen(GraphColor(g.y.color, ColorUse::Axis), std::clamp(g.y.width, 0, 50));
    SelectGraphFont(canvas, g.y.fontName, g.y.fontSize, t);
    ForAxisTicks(s.yMin, s.yMax, s.yTick, [&](double v, bool outermost) {
        const int y = plot.y(v);
        canvas.Line(axisX - xw / 2, y, axisX + xw / 2, y);
        if (outermost) GraphText(canvas, axisX + xw, y, Format("%.2f", v));
    });
    DrawYAxisTitle(canvas, g.y, t, axisX + xw / 2, plot.top - yf.lineHeight, false);
    DrawXAxisTitle(canvas, g.x, t, (plot.left + plot.right) / 2, plot.bottom + xw + 5 * xf.lineHeight / 4);

    // The fitted form and the text block.
    if (fit.ok) DrawCurve(canvas, s, plot, kind, fit);
    SelectGraphFont(canvas, s.textFont, s.textSize, t);
    for (std::size_t k = 0; k < block.lines.size(); ++k)
        GraphText(canvas, 0, block.top + static_cast<int>(k) * block.lineHeight, block.lines[k]);

    SelectGraphFont(canvas, g.titleFont, g.titleSize, t);
    GraphText(canvas, W / 2, title.lineHeight / 2 + base, g.title, TextAlign::Center);
}

// ---------------------------------------------------------------- the sheet

class CScatterSheet : public CGraphSheet {
public:
    CScatterSheet(const CKALDODoc& doc, const CGraphSettings& g) : CGraphSheet("CScatterSheet", KTEXT("散布図の設定")) {
        const ScatterSettings& s = g.scatter;
        const int cx = doc.Designation().x, cy = doc.Designation().y;
        AddAxisPage(KTEXT("Ｘ軸"), 0, g.x, doc, cx, s.xMax, s.xMin, s.xTick);
        AddAxisPage(KTEXT("Ｙ軸"), kYOffset, g.y, doc, cy, s.yMax, s.yMin, s.yTick);

        AddPage(KTEXT("データ書式"));
        AddGroup(kMarkerGroup, KTEXT("マーカー"));
        AddCombo(kMarkerStyle, KTEXT("スタイル"), graphlist::MarkerStyles(), s.markerStyle, kMarkerGroup);
        AddCombo(kMarkerSize, KTEXT("大きさ"), graphlist::Numbers(1, 5), IntText(s.markerSize), kMarkerGroup);
        AddColorCombo(kMarkerPen, KTEXT("前景"), graphlist::MarkerColors(), s.markerPen, kMarkerGroup);
        AddColorCombo(kMarkerFill, KTEXT("背景"), graphlist::MarkerColors(), s.markerFill, kMarkerGroup);

        AddPage(KTEXT("回帰式"));
        AddGroup(kRegressionGroup, KTEXT("回帰式"));
        AddRadios(kRegressionFirst,
                  {KTEXT("表示しない。"), "y=a*x+b", "y=a*log(x)+b", "y=a*ln(x)+b", "y=a*x^b", "y=a*10^(bx)",
                   "y=a*exp(bx)", "y=a*(1/x)+b"},
                  std::clamp(s.regression, 0, 7), kRegressionGroup);
        AddGroup(kLineGroup, KTEXT("線"));
        AddColorCombo(kLineColor, KTEXT("色"), graphlist::MarkerColors(), s.lineColor, kLineGroup);
        AddCombo(kLineWidth, KTEXT("太さ"), graphlist::Widths(), IntText(s.lineWidth), kLineGroup);
        AddCombo(kTextFont, KTEXT("フォント名"), graphlist::FontNames(), s.textFont);
        AddCombo(kTextSize, KTEXT("フォントサイズ"), graphlist::Numbers(8, 20), IntText(s.textSize), 0, false);

        AddTitlePage(g);
        AddAreaPage(g);
    }

    void Read(CGraphSettings& g) const {
        ScatterSettings& s = g.scatter;
        ReadAxisPage(0, g.x, s.xMax, s.xMin, s.xTick);
        ReadAxisPage(kYOffset, g.y, s.yMax, s.yMin, s.yTick);
        s.markerStyle = Text(kMarkerStyle);
        s.markerSize = Int(kMarkerSize);
        s.markerPen = Text(kMarkerPen);
        s.markerFill = Text(kMarkerFill);
        s.regression = RadioIndex(kRegressionFirst, 8);
        s.lineColor = Text(kLineColor);
        s.lineWidth = Int(kLineWidth);
        s.textFont = Text(kTextFont);
        s.textSize = Int(kTextSize);
        ReadTitlePage(g);
        ReadAreaPage(g);
    }

private:
    void AddAxisPage(const std::string& tab, int o, const GraphAxis& a, const CKALDODoc& doc, int column, double max,
                     double min, double tick) {
        AddPage(tab);
        AddColorCombo(kAxisColor + o, KTEXT("色"), graphlist::AxisColors(), a.color);
        AddCombo(kAxisWidth + o, KTEXT("太さ"), graphlist::Widths(), IntText(a.width));
        AddCombo(kAxisFont + o, KTEXT("フォント名"), graphlist::FontNames(), a.fontName);
        AddCombo(kAxisSize + o, KTEXT("フォントサイズ"), graphlist::Numbers(10, 20), IntText(a.fontSize));
        AddEdit(kDataMax + o, KTEXT("最大値"), FormatLimit(doc.Maximum(column))).enabled = false;
        AddEdit(kDataMin + o, KTEXT("最小値"), FormatLimit(doc.Minimum(column))).enabled = false;
        AddEdit(kMaxSetting + o, KTEXT("最大設定"), FormatLimit(max));
        AddEdit(kMinSetting + o, KTEXT("最小設定"), FormatLimit(min));
        AddEdit(kTick + o, KTEXT("目盛り間隔"), FormatLimit(tick));
        AddEdit(kAxisTitle + o, KTEXT("軸タイトル"), a.title);
    }

    void ReadAxisPage(int o, GraphAxis& a, double& max, double& min, double& tick) const {
        a.color = Text(kAxisColor + o);
        a.width = Int(kAxisWidth + o);
        a.fontName = Text(kAxisFont + o);
        a.fontSize = Int(kAxisSize + o);
        max = Double(kMaxSetting + o);
        min = Double(kMinSetting + o);
        tick = Double(kTick + o);
        a.title = Text(kAxisTitle + o);
    }

public:
    // The message for a limit or interval typed as no finite number (1e400, inf), which Read would
    // take as 0; nullopt when all are numbers.
    std::optional<std::string> NonFiniteLimit() const {
        for (int o : {0, kYOffset})
            for (int id : {kMaxSetting, kMinSetting, kTick})
                if (!std::isfinite(ParseDouble(Text(id + o).c_str())))
                    return (o == 0 ? KTEXT("Ｘ軸の") : KTEXT("Ｙ軸の")) + Find(id + o)->label +
                           KTEXT("には数値を入力してください。");
        return std::nullopt;
    }

    // A new graph shows its proposed intervals with "%f".
    void ShowProposedTicks(double xTick, double yTick) {
        Find(kTick)->text = TickText(xTick);
        Find(kTick + kYOffset)->text = TickText(yTick);
    }
};

class CScatterFamily : public CGraphFamily {
public:
    bool Check(CommandContext& view, int, CGraphSettings&) override {
        CKALDODoc& doc = view.GetDocument();
        if (!doc.IsTwoGroupPaired()) {
            view.Message(KTEXT("Ｘ，Ｙが対応したデータになっていません。"));
            return false;
        }
        if (ReadPairs(doc).x.empty()) {
            view.Message(KTEXT("データの個数が足りません。"));
            return false;
        }
        return true;
    }

    void Defaults(CKALDODoc& doc, int, CGraphSettings& g) override {
        g.ResetShared();
        g.title = KTEXT("散布図");
        ScatterSettings& s = g.scatter;
        const double mx = SymmetricLimit(doc, doc.Designation().x), my = SymmetricLimit(doc, doc.Designation().y);
        s = ScatterSettings{};
        s.xMax = mx, s.xMin = -mx, s.yMax = my, s.yMin = -my;
        s.xTick = InitialTick(mx);
        s.yTick = InitialTick(my);
        s.regression = 1;
        s.lineColor = KTEXT("青");
        s.lineWidth = 1;
        s.textFont = KTEXT("ＭＳ ゴシック");
        s.textSize = 8;
        s.markerStyle = KTEXT("□");
        s.markerSize = 2;
        s.markerPen = s.markerFill = KTEXT("青");
    }

    std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc& doc, int, const CGraphSettings& g, bool reedit) override {
        auto sheet = std::make_unique<CScatterSheet>(doc, g);
        if (!reedit) sheet->ShowProposedTicks(g.scatter.xTick, g.scatter.yTick);
        return sheet;
    }

    bool Confirm(CommandContext& view, int, const CGraphSheet& sheet, CGraphSettings& g, bool) override {
        CGraphSettings entered = g;
        if (auto refusal = static_cast<const CScatterSheet&>(sheet).NonFiniteLimit()) {
            view.Message(*refusal);
            return false;
        }
        static_cast<const CScatterSheet&>(sheet).Read(entered);
        ScatterSettings& s = entered.scatter;
        for (double tick : {s.xTick, s.yTick})
            if (tick == 0) {
                view.Message(KTEXT("軸目盛りには０以外の数値を入力してください。"));
                return false;
            }
        if (s.xMax == s.xMin) {
            view.Message(KTEXT("Ｘ軸の設定範囲が０になっています。設定が正しくありません。"));
            return false;
        }
        if (s.yMax == s.yMin) {
            view.Message(KTEXT("Ｙ軸の設定範囲が０になっています。設定が正しくありません。"));
            return false;
        }
        if (s.xMin > s.xMax) std::swap(s.xMin, s.xMax);
        if (s.yMin > s.yMax) std::swap(s.yMin, s.yMax);
        s.xTick = std::fabs(s.xTick);
        s.yTick = std::fabs(s.yTick);
        if (TooManyTicks(s.xMin, s.xMax, s.xTick) || TooManyTicks(s.yMin, s.yMax, s.yTick)) {
            view.Message(KTEXT("目盛りの数が多すぎます。目盛り間隔を大きくしてください。"));
            return false;
        }
        // A form the data cannot take is refused once, here, and the graph is drawn without it.
        if (s.regression >= 2) {
            if (auto refusal = TransformRefusal(ReadPairs(view.GetDocument()), s.regression)) {
                view.Message(*refusal);
                s.regression = 0;
            }
        }
        g = entered;
        return true;
    }

    void Draw(Canvas& canvas, const CKALDODoc& doc, int, const CGraphSettings& g, const GraphTarget& t) override {
        DrawScatter(canvas, doc, g, t);
    }
};

}  // namespace

CGraphFamily& ScatterFamily() {
    static CScatterFamily family;
    return family;
}

}  // namespace kaldo
