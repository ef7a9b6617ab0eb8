// Colour fields of the graph sheets: a name of the field's list or #RRGGBB, refused otherwise on
// the field's page, and a #RRGGBB colour drawn exactly as typed.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SlotGraphTestSupport.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"

namespace kaldo {
namespace {

using test::SlotGraphTest;

// The message that appears in the platform's failure text when a colour field is refused; it is
// compared after conversion to UTF-8.
const std::string& Refusal() { return KTEXT("色は一覧の名前か #RRGGBB の形（例 #808080）で指定してください。"); }

// Test strings are written in CP932, while answers lines and failure text use UTF-8.
std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// Converts byte by byte. The drawn SVG holds hex colours in lower case whatever case was typed, so
// the expected text is lowered before searching.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(GraphColor, HexTextIsThatColourForEveryUseAndNamesKeepTheirFallbacks) {
    struct Case {
        std::string text;
        ColorUse use;
        Color expected;
    };
    // Only # followed by exactly six hex digits is a colour. Five or seven digits, or non-hex
    // digits, give the use's fallback: black for Axis, white for Area, dark grey for HistogramBar.
    const Case cases[] = {
        {"#808080", ColorUse::Axis, {128, 128, 128}},
        {"#a0B1c2", ColorUse::Area, {0xa0, 0xb1, 0xc2}},
        {"#000000", ColorUse::HistogramBar, kBlack},  // not the grey other black-less names get
        {"#FFFFFF", ColorUse::Series, kWhite},
        {"#12345", ColorUse::Axis, kBlack},  // not a colour: the fallback, as before
        {"#1234567", ColorUse::Area, kWhite},
        {"#GGGGGG", ColorUse::HistogramBar, kDarkGrey},
        {KTEXT("なし"), ColorUse::Area, kWhite},
        {KTEXT("自動"), ColorUse::Area, kLightGrey},
        {KTEXT("黄"), ColorUse::Axis, kBlack},
    };
    for (const Case& c : cases) EXPECT_EQ(GraphColor(c.text, c.use), c.expected) << U(c.text);
}

class GraphColors : public SlotGraphTest {
protected:
    // The line graph's sheet of two groups, filled with its proposed settings.
    std::unique_ptr<CGraphSheet> LineSheet() {
        // Copies the view's settings and fills in the family's proposed values before building the
        // sheet.
        CGraphSettings g = view.GraphSettings();
        LineGraphFamily().Defaults(doc, 0, g);
        return LineGraphFamily().MakeSheet(doc, 0, g, false);
    }
};

TEST_F(GraphColors, FieldsTakeTheirNamesOrHexAndRefuseTheRestOnTheirPage) {
    Column(1, "Before", {"3", "5", "4", "6"});
    Column(2, "After", {"6", "8", "7", "9"});
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    // Pages of the sheet: Ｘ軸 0, Ｙ軸 1, データ書式 2, タイトル 3, プロットエリア 4.
    struct Case {
        int id;
        std::string text;  // UTF-8, as an answers file holds it
        bool taken;
        int page;
    };
    // Each case gives the field, the answered text, whether the sheet accepts it, and the page
    // that must be active after a refusal.
    const Case cases[] = {
        {graphid::kCategoryColor, U(KTEXT("黒")), true, 0},
        {graphid::kValueColor, U(KTEXT("赤")), true, 1},
        {graphid::kFillColor, U(KTEXT("なし")), true, 4},
        {graphid::kOutlineColor, U(KTEXT("自動")), true, 4},
        {graphid::kSeriesMarkerFill, U(KTEXT("白")), true, 2},
        {graphid::kSeriesLineColor, "#808080", true, 2},
        {graphid::kSeriesLineColor, "#a0B1c2", true, 2},
        {graphid::kValueColor, "#12345", false, 1},
        {graphid::kSeriesLineColor, "#GGGGGG", false, 2},
        {graphid::kOutlineColor, "red", false, 4},
        {graphid::kCategoryColor, "\"\"", false, 0},
        {graphid::kFillColor, "#1234567", false, 4},
        {graphid::kCategoryColor, "\" #808080\"", false, 0},
        {graphid::kFillColor, U(KTEXT("白")), false, 4},  // a name, but not one of this field's
    };
    for (const Case& c : cases) {
        const std::string line = "dialog COresenSheet " + std::to_string(c.id) + "=" + c.text;
        std::unique_ptr<CGraphSheet> sheet = LineSheet();
        // Starting on page 3, which no refused case expects, means a refusal must visibly switch
        // to the field's page.
        sheet->SetActivePage(3);
        Answer(line);
        EXPECT_EQ(platform.RunDialog(*sheet), c.taken) << line;
        // The refusal message appears exactly when the dialog does not accept the answer.
        EXPECT_EQ(platform.Failure().find(U(Refusal())) != std::string::npos, !c.taken) << line;
        if (!c.taken) {
            EXPECT_EQ(sheet->ActivePage(), c.page) << line;
        }
        // Clearing the failure keeps one case's message from counting in the next.
        platform.ClearFailure();
    }
}

TEST_F(GraphColors, HexColourIsDrawnExactlyByEveryFamily) {
    GroupData();
    TwoFactorData();
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    doc.SetRegressionY(3);
    // Regression X columns 1 and 2 with Y column 3 give the scatter matrix its data.
    for (int c : {1, 2}) doc.SetRegressionX(c, 1);
    doc.SetSelection(SheetSelection::Single(1, 1));
    struct Case {
        int command;
        std::string sheet;
        int id;
        std::string colour;
    };
    // Each family is given a distinct colour in mixed case, so the search proves that this field's
    // colour was drawn.
    const Case cases[] = {
        {cmd::kScatter, "CScatterSheet", graphid::kAxisColor, "#1A2B3C"},
        {cmd::kScatter, "CScatterSheet", graphid::kMarkerFill, "#2b3c4d"},
        {cmd::kScatterMatrix, "CScatterMSheet", graphid::kMatrixHistogram, "#3C4D5E"},
        {cmd::kLine3, "COresenSheet", graphid::kSeriesLineColor, "#4D5E6F"},
        {cmd::kLineTwoFactor, "COresenTwoSheet", graphid::kLineRows + 20 + 1, "#5E6F70"},
        {cmd::kBar3, "BarGraphOneFactor", graphid::kBarFillColor, "#6F7081"},
        {cmd::kBarTwoFactor, "BarGraphTwoFactor", graphid::kBarColors + 2, "#708192"},
        {cmd::kHistogram, "CHistoSheet", graphid::kHistoBarColor, "#8192A3"},
        {cmd::kBox2, "CHakohigeSheet", graphid::kBoxFillColor, "#92A3B4"},
        {cmd::kBox3, "CHakohigeSheet", graphid::kOutlineColor, "#A3B4C5"},
    };
    for (const Case& c : cases) {
        // Each command starts from the data window, as the first one does.
        doc.SetWindowMode(WindowMode::kData);
        Answer("dialog " + c.sheet + " " + std::to_string(c.id) + "=" + c.colour);
        view.OnCommand(c.command);
        ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << c.sheet << ": " << platform.Failure();
        const std::string svg = view.GraphPicture().svg;
        EXPECT_NE(svg.find("\"" + Lower(c.colour) + "\""), std::string::npos) << c.sheet << " " << c.id;
    }
}

TEST_F(GraphColors, StoredHexColourReopensAndRedrawsAsTyped) {
    GroupData();
    Answer("dialog COresenSheet 2201=#aBcDeF");
    view.SetRecording(true);
    view.OnCommand(cmd::kLine3);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kLine);
    EXPECT_EQ(view.GraphSettings().y.color, "#aBcDeF");
    // The recorded macro line holds only the command, not the answered colour.
    EXPECT_EQ(view.RecordedText(), "oresenone();\r\n");
    // The sheet of the drawn graph opens with the colour as typed and takes it back unchanged.
    view.OnLButtonDblClk(100, 100);
    EXPECT_FALSE(platform.Failed()) << platform.Failure();
    EXPECT_EQ(view.GraphSettings().y.color, "#aBcDeF");
    // The stored text keeps its case while the SVG draws it in lower case.
    EXPECT_NE(view.GraphPicture().svg.find("\"#abcdef\""), std::string::npos);
}

}  // namespace
}  // namespace kaldo
