#pragma once
// The graph settings block the view keeps for the run: what every graph shares, and each
// family's own block. Names of colours and fonts are kept as the pages show them (CP932) and
// become colours and fonts only when a graph is drawn.
#include <array>
#include <string>
#include <vector>

namespace kaldo {

struct GraphAxis {
    std::string fontName;
    int fontSize = 10;
    std::string color;
    int width = 1;
    // Written along a numeric axis in its font; empty leaves the plot its full size.
    std::string title;
};

struct ScatterSettings {
    double xMax = 1, xMin = -1, yMax = 1, yMin = -1;
    double xTick = 0.5, yTick = 0.5;
    int regression = 1;  // 0 none, 1..7 the fitted forms
    std::string lineColor;
    int lineWidth = 1;
    std::string textFont;
    int textSize = 8;
    std::string markerStyle;  // "□" or "○"
    int markerSize = 2;
    std::string markerPen, markerFill;
};

struct ScatterMatrixSettings {
    std::string fontName;
    int fontSize = 10;
    std::string markerColor, histogramColor;
};

// Blocks of the other families grow here; the scatter matrix draws its diagonal with the
// histogram's class count.
struct HistogramSettings {
    int classes = 10;
    int column = 1;
    double lower = 0, upper = 1;   // class limits
    std::vector<int> frequencies;  // counted when the settings are confirmed
    int yMax = 1, yTick = 1;
    int side = 0;  // 0 left, 1 right
    std::string barColor;
    int barWidth = 90;  // percent of the class width
};

// One box of a box plot: the column's statistics when the graph was made.
struct BoxGroup {
    int column = 0;
    int count = 0;  // valid values; a group without any draws only its labels
    double median = 0, first = 0, third = 0, max = 0, min = 0;
};

struct BoxSettings {
    std::string lineColor, fillColor;
    int lineWidth = 1;
    std::vector<BoxGroup> groups;
};

// The value axis of the line graphs, box plots and bar graphs (their Ｙ軸 page).
struct ValueAxisSettings {
    double max = 1, min = 0, tick = 0.5;
    int side = 0;  // 0 left, 1 right
};

// One group or cell of a line or bar graph, over the valid values of its column.
struct GroupStatistics {
    int column = 0;
    int count = 0;
    double mean = 0, sd = 0, se = 0;  // sd and se are 0 below two values
    double max = 0, min = 0;
};

// The groups a line or bar graph command found: the designated columns, or the a x b cells of
// the two-factor designation (level of A by level of B) with the level labels.
struct GroupSet {
    std::vector<GroupStatistics> groups;
    int levelsA = 0, levelsB = 0;
    std::vector<std::string> labelsA, labelsB;
    const GroupStatistics& Cell(int a, int b) const {
        return groups[static_cast<std::size_t>((a - 1) * levelsB + (b - 1))];
    }
};

// The look of one series of the line graphs.
struct SeriesStyle {
    std::string lineColor;
    int lineWidth = 1;
    std::string markerStyle;  // "□" or "○"
    int markerSize = 3;
    std::string markerPen, markerFill;
};

struct LineGraphSettings {
    // Entry 0 is the one series of the one-factor graphs; 1..10 the levels of factor A.
    std::array<SeriesStyle, 11> series;
    int spacing = 2;  // shift between the series of the two-factor graph
    int legend = 0;   // 0 shown, 1 hidden
    GroupSet data;
};

struct BarGraphSettings {
    std::string lineColor, fillColor;
    int lineWidth = 1;
    std::array<std::string, 11> colors;  // 1..10: the levels of factor A
    int legend = 0;                      // 0 shown, 1 hidden
    GroupSet data;
};

struct CGraphSettings {
    CGraphSettings();
    // The shared defaults every graph command starts from (title and family blocks excepted).
    void ResetShared();

    std::string title;
    std::string titleFont;
    int titleSize = 12;
    GraphAxis x, y;
    std::string areaOutlineColor;
    int areaOutlineWidth = 1;
    std::string areaFillColor;

    ValueAxisSettings value;
    int errorBars = 0;  // 0 standard deviation, 1 standard error, 2 none

    ScatterSettings scatter;
    ScatterMatrixSettings matrix;
    HistogramSettings histogram;
    LineGraphSettings line;
    BarGraphSettings bar;
    BoxSettings box;
};

// The device a graph is drawn for: the window, a printer's page, or the picture that goes to a
// file or the clipboard (drawn at the window's scale, measured as the file canvases measure text).
enum class GraphDevice { kWindow, kPrinter, kFile };

// Where a graph is drawn: the target's size in its units, the base line height of the view's
// font (the hint strip), and the device.
struct GraphTarget {
    int width = 0, height = 0;
    int baseLineHeight = 0;
    GraphDevice device = GraphDevice::kWindow;
    // Sizes in screen pixels (the window and the picture) rather than in the printer's units,
    // which scale with its character width.
    bool OnScreen() const { return device != GraphDevice::kPrinter; }
    bool IsFile() const { return device == GraphDevice::kFile; }
};

}  // namespace kaldo
