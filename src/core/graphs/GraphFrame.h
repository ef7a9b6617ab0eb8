#pragma once
// What every graph shares when it is drawn: colour names, the scale rule, the mapping of values
// onto the plot rectangle, fonts with their measured or metafile metrics, and axis limits shown
// in the sheets.
#include <optional>
#include <string>

#include "graphs/GraphSettings.h"
#include "platform/Canvas.h"

namespace kaldo {

// Which colour names an element recognises; every other name takes the element's fallback.
// A #RRGGBB text is that colour wherever it stands.
enum class ColorUse {
    Axis,          // 赤 緑 青, else black
    Area,          // 赤 緑 青 黒 自動, else white ("なし" included)
    Marker,        // 赤 緑 青 白, else black
    Series,        // 赤 緑 青 黄, else black (the lines of the two-factor line graph)
    SeriesFill,    // 赤 緑 青 白 黄, else black (their markers, the two-factor bars)
    HistogramBar,  // 赤 緑 青 黒, else grey
};
Color GraphColor(const std::string& name, ColorUse use);
// The RGB of a colour name of the pages, or nothing for a name that is none of them.
std::optional<Color> NamedColor(const std::string& name);
// The colour of a #RRGGBB text, or nothing for any other text.
std::optional<Color> HexColor(const std::string& text);

// The leading integer of a page text (0 when there is none), and the leading decimal number.
int LeadingInt(const std::string& text);
double LeadingDouble(const std::string& text);

// Half the largest power of ten not above range (range > 0): 44.4 gives 5, 0.36 gives 0.05.
double InitialTick(double range);
// Limits as the sheets show them: two decimals, or the significant digits a small value needs
// so that a limit such as 0.003 does not come back as 0.00.
std::string FormatLimit(double value);

// The most tick marks an axis may carry; an entry that asks for more is refused.
inline constexpr double kMaxTicks = 10000;
bool TooManyTicks(double low, double high, double tick);

// The checks of a confirmed value axis, in order: "最大設定値が最小設定値より小さくなっています。" when
// the maximum is not above the minimum, "目盛りの設定が正しくありません。" when the tick is not above 0
// or would put more than kMaxTicks marks on the axis.
std::optional<std::string> ValueAxisRefusal(const ValueAxisSettings& axis);

// Linear maps of values onto a rectangle (y grows downwards), truncated to integers.
struct AxisMap {
    double min = 0, max = 1;
    int from = 0, to = 1;  // device coordinates of min and max
    int operator()(double v) const;
};

// A font of a graph: selected on the canvas, with the line height and character width the
// layout uses. Metafile targets are not measured: the line height is the point size and the
// character width half of it.
struct GraphFont {
    int lineHeight = 0;
    int charWidth = 0;
};
GraphFont SelectGraphFont(Canvas& canvas, const std::string& face, int points, const GraphTarget& target);

// Draws text at (x, y) in black on a transparent background with the current font.
void GraphText(Canvas& canvas, int x, int y, const std::string& text, TextAlign h = TextAlign::Left,
               TextVAlign v = TextVAlign::Top);

// Axis titles. The canvases draw no rotated text, so the Y title stands level above the top of
// its axis, running from the axis into the plot's width; the X title is centred under the plot.
// A plot gives up the room (a line of the axis font and a quarter between) only for a title that
// is set.
int AxisTitleRoom(const GraphAxis& axis, const GraphFont& font);
void DrawYAxisTitle(Canvas& canvas, const GraphAxis& axis, const GraphTarget& target, int axisX, int bottom,
                    bool rightSide);
void DrawXAxisTitle(Canvas& canvas, const GraphAxis& axis, const GraphTarget& target, int centreX, int top);

// The plot area's outline and fill of the shared settings.
void SetAreaPenAndBrush(Canvas& canvas, const CGraphSettings& s);

}  // namespace kaldo
