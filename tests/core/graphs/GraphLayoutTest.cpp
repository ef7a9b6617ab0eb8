// Where the graphs put things: the scatter matrix's cells over their own pairs, the scatter
// plot's text block beside its square, printed pens, labels level with their ticks and legend
// keys, limits entered the wrong way round, and fonts too large for the matrix.

// GCC 12 reports std::function members inside <regex> as maybe uninitialised when it optimises
// with the sanitizers on; the warning is about the library's code, not this test's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SlotGraphTestSupport.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphSettings.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {
namespace {

using test::RecordingCanvas;
using test::SlotGraphTest;

constexpr Color kBlue{0, 0, 255};
constexpr Color kAreaGrey{192, 192, 192};

// A recording that also keeps the pen width of every line and shape.
class PenCanvas : public RecordingCanvas {
public:
    using RecordingCanvas::RecordingCanvas;
    void SetPen(Color color, int width) override {
        width_ = width;
        RecordingCanvas::SetPen(color, width);
    }
    void Line(int x1, int y1, int x2, int y2) override {
        lineWidths.push_back(width_);
        RecordingCanvas::Line(x1, y1, x2, y2);
    }
    void Polyline(const std::vector<Point>& points) override {
        for (std::size_t i = 1; i < points.size(); ++i) lineWidths.push_back(width_);
        RecordingCanvas::Polyline(points);
    }
    void Box(const Rect& r) override {
        shapeWidths.push_back(width_);
        RecordingCanvas::Box(r);
    }
    void Ellipse(const Rect& r) override {
        shapeWidths.push_back(width_);
        RecordingCanvas::Ellipse(r);
    }
    std::vector<int> lineWidths, shapeWidths;  // parallel to lines and shapes

private:
    int width_ = 1;
};

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class GraphLayoutTest : public SlotGraphTest {
protected:
    // X in column 1 and Y in column 2 of the two-group designation, all positive, so that the
    // exponential form fits.
    void ScatterData() {
        Column(1, "x", {"1", "2", "3", "4", "5", "6"});
        Column(2, "y", {"2.5", "3.4", "5.2", "6.8", "9.9", "13.1"});
        doc.SetTwoGroupX(1);
        doc.SetTwoGroupY(2);
    }
    // The plot square of a scatter plot: the first box drawn, in the area's colours.
    static Rect PlotOf(const RecordingCanvas& canvas) {
        for (const auto& s : canvas.shapes)
            if (s.brush == kAreaGrey) return s.rect;
        return {};
    }
    // The matrix's cells in drawing order (row by row), and the blue shapes inside one.
    static std::vector<Rect> Cells(const RecordingCanvas& canvas) {
        std::vector<Rect> cells;
        for (const auto& s : canvas.shapes)
            if (s.brush == kAreaGrey) cells.push_back(s.rect);
        return cells;
    }
    static std::vector<Rect> BlueIn(const RecordingCanvas& canvas, const Rect& cell) {
        std::vector<Rect> inside;
        for (const auto& s : canvas.shapes)
            if (s.brush == kBlue && Inside(s.rect, cell)) inside.push_back(s.rect);
        return inside;
    }
};

TEST_F(GraphLayoutTest, MatrixCellsUseTheirOwnPairsAndHistogramsEveryValueOfTheirColumn) {
    Column(1, "a", {"1", "2", "3", "4", "5", "9"});
    Column(2, "b", {"2", "1", "4", "3", "6", "5"});
    Column(3, "c", {"9", "7", "8", "6", "5", "4"});
    Column(4, "y", {"1", "2", "3", "4", "5", "6"});
    doc.SetRegressionY(4);
    for (int c : {1, 2, 3}) doc.SetRegressionX(c, 1);
    view.OnCommand(cmd::kScatterMatrix);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatterMatrix);
    const RecordingCanvas complete = Drawn(GraphDevice::kFile);

    // Row 6 loses its value in column 3: only the cells of column 3 lose that row.
    doc.ClearCell(3, 6);
    Answer("ok");
    view.OnCommand(cmd::kScatterMatrix);
    EXPECT_EQ(LastMessage(), KTEXT("データが対応していません。欠損値のある行を無効にしますか？"));
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatterMatrix);
    EXPECT_EQ(doc.GetCellText(3, 6), "") << "the answer changes nothing in the sheet";
    EXPECT_EQ(doc.GetCellText(1, 6), "9");
    const RecordingCanvas gap = Drawn(GraphDevice::kFile);

    const std::vector<Rect> cells = Cells(gap);
    ASSERT_EQ(cells.size(), 9u);
    ASSERT_EQ(Cells(complete), cells);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect& cell = cells[static_cast<std::size_t>(3 * j + i)];
            const std::vector<Rect> before = BlueIn(complete, cell), after = BlueIn(gap, cell);
            if (i == 2 || j == 2) continue;  // the cells of column 3 are drawn from five rows
            EXPECT_EQ(after, before) << "cell " << i + 1 << "," << j + 1;
        }
    EXPECT_EQ(BlueIn(gap, cells[1]).size(), 6u) << "columns 1 and 2 keep row 6's point";
    EXPECT_EQ(BlueIn(gap, cells[2]).size(), 5u) << "columns 3 and 1 have five pairs";
    EXPECT_EQ(BlueIn(gap, cells[6]).size(), 5u);
}

TEST_F(GraphLayoutTest, ScatterTextBlockStaysOffThePlotOnEveryTarget) {
    ScatterData();
    struct Case {
        const char* entries;
        const char* form;  // in the equation line
    };
    const Case cases[] = {
        {"", "x-"},                   // y=2.117143x-0.593333
        {"1608=1", "*exp("},          // the longest form: y=1.797118*exp(0.335890x)
        {"1608=1 1614=20", "*exp("},  // at the largest text the page offers
    };
    for (const Case& c : cases) {
        Answer(std::string("dialog CScatterSheet ") + c.entries);
        view.OnCommand(cmd::kScatter);
        ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatter) << c.entries;
        for (const GraphDevice device : {GraphDevice::kWindow, GraphDevice::kPrinter, GraphDevice::kFile}) {
            const RecordingCanvas canvas = Drawn(device);
            const bool equation = std::any_of(canvas.texts.begin(), canvas.texts.end(), [&](const auto& t) {
                return t.x == 0 && t.text.rfind("y=", 0) == 0 && t.text.find(c.form) != std::string::npos;
            });
            EXPECT_TRUE(equation) << c.entries;
            const Rect plot = PlotOf(canvas);
            ASSERT_GT(plot.Width(), 100) << c.entries;
            EXPECT_EQ(plot.Width(), plot.Height());
            EXPECT_LE(plot.right, 600);
            for (const auto& t : canvas.texts) {
                if (t.x != 0) continue;  // the text block stands at the left edge
                const Rect box{t.x, t.y, t.x + 8 * static_cast<int>(t.text.size()), t.y + 16};
                EXPECT_FALSE(Overlap(box, plot))
                    << c.entries << " device " << static_cast<int>(device) << ": " << t.text;
            }
        }

        // The same in the SVG file, with the boxes its text takes there.
        const std::string svg = view.GraphPicture().svg;
        const std::regex rect(R"re(<rect x="([\d.]+)" y="([\d.]+)" width="(\d+)" height="(\d+)")re");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, rect));
        const double left = std::stod(m[1]), top = std::stod(m[2]);
        const double right = left + std::stod(m[3]), bottom = top + std::stod(m[4]);
        const std::regex text(R"re(<text x="0" y="(\d+)"[^>]*font-size="(\d+)"[^>]*>([^<]*)</text>)re");
        int lines = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
             ++it, ++lines) {
            const int baseline = std::stoi((*it)[1]), em = std::stoi((*it)[2]);
            const double width = em / 2.0 * static_cast<double>(Utf8ToCp932((*it)[3].str()).text.size());
            const bool overlaps = width > left && baseline - em < bottom && baseline > top;
            EXPECT_FALSE(overlaps) << c.entries << ": " << (*it)[3] << " reaches " << width << " past " << left;
        }
        EXPECT_EQ(lines, 11) << c.entries;
        EXPECT_LE(right, 600);
    }
}

TEST_F(GraphLayoutTest, PrintedPensGrowWithThePrintersFonts) {
    ScatterData();
    view.OnCommand(cmd::kScatter);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
    struct Case {
        int scale;  // the printer's text is this many times a screen's
        int pen;    // a width-1 pen becomes
    };
    for (const Case c : {Case{1, 1}, Case{4, 4}, Case{6, 6}}) {
        PenCanvas printer(600 * c.scale, 800 * c.scale, c.scale);
        view.PrintPage(printer, 1);
        ASSERT_FALSE(printer.lines.empty());
        // Axes, ticks and the fitted line all come from width-1 pens.
        for (int width : printer.lineWidths) EXPECT_EQ(width, c.pen) << c.scale;
        // The markers keep growing with the font as before.
        ASSERT_FALSE(printer.shapes.empty());
        EXPECT_GE(printer.shapes.back().rect.Width(), 4 * c.scale) << c.scale;
    }
    // The window is not a printer: its pens stay as set.
    PenCanvas window(600, 450);
    view.DrawGraph(window, {600, 450, 16, GraphDevice::kWindow});
    for (int width : window.lineWidths) EXPECT_EQ(width, 1);
}

TEST_F(GraphLayoutTest, ValueAxisLabelsStandLevelWithTheirTicks) {
    GroupData();
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    for (int command : {cmd::kLine2, cmd::kBar2, cmd::kBox2, cmd::kBarTwoFactor}) {
        if (command == cmd::kBarTwoFactor) TwoFactorData();
        view.OnCommand(command);
        ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << command;
        const RecordingCanvas canvas = Drawn(GraphDevice::kWindow);  // lines as tall as the recording's text
        int labels = 0;
        for (const auto& t : canvas.texts) {
            if (!std::regex_match(t.text, std::regex(R"(-?\d+\.\d\d)"))) continue;
            ++labels;
            // The tick ends a character short of the label, at the middle of its line.
            const int middle = t.y + 16 / 2;
            const bool tick = std::any_of(canvas.lines.begin(), canvas.lines.end(), [&](const auto& l) {
                return l.y1 == middle && l.y2 == middle && std::max(l.x1, l.x2) - std::min(l.x1, l.x2) == 8;
            });
            EXPECT_TRUE(tick) << command << ": " << t.text << " at " << t.y;
        }
        EXPECT_GE(labels, 3) << command;
    }
}

TEST_F(GraphLayoutTest, LegendKeysStandInTheMiddleOfTheirLabelsAndBarsKeepTheirEdges) {
    TwoFactorData(4);
    for (int command : {cmd::kLineTwoFactor, cmd::kBarTwoFactor}) {
        view.OnCommand(command);
        ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << command;
        PenCanvas canvas(600, 450);
        view.DrawGraph(canvas, {600, 450, 16, GraphDevice::kWindow});
        for (const char* name : {"Low", "Mid", "High", "A4"}) {
            const RecordingCanvas::TextOp* label = canvas.FindText(name);
            ASSERT_NE(label, nullptr) << name;
            // The key is the last shape that ends where the label starts or just before it.
            std::optional<Rect> key;
            for (const auto& s : canvas.shapes)
                if (s.rect.right <= label->x && s.rect.right >= label->x - 8 && s.rect.top < label->y + 16 &&
                    s.rect.bottom > label->y)
                    key = s.rect;
            ASSERT_TRUE(key) << command << " " << name;
            EXPECT_NEAR(key->top + key->bottom, 2 * (label->y + 16 / 2), 1) << command << " " << name;
        }
        if (command != cmd::kBarTwoFactor) continue;
        // The bars touch; an outline wider than a pixel would reach over the neighbour.
        int bars = 0;
        for (std::size_t i = 0; i < canvas.shapes.size(); ++i)
            if (canvas.shapes[i].brush == canvas.shapes[i].pen && canvas.shapes[i].pen != kAreaGrey &&
                canvas.shapes[i].rect.Height() > 16) {
                ++bars;
                EXPECT_LE(canvas.shapeWidths[i], 1) << i;
            }
        EXPECT_EQ(bars, 8);
    }
}

TEST_F(GraphLayoutTest, ScatterLimitsEnteredTheWrongWayRoundAreSwapped) {
    ScatterData();
    struct Case {
        const char* entries;
        double xMin, xMax, yMin, yMax;
    };
    const Case cases[] = {
        {"1307=0 1308=8", 0, 8, -15.72, 15.72},
        {"1407=0 1408=20", -7.2, 7.2, 0, 20},
        {"1307=-1 1308=10 1407=1 1408=15", -1, 10, 1, 15},
    };
    for (const Case& c : cases)
        for (bool reedit : {false, true}) {
            if (reedit) {
                Answer(std::string("dialog CScatterSheet 1307=7.2 1308=-7.2 1407=15.72 1408=-15.72"));
                view.OnCommand(cmd::kScatter);
                Answer(std::string("dialog CScatterSheet ") + c.entries);
                view.ReeditGraph();
            } else {
                Answer(std::string("dialog CScatterSheet ") + c.entries);
                view.OnCommand(cmd::kScatter);
            }
            ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatter) << c.entries;
            const ScatterSettings& s = view.GraphSettings().scatter;
            EXPECT_DOUBLE_EQ(s.xMin, c.xMin) << c.entries << " reedit " << reedit;
            EXPECT_DOUBLE_EQ(s.xMax, c.xMax) << c.entries;
            EXPECT_DOUBLE_EQ(s.yMin, c.yMin) << c.entries;
            EXPECT_DOUBLE_EQ(s.yMax, c.yMax) << c.entries;
            const RecordingCanvas canvas = Drawn();
            const Rect plot = PlotOf(canvas);
            int markers = 0;
            for (const auto& shape : canvas.shapes)
                if (shape.brush == kBlue) {
                    ++markers;
                    EXPECT_TRUE(Inside(shape.rect, {plot.left - 2, plot.top - 2, plot.right + 2, plot.bottom + 2}))
                        << c.entries;
                }
            EXPECT_EQ(markers, 6);
        }
}

TEST_F(GraphLayoutTest, MatrixFontOutsideItsRangeIsRefusedAndALargeOneStillDraws) {
    Column(1, "a", {"1", "2", "3", "4", "5"});
    Column(2, "b", {"2", "1", "4", "3", "6"});
    Column(3, "y", {"1", "2", "3", "4", "5"});
    doc.SetRegressionY(3);
    for (int c : {1, 2}) doc.SetRegressionX(c, 1);
    for (const char* size : {"70", "7", "21", "12pt"}) {
        CGraphSettings g;
        ScatterMatrixFamily().Defaults(doc, 0, g);
        const std::unique_ptr<CGraphSheet> sheet = ScatterMatrixFamily().MakeSheet(doc, 0, g, false);
        sheet->Find(graphid::kMatrixSize)->text = size;
        EXPECT_EQ(sheet->Validate(), "Enter an integer between 8 and 20.") << size;
        EXPECT_EQ(sheet->ActivePage(), 0) << size;
    }
    // In kaldo-batch the refused answer stops the run instead of drawing.
    Answer("dialog CScatterMSheet 1702=70");
    view.OnCommand(cmd::kScatterMatrix);
    EXPECT_NE(platform.Failure().find("Enter an integer between 8 and 20."), std::string::npos);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
    platform.ClearFailure();

    Answer("dialog CScatterMSheet 1702=20");
    view.OnCommand(cmd::kScatterMatrix);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatterMatrix);
    // The largest font in a small window, and one a stored block may still hold, leave the cells
    // room for their markers: the font is made smaller rather than the picture left empty.
    for (int points : {20, 70, 1000}) {
        CGraphSettings& g = view.GraphSettings();
        g.matrix.fontSize = points;
        RecordingCanvas canvas(300, 200);
        view.DrawGraph(canvas, {300, 200, 16, GraphDevice::kFile});
        const std::vector<Rect> cells = Cells(canvas);
        ASSERT_EQ(cells.size(), 4u) << points;
        EXPECT_EQ(BlueIn(canvas, cells[1]).size(), 5u) << points;
        for (const Rect& cell : cells) EXPECT_GT(cell.Width(), 8) << points;
    }
}

}  // namespace
}  // namespace kaldo
