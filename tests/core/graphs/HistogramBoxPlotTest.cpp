/*
 * Tests the histogram's class helpers and the histogram and box-plot commands: the values each
 * sheet proposes, the entries it refuses, re-edits, the drawn geometry and the SVG pictures
 * compared against golden files. HistoBoxTest owns a scripted platform, a document and a view
 * assembled over both. A test fills columns, queues scripted answers, runs a command or a double
 * click, and then checks the stored settings or a RecordingCanvas drawn at 600 by 450. Answers are
 * consumed in the order they were queued, so each one is pushed before the command or question
 * that reads it.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../Oracle.h"
#include "../TempFolder.h"
#include "../view/RecordingCanvas.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "graphs/HistogramClasses.h"
#include "platform/Canvas.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

using namespace graphid;
using test::RecordingCanvas;

// Thirty values from 149.8 to 174.8; later expectations follow from them, such as six classes of 5
// running from 147.30 to 177.30.
const std::vector<std::string> kHeights{"152.5", "160.1", "158.3", "171.0", "165.2", "149.8", "162.7", "168.4",
                                        "155.0", "163.3", "170.2", "158.9", "161.5", "166.0", "157.2", "174.8",
                                        "153.6", "164.1", "159.4", "167.7", "162.0", "156.8", "169.5", "160.9",
                                        "163.8", "151.2", "165.9", "158.0", "172.3", "161.1"};

class HistoBoxTest : public ::testing::Test {
protected:
    // Parses one scripted line and queues it on the platform; an ASSERT inside a void helper
    // returns only from the helper, so the calling test carries on after a parse failure.
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }
    // Row 0 takes the column name, converted to Cp932, and rows from 1 take the values. Rows below
    // cells.size() are left untouched, so a shorter column does not clear the tail of an earlier
    // longer one.
    void Column(int c, const std::vector<std::string>& cells, const std::string& name = "") {
        if (!name.empty()) doc.SetCellText(c, 0, Utf8ToCp932(name).text);
        for (std::size_t r = 0; r < cells.size(); ++r) {
            doc.ClearCell(c, static_cast<int>(r) + 1);
            doc.SetCellText(c, static_cast<int>(r) + 1, cells[r]);
        }
    }
    // The helper takes column then row, but SheetSelection::Single is given row then column.
    void Select(int col, int row) { doc.SetSelection(SheetSelection::Single(row, col)); }
    // Returns an empty string when the platform has shown no message yet.
    std::string LastMessage() const { return platform.Messages().empty() ? "" : platform.Messages().back().text; }
    RecordingCanvas Drawn(GraphDevice device = GraphDevice::kFile) {
        RecordingCanvas canvas(600, 450);
        view.DrawGraph(canvas, {600, 450, 16, device});
        return canvas;
    }
    // Runs Check, Defaults and MakeSheet on fresh settings and returns nullptr if Check refuses,
    // leaving any refusal message on the platform.
    std::unique_ptr<CGraphSheet> ProposedSheet(CGraphFamily& family, int kind = 0) {
        CGraphSettings s;
        if (!family.Check(view, kind, s)) return nullptr;
        family.Defaults(doc, kind, s);
        return family.MakeSheet(doc, kind, s, false);
    }
    // A reference into the view's stored settings, so it reflects whatever the last command or
    // re-edit stored.
    const HistogramSettings& Histogram() { return view.GraphSettings().histogram; }
    // Every coordinate drawn stays on or near the target.
    static void ExpectSane(const RecordingCanvas& c) {
        // Shapes and lines must stay within 2000 of the origin, and no text may contain "nan",
        // which would show a division by zero or an empty range reaching a label.
        for (const auto& s : c.shapes)
            EXPECT_TRUE(std::abs(s.rect.left) < 2000 && std::abs(s.rect.top) < 2000 && std::abs(s.rect.right) < 2000 &&
                        std::abs(s.rect.bottom) < 2000);
        for (const auto& l : c.lines)
            EXPECT_TRUE(std::abs(l.x1) < 2000 && std::abs(l.y1) < 2000 && std::abs(l.y2) < 2000);
        for (const auto& t : c.texts) EXPECT_EQ(t.text.find("nan"), std::string::npos) << t.text;
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

// ---------------------------------------------------------------- histogram

TEST(HistogramClasses, TrialCountAndLimitTexts) {
    // Each expected count is the most values that land together: three 1s, two values in the last
    // bin, four equal 7s.
    EXPECT_EQ(TrialPeakCount({1, 1, 1, 5}, 1, 5), 3);
    EXPECT_EQ(TrialPeakCount({0, 1, 2, 3, 4, 5}, 0, 5), 2);  // the maximum shares the last bin
    EXPECT_EQ(TrialPeakCount({7, 7, 7, 7}, 7, 7), 4);
    // Two decimals, unless they would cut off the data.
    EXPECT_EQ(ClassLimitText(147.3, 149.8, true), "147.30");
    // Two decimals would print 10.01, which is below the data's 10.012, so a third decimal is
    // kept.
    EXPECT_EQ(ClassLimitText(10.013375, 10.012, false), "10.013");
    EXPECT_EQ(ClassLimitText(0.9954, 0.996, true), "0.995");
    // Constant data 3 with five classes: each class is a tenth of the value, 0.3, so the five span
    // 1.5 centred on 3, giving 2.25 to 3.75, and all four values fall into the middle class, index
    // 2.
    const ClassLimits constant = ProposedLimits(3, 3, 5);
    EXPECT_DOUBLE_EQ(constant.lower, 2.25);
    EXPECT_DOUBLE_EQ(constant.upper, 3.75);
    EXPECT_EQ(CountClasses({3, 3, 3, 3}, constant.lower, constant.upper, 5), (std::vector<int>{0, 0, 4, 0, 0}));
    // With every value zero the classes cannot be a tenth of the value, so six classes span 6.
    const ClassLimits zeros = ProposedLimits(0, 0, 6);
    EXPECT_DOUBLE_EQ(zeros.upper - zeros.lower, 6);
}

// Each case gives a column and the sheet's expected proposal: class count, count-axis maximum and
// tick, limit texts and title.
TEST_F(HistoBoxTest, HistogramProposalsFromTheData) {
    struct Case {
        std::vector<std::string> cells;
        std::string name;
        int classes, yMax, yTick;
        std::string max, min, title;
    };
    std::vector<std::string> sixteen;
    for (int i = 1; i <= 16; ++i) sixteen.push_back(std::to_string(i));
    const Case cases[] = {
        {kHeights, "身長", 6, 9, 5, "177.30", "147.30", "第1列（身長）のヒストグラム"},
        {{"1", "1", "1", "5"}, "", 5, 3, 1, "5.50", "0.50", "第1列のヒストグラム"},
        {sixteen, "", 5, 4, 1, "17.88", "-0.88", "第1列のヒストグラム"},
        // Small spread about a large value: the limits keep the digits that hold the data.
        {{"10.001", "10.004", "10.008", "10.012"}, "", 5, 1, 1, "10.013", "10.00", "第1列のヒストグラム"},
        // No spread: classes of a tenth of the value, all values in the middle one.
        {{"3", "3", "3", "3"}, "", 5, 4, 1, "3.75", "2.25", "第1列のヒストグラム"},
        // Two values in one class but in two bins of the trial count: the axis holds the class.
        {{"0", "1.55", "2.45", "4"}, "", 5, 2, 1, "4.50", "-0.50", "第1列のヒストグラム"},
    };
    for (const Case& c : cases) {
        // Clears the sheet so that a case with fewer rows does not inherit values left in its
        // column by an earlier case.
        doc.ResetContents();
        Column(1, c.cells, c.name);
        Select(1, 1);
        auto sheet = ProposedSheet(HistogramFamily());
        ASSERT_TRUE(sheet) << c.cells.size();
        EXPECT_EQ(sheet->Int(kHistoClasses), c.classes) << c.cells[0];
        EXPECT_EQ(sheet->Int(kHistoYMax), c.yMax) << c.cells[0];
        EXPECT_EQ(sheet->Int(kHistoYTick), c.yTick) << c.cells[0];
        EXPECT_EQ(sheet->Text(kHistoMax), c.max) << c.cells[0];
        EXPECT_EQ(sheet->Text(kHistoMin), c.min) << c.cells[0];
        EXPECT_EQ(sheet->Text(kTitle), Utf8ToCp932(c.title).text);
        EXPECT_EQ(sheet->Text(kHistoDataCount), std::to_string(c.cells.size()));
        EXPECT_EQ(sheet->Pages().size(), 5u);
        // Validate returns nullopt when every entry is accepted.
        EXPECT_EQ(sheet->Validate(), std::nullopt) << "the proposal passes its own sheet";
        // The proposed limits pass the range check and every value is counted.
        view.OnCommand(cmd::kHistogram);
        ASSERT_EQ(doc.GetWindowMode(), WindowMode::kHistogram) << c.cells[0];
        int counted = 0;
        for (int f : Histogram().frequencies) counted += f;
        EXPECT_EQ(counted, static_cast<int>(c.cells.size()));
        ExpectSane(Drawn());
        // Returns to the data window so that every case starts where the first did.
        doc.SetWindowMode(WindowMode::kData);
    }
}

TEST_F(HistoBoxTest, HistogramRefusals) {
    Column(1, {"1", "2", "3"});
    // Column 0 is not a data column, so the command asks for a cell of the column to plot.
    Select(0, 1);
    view.OnCommand(cmd::kHistogram);
    EXPECT_EQ(LastMessage(), KTEXT("ヒストグラムを作成したい列のセルを選択してください。"));
    Select(1, 1);
    view.OnCommand(cmd::kHistogram);
    // Three values are refused as too few.
    EXPECT_EQ(LastMessage(), KTEXT("データが少なすぎます。"));

    Column(1, kHeights);
    // Limits that cut off the data's maximum end the command without drawing.
    Answer("dialog CHistoSheet 1808=170");
    view.OnCommand(cmd::kHistogram);
    EXPECT_EQ(LastMessage(), KTEXT("最大設定値がﾃﾞｰﾀの最大値よりも小さいか、最小設定値がﾃﾞｰﾀの最小値よりも大きくなって"
                                   "います。設定が正しくありません。"));
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
}

// Each case puts one integer entry just outside its range; Validate names the range, switches to
// the page holding that entry and keeps the typed text.
TEST_F(HistoBoxTest, HistogramIntegerEntriesOutOfRangeKeepTheSheetOnTheirPage) {
    Column(1, kHeights);
    Select(1, 1);
    struct Case {
        int id;
        std::string text;
        int page;
        std::string message;
    };
    const Case cases[] = {
        {kHistoClasses, "21", 0, "Enter an integer between 5 and 20."},
        {kHistoClasses, "4", 0, "Enter an integer between 5 and 20."},
        {kHistoYMax, "1000001", 1, "Enter an integer between 1 and 1000000."},
        {kHistoYTick, "0", 1, "Enter an integer between 1 and 1000000."},
        {kHistoBarWidth, "101", 2, "Enter an integer between 0 and 100."},
    };
    for (const Case& c : cases) {
        auto sheet = ProposedSheet(HistogramFamily());
        sheet->Find(c.id)->text = c.text;
        EXPECT_EQ(sheet->Validate(), c.message) << c.id;
        EXPECT_EQ(sheet->ActivePage(), c.page) << c.id;
        EXPECT_EQ(sheet->Text(c.id), c.text) << "the typed entry stays for the user to mend";
    }
    // In kaldo-batch the refused answer stops the run instead of drawing another count.
    Answer("dialog CHistoSheet 1810=25");
    view.OnCommand(cmd::kHistogram);
    EXPECT_NE(platform.Failure().find("Enter an integer between 5 and 20."), std::string::npos);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
}

TEST_F(HistoBoxTest, HistogramCommandCountsStoresAndRecordsWithoutMarkingModified) {
    Column(1, kHeights);
    Select(1, 3);
    view.SetRecording(true);
    // A cancelled sheet leaves the data window and records nothing; the recorded text afterwards
    // holds the single line from the second run.
    Answer("dialog CHistoSheet cancel");
    view.OnCommand(cmd::kHistogram);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);

    view.OnCommand(cmd::kHistogram);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kHistogram);
    // Drawing a histogram does not mark the document as modified, unlike the box plot.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.RecordedText(), "histogram();\r\n");
    // Classes of 5 from 147.3; 172.3 is a boundary and falls into the upper class.
    EXPECT_EQ(Histogram().frequencies, (std::vector<int>{2, 5, 9, 7, 5, 2}));

    // A new class count: Yes widens the data range by half a class; No keeps the typed limits.
    Answer("dialog CHistoSheet 1810=10 1809=140 1808=180");
    Answer("no");
    view.OnCommand(cmd::kHistogram);
    EXPECT_EQ(LastMessage(), KTEXT("新しく設定された階級数に応じて最大設定値、最小設定値を自動的に調整しますか？"));
    EXPECT_EQ(Histogram().classes, 10);
    EXPECT_DOUBLE_EQ(Histogram().lower, 140);
    EXPECT_DOUBLE_EQ(Histogram().upper, 180);
    // The answer "yes" with 11 classes: the data range 25 plus one class equals 11 classes, so a
    // class is 2.5 and each limit moves out by 1.25.
    Answer("dialog CHistoSheet 1810=11 1809=140 1808=180");
    Answer("yes");
    view.OnCommand(cmd::kHistogram);
    EXPECT_DOUBLE_EQ(Histogram().lower, 149.8 - 1.25);
    EXPECT_DOUBLE_EQ(Histogram().upper, 174.8 + 1.25);
    EXPECT_EQ(Histogram().frequencies.size(), 11u);
    // The same count as proposed asks nothing and takes the typed limits.
    const std::size_t messages = platform.Messages().size();
    Answer("dialog CHistoSheet 1809=100 1808=200");
    view.OnCommand(cmd::kHistogram);
    EXPECT_EQ(platform.Messages().size(), messages);
    EXPECT_DOUBLE_EQ(Histogram().upper, 200);
    EXPECT_FALSE(doc.IsModified());
}

// A re-edit whose upper limit 160 cuts off the data is refused after the class question; the
// previous classes, limits and frequencies stay.
TEST_F(HistoBoxTest, HistogramReeditKeepsClassesWhenTheRangeIsRefused) {
    Column(1, kHeights, "身長");
    Select(1, 1);
    view.OnCommand(cmd::kHistogram);
    const std::vector<int> before = Histogram().frequencies;
    const std::string red = Cp932ToUtf8(KTEXT("赤"));
    // The sheet of the re-edit shows the stored settings.
    Answer("dialog CHistoSheet 1808=160 1810=8 1101=new 1907=1 2002=" + red + " 1903=20");
    Answer("no");
    view.OnLButtonDblClk(100, 100);
    EXPECT_EQ(LastMessage(), KTEXT("最大設定値がﾃﾞｰﾀの最大値よりも小さいか、最小設定値がﾃﾞｰﾀの最小値よりも大きくなって"
                                   "います。設定が正しくありません。"));
    // Besides the range, the title and side keep their old values, while the bar colour and count
    // maximum from the same answer are stored.
    EXPECT_EQ(Histogram().classes, 6);
    EXPECT_DOUBLE_EQ(Histogram().upper, 177.3);
    EXPECT_EQ(Histogram().frequencies, before);
    EXPECT_EQ(view.GraphSettings().title, KTEXT("第1列（身長）のヒストグラム"));
    EXPECT_EQ(Histogram().side, 0);
    EXPECT_EQ(Histogram().barColor, KTEXT("赤"));  // the other entries are applied
    EXPECT_EQ(Histogram().yMax, 20);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kHistogram);
    EXPECT_FALSE(doc.IsModified());

    // Without range entries the re-edit is accepted, and the title and side now change.
    Answer("dialog CHistoSheet 1101=new 1907=1");
    view.OnLButtonDblClk(100, 100);
    EXPECT_EQ(view.GraphSettings().title, "new");
    EXPECT_EQ(Histogram().side, 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoBoxTest, HistogramDrawsClassesBoundariesTicksAndBars) {
    Column(1, kHeights);
    Select(1, 1);
    // 1903 sets the count maximum to 10 and 1904 its tick to 2, giving count labels 0 to 10.
    Answer("dialog CHistoSheet 1903=10 1904=2 2003=50");
    view.OnCommand(cmd::kHistogram);
    // File picture: a line is as high as the font's pixel size (10 pt: 13, 12 pt: 16), a character
    // half as wide. left = 7 * 6, plot 516 wide -> g = 86, right = 42 + 6 * 86; top = 4 * 16,
    // bottom 450 - 4 * 13 -> u = 33, bottom = 64 + 330.
    const RecordingCanvas c = Drawn();
    ASSERT_FALSE(c.shapes.empty());
    // The plot box follows the numbers worked out above: 42 and 558 across, 64 and 394 down.
    EXPECT_EQ(c.shapes[0].rect, (Rect{42, 64, 558, 394}));
    for (const char* label : {"147.30", "152.30", "177.30"}) EXPECT_NE(c.FindText(label), nullptr) << label;
    for (const char* label : {"  0", "  2", " 10"}) EXPECT_NE(c.FindText(label), nullptr) << label;
    // No count label lies above the maximum of 10.
    EXPECT_EQ(c.FindText(" 12"), nullptr);
    int bars = 0;
    for (const auto& s : c.shapes)
        if (s.brush == Color{0, 0, 255}) {
            EXPECT_EQ(s.rect.Width(), 44);  // half of each class, rounded up
            ++bars;
        }
    EXPECT_EQ(bars, 6);
    ExpectSane(c);
}

// 399 equal values in one class with a count maximum of 1: the bar far exceeds the axis and must
// still start at or below the top of the target.
TEST_F(HistoBoxTest, HistogramFrequenciesAboveTheMaximumStayWithinTheTarget) {
    std::vector<std::string> many(400, "5");
    many[0] = "1";
    Column(1, many);
    Select(1, 1);
    Answer("dialog CHistoSheet 1903=1");
    view.OnCommand(cmd::kHistogram);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kHistogram);
    for (const GraphDevice device : {GraphDevice::kWindow, GraphDevice::kFile}) {
        const RecordingCanvas c = Drawn(device);
        for (const auto& s : c.shapes) EXPECT_GE(s.rect.top, 0);
        ExpectSane(c);
    }
    // A maximum taller than the plot in pixels still spreads its ticks over the plot.
    Answer("dialog CHistoSheet 1903=1000 1904=100");
    view.OnLButtonDblClk(100, 100);
    const RecordingCanvas c = Drawn();
    EXPECT_NE(c.FindText("1000"), nullptr);
    EXPECT_GT(c.shapes[0].rect.Height(), 100);

    // Ticks of one count on a tall axis, and a maximum above what the page once allowed: the
    // count labels stay a line apart on round values, the top one included.
    for (const char* answer : {"dialog CHistoSheet 1903=1000 1904=1", "dialog CHistoSheet 1903=20000 1904=5"}) {
        // Labels are the texts made only of digits and spaces, collected in drawing order, and
        // consecutive labels must lie at least 16 pixels apart.
        SCOPED_TRACE(answer);
        Answer(answer);
        view.OnLButtonDblClk(100, 100);
        const RecordingCanvas d = Drawn();
        std::vector<int> ys;
        for (const auto& t : d.texts)
            if (t.text.find_first_not_of(" 0123456789") == std::string::npos) ys.push_back(t.y);
        ASSERT_GE(ys.size(), 3u);
        for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i - 1] - ys[i], 16);
        EXPECT_NE(d.FindText(std::string(answer).find("20000") != std::string::npos ? "20000" : "1000"), nullptr);
    }
    // Whole pixels per count would shrink a maximum of a few hundred counts to half the plot.
    Answer("dialog CHistoSheet 1903=10 1904=1");
    view.OnLButtonDblClk(100, 100);
    const int full = Drawn().shapes[0].rect.Height();
    Answer("dialog CHistoSheet 1903=230 1904=50");
    view.OnLButtonDblClk(100, 100);
    EXPECT_GE(Drawn().shapes[0].rect.Height() * 10, full * 9);
}

TEST_F(HistoBoxTest, HistogramClassBoundariesAreLabelledOnlyWhereTheyFit) {
    Column(1, kHeights);
    Select(1, 1);
    // 1000 and 100: boundaries of seven characters, 20 classes too close to label each one.
    Answer("dialog CHistoSheet 1810=20 1809=100 1808=1000");
    Answer("no");
    view.OnCommand(cmd::kHistogram);
    ASSERT_EQ(Histogram().classes, 20);
    struct Target {
        GraphDevice device;
        int charWidth;  // the recording canvas measures 8 a character; metafiles count half a point
    };
    // Label centres are measured at 8 per character, as the recording canvas measures, but the
    // spacing required is seven characters at each target's own width.
    for (const Target& t : {Target{GraphDevice::kWindow, 8}, Target{GraphDevice::kFile, 5}}) {
        SCOPED_TRACE(static_cast<int>(t.device));
        const RecordingCanvas c = Drawn(t.device);
        std::vector<int> centres;
        for (const auto& text : c.texts)
            if (text.text.find('.') != std::string::npos)
                centres.push_back(text.x + static_cast<int>(text.text.size()) * 8 / 2);
        ASSERT_GE(centres.size(), 3u);
        // Fewer than 21 labels means at least one boundary was left unlabelled.
        EXPECT_LT(centres.size(), 21u);
        EXPECT_NE(c.FindText("100.00"), nullptr);
        for (std::size_t i = 1; i < centres.size(); ++i) EXPECT_GE(centres[i] - centres[i - 1], 7 * t.charWidth);
    }
    // Few classes keep a label on every boundary.
    Answer("dialog CHistoSheet 1810=5");
    Answer("no");
    view.OnLButtonDblClk(100, 100);
    int labels = 0;
    for (const auto& text : Drawn().texts) labels += text.text.find('.') != std::string::npos;
    EXPECT_EQ(labels, 6);
}

// ---------------------------------------------------------------- box plots

TEST_F(HistoBoxTest, BoxPlotProposesItsValueAxisFromTheData) {
    // Each case gives two groups and the proposed value-axis maximum, minimum and tick texts.
    struct Case {
        std::vector<std::string> x, y;
        std::string max, min, tick;
    };
    const Case cases[] = {
        {{"10", "20", "30"}, {"15", "40", "25"}, "43.00", "0.00", "5.00"},     // all positive: from 0
        {{"-10", "20", "30"}, {"15", "40", "25"}, "45.00", "-15.00", "5.00"},  // both signs: widened both ways
        {{"-10", "-20", "-30"}, {"-15", "-40", "-25"}, "0.00", "-43.00", "5.00"},
        {{"0", "0", "0"}, {"0", "0", "0"}, "1.00", "0.00", "0.50"},  // no range: 0 to 1
        {{"5", "5", "5"}, {"5", "5", "5"}, "5.00", "0.00", "0.50"},
    };
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    for (const Case& c : cases) {
        // Every case has three values per column, so each one fully replaces the previous case's
        // data.
        Column(1, c.x);
        Column(2, c.y);
        auto sheet = ProposedSheet(BoxPlotFamily(), 0);
        ASSERT_TRUE(sheet) << c.x[0] << Cp932ToUtf8(LastMessage());
        EXPECT_EQ(sheet->Text(kValueMax), c.max) << c.x[0];
        EXPECT_EQ(sheet->Text(kValueMin), c.min) << c.x[0];
        EXPECT_EQ(sheet->Text(kValueTick), c.tick) << c.x[0];
        EXPECT_EQ(sheet->Caption(), KTEXT("箱ひげ図（１因子２群）の設定"));
        EXPECT_EQ(sheet->Pages().size(), 5u);
    }
}

TEST_F(HistoBoxTest, BoxPlotRefusals) {
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    // Columns of three and two values are refused before any sheet is shown.
    Column(1, {"1", "2", "3"});
    Column(2, {"1", "2"});
    view.OnCommand(cmd::kBox2);
    EXPECT_EQ(LastMessage(), KTEXT("データの個数が足りません。"));
    // Only two marked columns are too few for the several-group command.
    doc.SetOneFactorMark(1, 1);
    doc.SetOneFactorMark(2, 1);
    view.OnCommand(cmd::kBox3);
    EXPECT_EQ(LastMessage(), KTEXT("３群以上のデータ設定をおこなってください。"));
    // Three marked columns, 5, 6 and 7, hold no data and meet the count refusal instead.
    doc.SetOneFactorMark(5, 1);
    doc.SetOneFactorMark(1, 0);
    doc.SetOneFactorMark(2, 0);
    doc.SetOneFactorMark(6, 1);
    doc.SetOneFactorMark(7, 1);
    view.OnCommand(cmd::kBox3);  // three empty columns
    EXPECT_EQ(LastMessage(), KTEXT("データの個数が足りません。"));

    // A third value in column 2 lets the sheet open, so each case reaches the checks on the
    // entered axis.
    Column(2, {"1", "2", "4"});
    struct Case {
        std::string answer, message;
    };
    // 2203 is the maximum, 2204 the minimum and 2205 the tick: equal limits are refused as well as
    // inverted ones, and a zero, negative or very fine tick is refused.
    const Case cases[] = {
        {"2203=1 2204=1", "最大設定値が最小設定値より小さくなっています。"},
        {"2203=1 2204=2", "最大設定値が最小設定値より小さくなっています。"},
        {"2205=0", "目盛りの設定が正しくありません。"},
        {"2205=-1", "目盛りの設定が正しくありません。"},
        {"2203=1000000 2205=0.00001", "目盛りの設定が正しくありません。"},
    };
    for (const Case& c : cases) {
        Answer("dialog CHakohigeSheet " + c.answer);
        view.OnCommand(cmd::kBox2);
        EXPECT_EQ(LastMessage(), Utf8ToCp932(c.message).text) << c.answer;
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData) << c.answer;
    }
    // None of the refusals marks the document as modified.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoBoxTest, BoxPlotCommandStoresStatisticsAndReeditKeepsThem) {
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    Column(1, {"1", "2", "3", "4", "5", "6", "7"});
    Column(2, {"2", "4", "6", "8"});
    view.SetRecording(true);
    view.OnCommand(cmd::kBox2);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kBox);
    EXPECT_EQ(view.GraphSubKind(), 0);
    // The box-plot command marks the document as modified, unlike the histogram.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.RecordedText(), "hakohigexy();\r\n");
    const BoxGroup x = view.GraphSettings().box.groups.at(0);
    EXPECT_EQ(x.column, 1);
    EXPECT_DOUBLE_EQ(x.median, 4);
    // For 1 to 7, the median is 4 and the quartiles are 2 and 6.
    EXPECT_DOUBLE_EQ(x.first, 2);
    EXPECT_DOUBLE_EQ(x.third, 6);

    // The re-edit draws the statistics taken by the command, leaves the flag and records nothing.
    Column(1, {"100", "200", "300"});
    doc.SetModifiedFlag(false);
    Answer("dialog CHakohigeSheet 1101=again");
    view.OnLButtonDblClk(10, 10);
    EXPECT_EQ(view.GraphSettings().title, "again");
    EXPECT_DOUBLE_EQ(view.GraphSettings().box.groups.at(0).max, 7);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.RecordedText(), "hakohigexy();\r\n");
    Answer("dialog CHakohigeSheet 2205=0");
    view.OnLButtonDblClk(10, 10);
    EXPECT_EQ(LastMessage(), KTEXT("目盛りの設定が正しくありません。"));
    // The refused tick leaves the stored one in place.
    EXPECT_DOUBLE_EQ(view.GraphSettings().value.tick, 0.5);
}

TEST_F(HistoBoxTest, BoxPlotAxesTicksAndSlots) {
    for (int c : {1, 2, 3}) doc.SetOneFactorMark(c, 1);
    Column(1, {"-4", "-2", "0", "2", "4"}, "a");
    Column(2, {"1", "2", "3"}, "b");
    Column(3, {"-1", "5", "6"});
    view.SetRecording(true);
    // The maximum 6, minimum -5 and tick 2 give a range of 11 across a plot 334 pixels high (398
    // minus 64).
    Answer("dialog CHakohigeSheet 2203=6 2204=-5 2205=2");
    view.OnCommand(cmd::kBox3);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kBox);
    EXPECT_EQ(view.GraphSubKind(), 1);
    EXPECT_EQ(view.RecordedText(), "hakohigeone();\r\n");
    const RecordingCanvas c = Drawn();
    // File picture: yw = 6 -> left 60, right 540; xh = 13 -> bottom 398; th = 16 -> top 64.
    EXPECT_EQ(c.shapes.at(0).rect, (Rect{60, 64, 540, 398}));
    // Values of both signs: the X axis crosses at 0, 5/11 of the way up.
    const int zero = 64 + static_cast<int>(334.0 * 6 / 11);
    bool xAxis = false;
    // The X axis is a horizontal line across the full plot width at the zero height.
    for (const auto& l : c.lines) xAxis |= l.x1 == 60 && l.x2 == 540 && l.y1 == zero && l.y2 == zero;
    EXPECT_TRUE(xAxis);
    // Ticks from the multiple toward zero of the minimum: -4 .. 6.
    for (const char* label : {"-4.00", "0.00", "6.00"}) EXPECT_NE(c.FindText(label), nullptr) << label;
    EXPECT_EQ(c.FindText("-6.00"), nullptr);
    // Three groups: slots of a sixth, boxes a twelfth wide each side of the centre.
    std::vector<Rect> boxes;
    // Boxes are told apart by a white fill with a blue outline.
    for (const auto& s : c.shapes)
        if (s.brush == kWhite && s.pen == Color{0, 0, 255}) boxes.push_back(s.rect);
    ASSERT_EQ(boxes.size(), 3u);
    // The 480-pixel width gives six slots of 80; groups are centred on the odd slots, 60 + 80 and
    // 60 + 3 × 80, with boxes 40 on each side.
    EXPECT_EQ(boxes[0].left, 60 + 80 - 40);
    EXPECT_EQ(boxes[1].left, 60 + 3 * 80 - 40);
    // Column 3 has no name and is labelled by its number; column 1 shows its name "a".
    EXPECT_NE(c.FindText(KTEXT("第3列")), nullptr);
    EXPECT_NE(c.FindText("a"), nullptr);
}

TEST_F(HistoBoxTest, BoxPlotGroupsWithFewValues) {
    for (int c : {1, 2, 3, 4}) doc.SetOneFactorMark(c, 1);
    Column(1, {"1", "2", "3", "4"});
    Column(2, {"8"});
    Column(3, {"2", "6"});
    // Column 4 has no value: its labels stand alone.
    view.OnCommand(cmd::kBox3);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kBox);
    const std::vector<BoxGroup>& g = view.GraphSettings().box.groups;
    ASSERT_EQ(g.size(), 4u);
    // A single value makes both quartiles that value; two values 2 and 6 give a median of 4.
    EXPECT_DOUBLE_EQ(g[1].first, 8);
    EXPECT_DOUBLE_EQ(g[1].third, 8);
    EXPECT_DOUBLE_EQ(g[2].first, 2);
    EXPECT_DOUBLE_EQ(g[2].median, 4);
    EXPECT_DOUBLE_EQ(g[2].third, 6);
    EXPECT_EQ(g[3].count, 0);
    EXPECT_DOUBLE_EQ(view.GraphSettings().value.max, 8.7);
    const RecordingCanvas c = Drawn(GraphDevice::kWindow);
    int boxes = 0;
    for (const auto& s : c.shapes) boxes += s.brush == kWhite && s.pen == Color{0, 0, 255};
    // The empty fourth group gets no box, but its label is still drawn.
    EXPECT_EQ(boxes, 3);
    EXPECT_NE(c.FindText(KTEXT("第4列")), nullptr);
    ExpectSane(c);
}

// ---------------------------------------------------------------- golden pictures

TEST_F(HistoBoxTest, GoldenPictures) {
    Column(1, kHeights, "身長");
    Column(2, {"48.2", "55.0", "61.3", "52.7", "58.8", "66.1", "50.4", "63.9", "57.5", "54.2"}, "体重");
    Column(3, {"-3.5", "1.2", "4.8", "-0.6", "2.9", "7.4", "0.3"}, "変化");
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    for (int c : {1, 2, 3}) doc.SetOneFactorMark(c, 1);
    Select(1, 1);
    const std::string red = Cp932ToUtf8(KTEXT("赤")), green = Cp932ToUtf8(KTEXT("緑")), grey = Cp932ToUtf8(KTEXT("灰"));
    const std::string none = Cp932ToUtf8(KTEXT("なし")), black = Cp932ToUtf8(KTEXT("黒"));
    struct Case {
        std::string file;
        int command;
        std::string answer;
    };
    const Case cases[] = {
        {"histogram", cmd::kHistogram, ""},
        {"histogram-changed", cmd::kHistogram,
         "dialog CHistoSheet 1810=8 1801=" + red + " 1907=1 1903=12 1904=2 2002=" + grey + " 2003=100 1202=" + black +
             " 1205=" + none},
        {"hakohigexy", cmd::kBox2, ""},
        {"hakohigeone", cmd::kBox3, ""},
        {"hakohigeone-changed", cmd::kBox3,
         "dialog CHakohigeSheet 2902=" + red + " 2903=2 2905=" + green + " 2208=1 2101=" + red + " 1101=Boxes 1103=16"},
    };
    for (const Case& c : cases) {
        if (!c.answer.empty()) {
            Answer(c.answer);
            // Histogram answers change the class count, so they also queue "yes" for the question
            // about limits.
            if (c.command == cmd::kHistogram) Answer("yes");
        }
        view.OnCommand(c.command);
        ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << c.file;
        const std::string svg = view.GraphPicture().svg;
        const std::string path = std::string(KALDO_TEST_DATA) + "/graphs/" + c.file + ".svg";
        // When golden rewriting is on, the picture is written first, so the comparison after it
        // passes and only records the new file.
        if (::kaldo::testing::RewriteGoldens()) testing::WriteFile(path, svg);
        EXPECT_EQ(svg, testing::ReadFile(path)) << path;
        // Back to the data window so that the next case's command starts from the sheet.
        doc.SetWindowMode(WindowMode::kData);
    }
    // No case may end in a scripted refusal, which would leave a failure on the platform.
    EXPECT_FALSE(platform.Failed()) << platform.Failure();
}

}  // namespace
}  // namespace kaldo
