#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

class SheetInput : public ::testing::Test {
protected:
    void SetUp() override { view.SetClientSize(800, 600); }
    void Type(const std::string& bytes) {
        for (unsigned char ch : bytes) view.OnChar(ch);
    }
    void Select(int col, int row) { doc.SetSelection(SheetSelection::Single(row, col)); }
    std::string Cell(int col, int row) const { return std::string(doc.GetCellText(col, row)); }
    int AnchorCol() const { return doc.GetSelection().anchor.col; }
    int AnchorRow() const { return doc.GetSelection().anchor.row; }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(SheetInput, GeometryFollowsScrollButKeepsFrozenRowAndColumn) {
    doc.SetScroll(Pane::kSheet, {86, 40});
    EXPECT_EQ(view.RowBottom(-1), 20);
    EXPECT_EQ(view.RowBottom(0), 40);
    EXPECT_EQ(view.RowTop(0), 20);
    EXPECT_EQ(view.RowBottom(3), 3 * 20 + 40 - 40);
    EXPECT_EQ(view.RowTop(1), view.RowBottom(1) - 20);
    EXPECT_EQ(view.RowBottom(doc.GetRowCount() + 5), view.RowBottom(doc.GetRowCount() - 1));
    EXPECT_EQ(view.ColumnRight(0), 43 + 86);
    EXPECT_EQ(view.ColumnRight(2), 43 + 3 * 86 - 86);
    EXPECT_EQ(view.ColumnLeft(1), view.ColumnRight(1) - 86);
    EXPECT_EQ(view.ColumnRight(-1), 43);

    struct Hit {
        int x, y, col, row;
    };
    for (const Hit& h : {Hit{10, 10, -1, -1}, Hit{50, 30, 0, 0}, Hit{129, 41, 0, 3},
                         Hit{130, 61, 2, 4},  // column 1 lies under column 0
                         Hit{9000, 50000, 100, doc.GetRowCount() - 1}}) {
        EXPECT_EQ(view.ColumnAt(h.x), h.col) << h.x;
        EXPECT_EQ(view.RowAt(h.y), h.row) << h.y;
    }
}

TEST_F(SheetInput, ColumnBordersAreFoundNearEitherEdgeInTheHeaderOnly) {
    const int right1 = view.ColumnRight(1);             // 43 + 86 + 86
    EXPECT_EQ(view.ColumnBorderAt(right1 - 2, 10), 1);  // just left of column 1's right edge
    EXPECT_EQ(view.ColumnBorderAt(right1 + 2, 10), 1);  // just inside column 2
    EXPECT_EQ(view.ColumnBorderAt(right1 - 20, 10), -1);
    EXPECT_EQ(view.ColumnBorderAt(right1 - 2, 30), -1);  // below the header
    EXPECT_EQ(view.ColumnBorderAt(45, 10), -1);          // left edge of column 0 is no border
}

TEST_F(SheetInput, FirstKeystrokeReplacesAndBackspaceKeepsTyping) {
    doc.SetCellText(1, 1, "345");
    Select(1, 1);
    Type("12");
    EXPECT_EQ(Cell(1, 1), "12");
    view.OnKeyDown(key::kBack, false, false);
    EXPECT_EQ(Cell(1, 1), "1");
    Type("5");
    EXPECT_EQ(Cell(1, 1), "15");  // still the same entry
    view.OnKeyDown(key::kReturn, false, false);
    Type("7");
    EXPECT_EQ(Cell(1, 2), "7");
    EXPECT_EQ(doc.GetCellValue(1, 2), 7.0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SheetInput, CellRulesApplyToTypedCharacters) {
    struct Case {
        int col, row;
        std::string typed, expected;
    };
    const Case cases[] = {
        {1, 1, "12-3", "123"},       // a sign after digits is dropped
        {1, 1, "-1.5.2", "-1.52"},   // one point only
        {1, 1, "abc", ""},           // letters do not go into a data cell
        {0, 3, "abc", "abc"},        // the label column takes text
        {4, 0, "Weight", "Weight"},  // so does the name row
        {1, 1, "12 3", "123"},       // a space character is ignored
        {0, 1, std::string(25, 'x'), std::string(19, 'x')},
    };
    for (const Case& c : cases) {
        doc.ClearCell(c.col, c.row);
        Select(c.col, c.row);
        doc.SetTyping(false);
        Type(c.typed);
        EXPECT_EQ(Cell(c.col, c.row), c.expected) << c.typed;
    }
}

// With the input method on, numbers arrive full width; a data cell takes them as its digits,
// a name or label keeps them as typed.
TEST_F(SheetInput, FullWidthNumbersFromAnInputMethod) {
    struct Case {
        int col, row;
        const char* typed;
        std::string expected;
    };
    const Case cases[] = {
        {1, 1, "－１２．５", "-12.5"},
        {1, 2, "＋３ａ", "+3"},  // a full-width letter is still no digit
        {0, 1, "１２", KTEXT("１２")},
        {2, 0, "第１回", KTEXT("第１回")},
    };
    for (const Case& c : cases) {
        Select(c.col, c.row);
        view.OnText(c.typed);
        view.OnKeyDown(key::kReturn, false, false);
        EXPECT_EQ(Cell(c.col, c.row), c.expected) << c.typed;
    }
    EXPECT_TRUE(platform.Messages().empty());
}

// A key the cell rules refuse starts no entry: the value stays.
TEST_F(SheetInput, ARefusedFirstCharacterKeepsTheCell) {
    for (const std::string typed : {"x", "e", "\x93\xfa", "x5"}) {
        doc.ClearCell(1, 1);
        doc.SetCellText(1, 1, "42");
        Select(1, 1);
        doc.SetTyping(false);
        doc.SetModifiedFlag(false);
        Type(typed);
        EXPECT_EQ(Cell(1, 1), typed == "x5" ? "5" : "42") << typed;
        EXPECT_EQ(doc.IsModified(), typed == "x5") << typed;
    }
}

// An exponent may be typed; the entry ends as the plain decimal a cell holds, and a command in
// the middle of the entry already sees it so.
TEST_F(SheetInput, TypedExponentsEndAsPlainDecimals) {
    struct Case {
        const char* typed;
        const char* whileTyping;
        const char* stored;
    };
    const Case cases[] = {
        {"1.5e2", "1.5e2", "150"}, {"2.5E-05", "2.5E-05", "0.000025"},
        {"-3e+1", "-3e+1", "-30"}, {"1e.5", "1e5", "100000"},
        {"e1", "1", "1"},          {"1ee-2", "1e-2", "0.01"},
        {"7e", "7e", "7"},         {"7e-", "7e-", "7"},
        {"-.e3", "-.3", "-.3"},  // no digit yet: the e is refused
        {"1e25", "1e25", ""},    // no cell holds it
    };
    for (const auto& c : cases) {
        doc.ClearCell(1, 1);
        Select(1, 1);
        doc.SetTyping(false);
        Type(c.typed);
        EXPECT_EQ(Cell(1, 1), c.whileTyping) << c.typed;
        view.OnKeyDown(key::kReturn, false, false);
        EXPECT_EQ(Cell(1, 1), c.stored) << c.typed;
    }
    EXPECT_EQ(doc.GetCellValue(1, 1), 0.0) << "nor keeps its value";
    Select(2, 1);
    Type("2.5e1");
    view.OnCommand(cmd::kCopy);
    EXPECT_EQ(Cell(2, 1), "25");
    EXPECT_EQ(doc.GetCellValue(2, 1), 25.0);
}

TEST_F(SheetInput, ControlBytesNeitherEnterNorClearACell) {
    doc.SetCellText(1, 1, "42");
    doc.SetCellText(0, 1, "ab");
    for (unsigned char control : {0x09, 0x0D, 0x0A, 0x1B, 0x08, 0x7F, 0x01}) {
        Select(1, 1);
        doc.SetTyping(false);
        view.OnChar(control);
        EXPECT_EQ(Cell(1, 1), "42") << int(control);
        Select(0, 1);
        Type(std::string("c") + static_cast<char>(control) + "d");
        EXPECT_EQ(Cell(0, 1), "cd") << int(control);
        doc.SetCellText(0, 1, "ab");
    }
}

TEST_F(SheetInput, DoubleByteCharactersGoInWholeOrNotAtAll) {
    const std::string& kanji = KTEXT("体重");  // two double-byte characters
    Select(0, 1);
    Type(kanji);
    EXPECT_EQ(Cell(0, 1), kanji);
    Select(0, 2);
    doc.SetTyping(false);
    Type(std::string(18, 'a') + kanji);  // 18 bytes: no room for a whole character
    EXPECT_EQ(Cell(0, 2), std::string(18, 'a'));
    Select(0, 3);
    doc.SetTyping(false);
    Type(std::string(17, 'a') + kanji);
    EXPECT_EQ(Cell(0, 3), std::string(17, 'a') + kanji.substr(0, 2));
}

TEST_F(SheetInput, ArrowKeysStopAtTheEdgesOfTheSheet) {
    struct Case {
        int col, row, vkey;
        bool ctrl;
        int newCol, newRow;
    };
    const int last = doc.GetRowCount() - 1;
    const Case cases[] = {
        {3, 1, key::kUp, false, 3, 0},         {3, 0, key::kUp, false, 3, 0},     {100, 5, key::kRight, false, 100, 5},
        {0, 5, key::kLeft, false, 0, 5},       {4, 7, key::kHome, false, 1, 7},   {4, 7, key::kHome, true, 1, 1},
        {2, last, key::kDown, false, 2, last}, {2, 3, key::kReturn, false, 2, 4},
    };
    for (const Case& c : cases) {
        Select(c.col, c.row);
        doc.SetScroll(Pane::kSheet, {172, 172});
        view.OnKeyDown(c.vkey, false, c.ctrl);
        EXPECT_EQ(AnchorCol(), c.newCol) << c.vkey;
        EXPECT_EQ(AnchorRow(), c.newRow) << c.vkey;
        if (c.vkey == key::kHome) {
            EXPECT_EQ(doc.GetScroll(Pane::kSheet).x, 0);
        }
        if (c.vkey == key::kHome && c.ctrl) {
            EXPECT_EQ(doc.GetScroll(Pane::kSheet).y, 0);
        }
    }
}

TEST_F(SheetInput, ShiftExtendsTheEndAndScrollsWhenItLeavesTheWindow) {
    view.SetClientSize(800, 200);  // rows 1..7 visible
    Select(1, 1);
    for (int i = 0; i < 7; ++i) view.OnKeyDown(key::kDown, true, false);
    const auto sel = doc.GetSelection();
    EXPECT_EQ(sel.anchor.row, 1);  // anchor stays
    EXPECT_EQ(sel.end.row, 8);
    EXPECT_EQ(doc.GetScroll(Pane::kSheet).y, 40);
    view.OnKeyDown(key::kRight, true, false);
    EXPECT_EQ(doc.GetSelection().end.col, 2);
    view.OnKeyDown(key::kNext, true, false);  // other keys with Shift do nothing
    EXPECT_EQ(doc.GetSelection().end.col, 2);
}

TEST_F(SheetInput, RecordingWritesTheEntryBeforeTheMove) {
    view.SetRecording(true);
    Select(1, 1);
    Type("12");
    view.OnKeyDown(key::kReturn, false, false);
    EXPECT_EQ(view.RecordedText(), "cell(1,1)=\"12\";\r\nselectcell (1,2)::(1,2);\r\n");
}

// Tab and Shift+Tab end the entry and move along the row as Enter moves down the column.
TEST_F(SheetInput, TabMovesRightAndShiftTabLeftAfterTheEntry) {
    view.SetRecording(true);
    doc.SetSelection({{1, 1}, {4, 3}});  // a range collapses as with Enter
    Type("12");
    view.OnKeyDown(key::kTab, false, false);
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{1, 2}, {1, 2}}));
    Type("3");
    view.OnKeyDown(key::kTab, true, false);
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{1, 1}, {1, 1}}));
    EXPECT_EQ(Cell(1, 1), "12");
    EXPECT_EQ(Cell(2, 1), "3");
    EXPECT_EQ(view.RecordedText(),
              "cell(1,1)=\"12\";\r\nselectcell (2,1)::(2,1);\r\n"
              "cell(2,1)=\"3\";\r\nselectcell (1,1)::(1,1);\r\n");
    Select(0, 4);
    view.OnKeyDown(key::kTab, true, false);
    EXPECT_EQ(AnchorCol(), 0);  // the label column is the left edge
    Select(100, 4);
    view.OnKeyDown(key::kTab, false, false);
    EXPECT_EQ(AnchorCol(), 100);
    // Past the right edge of the window the sheet scrolls as it does for Right.
    view.SetClientSize(400, 300);
    doc.SetScroll(Pane::kSheet, {0, doc.GetScroll(Pane::kSheet).y});
    Select(3, 2);
    view.OnKeyDown(key::kTab, false, false);
    EXPECT_EQ(doc.GetScroll(Pane::kSheet).x, 86);
    EXPECT_NE(view.RecordedText().find("incsheetxpos (86);\r\n"), std::string::npos);
}

// Enter after a run of Tabs goes to the next row in the column the run started in, as when rows
// are typed into a spreadsheet; corrections keep the run, any other move ends it.
TEST_F(SheetInput, EnterAfterARunOfTabsGoesBelowWhereTheRunStarted) {
    // T Tab, S Shift+Tab, E Enter, D Down, R Right, L Left, B Backspace, 7 typing,
    // C a click on the current cell, X a cell chosen elsewhere (as a macro's selectcell does).
    const struct {
        const char* keys;
        int col, row;
    } cases[] = {
        {"7T7T7E", 2, 4}, {"TTE", 2, 4},   {"T7BTE", 2, 4}, {"TSTE", 2, 4}, {"TTEE", 2, 5}, {"TTETE", 2, 5},
        {"TTDE", 4, 5},   {"TTRLE", 4, 4}, {"TTCE", 4, 4},  {"TTXE", 6, 7}, {"E", 2, 4},    {"SE", 2, 4},
    };
    for (const auto& c : cases) {
        doc.SetTyping(false);
        Select(2, 3);
        for (const char* k = c.keys; *k; ++k) {
            switch (*k) {
                case 'T': view.OnKeyDown(key::kTab, false, false); break;
                case 'S': view.OnKeyDown(key::kTab, true, false); break;
                case 'E': view.OnKeyDown(key::kReturn, false, false); break;
                case 'D': view.OnKeyDown(key::kDown, false, false); break;
                case 'R': view.OnKeyDown(key::kRight, false, false); break;
                case 'L': view.OnKeyDown(key::kLeft, false, false); break;
                case 'B': view.OnKeyDown(key::kBack, false, false); break;
                case '7': Type("7"); break;
                case 'C': {
                    const int x = view.ColumnLeft(AnchorCol()) + 5, y = view.RowTop(AnchorRow()) + 5;
                    view.OnLButtonDown(x, y, false);
                    view.OnLButtonUp(x, y);
                    break;
                }
                case 'X': Select(6, 6); break;
            }
        }
        EXPECT_EQ(doc.GetSelection(), SheetSelection::Single(c.row, c.col)) << c.keys;
    }
    EXPECT_EQ(Cell(2, 3), "7");
    EXPECT_EQ(Cell(4, 3), "7");

    // A run that scrolled the sheet brings its start back into sight, and a replay does the same.
    view.SetClientSize(400, 300);
    doc.SetScroll(Pane::kSheet, {0, 0});
    Select(1, 2);
    view.SetRecording(true);
    for (int i = 0; i < 6; ++i) view.OnKeyDown(key::kTab, false, false);
    ASSERT_GT(doc.GetScroll(Pane::kSheet).x, 0);
    view.OnKeyDown(key::kReturn, false, false);
    EXPECT_EQ(doc.GetSelection(), SheetSelection::Single(3, 1));
    EXPECT_EQ(doc.GetScroll(Pane::kSheet).x, 0);
    const std::string recorded = view.RecordedText();
    EXPECT_NE(recorded.find("selectcell (1,3)::(1,3);\r\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("decsheetxpos ("), std::string::npos) << recorded;
}

TEST_F(SheetInput, ShiftPressExtendsFromTheAnchor) {
    const int last = doc.GetRowCount() - 1;
    struct Case {
        int x, y;
        SheetSelection selection;
    };
    // The anchor is cell (2, 3): column 2 starts at 215, row 3 at 80.
    const Case cases[] = {
        {400, 125, {3, 2, 5, 4}},    // a cell: the end moves there
        {100, 45, {3, 2, 1, 0}},     // up and left, into the label column
        {10, 125, {3, 0, 5, 100}},   // a row header: whole rows from the anchor's row
        {400, 10, {0, 2, last, 4}},  // a column header: whole columns from the anchor's column
    };
    for (const Case& c : cases) {
        doc.SetSelection(SheetSelection::Single(3, 2));
        doc.SetTyping(false);
        Type("7");
        view.OnLButtonDown(c.x, c.y, true);
        EXPECT_EQ(doc.GetSelection(), c.selection) << c.x << "," << c.y;
        EXPECT_FALSE(doc.IsTyping()) << "the entry has ended";
        view.OnLButtonUp(c.x, c.y);
    }
    // A drag after a Shift press goes on extending from the same anchor.
    doc.SetSelection(SheetSelection::Single(3, 2));
    view.OnLButtonDown(400, 125, true);
    view.OnMouseMove(500, 145);
    view.OnLButtonUp(500, 145);
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{3, 2}, {6, 5}}));
    // The corner still selects everything.
    view.OnLButtonDown(10, 10, true);
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{0, 0}, {last, 100}}));
}

TEST_F(SheetInput, RightPressSelectsACellOutsideTheSelectionOnly) {
    doc.SetSelection({{2, 1}, {5, 3}});
    view.OnRButtonDown(300, 85);  // cell (2, 3), inside
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{2, 1}, {5, 3}}));
    view.OnRButtonDown(430, 165);  // cell (4, 7), outside
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{7, 4}, {7, 4}}));
    view.OnRButtonDown(10, 165);  // a header keeps the selection
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{7, 4}, {7, 4}}));
    EXPECT_FALSE(view.IsCapturing());
}

// The edit line's text goes into the cell as one typed entry, under the same rules.
TEST_F(SheetInput, EntryRefusalTellsWhyAWholeTextDoesNotFit) {
    struct Case {
        int col, row;
        std::string text;
        bool refused;
    };
    const std::string& kanji = KTEXT("体重");
    const Case cases[] = {
        {1, 1, "-1.5e3", false},
        {1, 1, "12-3", true},
        {1, 1, "abc", true},
        {1, 0, "Weight" + kanji, false},
        {0, 2, std::string(15, 'a') + kanji, false},  // 19 bytes
        {0, 2, std::string(16, 'a') + kanji, true},   // 20 bytes
        {0, 2, "a	b", true},
        {0, 2, "", false},
    };
    for (const Case& c : cases) {
        Select(c.col, c.row);
        EXPECT_EQ(!view.EntryRefusal(c.text).empty(), c.refused) << Cp932ToUtf8(c.text);
    }
    Select(0, 2);
    EXPECT_EQ(view.EntryRefusal(std::string(20, 'a')),
              KTEXT("セルに入るのは19バイト（全角文字は1文字2バイト）までです。"));
}

TEST_F(SheetInput, TypedEntryEndsLikeATypedOneAndIsRecorded) {
    view.SetRecording(true);
    doc.SetCellText(1, 1, "345");
    Select(1, 1);
    doc.SetModifiedFlag(false);
    view.TypeEntry("345");  // unchanged: nothing happens
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.RecordedText(), "");
    view.TypeEntry("2.5e1");
    EXPECT_EQ(Cell(1, 1), "2.5e1");
    EXPECT_TRUE(doc.IsModified());
    view.OnKeyDown(key::kReturn, false, false);
    EXPECT_EQ(Cell(1, 1), "25");
    EXPECT_EQ(view.RecordedText(), "cell(1,1)=\"25\";\r\nselectcell (1,2)::(1,2);\r\n");
    // Emptying the line empties the cell; ending without a key keeps the place.
    view.ClearRecording();
    Select(1, 1);
    view.TypeEntry("");
    view.EndEntry();
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(AnchorRow(), 1);
    EXPECT_EQ(view.RecordedText(), "cell(1,1)=\"\";\r\n");
    // An entry typed into the cell before is ended first.
    Select(0, 1);
    Type("ab");
    view.TypeEntry("abc");
    view.OnKeyDown(key::kTab, false, false);
    EXPECT_EQ(Cell(0, 1), "abc");
}

TEST_F(SheetInput, ScrollingStopsAtBothEnds) {
    for (int i = 0; i < 200; ++i) view.OnHScroll(ScrollRequest::LineForward);
    EXPECT_LE(view.ColumnRight(100), 800);
    EXPECT_GT(view.ColumnRight(100) + 86, 800);
    for (int i = 0; i < 200; ++i) view.OnHScroll(ScrollRequest::PageBack);
    EXPECT_EQ(doc.GetScroll(Pane::kSheet).x, 0);
    view.OnVScroll(ScrollRequest::LineBack);
    EXPECT_EQ(doc.GetScroll(Pane::kSheet).y, 0);
    view.OnVScroll(ScrollRequest::LineForward);
    EXPECT_EQ(doc.GetScroll(Pane::kSheet).y, 40);
    EXPECT_EQ(view.VerticalScrollPosition(), 0);  // 40 * 100 / 10000
    doc.SetScroll(Pane::kSheet, {1720 / 2, doc.GetScroll(Pane::kSheet).y});
    EXPECT_EQ(view.HorizontalScrollPosition(), 50);
}

TEST_F(SheetInput, MousePressesSelectByWhereTheyLand) {
    const int last = doc.GetRowCount() - 1;
    struct Case {
        int x, y;
        SheetSelection selection;
        DragKind drag;
    };
    const Case cases[] = {
        {10, 10, {0, 0, last, 100}, DragKind::Corner},
        {10, 85, {3, 0, 3, 100}, DragKind::RowHeader},
        {200, 10, {0, 1, last, 1}, DragKind::ColumnHeader},
        {200, 85, {3, 1, 3, 1}, DragKind::Cells},
        {60, 30, {0, 0, 0, 0}, DragKind::Cells},
    };
    for (const Case& c : cases) {
        Select(5, 5);
        view.OnLButtonDown(c.x, c.y);
        EXPECT_EQ(view.CurrentDrag(), c.drag);
        EXPECT_EQ(doc.GetSelection(), c.selection) << c.x << "," << c.y;
        view.OnLButtonUp(c.x, c.y);
        EXPECT_FALSE(view.IsCapturing());
    }
}

TEST_F(SheetInput, DraggingOverCellsAndHeadersMovesTheEnd) {
    view.OnLButtonDown(200, 85);  // cell (1, 3)
    view.OnMouseMove(300, 125);   // cell (2, 5)
    view.OnLButtonUp(300, 125);
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{3, 1}, {5, 2}}));
    view.OnLButtonDown(10, 85);  // row header 3
    view.OnLButtonUp(10, 145);   // row 6
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{3, 0}, {6, 100}}));
}

TEST_F(SheetInput, BorderDragAndDoubleClickSetWidths) {
    view.SetRecording(true);
    const int border = view.ColumnRight(1);
    view.OnLButtonDown(border - 1, 10);
    EXPECT_EQ(view.PointerAt(border - 1, 10), PointerShape::SizeColumn);
    view.OnMouseMove(border + 40, 10);
    EXPECT_EQ(doc.GetColumnWidth(1), 86 + 40);  // the right edge follows the pointer
    view.OnLButtonUp(border - 300, 10);         // far left of the column's left edge
    EXPECT_EQ(doc.GetColumnWidth(1), kMinColumnWidth);
    EXPECT_NE(view.RecordedText().find("setcolwidth (1,10);\r\n"), std::string::npos);

    doc.SetCellText(2, 4, "1234567");
    doc.SetCellText(2, 0, "ab");
    view.OnLButtonDblClk(view.ColumnRight(2) - 1, 10);
    EXPECT_EQ(doc.GetColumnWidth(2), (7 + 2) * view.AverageCharWidth());
    view.OnLButtonDblClk(view.ColumnRight(3) - 1, 10);  // an empty column
    EXPECT_EQ(doc.GetColumnWidth(3), 86);

    doc.SetColumnWidth(50, 30);
    view.OnLButtonDblClk(5, 5);  // the corner fits every column
    EXPECT_EQ(doc.GetColumnWidth(50), 86);
    EXPECT_EQ(doc.GetColumnWidth(1), kDefaultColumnWidth);
}

TEST_F(SheetInput, ResultWindowKeysScroll) {
    doc.SetWindowMode(WindowMode::kResult);
    view.OnKeyDown(key::kDown, false, false);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 2 * view.TextHeight());
    view.OnKeyDown(key::kRight, false, false);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).x, 86);
    view.OnKeyDown(key::kNext, false, false);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 2 * view.TextHeight() + 600);
    view.OnKeyDown(key::kHome, false, false);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).x, 0);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 0);
    view.OnKeyDown(key::kUp, false, false);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 0);
}

}  // namespace
}  // namespace kaldo
