#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SlotGraphTestSupport.h"
#include "graphs/GraphFrame.h"
#include "graphs/SlotGraph.h"

namespace kaldo {
namespace {

using test::RecordingCanvas;
using test::SlotGraphTest;
using test::VerticalLines;

constexpr Color kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

TEST(SlotGraph, ProposedAxisWidensByATenthAndTakesInZero) {
    struct Case {
        double top, bottom, max, min, tick;
    };
    const Case cases[] = {
        {10, 4, 10.6, 0, 5},   // all positive: from 0
        {-2, -12, 0, -13, 5},  // all negative: up to 0
        {4, -6, 5, -7, 5},     // both signs: both ends widened
        {5, 5, 5, 0, 0.5},     // one value: from 0 to it
        {0, 0, 1, 0, 0.5},     // all 0: no range to widen, 0..1
    };
    for (const Case& c : cases) {
        const ValueAxisSettings axis = slotgraph::ProposedAxis(c.top, c.bottom);
        EXPECT_DOUBLE_EQ(axis.max, c.max) << c.top << " " << c.bottom;
        EXPECT_DOUBLE_EQ(axis.min, c.min) << c.top << " " << c.bottom;
        EXPECT_DOUBLE_EQ(axis.tick, c.tick) << c.top << " " << c.bottom;
    }
}

TEST_F(SlotGraphTest, LineCommandsRefuseTheirDataInOrder) {
    struct Case {
        int command;
        std::function<void()> setup;
        std::string message;
    };
    const Case cases[] = {
        {cmd::kLine2, [] {}, KTEXT("データの個数が足りません。")},
        {cmd::kLine2Paired,
         [&] {
             Column(1, "", {"1", "2", "3"});
             Column(2, "", {"", "2", "3", "4"});
         },
         KTEXT("Ｘ，Ｙが対応したデータになっていません。")},
        {cmd::kLine3,
         [&] {
             doc.SetOneFactorMark(1, 1);
             doc.SetOneFactorMark(2, 1);
         },
         KTEXT("３群以上のデータ設定をおこなってください。")},
        {cmd::kLine3Paired,
         [&] {
             doc.SetOneFactorMark(2, 1);
             doc.SetOneFactorMark(3, 1);
             Column(3, "", {"1", "2"});
         },
         KTEXT("データが対応していません。")},
        {cmd::kLineTwoFactor, [&] { doc.SetTwoFactorCell(1, 1, 1); }, KTEXT("データ設定が正しくありません。")},
    };
    view.SetRecording(true);
    for (const Case& c : cases) {
        c.setup();
        view.OnCommand(c.command);
        EXPECT_EQ(LastMessage(), c.message) << c.command;
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData) << c.command;
    }
    EXPECT_EQ(view.RecordedText(), "");
    EXPECT_FALSE(doc.IsModified());
}

// Three designated columns with no value between them would give an empty picture and no word.
TEST_F(SlotGraphTest, OneFactorGraphsRefuseADesignationWithNoValue) {
    for (int c : {5, 6, 7}) doc.SetOneFactorMark(c, 1);
    for (int command : {cmd::kLine3, cmd::kLine3Paired, cmd::kBar3}) {
        view.OnCommand(command);
        EXPECT_EQ(LastMessage(), KTEXT("データの個数が足りません。")) << command;
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData) << command;
    }
    Column(6, "", {"4"});  // one value is drawn as far as it goes
    for (int command : {cmd::kLine3, cmd::kBar3}) {
        view.OnCommand(command);
        EXPECT_TRUE(IsGraphMode(doc.GetWindowMode())) << command << ": " << LastMessage();
        doc.SetWindowMode(WindowMode::kData);
    }
}

TEST_F(SlotGraphTest, LineDefaultsCoverMeanPlusSdOrEveryPairedValue) {
    GroupData();
    struct Case {
        int command;
        std::string max, min, tick;
        std::string sheet;
        std::size_t pages;
    };
    const Case cases[] = {
        // X: mean 5, SD 1.58; Y: mean 8.2, SD 1.92. The span 3.42..10.12 widened, then from 0.
        {cmd::kLine2, "10.79", "0.00", "5.00", "COresenSheet", 5},
        {cmd::kLine3, "10.79", "0.00", "5.00", "COresenSheet", 5},
        // Paired: the largest and smallest values, 3..11.
        {cmd::kLine2Paired, "11.80", "0.00", "5.00", "COresenPSheet", 5},
        {cmd::kLine3Paired, "11.80", "0.00", "5.00", "COresenPSheet", 5},
    };
    for (const Case& c : cases) {
        std::string shownMax, shownMin, shownTick, sheet;
        std::size_t pages = 0;
        platform.whileOpen = [&](CDialogModel& d) {
            auto& s = static_cast<CGraphSheet&>(d);
            shownMax = s.Text(graphid::kValueMax), shownMin = s.Text(graphid::kValueMin),
            shownTick = s.Text(graphid::kValueTick);
            sheet = s.ClassName();
            pages = s.Pages().size();
        };
        Answer("dialog " + c.sheet + " cancel");
        view.OnCommand(c.command);
        EXPECT_EQ(shownMax, c.max) << c.command;
        EXPECT_EQ(shownMin, c.min) << c.command;
        EXPECT_EQ(shownTick, c.tick) << c.command;
        EXPECT_EQ(sheet, c.sheet) << c.command;
        EXPECT_EQ(pages, c.pages) << c.command;
    }
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);  // every sheet was cancelled
}

TEST_F(SlotGraphTest, GraphCommandsStoreRecordAndMarkTheDocument) {
    GroupData();
    TwoFactorData();
    struct Case {
        int command;
        WindowMode mode;
        int subKind;
        std::string macro, sheet;
        bool reeditModifies;
    };
    const Case cases[] = {
        {cmd::kLine2, WindowMode::kLine, 0, "oresenxy();\r\n", "COresenSheet", true},
        {cmd::kLine3, WindowMode::kLine, 1, "oresenone();\r\n", "COresenSheet", true},
        {cmd::kLineTwoFactor, WindowMode::kLine, 2, "oresentwo();\r\n", "COresenTwoSheet", false},
        {cmd::kLine2Paired, WindowMode::kLine, 3, "oresenxypaired();\r\n", "COresenPSheet", true},
        {cmd::kLine3Paired, WindowMode::kLine, 4, "oresenonepaired();\r\n", "COresenPSheet", true},
        {cmd::kBar2, WindowMode::kBar, 0, "bargraphxy();\r\n", "BarGraphXY", false},
        {cmd::kBar3, WindowMode::kBar, 1, "bargraphone();\r\n", "BarGraphOneFactor", false},
        {cmd::kBarTwoFactor, WindowMode::kBar, 2, "bargraphtwo();\r\n", "BarGraphTwoFactor", true},
    };
    for (const Case& c : cases) {
        doc.SetModifiedFlag(false);
        view.SetRecording(true);
        view.OnCommand(c.command);
        EXPECT_EQ(doc.GetWindowMode(), c.mode) << c.macro;
        EXPECT_EQ(view.GraphSubKind(), c.subKind) << c.macro;
        EXPECT_TRUE(doc.IsModified()) << c.macro;
        EXPECT_EQ(view.RecordedText(), c.macro);
        view.SetRecording(false);
        doc.SetModifiedFlag(false);
        Answer("dialog " + c.sheet + " 1101=Again");
        view.OnLButtonDblClk(100, 100);
        EXPECT_EQ(view.GraphSettings().title, "Again") << c.macro;
        EXPECT_EQ(doc.IsModified(), c.reeditModifies) << c.macro;
        EXPECT_EQ(view.RecordedText(), c.macro);  // a re-edit records nothing
        view.ClearRecording();
    }
}

TEST_F(SlotGraphTest, LineSheetRefusesAxisEntriesAndKeepsTheGraph) {
    GroupData();
    struct Case {
        std::string entries;
        std::string message;
    };
    const Case cases[] = {
        {"2203=3 2204=3", KTEXT("最大設定値が最小設定値より小さくなっています。")},
        {"2203=abc 2204=1", KTEXT("最大設定値が最小設定値より小さくなっています。")},
        {"2205=0", KTEXT("目盛りの設定が正しくありません。")},
        {"2205=-1", KTEXT("目盛りの設定が正しくありません。")},
        // A tick that would draw millions of marks is refused, so no repaint loops for long.
        {"2203=1000000 2205=0.0001", KTEXT("目盛りの設定が正しくありません。")},
    };
    for (const Case& c : cases) {
        Answer("dialog COresenSheet " + c.entries);
        view.OnCommand(cmd::kLine2);
        EXPECT_EQ(LastMessage(), c.message) << c.entries;
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData) << c.entries;
    }
    // Re-editing shows two decimals; an interval that rounds to 0 comes back refused.
    Answer("dialog COresenSheet 2205=0.004");
    view.OnCommand(cmd::kLine2);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kLine);
    Answer("dialog COresenSheet 2205=0.00");
    view.OnLButtonDblClk(100, 100);
    EXPECT_EQ(LastMessage(), KTEXT("目盛りの設定が正しくありません。"));
    EXPECT_DOUBLE_EQ(view.GraphSettings().value.tick, 0.004);
}

// The line, bar and box plot graphs of two groups share their value axis.
class ValueAxisTest : public SlotGraphTest {
protected:
    // Draws each of the three after its sheet takes entries, and checks it.
    template <class Check>
    void ForEachGraph(const std::string& entries, Check check) {
        GroupData();
        doc.SetTwoGroupX(1);
        doc.SetTwoGroupY(2);
        const std::pair<int, const char*> graphs[] = {
            {cmd::kLine2, "COresenSheet"}, {cmd::kBar2, "BarGraphXY"}, {cmd::kBox2, "CHakohigeSheet"}};
        for (const auto& [command, sheet] : graphs) {
            SCOPED_TRACE(sheet);
            Answer(std::string("dialog ") + sheet + " " + entries);
            view.OnCommand(command);
            ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << LastMessage();
            check();
            doc.SetWindowMode(WindowMode::kData);
        }
        EXPECT_FALSE(platform.Failed()) << platform.Failure();
    }
};

// An axis that starts just below 0 labels the tick at 0 as "0.00", not "-0.00".
TEST_F(ValueAxisTest, FromJustBelowZeroLabelsZero) {
    ForEachGraph("2203=10 2204=-0.5 2205=1", [&] {
        int zeros = 0;
        for (const auto& t : Drawn().texts) {
            EXPECT_NE(t.text, "-0.00");
            zeros += t.text == "0.00";
        }
        EXPECT_EQ(zeros, 1);
    });
}

// A maximum that is a multiple of the tick gets its tick, although 0.3 / 0.1 is a hair below 3.
TEST_F(ValueAxisTest, TicksReachAMaximumThatIsAMultipleOfTheTick) {
    ForEachGraph("2203=0.3 2204=-0.7 2205=0.1", [&] {
        const auto canvas = Drawn();
        for (const char* label : {"0.30", "-0.70", "0.00"}) EXPECT_NE(canvas.FindText(label), nullptr) << label;
    });
}

// A small window: sixteen ticks keep their marks, but only labels a line apart are written, on
// round multiples of the tick; a window of usual size labels every tick.
TEST_F(ValueAxisTest, LabelsThatWouldOverlapAreThinned) {
    ForEachGraph("2203=75 2204=0 2205=5", [&] {
        for (const int height : {240, 720}) {
            RecordingCanvas canvas(400, height);
            view.DrawGraph(canvas, {400, height, 16, GraphDevice::kWindow});
            std::vector<int> ys;
            for (const auto& t : canvas.texts)
                if (t.text.size() > 3 && t.text.find_first_not_of("0123456789.") == std::string::npos)
                    ys.push_back(t.y);
            std::sort(ys.begin(), ys.end());
            for (std::size_t k = 1; k < ys.size(); ++k) EXPECT_GE(ys[k] - ys[k - 1], 16) << height;
            EXPECT_NE(canvas.FindText("0.00"), nullptr);
            EXPECT_EQ(ys.size() == 16, height == 720) << ys.size();
        }
    });
}

TEST_F(SlotGraphTest, ErrorBarsShowSdSeOrNothingAndSkipGroupsWithOneValue) {
    GroupData();
    doc.SetOneFactorMark(4, 1);
    Column(4, "One", {"6"});  // a single value: its SD is 0 and it gets no bar
    doc.SetOneFactorMark(5, 1);
    Column(5, "None", {});  // no value: no marker, and the line breaks there
    std::vector<int> lengths[3];
    for (int kind = 0; kind < 3; ++kind) {
        Answer("dialog COresenSheet " + std::to_string(graphid::kErrorBarFirst + kind) + "=1");
        view.OnCommand(cmd::kLine3);
        ASSERT_EQ(doc.GetWindowMode(), WindowMode::kLine);
        const RecordingCanvas canvas = Drawn();
        for (const auto& v : VerticalLines(canvas, kBlue)) lengths[kind].push_back(v.bottom - v.top);
        int markers = 0;
        for (const auto& s : canvas.shapes) markers += s.brush == kBlue;
        EXPECT_EQ(markers, 4) << kind;
        int segments = 0;
        for (const auto& l : canvas.lines) segments += l.color == kBlue && l.x1 != l.x2;
        EXPECT_EQ(segments, 3 + (kind == 2 ? 0 : 3 * 2)) << kind;  // means joined, caps of three bars
    }
    ASSERT_EQ(lengths[0].size(), 3u);
    ASSERT_EQ(lengths[1].size(), 3u);
    EXPECT_TRUE(lengths[2].empty());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(lengths[1][i], lengths[0][i] / std::sqrt(5.0), 2);
}

TEST_F(SlotGraphTest, PairedLinesJoinEveryRow) {
    GroupData();
    view.OnCommand(cmd::kLine3Paired);
    const RecordingCanvas canvas = Drawn();
    int segments = 0, markers = 0;
    for (const auto& l : canvas.lines) segments += l.color == kBlue;
    for (const auto& s : canvas.shapes) markers += s.brush == kBlue;
    EXPECT_EQ(segments, 5 * 2);
    EXPECT_EQ(markers, 5 * 3);
    EXPECT_NE(canvas.FindText(KTEXT("第3列")), nullptr);
    EXPECT_NE(canvas.FindText("Later"), nullptr);
}

// The x of the markers of a colour inside the plot (not in the legend), left to right.
std::vector<int> MarkerCentres(const RecordingCanvas& canvas, Color color) {
    std::vector<int> x;
    for (const auto& s : canvas.shapes)
        if (s.brush == color && s.rect.left > 70 && s.rect.right < 530) x.push_back((s.rect.left + s.rect.right) / 2);
    std::sort(x.begin(), x.end());
    return x;
}

TEST_F(SlotGraphTest, TwoFactorSeriesShiftByTheSpacingAndTheLegendFollowsTheAxisSide) {
    TwoFactorData();
    struct Case {
        std::string entries;
        int shift;
        bool legendAtLeftEdge;
        bool legend;
    };
    const Case cases[] = {
        {"", 4, false, true},  // spacing 2: the third series 4 units right
        {"2801=0", 0, false, true},
        {"2801=5 2208=1", 10, true, true},  // Y axis on the right: the legend at x = 0
        {"2805=1", 4, false, false},
    };
    for (const Case& c : cases) {
        Answer("dialog COresenTwoSheet " + c.entries);
        view.OnCommand(cmd::kLineTwoFactor);
        const RecordingCanvas canvas = Drawn();
        const std::vector<int> first = MarkerCentres(canvas, kBlue), third = MarkerCentres(canvas, kGreen);
        ASSERT_EQ(first.size(), 2u) << c.entries;
        ASSERT_EQ(third.size(), 2u) << c.entries;
        EXPECT_EQ(third[0] - first[0], c.shift) << c.entries;
        const auto* label = canvas.FindText("Mid");
        EXPECT_EQ(label != nullptr, c.legend) << c.entries;
        if (!label) continue;
        if (c.legendAtLeftEdge) {
            EXPECT_EQ(label->x, 2 * 3) << c.entries;  // after the marker
        } else {
            EXPECT_GT(label->x, 500) << c.entries;
        }
    }
}

TEST_F(SlotGraphTest, MoreThanFiveLevelsOfAStillLookApart) {
    TwoFactorData(8);
    view.OnCommand(cmd::kLineTwoFactor);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kLine);
    const RecordingCanvas canvas = Drawn();
    // Per series: a line pen and a marker fill of its own, and round markers from the sixth on.
    std::set<std::tuple<int, int, int>> fills;
    int round = 0;
    for (const auto& s : canvas.shapes) {
        if (!s.brush || s.rect.Width() != 6) continue;
        fills.insert({s.brush->r, s.brush->g, s.brush->b});
        round += s.ellipse;
    }
    EXPECT_EQ(fills.size(), 8u);
    EXPECT_EQ(round, 3 * 3);  // two cells and a legend row each
    EXPECT_NE(canvas.FindText("A8"), nullptr);
}

TEST_F(SlotGraphTest, TwoFactorSheetEditsFiveRowsAndTheFirstColourIsPickedFromItsList) {
    TwoFactorData();
    // The first row's colour is the fourth of 黒 赤 緑 青 黄; the others take typed text.
    Answer("dialog COresenTwoSheet 2511=1 2521=#800080 2522=3 2611=" + Cp932ToUtf8(KTEXT("○")) + " 2612=7 2702=1");
    view.OnCommand(cmd::kLineTwoFactor);
    const LineGraphSettings& s = view.GraphSettings().line;
    EXPECT_EQ(s.series[1].lineColor, KTEXT("赤"));
    EXPECT_EQ(s.series[2].lineColor, "#800080");
    EXPECT_EQ(s.series[2].lineWidth, 3);
    EXPECT_EQ(s.series[1].markerStyle, KTEXT("○"));
    EXPECT_EQ(s.series[1].markerSize, 7);
    EXPECT_EQ(view.GraphSettings().errorBars, 1);
    const RecordingCanvas canvas = Drawn();
    int redLines = 0, purpleLines = 0;
    for (const auto& l : canvas.lines) {
        redLines += l.color == kRed && l.x1 != l.x2;
        purpleLines += l.color == Color{128, 0, 128} && l.x1 != l.x2;
    }
    EXPECT_GE(redLines, 1);
    EXPECT_GE(purpleLines, 1);
}

TEST_F(SlotGraphTest, PrinterScalesMarkersWithTheFontAndPrintsOnePage) {
    GroupData();
    view.OnCommand(cmd::kLine2);
    RecordingCanvas printer(4800, 6400, 6);
    EXPECT_EQ(view.PrintPageCount(printer), 1);
    view.PrintPage(printer, 1);
    // Marker half-size: X character width (48) * 3 / 4.
    int scaled = 0;
    for (const auto& s : printer.shapes) scaled += s.brush == kBlue && s.rect.Width() == 2 * 36;
    EXPECT_EQ(scaled, 2);
}

TEST_F(SlotGraphTest, LineGraphGoldenPictures) {
    GroupData();
    TwoFactorData();
    struct Case {
        int command;
        std::string name;
    };
    const Case cases[] = {
        {cmd::kLine2, "line_two_groups"},          {cmd::kLine3, "line_groups"},
        {cmd::kLineTwoFactor, "line_two_factor"},  {cmd::kLine2Paired, "line_two_groups_paired"},
        {cmd::kLine3Paired, "line_groups_paired"},
    };
    for (const Case& c : cases) {
        view.OnCommand(c.command);
        ExpectGoldenSvg(c.name);
    }
    // Colours, standard errors, the axis on the right with the legend on the left, spacing 4.
    Answer("dialog COresenTwoSheet 2511=1 2522=2 2531=" + Cp932ToUtf8(KTEXT("黒")) + " 2613=" +
           Cp932ToUtf8(KTEXT("白")) + " 2702=1 2208=1 2801=4 2201=" + Cp932ToUtf8(KTEXT("青")) + " 1101=Growth");
    view.OnCommand(cmd::kLineTwoFactor);
    ExpectGoldenSvg("line_two_factor_changed");
}

}  // namespace
}  // namespace kaldo
