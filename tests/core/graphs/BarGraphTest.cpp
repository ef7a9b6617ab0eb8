/*
 * Tests the three bar-graph commands through the SlotGraphTest fixture: each case sets sheet data,
 * scripts the graph sheet's response with Answer or inspects the open sheet through
 * platform.whileOpen, runs the command with view.OnCommand, and checks the recorded drawing from
 * Drawn, the sheet's fields, the last message or a stored SVG. The cases cover refusal of unfit
 * data, the default value range, where bars stand and how wide they are, how two-factor bars
 * touch, error bars, Apply while the sheet is open, and golden pictures.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SlotGraphTestSupport.h"

namespace kaldo {
namespace {

using test::RecordingCanvas;
using test::SlotGraphTest;
using test::VerticalLines;

constexpr Color kBlue{0, 0, 255};

// The bars of a fill colour, left to right.
std::vector<Rect> Bars(const RecordingCanvas& canvas, Color fill) {
    // Keeps only shapes filled with the colour and wider than 6, then sorts them by left edge so
    // index 0 is the leftmost bar.
    std::vector<Rect> bars;
    for (const auto& s : canvas.shapes)
        if (s.brush == fill && s.rect.Width() > 6) bars.push_back(s.rect);
    std::sort(bars.begin(), bars.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
    return bars;
}

TEST_F(SlotGraphTest, BarCommandsRefuseTheirData) {
    struct Case {
        int command;
        std::string message;
    };
    const Case cases[] = {
        {cmd::kBar2, KTEXT("データの個数が足りません。")},
        {cmd::kBar3, KTEXT("３群以上のデータ設定をおこなってください。")},
        {cmd::kBarTwoFactor, KTEXT("データ設定が正しくありません。")},
    };
    // Two columns of three and two values, both given one-factor mark 1; each command must refuse
    // this with its own message and stay in data mode.
    Column(1, "", {"1", "2", "3"});
    Column(2, "", {"1", "2"});
    doc.SetOneFactorMark(1, 1);
    doc.SetOneFactorMark(2, 1);
    for (const Case& c : cases) {
        view.OnCommand(c.command);
        EXPECT_EQ(LastMessage(), c.message) << c.command;
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData) << c.command;
    }
}

TEST_F(SlotGraphTest, BarDefaultsCoverEveryValueOrTheCellMeansPlusSd) {
    GroupData();
    TwoFactorData();
    struct Case {
        int command;
        std::string sheet, max;
        bool apply;
    };
    const Case cases[] = {
        {cmd::kBar2, "BarGraphXY", "11.80", false},  // values 3..11
        {cmd::kBar3, "BarGraphOneFactor", "11.80", false},
        {cmd::kBarTwoFactor, "BarGraphTwoFactor", "15.87", true},  // 4.81..14.86: mean -+ SD of the cells
    };
    for (const Case& c : cases) {
        std::string max, min, sheet;
        bool apply = false;
        std::size_t pages = 0;
        // Captures the sheet's fields while it is open; the scripted answer then cancels it.
        platform.whileOpen = [&](CDialogModel& d) {
            auto& s = static_cast<CGraphSheet&>(d);
            max = s.Text(graphid::kValueMax), min = s.Text(graphid::kValueMin), sheet = s.ClassName();
            apply = s.HasApplyButton();
            pages = s.Pages().size();
        };
        Answer("dialog " + c.sheet + " cancel");
        view.OnCommand(c.command);
        EXPECT_EQ(sheet, c.sheet);
        EXPECT_EQ(max, c.max) << c.sheet;
        EXPECT_EQ(min, "0.00") << c.sheet;
        EXPECT_EQ(apply, c.apply) << c.sheet;
        // The two-factor sheet, the only one with Apply, has six pages; the others have five.
        EXPECT_EQ(pages, c.apply ? 6u : 5u) << c.sheet;
    }
}

TEST_F(SlotGraphTest, BarsStandOnTheAxisOrOnTheLevelOfZero) {
    GroupData();
    const int bottom = 450 - 4 * 13;  // the file layout: four X-axis lines of a 10-point font
    // With the Y minimum above 0 two groups stand on the bottom edge, more groups reach down to 0.
    Answer("dialog BarGraphXY 2204=2");
    view.OnCommand(cmd::kBar2);
    std::vector<Rect> bars = Bars(Drawn(), kWhite);
    ASSERT_EQ(bars.size(), 2u);
    for (const Rect& r : bars) EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(bars[0].Width(), 2 * (480 / 10));  // half-width a tenth of the plot

    Answer("dialog BarGraphOneFactor 2204=2");
    view.OnCommand(cmd::kBar3);
    bars = Bars(Drawn(), kWhite);
    ASSERT_EQ(bars.size(), 3u);
    // Three groups reach below the bottom edge down to the level of zero, but stay under 3 × 450 =
    // 1350.
    for (const Rect& r : bars) EXPECT_GT(r.bottom, bottom);
    for (const Rect& r : bars) EXPECT_LT(r.bottom, 3 * 450);
}

TEST_F(SlotGraphTest, TwoFactorBarsTouchAndAreCentredOnTheirSlot) {
    TwoFactorData(4);
    view.OnCommand(cmd::kBarTwoFactor);
    const RecordingCanvas canvas = Drawn();
    std::vector<Rect> slot;
    for (Color c : {Color{0, 0, 255}, Color{255, 0, 0}, Color{0, 255, 0}, kBlack}) {
        const std::vector<Rect> bars = Bars(canvas, c);
        ASSERT_EQ(bars.size(), 2u);  // one per level of B; the fourth series is black by default
        slot.push_back(bars[0]);
    }
    // Each series' first bar starts where the previous series' first bar ends, so the four bars of
    // a slot touch.
    for (std::size_t i = 1; i < slot.size(); ++i) EXPECT_EQ(slot[i].left, slot[i - 1].right);
    const RecordingCanvas::TextOp* label = canvas.FindText("Day1");
    ASSERT_NE(label, nullptr);
    // The slot's centre must lie within 1 of the label's centre, taken as its x plus half of 4 ×
    // 8.
    EXPECT_NEAR((slot.front().left + slot.back().right) / 2, label->x + 4 * 8 / 2, 1);
}

TEST_F(SlotGraphTest, BarErrorBarsFollowTheirPage) {
    GroupData();
    TwoFactorData();
    struct Case {
        int command;
        std::string answer;
        Color color;
        std::size_t lines;
    };
    const Case cases[] = {
        {cmd::kBar2, "dialog BarGraphXY", kBlue, 2},
        {cmd::kBar2, "dialog BarGraphXY 2703=1", kBlue, 0},
        {cmd::kBar3, "dialog BarGraphOneFactor 2702=1", kBlue, 3},
        {cmd::kBarTwoFactor, "dialog BarGraphTwoFactor", kBlack, 6 + 1},  // and the Y axis
        {cmd::kBarTwoFactor, "dialog BarGraphTwoFactor 2703=1", kBlack, 1},
    };
    for (const Case& c : cases) {
        Answer(c.answer);
        view.OnCommand(c.command);
        // In these cases the error bars are one vertical line per bar, and hiding them leaves
        // none; the two-factor count adds the Y axis, which is black as well.
        EXPECT_EQ(VerticalLines(Drawn(), c.color).size(), c.lines) << c.answer;
    }
}

TEST_F(SlotGraphTest, ApplyDrawsTheTwoFactorBarsWithTheSheetOpen) {
    TwoFactorData();
    std::optional<WindowMode> modeWhenApplied;
    std::string titleWhenApplied;
    // Changes the title and the second bar colour, then applies while the sheet is still open,
    // recording the window mode and title at that moment.
    platform.whileOpen = [&](CDialogModel& d) {
        d.Find(graphid::kTitle)->text = "Applied";
        d.Find(graphid::kBarColors + 1)->text = KTEXT("赤");
        d.OnApply();
        modeWhenApplied = doc.GetWindowMode();
        titleWhenApplied = view.GraphSettings().title;
    };
    view.SetRecording(true);
    Answer("dialog BarGraphTwoFactor cancel");
    view.OnCommand(cmd::kBarTwoFactor);
    EXPECT_EQ(modeWhenApplied, WindowMode::kBar);
    EXPECT_EQ(titleWhenApplied, "Applied");
    EXPECT_EQ(platform.redraws, 1);
    // Cancel after Apply keeps what was applied; only OK records the command.
    EXPECT_EQ(view.GraphSettings().bar.colors[1], KTEXT("赤"));
    EXPECT_EQ(view.RecordedText(), "");

    // A refused entry shows its message on Apply and leaves the drawn graph.
    platform.whileOpen = [&](CDialogModel& d) {
        d.Find(graphid::kValueTick)->text = "0";
        d.Find(graphid::kTitle)->text = "Refused";
        d.OnApply();
    };
    Answer("dialog BarGraphTwoFactor cancel");
    // A double click on the graph reopens its sheet, where a tick entry of 0 is refused on Apply.
    view.OnLButtonDblClk(100, 100);
    EXPECT_EQ(LastMessage(), KTEXT("目盛りの設定が正しくありません。"));
    EXPECT_EQ(view.GraphSettings().title, "Applied");
}

TEST_F(SlotGraphTest, BarGraphGoldenPictures) {
    GroupData();
    TwoFactorData();
    struct Case {
        int command;
        std::string name;
    };
    const Case cases[] = {
        {cmd::kBar2, "bar_two_groups"},
        {cmd::kBar3, "bar_groups"},
        {cmd::kBarTwoFactor, "bar_two_factor"},
    };
    for (const Case& c : cases) {
        view.OnCommand(c.command);
        // Compares the window's picture with the stored SVG of that name.
        ExpectGoldenSvg(c.name);
    }
    // Colours, standard errors, and the axis on the right with the legend on the left.
    Answer("dialog BarGraphTwoFactor 3102=" + Cp932ToUtf8(KTEXT("黄")) + " 3103=" + Cp932ToUtf8(KTEXT("白")) +
           " 2702=1 2208=1 1202=" + Cp932ToUtf8(KTEXT("黒")) + " 1205=" + Cp932ToUtf8(KTEXT("なし")));
    view.OnCommand(cmd::kBarTwoFactor);
    ExpectGoldenSvg("bar_two_factor_changed");
}

}  // namespace
}  // namespace kaldo
