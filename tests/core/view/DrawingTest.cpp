/*
 * Draws the assembled view onto recording canvases, which keep every text, fill and line with its
 * position, colour and face, then checks where things land. Each test fills the document and picks
 * a window mode before calling OnDraw. The screens covered are the sheet, a selected block, result
 * tables, report columns under a proportional font, and the two-factor screen. The Printing
 * fixture first asks the view for a page count on one canvas, then prints each numbered page onto
 * a fresh canvas. The printing tests check paging, margins and that each line appears once.
 */
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "RecordingCanvas.h"
#include "ScriptedPlatform.h"
#include "analyses/Descriptive.h"
#include "analyses/TwoGroupComparisons.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/DrawingHelpers.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

using test::RecordingCanvas;

// The view is declared after doc and platform, so it is built after both, and it takes them as
// constructor arguments.
class Drawing : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(Drawing, SheetShowsHeadersAndRightAlignedCells) {
    // Row 0 holds the column's name, which the header row shows.
    doc.SetCellText(2, 0, "Height");
    doc.SetCellText(2, 3, "172.5");
    RecordingCanvas canvas(800, 600);
    view.OnDraw(canvas);
    const auto* cell = canvas.FindText("172.5");
    ASSERT_NE(cell, nullptr);
    // The recording canvas measures 8 units per character, so the five characters end 2 units
    // inside the column's right edge.
    EXPECT_EQ(cell->x + 5 * 8, view.ColumnRight(2) - 2);
    // Text 16 high is centred in a row 20 high, (20 - 16) / 2 = 2, and then moved one more unit
    // down.
    EXPECT_EQ(cell->y, view.RowTop(3) + (20 - 16) / 2 + 1);
    ASSERT_NE(canvas.FindText("Height"), nullptr);
    ASSERT_NE(canvas.FindText("label"), nullptr);
    EXPECT_EQ(canvas.FindText("99"), nullptr);  // far off to the right
    EXPECT_NE(canvas.FindText("27"), nullptr);  // row 27 ends at 580
    EXPECT_EQ(canvas.FindText("29"), nullptr);
}

TEST_F(Drawing, SelectedBlockIsBlackWithWhiteTextExceptTheAnchor) {
    doc.SetCellText(1, 1, "1001");
    doc.SetCellText(1, 2, "2002");
    doc.SetSelection({{1, 1}, {2, 1}});
    RecordingCanvas canvas(800, 600);
    view.OnDraw(canvas);
    EXPECT_EQ(canvas.FindText("1001")->color, kBlack);  // the anchor is drawn as a white cell
    // The block is filled black as one rectangle over column 1, rows 1 and 2.
    EXPECT_EQ(canvas.FindText("2002")->color, kWhite);
    const Rect block{view.ColumnLeft(1), view.RowTop(1), view.ColumnRight(1), view.RowBottom(2)};
    EXPECT_TRUE(std::any_of(canvas.fills.begin(), canvas.fills.end(),
                            [&](const auto& f) { return f.rect == block && f.color == kBlack; }));
}

TEST_F(Drawing, ResultTablesLineUpAndLinesStopAtTheWindowBottom) {
    doc.SetWindowMode(WindowMode::kResult);
    // Builds a table whose second row reaches z through 12 tabs. A "---" line follows as the
    // table's rule, then 100 plain lines.
    std::string text = "a\tb\n";
    for (int i = 0; i < 12; ++i) text += "\t";
    text += "z\n---\n";
    for (int i = 0; i < 100; ++i) text += "line" + std::to_string(i) + "\n";
    doc.SetResult(text);
    RecordingCanvas canvas(800, 300);
    view.OnDraw(canvas);
    // The first line is placed at 36, which is 20 plus one font height of 16.
    EXPECT_EQ(canvas.FindText("a")->y, 16 + 20);
    // However many tabs lead to it, a column starts two cells right of the widest cell before it.
    EXPECT_EQ(canvas.FindText("b")->x, 5 + 3 * 8);
    EXPECT_EQ(canvas.FindText("z")->x, 5 + 3 * 8);
    // The rule under the table is a line as wide as the table, not text.
    EXPECT_EQ(canvas.FindText("---"), nullptr);
    ASSERT_EQ(canvas.lines.size(), 1u);
    // The table spans from the left margin at 5 to the end of z: 3 cells of start plus 1 character
    // gives 4 × 8.
    EXPECT_EQ(canvas.lines[0].x1, 5);
    EXPECT_EQ(canvas.lines[0].x2, 5 + 4 * 8);
    // The rule sits at the third line's y (20 + 3 × 16 = 68), plus 8.
    EXPECT_EQ(canvas.lines[0].y1, 3 * 16 + 20 + 8);
    EXPECT_NE(canvas.FindText("line0"), nullptr);
    EXPECT_EQ(canvas.FindText("line50"), nullptr);
    // The hint for leaving the result screen is drawn along with the result text.
    ASSERT_NE(canvas.FindText(KTEXT("Esc：データ入力画面に戻ります。ARROW KEY：スクロールします。")), nullptr);
}

// Widths that are not whole cells, as in a proportional font: a double-byte character is narrower
// than two single-byte ones and digits are narrower than letters.
class ProportionalCanvas : public RecordingCanvas {
public:
    using RecordingCanvas::RecordingCanvas;
    // Widths fall on no cell grid, so any alignment that relies on a constant character width
    // would show up here.
    TextSize TextExtent(const std::string& text) override {
        int width = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // A lead byte with a following byte is measured as one 13-unit character. A lead byte
            // at the very end counts as a single byte.
            if (IsCp932LeadByte(c) && i + 1 < text.size()) {
                width += 13;
                ++i;
            } else {
                width += c >= '0' && c <= '9' ? 7 : 9;
            }
        }
        return {width, 16};
    }
};

// The texts of each drawn line, left to right, keyed by y.
std::map<int, std::vector<RecordingCanvas::TextOp>> Lines(const RecordingCanvas& canvas) {
    // Texts with the same y belong to one line; the map orders the lines from top to bottom.
    std::map<int, std::vector<RecordingCanvas::TextOp>> lines;
    for (const auto& t : canvas.texts) lines[t.y].push_back(t);
    for (auto& [y, texts] : lines)
        std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    return lines;
}

// Returns the topmost line whose leftmost text equals first, or null if there is none.
const std::vector<RecordingCanvas::TextOp>* LineStartingWith(
    const std::map<int, std::vector<RecordingCanvas::TextOp>>& lines, const std::string& first) {
    for (const auto& [y, texts] : lines)
        if (!texts.empty() && texts.front().text == first) return &texts;
    return nullptr;
}

TEST_F(Drawing, ReportValuesStandUnderTheirHeadingsInTheFixedPitchFace) {
    const char* x[] = {"12.5", "13.25", "11", "14.75", "12"};
    const char* y[] = {"15", "16.5", "14.25", "17", "15.5", "16"};
    // Column 1 gets 5 values and column 2 gets 6. The unpaired t test compares them, and basic
    // statistics of column 1 add a second report.
    for (int r = 0; r < 5; ++r) doc.SetCellText(1, r + 1, x[r]);
    for (int r = 0; r < 6; ++r) doc.SetCellText(2, r + 1, y[r]);
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    UnpairedTTest(doc);
    doc.SetSelection(SheetSelection::Single(1, 1));
    BasicStatistics(doc);
    doc.SetWindowMode(WindowMode::kResult);

    ProportionalCanvas canvas(1200, 2000);
    view.OnDraw(canvas);
    // TextExtent("00000000") is 56 under this canvas, so cell is 7. The right lambda then places
    // each text's end at its byte count times 7, which is the fixed-pitch cell the report is laid
    // out in.
    const int cell = canvas.TextExtent("00000000").cx / 8;
    auto right = [&](const RecordingCanvas::TextOp& t) { return t.x + static_cast<int>(t.text.size()) * cell; };
    const auto lines = Lines(canvas);
    const auto* headings = LineStartingWith(lines, KTEXT("変数　"));
    const auto* first = LineStartingWith(lines, KTEXT("第1列"));
    const auto* second = LineStartingWith(lines, KTEXT("第2列"));
    ASSERT_TRUE(headings && first && second);
    // The headings line has five texts, and each value line must have as many.
    ASSERT_EQ(headings->size(), 5u);
    for (const auto* values : {first, second}) {
        ASSERT_EQ(values->size(), 5u);
        // The names start under their heading; the numbers end under theirs.
        EXPECT_EQ((*values)[0].x, (*headings)[0].x);
        for (std::size_t i = 1; i < 5; ++i)
            EXPECT_EQ(right((*values)[i]), right((*headings)[i])) << (*headings)[i].text;
    }
    // Labels of 2 to 12 cells, half-width katakana among them: every value ends at one edge, right
    // of the widest label.
    std::vector<int> valueRight;
    for (const char* label : {"個数", "平均値", "25ﾊﾟｰｾﾝﾀｲﾙ", "標準偏差", "標本標準偏差", "尖度"}) {
        const auto* line = LineStartingWith(lines, ProgramText(label));
        ASSERT_TRUE(line && line->size() == 2) << label;
        // The widest label, 標本標準偏差, takes 12 bytes. Adding a gap of 2 cells puts every value at
        // least 14 cells from the left margin of 5.
        EXPECT_GE((*line)[1].x, 5 + 14 * cell) << label;
        valueRight.push_back(right((*line)[1]));
    }
    // All six values end at the same right edge.
    EXPECT_EQ(std::count(valueRight.begin(), valueRight.end(), valueRight[0]), 6);
    for (const auto& t : canvas.texts)
        if (t.y > 20) {
            // Every text below y = 20 uses the report face, but the hint keeps the default empty
            // face.
            EXPECT_EQ(t.face, ReportFace()) << t.text;
        }
    EXPECT_EQ(canvas.FindText(KTEXT("Esc：データ入力画面に戻ります。ARROW KEY：スクロールします。"))->face, "");
}

TEST_F(Drawing, TwoFactorScreenShowsLevelsAndDesignatedColumns) {
    doc.SetCellText(3, 0, "pre");
    // Column 3 is designated in the two-factor grid, so its name from row 0, "pre", appears there
    // as well.
    doc.SetTwoFactorCell(1, 2, 3);
    doc.SetTwoFactorLabelA(1, "drug");
    doc.SetWindowMode(WindowMode::kTwoFactor);
    RecordingCanvas canvas(2400, 700);
    view.OnDraw(canvas);
    const auto* column = canvas.FindText(KTEXT("第3列："));
    ASSERT_NE(column, nullptr);
    // The expected position assumes boxes 86 wide starting at x = 43 and 45 high starting at y =
    // 67, with the text inset 5 units. That puts it in the third box across and the second box
    // down.
    EXPECT_EQ(column->x, 43 + 86 * 2 + 5);
    EXPECT_EQ(column->y, 67 + 45 + 5);
    EXPECT_NE(canvas.FindText("pre"), nullptr);
    EXPECT_NE(canvas.FindText("A-1"), nullptr);
    EXPECT_NE(canvas.FindText("drug"), nullptr);
    EXPECT_NE(canvas.FindText("B-25"), nullptr);
}

// ---------------------------------------------------------------- printing

class Printing : public Drawing {
protected:
    // A page of 4800 by 6600 units whose font is 100 units high (600 dots per inch).
    RecordingCanvas Page() { return RecordingCanvas(4800, 6600, 6); }
    // Counting pages uses its own canvas, so it leaves nothing drawn on the pages that are
    // printed.
    int Pages() {
        RecordingCanvas page = Page();
        return view.PrintPageCount(page);
    }
    // Pages are numbered from 1, and each page is printed onto a new canvas.
    std::vector<RecordingCanvas> PrintAll() {
        std::vector<RecordingCanvas> pages;
        const int count = Pages();
        for (int p = 1; p <= count; ++p) {
            pages.push_back(Page());
            view.PrintPage(pages.back(), p);
        }
        return pages;
    }
};

TEST_F(Printing, SheetPagesHoldThreeColumnsWithValues) {
    doc.SetCellText(7, 0, "only a name");
    // Columns 1, 2 and 4 fill page 1 and column 9 starts page 2. Column 7 has only a name, so it
    // takes no slot.
    for (int c : {1, 2, 4, 9}) doc.SetCellText(c, 1, "5");
    EXPECT_EQ(Pages(), 2);
    const auto pages = PrintAll();
    EXPECT_NE(pages[0].FindText(KTEXT("第 4列：")), nullptr);
    EXPECT_NE(pages[1].FindText(KTEXT("第 9列：")), nullptr);
    EXPECT_EQ(pages[0].FindText(KTEXT("第 7列：only a name")), nullptr);
    // Sheet pages end in the fixed-pitch gothic face.
    EXPECT_EQ(pages[0].lastFace, KTEXT("ＭＳ ゴシック"));
    doc.ClearCell(9, 1);
    EXPECT_EQ(Pages(), 1);  // no empty page after three columns
}

TEST_F(Printing, EveryRowIsPrintedOnceAndLinesDoNotOverlap) {
    const int rows = 2000;
    CKALDODoc big(rows);
    CKALDOView bigView(big, platform);
    // Column 1 has 2000 rows and column 2 only 20, so most rows print an empty second cell.
    for (int r = 1; r <= rows; ++r) big.SetCellText(1, r, std::to_string(r));
    for (int r = 1; r <= 20; ++r) big.SetCellText(2, r, std::to_string(-r));
    RecordingCanvas probe = Page();
    const int count = bigView.PrintPageCount(probe);
    std::map<std::string, int> seen;
    for (int p = 1; p <= count; ++p) {
        RecordingCanvas page = Page();
        bigView.PrintPage(page, p);
        for (const auto& t : page.texts) {
            ++seen[t.text];
            // No text may run past the bottom of the page.
            EXPECT_LE(t.y + page.TextHeight(), page.Height()) << t.text;
        }
        // Distinct lines of one slot are at least a font height apart.
        std::vector<int> ys;
        for (const auto& t : page.texts)
            if (t.x == 0) ys.push_back(t.y);
        std::sort(ys.begin(), ys.end());
        for (std::size_t i = 1; i < ys.size(); ++i)
            if (ys[i] != ys[i - 1]) {
                EXPECT_GE(ys[i] - ys[i - 1], page.TextHeight());
            }
    }
    // Each cell prints as its text followed by a comma, so every row number must appear exactly
    // once across all pages.
    for (int r = 1; r <= rows; ++r) EXPECT_EQ(seen[std::to_string(r) + ","], 1) << r;
    EXPECT_EQ(seen[","], rows - 20);  // the short column's empty cells
    EXPECT_GT(count, 1);
}

TEST_F(Printing, ResultPrintsFiftyLinesAPageEachOnce) {
    doc.SetWindowMode(WindowMode::kResult);
    std::string text;
    // 120 lines at 50 per page need 3 pages.
    for (int i = 1; i <= 120; ++i) text += "r" + std::to_string(i) + "\tx\n";
    doc.SetResult(text);
    EXPECT_EQ(Pages(), 3);
    const auto pages = PrintAll();
    EXPECT_EQ(pages[0].FindText("r1")->y, 0);
    // Result pages have a left margin of 200 units.
    EXPECT_EQ(pages[0].FindText("r1")->x, 200);
    EXPECT_EQ(pages[0].FindText("r1")->face, ReportFace());
    EXPECT_EQ(pages[1].FindText("r51")->y, 0);
    EXPECT_EQ(pages[2].FindText("r120")->y, 19 * 6600 / 50);
    // The lines are one table across the pages: its second column stays where it is.
    for (const auto& p : pages) EXPECT_EQ(p.FindText("x")->x, 200 + (4 + 2) * 48);
    int lines = 0;
    for (const auto& p : pages)
        for (const auto& t : p.texts) lines += t.text[0] == 'r';
    EXPECT_EQ(lines, 120);
}

TEST_F(Printing, ResultLineStepGrowsWithALargePrinterFont) {
    doc.SetWindowMode(WindowMode::kResult);
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "r" + std::to_string(i) + "\n";
    doc.SetResult(text);
    RecordingCanvas small(1000, 1000, 2);      // font 32 high, more than 1000 / 50
    EXPECT_EQ(view.PrintPageCount(small), 2);  // 31 lines a page
    view.PrintPage(small, 1);
    // When the font is taller than the page height / 50, the line step becomes the font height, so
    // r2 starts at 32.
    EXPECT_EQ(small.FindText("r2")->y, 32);
}

}  // namespace
}  // namespace kaldo
