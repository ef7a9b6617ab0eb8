#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/ViewInput.h"

namespace kaldo {
namespace {

// Before any drawing the window lays text out in lines of 16 pixels and cells of 8: line i has
// its top at (i + 1) * 16 + 20 and cell c its left at 5 + 8 * c.
class ResultSelection : public ::testing::Test {
protected:
    void SetUp() override {
        view.SetClientSize(800, 600);
        doc.SetWindowMode(WindowMode::kResult);
        doc.SetResult(text);
    }
    static int X(double cell) { return 5 + static_cast<int>(cell * 8); }
    static int Y(int line) { return (line + 1) * 16 + 20 + 4; }
    std::string Selected() const {
        const auto sel = view.ResultSelection();
        return doc.GetResult().substr(sel.begin, sel.end - sel.begin);
    }

    // Line 1 starts with two double-byte characters; イ is 83 43, its second byte a "C".
    const std::string text = "ab\tcd\n" + KTEXT("体重") + "xy\nP=0.5 " + KTEXT("アイ") + " p<0.0001\n";
    ScriptedPlatform platform;
    CKALDODoc doc;
    CKALDOView view{doc, platform};
};

TEST_F(ResultSelection, PointsMapToCharacterBoundariesThroughTabsAndWideCharacters) {
    struct Case {
        double cell;
        int line;
        std::size_t offset;
    };
    const Case cases[] = {
        {0.2, 0, 0},  {0.6, 0, 1},
        {2.9, 0, 2},  // the first half of the tab's span is before it
        {3.1, 0, 3},  {4.6, 0, 4},
        {30, 0, 5},                          // "cd" in the table's second column; past the end: the line end
        {1.2, 1, 8},  {0.9, 1, 6},           // never between the two bytes of 体
        {3.2, 1, 10}, {2, 99, text.size()},  // below the last line: the end of the store
    };
    for (const Case& c : cases) EXPECT_EQ(view.ResultOffsetAt(X(c.cell), Y(c.line)), c.offset) << c.cell;
    doc.SetScroll(Pane::kResult, {0, 16});  // one line down
    EXPECT_EQ(view.ResultOffsetAt(X(0), Y(0)), 6u);
}

TEST_F(ResultSelection, DragSelectsAndCopyTakesOnlyTheSelection) {
    view.SetRecording(true);
    view.OnLButtonDown(X(0.6), Y(0));
    EXPECT_EQ(view.CurrentDrag(), DragKind::Text);
    view.OnMouseMove(X(1.2), Y(1));
    view.OnLButtonUp(X(3.2), Y(1));
    EXPECT_FALSE(view.IsCapturing());
    EXPECT_EQ(Selected(), "b\tcd\n" + KTEXT("体重"));
    ASSERT_TRUE(view.OnCommand(cmd::kCopy));
    EXPECT_EQ(platform.GetClipboardText()->text, "b\tcd\r\n" + KTEXT("体重"));
    EXPECT_EQ(view.RecordedText(), "") << "a macro's copy() would take the whole store";
    // A press without a drag leaves nothing selected, and copy takes the whole store again.
    view.OnLButtonDown(X(2), Y(2));
    view.OnLButtonUp(X(2), Y(2));
    EXPECT_TRUE(view.ResultSelection().Empty());
    view.OnCommand(cmd::kCopy);
    EXPECT_EQ(platform.GetClipboardText()->text.size(), text.size() + 3);
    EXPECT_EQ(view.RecordedText(), "copy();\r\n");
    // Shift with a press extends from where the selection started.
    view.OnLButtonDown(X(0), Y(1), true);
    view.OnLButtonUp(X(0), Y(1));
    EXPECT_EQ(view.ResultSelection().begin, 6u);
    EXPECT_EQ(view.ResultSelection().end, view.ResultOffsetAt(X(2), Y(2)));
}

TEST_F(ResultSelection, ShiftArrowsMoveTheCaretByCharactersAndLines) {
    view.SetResultSelection(3, 3);  // before "c"
    struct Step {
        int vkey;
        std::string selected;
    };
    const Step steps[] = {
        {key::kRight, "c"},
        {key::kDown, "cd\n" + KTEXT("体重") + "x"},  // the same cell, 5, is before the "y" of line 1
        {key::kLeft, "cd\n" + KTEXT("体重")},
        {key::kHome, "cd\n"},
        {key::kLeft, "cd"},  // over the line end
        {key::kUp, "ab\t"},  // up from the first line: the start
        {key::kEnd, "cd"},
    };
    for (const Step& s : steps) {
        view.OnKeyDown(s.vkey, true, false);
        EXPECT_EQ(Selected(), s.selected) << s.vkey;
    }
    view.SetResultSelection(8, 8);
    view.OnKeyDown(key::kLeft, true, false);
    EXPECT_EQ(Selected(), KTEXT("体"));
    // Without Shift the keys scroll and keep the selection.
    view.OnKeyDown(key::kDown, false, false);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 2 * view.TextHeight());
    EXPECT_EQ(Selected(), KTEXT("体"));
}

TEST_F(ResultSelection, TheCaretIsKeptInSight) {
    std::string many;
    for (int i = 0; i < 200; ++i) many += "line " + std::to_string(i) + "\n";
    doc.SetResult(many);
    view.SetResultSelection(0, 0);
    for (int i = 0; i < 60; ++i) view.OnKeyDown(key::kDown, true, false);
    // Line 60's top, (60 + 1) * 16 + 20 - scroll, lies inside the 600-pixel window.
    const int top = 61 * 16 + 20 - static_cast<int>(doc.GetScroll(Pane::kResult).y);
    EXPECT_GE(top, 36);
    EXPECT_LE(top + 16, 600);
    EXPECT_EQ(Selected().substr(0, 7), "line 0\n");
    // A fresh selection starts in sight, not at the far-away caret.
    view.SetResultSelection(0, 0);
    doc.SetScroll(Pane::kResult, {0, 100 * 16});
    view.OnKeyDown(key::kDown, true, false);
    EXPECT_EQ(Selected(), "line 100\n");
}

TEST_F(ResultSelection, FindGoesOnFromTheSelectionAndRoundTheEnd) {
    const std::string p = "p";
    EXPECT_TRUE(view.FindInResult(p, true));
    EXPECT_EQ(view.ResultSelection().begin, text.find("P="));  // letters in either case
    EXPECT_TRUE(view.FindInResult(p, true));
    EXPECT_EQ(view.ResultSelection().begin, text.find("p<"));
    EXPECT_TRUE(view.FindInResult(p, true));
    EXPECT_EQ(view.ResultSelection().begin, text.find("P=")) << "round the end";
    EXPECT_TRUE(view.FindInResult(p, false));
    EXPECT_EQ(view.ResultSelection().begin, text.find("p<")) << "backwards round the start";
    EXPECT_TRUE(view.FindInResult(KTEXT("重"), true));
    EXPECT_EQ(Selected(), KTEXT("重"));
    // The second byte of イ (83 43) is no "C" of its own.
    EXPECT_FALSE(view.FindInResult("c ", true));
    EXPECT_TRUE(view.FindInResult("C", true));
    EXPECT_EQ(view.ResultSelection().begin, 3u);
    EXPECT_FALSE(view.FindInResult("zz", true));
    EXPECT_FALSE(view.FindInResult("", true));
}

TEST_F(ResultSelection, FindScrollsTheMatchIntoSight) {
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "line " + std::to_string(i) + "\t" + std::string(static_cast<std::size_t>(i % 7), 'x') + "\n";
    many += std::string(200, ' ') + "target\n";
    doc.SetResult(many);
    ASSERT_TRUE(view.FindInResult("TARGET", true));
    const long line = 300;
    const long top = (line + 1) * 16 + 20 - static_cast<long>(doc.GetScroll(Pane::kResult).y);
    EXPECT_GE(top, 36);
    EXPECT_LE(top + 16, 600);
    const long x = 5 + 200 * 8 - static_cast<long>(doc.GetScroll(Pane::kResult).x);
    EXPECT_GE(x, 5);
    EXPECT_LE(x, 800);
}

TEST_F(ResultSelection, AChangedStoreDropsTheSelectionAndTheWindowShowsIt) {
    view.SetResultSelection(1, 4);
    test::RecordingCanvas canvas(800, 600);
    view.OnDraw(canvas);
    const Color selected{173, 214, 255};
    int marked = 0;
    for (const auto& fill : canvas.fills)
        if (fill.color == selected) {
            ++marked;
            EXPECT_EQ(fill.rect, (Rect{13, 36, 45, 52}));  // "b", the tab and "c"
        }
    EXPECT_EQ(marked, 1);
    doc.AppendResult("more\n");
    EXPECT_TRUE(view.ResultSelection().Empty());
}

// A selection from a heading to a value of a table: the highlight covers the cells as drawn, the
// rule across the table's width, and the copy carries the text and its HTML form.
TEST_F(ResultSelection, SelectionAcrossATableCoversWhatIsDrawn) {
    // Columns of 9 and 5 cells; the numbers' column is right-aligned, its heading with it.
    const std::string table = "name\t\tvalue\n---\nlong name\t12\nplain\n";
    doc.SetResult(table);
    test::RecordingCanvas canvas(800, 600);
    view.OnDraw(canvas);
    ASSERT_EQ(canvas.FindText("value")->x, X(11));
    ASSERT_EQ(canvas.FindText("12")->x, X(14));
    view.OnLButtonDown(X(11.1), Y(0));
    view.OnLButtonUp(X(16), Y(2));
    EXPECT_EQ(Selected(), "value\n---\nlong name\t12");

    test::RecordingCanvas again(800, 600);
    view.OnDraw(again);
    std::vector<Rect> marked;
    for (const auto& fill : again.fills)
        if (fill.color == Color{173, 214, 255}) marked.push_back(fill.rect);
    const std::vector<Rect> expected = {
        {X(11), 36, X(17), 52},  // "value" and the line end
        {X(0), 52, X(17), 68},   // the rule, as wide as the table, and its line end
        {X(0), 68, X(16), 84},   // up to the end of "12"
    };
    EXPECT_EQ(marked, expected);

    ASSERT_TRUE(view.OnCommand(cmd::kCopy));
    EXPECT_EQ(platform.GetClipboardText()->text, "value\r\n---\r\nlong name\t12");
    const std::string& html = platform.ClipboardHtml();
    EXPECT_NE(html.find("<p>value</p>\n<table>\n<tr class=\"rule-above\"><td>long name</td><td>12</td></tr>\n</table>"),
              std::string::npos)
        << html;
    // The whole store goes with its table whole.
    view.SetResultSelection(0, 0);
    ASSERT_TRUE(view.OnCommand(cmd::kCopy));
    EXPECT_NE(
        platform.ClipboardHtml().find("<tr><td>name</td><td class=\"num\">value</td></tr>\n"
                                      "<tr class=\"rule-above\"><td>long name</td><td class=\"num\">12</td></tr>\n"),
        std::string::npos)
        << platform.ClipboardHtml();
    // A copy from the sheet carries no stale HTML.
    platform.SetClipboardText("x");
    EXPECT_EQ(platform.ClipboardHtml(), "");
}

}  // namespace
}  // namespace kaldo
