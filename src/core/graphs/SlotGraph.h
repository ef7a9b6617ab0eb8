#pragma once
// What the line graphs and bar graphs share: groups standing in slots along the X axis, a value
// axis with its ticks on one side, the group labels under the plot and the title above it.
#include <string>
#include <vector>

#include "graphs/GraphFrame.h"
#include "graphs/GraphSettings.h"
#include "platform/Canvas.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

namespace slotgraph {

// Mean, SD (divisor n - 1), SE, maximum and minimum of the valid values of a column; the spread
// is 0 below two values.
GroupStatistics Describe(const CKALDODoc& doc, int column);

// Whether any of the columns holds a value: the one-factor graphs draw groups with few values as
// far as they go, but a designation with no value at all has nothing to scale or draw.
bool AnyValue(const CKALDODoc& doc, const std::vector<int>& columns);

// The proposed value axis for data from bottom to top: both ends widened by a tenth of the
// span, 0 taken in when the data stand on one side of it, and a tick by the scale rule. Data
// that are all 0 give 0..1.
ValueAxisSettings ProposedAxis(double top, double bottom);

// Which margins the plot rectangle keeps: the one-factor graphs, or the two-factor graphs with
// their legend beside the plot.
// The cells of the two-factor designation, A major, with the labels of both factors.
GroupSet TwoFactorGroups(const CKALDODoc& doc);
// The proposed value axis over groups: their extremes, or their means +- SD.
enum class Spread { Extremes, MeanSd };
ValueAxisSettings ProposedAxis(const std::vector<GroupStatistics>& groups, Spread spread);

// Takes the settings entered on a sheet unless their value axis is refused; a refusal is shown
// and g stays as it was.
bool TakeValueAxisEntries(CommandContext& view, CGraphSettings& entered, CGraphSettings& g);

enum class Margins { OneFactor, TwoFactor };

struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width = 0, height = 0;
    GraphFont title, xf, yf;
    int yTitleRoom = 0;  // above the plot for the value axis's title, under the graph's title
    AxisMap map;
    int groups = 1;
    double slot = 0;  // half-width of a group's slot

    // The device y of a value; values far outside keep finite coordinates a little beyond the
    // target, so that a line towards them looks the same and no file gets absurd numbers.
    int Y(double v) const;
    // The centre of group i (1-based).
    int SlotX(int i) const;
    // Where the X axis runs: at 0 when 0 is an end of the range or lies inside it, else along
    // the bottom edge.
    int AxisY() const;
};

Frame Layout(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, Margins margins, int groups);

// The plot area, the X axis and the value axis with its ticks and labels.
void DrawAxes(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, const Frame& f);
// "第%d列" and the column name under each group.
void DrawColumnLabels(Canvas& canvas, const CKALDODoc& doc, const CGraphSettings& g, const GraphTarget& t,
                      const Frame& f, const std::vector<int>& columns);
// The level labels of factor B under the slots.
void DrawLevelLabels(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, const Frame& f,
                     const std::vector<std::string>& labels);
void DrawTitle(Canvas& canvas, const CGraphSettings& g, const GraphTarget& t, const Frame& f);

// A vertical bar from yLow to yHigh with caps of half-width cap, in the current pen.
void DrawErrorBar(Canvas& canvas, int x, int yLow, int yHigh, int cap);
// The spread an error bar shows (0 standard deviation, 1 standard error), or 0 when the group has
// too few values to show one.
double ErrorOf(const GroupStatistics& s, int kind);

}  // namespace slotgraph
}  // namespace kaldo
