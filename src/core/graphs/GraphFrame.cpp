/*
 * Turns the CP932 names and page texts kept in the settings into colours, numbers and fonts when a
 * graph is drawn. It also keeps the axis tick and limit rules and maps values onto device
 * coordinates. GraphText draws with whatever font the canvas has selected, so SelectGraphFont must
 * come before the text it sizes.
 */
#include "graphs/GraphFrame.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dialogs/DialogModel.h"
#include "graphs/FileCanvasMetrics.h"
#include "graphs/GraphFonts.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

// ResetShared runs first; the family colours and fonts set after it are ones it leaves alone.
CGraphSettings::CGraphSettings() {
    ResetShared();
    scatter.lineColor = KTEXT("青");
    scatter.textFont = KTEXT("ＭＳ ゴシック");
    scatter.markerStyle = KTEXT("□");
    scatter.markerPen = scatter.markerFill = KTEXT("青");
    matrix.fontName = KTEXT("ＭＳ ゴシック");
    matrix.markerColor = matrix.histogramColor = KTEXT("青");
    histogram.barColor = KTEXT("青");
    box.lineColor = KTEXT("青");
    box.fillColor = KTEXT("白");
}

// Clears the axis titles but keeps the main title and every family block.
void CGraphSettings::ResetShared() {
    titleFont = KTEXT("ＭＳ ゴシック");
    titleSize = 12;
    for (GraphAxis* axis : {&x, &y}) {
        axis->fontName = KTEXT("ＭＳ ゴシック");
        axis->fontSize = 10;
        axis->color = KTEXT("黒");
        axis->width = 1;
        axis->title.clear();
    }
    areaOutlineColor = KTEXT("自動");
    areaOutlineWidth = 1;
    areaFillColor = KTEXT("自動");
}

std::optional<Color> NamedColor(const std::string& name) {
    struct Named {
        const std::string& name;
        Color color;
    };
    static const Named table[] = {
        {KTEXT("赤"), {255, 0, 0}},       {KTEXT("緑"), {0, 255, 0}},     {KTEXT("青"), {0, 0, 255}},
        {KTEXT("黄"), {255, 255, 0}},     {KTEXT("白"), {255, 255, 255}}, {KTEXT("黒"), {0, 0, 0}},
        {KTEXT("自動"), {192, 192, 192}}, {KTEXT("灰"), {128, 128, 128}},
    };
    // A linear search by exact name; an unknown name gives nothing and the caller picks the
    // fallback.
    for (const Named& n : table)
        if (n.name == name) return n.color;
    return std::nullopt;
}

std::optional<Color> HexColor(const std::string& text) {
    if (!IsHexColorText(text)) return std::nullopt;
    unsigned value = 0;
    // Parsing starts past the leading '#': "#FF8000" gives 0xFF8000, then red 255, green 128, blue
    // 0.
    std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    return Color{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value)};
}

Color GraphColor(const std::string& name, ColorUse use) {
    // A hex text wins for every use. Names are then filtered per use: 黄 as Axis gives black, and
    // なし as Area gives white. The *named dereference is reached only for names in the table.
    if (const std::optional<Color> hex = HexColor(name)) return *hex;
    const std::optional<Color> named = NamedColor(name);
    const bool primary = name == KTEXT("赤") || name == KTEXT("緑") || name == KTEXT("青");
    switch (use) {
        case ColorUse::Axis: return primary ? *named : kBlack;
        case ColorUse::Area: return primary || name == KTEXT("黒") || name == KTEXT("自動") ? *named : kWhite;
        case ColorUse::Marker: return primary || name == KTEXT("白") ? *named : kBlack;
        case ColorUse::Series: return primary || name == KTEXT("黄") ? *named : kBlack;
        case ColorUse::SeriesFill: return primary || name == KTEXT("黄") || name == KTEXT("白") ? *named : kBlack;
        case ColorUse::HistogramBar: return primary || name == KTEXT("黒") ? *named : kDarkGrey;
    }
    return kBlack;
}

int LeadingInt(const std::string& text) {
    // strtol takes the leading digits only: "12abc" gives 12, no digits give 0. The result is
    // clamped to ±1,000,000.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > 1000000) return 1000000;
    if (v < -1000000) return -1000000;
    return static_cast<int>(v);
}

double LeadingDouble(const std::string& text) {
    const double v = ParseDouble(text.c_str());
    return std::isfinite(v) ? v : 0.0;
}

double InitialTick(double range) {
    const double a = std::fabs(range);
    // Zero, negative-zero, NaN or infinite ranges fall back to a tick of 1.
    if (!(a > 0) || !std::isfinite(a)) return 1.0;
    // The decimal exponent: digits before the point for |a| >= 1, else floor(log10 |a|).
    int e = static_cast<int>(std::floor(std::log10(a)));
    if (a >= 1) e += 1;
    // log10 of an exact power of ten can come out a hair low.
    if (a >= 1 && std::pow(10.0, e - 1) > a) --e;
    if (a >= 1 && std::pow(10.0, e) <= a) ++e;
    return e > 0 ? std::pow(10.0, e - 1) / 2 : std::pow(10.0, e) / 2;
}

std::string FormatLimit(double value) {
    const double a = std::fabs(value);
    // Zero, anything of at least 0.1, and non-finite values get two decimals.
    if (a == 0 || a >= 0.1 || !std::isfinite(a)) return FormatText("%.2f", value);
    // Two significant digits for small values.
    int decimals = 1 - static_cast<int>(std::floor(std::log10(a)));
    if (decimals > 20) decimals = 20;
    return FormatText("%.*f", decimals, value);
}

bool TooManyTicks(double low, double high, double tick) {
    const double t = std::fabs(tick);
    if (!(t > 0)) return false;
    // Adding both magnitudes overcounts away from zero. For 0 to 10 with tick 0.001 the span is
    // 20, giving 20000 marks, which is refused. A NaN span is refused too.
    const double span = std::fabs(high - low) + std::fabs(high) + std::fabs(low);
    return !(span / t <= kMaxTicks);
}

std::optional<std::string> ValueAxisRefusal(const ValueAxisSettings& axis) {
    // The negated comparisons also refuse a NaN limit or tick.
    if (!(axis.max > axis.min)) return KTEXT("最大設定値が最小設定値より小さくなっています。");
    if (!(axis.tick > 0) || TooManyTicks(axis.min, axis.max, axis.tick))
        return KTEXT("目盛りの設定が正しくありません。");
    return std::nullopt;
}

int AxisMap::operator()(double v) const {
    // Example: min 0, max 10, from 100, to 0; v = 2.5 gives 75. The clamps keep the int cast in
    // range, and NaN lands on -1e9.
    const double d = from + (v - min) * (to - from) / (max - min);
    if (!(d > -1e9)) return -1000000000;
    if (!(d < 1e9)) return 1000000000;
    return static_cast<int>(d);
}

GraphFont SelectGraphFont(Canvas& canvas, const std::string& face, int points, const GraphTarget& target) {
    // A size of 0 or less is drawn as 1 point.
    const int size = points > 0 ? points : 1;
    canvas.SetFont(size, face);
    // A file picture is not measured: its lines are as high as the file canvases draw the font
    // (its pixel size on the 96-dpi reference device), so stacked labels do not run into each other.
    if (target.IsFile()) return {FileFontPixels(size), std::max(FileCharWidth(size), 1)};
    // Measured metrics are raised to at least 1.
    return {std::max(canvas.TextHeight(), 1), std::max(canvas.AverageCharWidth(), 1)};
}

void GraphText(Canvas& canvas, int x, int y, const std::string& text, TextAlign h, TextVAlign v) {
    // Set on every call so a colour left by earlier text does not carry over.
    canvas.SetTextColor(kBlack);
    canvas.AlignedText(x, y, text, h, v);
}

int AxisTitleRoom(const GraphAxis& axis, const GraphFont& font) {
    // A 16-pixel line reserves 20.
    return axis.title.empty() ? 0 : font.lineHeight * 5 / 4;
}

void DrawYAxisTitle(Canvas& canvas, const GraphAxis& axis, const GraphTarget& target, int axisX, int bottom,
                    bool rightSide) {
    if (axis.title.empty()) return;
    SelectGraphFont(canvas, axis.fontName, axis.fontSize, target);
    // On the right side the title is right-aligned at the axis so it runs leftwards into the plot.
    GraphText(canvas, axisX, bottom, axis.title, rightSide ? TextAlign::Right : TextAlign::Left, TextVAlign::Bottom);
}

void DrawXAxisTitle(Canvas& canvas, const GraphAxis& axis, const GraphTarget& target, int centreX, int top) {
    if (axis.title.empty()) return;
    SelectGraphFont(canvas, axis.fontName, axis.fontSize, target);
    GraphText(canvas, centreX, top, axis.title, TextAlign::Center);
}

void SetAreaPenAndBrush(Canvas& canvas, const CGraphSettings& s) {
    // A negative outline width becomes 0. Both colours go through the Area filter, so an unknown
    // fill gives white.
    canvas.SetPen(GraphColor(s.areaOutlineColor, ColorUse::Area), std::max(s.areaOutlineWidth, 0));
    canvas.SetBrush(GraphColor(s.areaFillColor, ColorUse::Area));
}

}  // namespace kaldo
