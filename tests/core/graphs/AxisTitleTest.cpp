// Titles of the numeric axes: drawn outside the plot, which gives up room only for a title that
// is set, and forgotten by the next new graph.
#include <string>

#include <gtest/gtest.h>

#include "SlotGraphTestSupport.h"
#include "graphs/GraphSheet.h"

namespace kaldo {
namespace {

using test::RecordingCanvas;
using test::SlotGraphTest;

TEST_F(SlotGraphTest, AxisTitlesStandOutsideThePlotWhichMakesRoomOnlyForThem) {
    GroupData();
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    doc.SetSelection(SheetSelection::Single(1, 1));
    const std::string x = "Height cm", y = "Weight kg";
    struct Case {
        int command;
        std::string sheet;
        int xId, yId;  // 0: the family has no numeric axis there
    };
    const Case cases[] = {
        {cmd::kScatter, "CScatterSheet", graphid::kAxisTitle, graphid::kAxisTitle + graphid::kYOffset},
        {cmd::kHistogram, "CHistoSheet", graphid::kHistoXTitle, graphid::kHistoYTitle},
        {cmd::kLine3, "COresenSheet", 0, graphid::kValueTitle},
        {cmd::kBar3, "BarGraphOneFactor", 0, graphid::kValueTitle},
        {cmd::kBox3, "CHakohigeSheet", 0, graphid::kValueTitle},
    };
    for (const Case& c : cases) {
        doc.SetWindowMode(WindowMode::kData);
        view.OnCommand(c.command);
        ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << c.sheet;
        const Rect plain = Drawn(GraphDevice::kWindow).shapes.front().rect;

        std::string answer = "dialog " + c.sheet + " " + std::to_string(c.yId) + "=\"" + y + "\"";
        if (c.xId) answer += " " + std::to_string(c.xId) + "=\"" + x + "\"";
        Answer(answer);
        doc.SetWindowMode(WindowMode::kData);
        view.OnCommand(c.command);
        ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << c.sheet << ": " << platform.Failure();
        const std::string svg = view.GraphPicture().svg;
        EXPECT_NE(svg.find(">" + y + "</text>"), std::string::npos) << c.sheet;
        EXPECT_EQ(svg.find(">" + x + "</text>") != std::string::npos, c.xId != 0) << c.sheet;

        // A measured target: its lines are as high as the recording canvas's text (16).
        const RecordingCanvas canvas = Drawn(GraphDevice::kWindow);
        const Rect titled = canvas.shapes.front().rect;
        EXPECT_GT(titled.top, plain.top) << c.sheet;
        const RecordingCanvas::TextOp* yText = canvas.FindText(y);
        ASSERT_NE(yText, nullptr) << c.sheet;
        EXPECT_LE(yText->y + 16, titled.top) << c.sheet;
        const RecordingCanvas::TextOp* title = canvas.FindText(view.GraphSettings().title);
        ASSERT_NE(title, nullptr) << c.sheet;
        EXPECT_LE(title->y + 16, yText->y) << c.sheet;  // under the graph's title, not over it
        if (c.xId) {
            EXPECT_LT(titled.bottom, plain.bottom) << c.sheet;
            const RecordingCanvas::TextOp* xText = canvas.FindText(x);
            ASSERT_NE(xText, nullptr) << c.sheet;
            for (const auto& op : canvas.texts)  // below the tick labels of the axis
                if (op.y > titled.bottom && &op != xText) {
                    EXPECT_GE(xText->y, op.y + 16) << c.sheet << " " << op.text;
                }
            EXPECT_LE(xText->y + 16, 450) << c.sheet;
        } else {
            EXPECT_EQ(titled.bottom, plain.bottom) << c.sheet;
        }

        // The next new graph starts without them.
        doc.SetWindowMode(WindowMode::kData);
        view.OnCommand(c.command);
        EXPECT_EQ(view.GraphPicture().svg.find(y), std::string::npos) << c.sheet;
        EXPECT_EQ(Drawn(GraphDevice::kWindow).shapes.front().rect.top, plain.top) << c.sheet;
    }
}

}  // namespace
}  // namespace kaldo
