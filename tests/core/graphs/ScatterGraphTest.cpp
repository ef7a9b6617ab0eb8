/*
 * Tests for the scatter plot, the scatter matrix and the graph-frame helpers they rely on (tick
 * proposals, colour-name fallbacks, limit formatting, histogram classes), plus the parser for
 * scripted dialog answers. The GraphTest fixture joins a ScriptedPlatform, a document and an
 * AssembledView built on both. Each test fills columns, queues answers with Answer, then issues a
 * command through view.OnCommand. It then checks the window mode, the recorded macro text, the
 * last message, and the shapes and texts that drawing leaves on a RecordingCanvas. An answer must
 * be queued before the command whose dialog or prompt consumes it; with none queued, the proposed
 * settings are taken.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../view/RecordingCanvas.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphSheet.h"
#include "graphs/HistogramClasses.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

using test::RecordingCanvas;

class GraphTest : public ::testing::Test {
protected:
    // A malformed line fails the ASSERT, which only returns from this helper, so the calling test
    // goes on and the bad answer is never queued.
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }
    // Rows are 1-based, so cells[0] lands in row 1; cells past the list's end are left as they
    // were.
    void Column(int c, const std::vector<std::string>& cells) {
        for (std::size_t r = 0; r < cells.size(); ++r) doc.SetCellText(c, static_cast<int>(r) + 1, cells[r]);
    }
    // Returns "" when no message was ever shown, so an expectation of "" cannot tell "no message"
    // from an empty one.
    std::string LastMessage() const { return platform.Messages().empty() ? "" : platform.Messages().back().text; }
    // Draws the current graph on a recording canvas at the metafile size.
    RecordingCanvas Drawn(GraphDevice device = GraphDevice::kFile) {
        // 600 by 450 with a 16-unit font; the geometry thresholds used by other tests assume this
        // size.
        RecordingCanvas canvas(600, 450);
        view.DrawGraph(canvas, {600, 450, 16, device});
        return canvas;
    }
    // Builds the sheet from default settings for index 0 without opening it, so tests can read the
    // proposed field texts directly.
    std::unique_ptr<CGraphSheet> ProposedSheet(CGraphFamily& family) {
        CGraphSettings s;
        family.Defaults(doc, 0, s);
        return family.MakeSheet(doc, 0, s, false);
    }

    // Members are constructed in declaration order, so platform and doc must stay above view,
    // which is built from both.
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

// Worked cases: 44.4 → largest power of ten not above it is 10 → tick 5; 0.36 → 0.1 → 0.05; 99999
// → 10000 → 5000; an exact power, 10, gives 5.
TEST(GraphFrame, InitialTickIsHalfTheLargestPowerOfTenNotAboveTheRange) {
    const std::pair<double, double> cases[] = {{44.4, 5},   {6, 0.5}, {0.36, 0.05},  {10, 5},
                                               {1000, 500}, {1, 0.5}, {0.05, 0.005}, {99999, 5000}};
    for (auto [range, tick] : cases) EXPECT_DOUBLE_EQ(InitialTick(range), tick) << range;
}

// The fallback depends on where the colour is used: white on an axis becomes black, an unknown
// name in an area becomes white, and yellow as a marker becomes black.
TEST(GraphFrame, ColourNamesFallBackPerElement) {
    EXPECT_EQ(GraphColor(KTEXT("赤"), ColorUse::Axis), (Color{255, 0, 0}));
    EXPECT_EQ(GraphColor(KTEXT("白"), ColorUse::Axis), kBlack);
    EXPECT_EQ(GraphColor(KTEXT("なし"), ColorUse::Area), kWhite);
    EXPECT_EQ(GraphColor(KTEXT("自動"), ColorUse::Area), (Color{192, 192, 192}));
    EXPECT_EQ(GraphColor("purple", ColorUse::Area), kWhite);
    EXPECT_EQ(GraphColor(KTEXT("白"), ColorUse::Marker), kWhite);
    EXPECT_EQ(GraphColor(KTEXT("黄"), ColorUse::Marker), kBlack);
}

// Ordinary values get two decimals, while small ones keep two significant digits (0.00012345 →
// "0.00012"). Text without a leading number reads as 0, and "inf" is not accepted as a number.
TEST(GraphFrame, LimitsKeepTheDigitsSmallValuesNeed) {
    EXPECT_EQ(FormatLimit(12.3456), "12.35");
    EXPECT_EQ(FormatLimit(-0.0036), "-0.0036");
    EXPECT_EQ(FormatLimit(0.00012345), "0.00012");
    EXPECT_EQ(FormatLimit(0), "0.00");
    EXPECT_EQ(LeadingInt("12pt"), 12);
    EXPECT_EQ(LeadingInt("abc"), 0);
    EXPECT_EQ(LeadingDouble("inf"), 0);
}

// Expected class counts are 10 for 400 values, 5 for 16 and 11 for 100; the count-axis tick pairs
// below give the peak and its expected interval.
TEST(GraphFrame, HistogramClassRule) {
    EXPECT_EQ(ProposedClassCount(400), 10);  // 21 is over 20
    EXPECT_EQ(ProposedClassCount(16), 5);
    EXPECT_EQ(ProposedClassCount(100), 11);
    // The count axis: ten intervals at most past 50, on 1-2-5 steps.
    const std::pair<int, int> ticks[] = {{1, 1},     {5, 1},       {6, 5},        {50, 5},
                                         {51, 10},   {100, 10},    {101, 20},     {201, 50},
                                         {501, 100}, {8000, 1000}, {20001, 5000}, {1000000, 100000}};
    for (const auto& [peak, tick] : ticks) EXPECT_EQ(ProposedCountTick(peak), tick) << peak;
    EXPECT_EQ(TickStride(20, 16), 1);
    EXPECT_EQ(TickStride(0.4, 16), 50);
    EXPECT_EQ(TickStride(3, 16), 10);
    // Data from 0 to 8 in 5 classes are given limits -1 and 9, a width of 10, so each class spans
    // 2.
    const ClassLimits l = ProposedLimits(0, 8, 5);
    EXPECT_DOUBLE_EQ(l.lower, -1);
    EXPECT_DOUBLE_EQ(l.upper, 9);
    // The upper limit falls into the last class, an inner boundary into the upper class.
    EXPECT_EQ(CountClasses({-1, 1, 8.9, 9, 9.5}, -1, 9, 5), (std::vector<int>{1, 1, 0, 0, 2}));
    // When every value equals both limits, all three fall into the middle of the five classes.
    EXPECT_EQ(CountClasses({3, 3, 3}, 3, 3, 5), (std::vector<int>{0, 0, 3, 0, 0}));
}

// Inside quotes, a backslash escapes a quote or another backslash, and "" gives an empty value. An
// unclosed quote and a key without "=" are refused, and "cancel" alone becomes a DialogCancel
// answer.
TEST(GraphAnswers, DialogValuesMayBeQuotedToHoldBlanks) {
    ScriptedAnswer a;
    ASSERT_TRUE(ParseScriptedAnswer(R"(dialog CGraph 1101="Height and weight" 1102=x 1103="say \"hi\" \\" 1104="")", a,
                                    nullptr));
    ASSERT_EQ(a.settings.size(), 4u);
    EXPECT_EQ(a.settings[0].second, "Height and weight");
    EXPECT_EQ(a.settings[1].second, "x");
    EXPECT_EQ(a.settings[2].second, R"(say "hi" \)");
    EXPECT_EQ(a.settings[3].second, "");
    std::string error;
    EXPECT_FALSE(ParseScriptedAnswer(R"(dialog CGraph 1101="open)", a, &error));
    EXPECT_NE(error.find("unclosed"), std::string::npos);
    EXPECT_FALSE(ParseScriptedAnswer("dialog CGraph 1101", a, &error));
    ASSERT_TRUE(ParseScriptedAnswer("dialog CGraph cancel", a, nullptr));
    EXPECT_EQ(a.kind, ScriptedAnswer::Kind::DialogCancel);
}

// The expected 44.40 is 1.2 times the largest value, 37, mirrored below 0. The tick, 5, is
// InitialTick(44.4), shown with six decimals. On Y, 0.0036 is 1.2 × 0.003, and its tick is
// InitialTick(0.0036) = 0.0005.
TEST_F(GraphTest, ScatterProposesSymmetricLimitsAndTicks) {
    Column(1, {"1", "2", "3", "37"});
    Column(2, {"0.001", "0.002", "0.003", "0.0025"});
    auto sheet = ProposedSheet(ScatterFamily());
    EXPECT_EQ(sheet->Text(graphid::kMaxSetting), "44.40");
    EXPECT_EQ(sheet->Text(graphid::kMinSetting), "-44.40");
    EXPECT_EQ(sheet->Text(graphid::kTick), "5.000000");
    EXPECT_EQ(sheet->Text(graphid::kDataMax), "37.00");
    // Small data keep their digits instead of becoming limits of 0.00 the sheet would refuse.
    EXPECT_EQ(sheet->Text(graphid::kMaxSetting + graphid::kYOffset), "0.0036");
    EXPECT_EQ(sheet->Text(graphid::kTick + graphid::kYOffset), "0.000500");
    EXPECT_EQ(sheet->Pages().size(), 6u);
    EXPECT_EQ(sheet->Caption(), KTEXT("散布図の設定"));
}

// The cancelled first run must leave data mode and record nothing; only the accepted second run
// stores, marks and records.
TEST_F(GraphTest, ScatterCommandStoresDrawsAndRecords) {
    Column(1, {"1", "2", "3", "4"});
    Column(2, {"3", "5", "7", "9.5"});
    view.SetRecording(true);
    Answer("dialog CScatterSheet cancel");
    view.OnCommand(cmd::kScatter);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
    EXPECT_EQ(view.RecordedText(), "");

    view.OnCommand(cmd::kScatter);  // no answer: the proposed settings
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.RecordedText(), "scatter();\r\n");
    const RecordingCanvas canvas = Drawn();
    int markers = 0;
    for (const auto& s : canvas.shapes)
        if (s.brush == Color{0, 0, 255} && s.rect.Width() == 4) ++markers;
    EXPECT_EQ(markers, 4);
    EXPECT_NE(canvas.FindText(KTEXT("散布図")), nullptr);
    // Least squares on the four pairs: x mean 2.5, y mean 6.125, Sxy 10.75, Sxx 5, so the slope is
    // 2.15 and the intercept 6.125 − 2.15 × 2.5 = 0.75.
    EXPECT_NE(canvas.FindText("y=2.150000x+0.750000"), nullptr);
    EXPECT_NE(canvas.FindText(KTEXT("有意水準５％相関関係あり")), nullptr);
    // Guards against runaway coordinates from lines computed outside the plot.
    for (const auto& l : canvas.lines) EXPECT_TRUE(std::abs(l.x1) < 10000 && std::abs(l.y2) < 10000);
}

TEST_F(GraphTest, ScatterRefusesEntriesInTheirOrderAndNormalisesTheRest) {
    Column(1, {"1", "2", "3", "4"});
    Column(2, {"2", "4", "6", "8"});
    struct Case {
        std::string answer;
        std::string message;
    };
    // Each case trips one check before any later one. Both ticks at 0 come first; then an X range
    // of 0; then Y, where "abc" reads as 0 so the range is 0; then 1000 / 0.0000001 ticks.
    const Case refused[] = {
        {"1309=0 1409=0", KTEXT("軸目盛りには０以外の数値を入力してください。")},
        {"1307=3 1308=3", KTEXT("Ｘ軸の設定範囲が０になっています。設定が正しくありません。")},
        {"1407=abc 1408=0", KTEXT("Ｙ軸の設定範囲が０になっています。設定が正しくありません。")},
        {"1307=1000 1308=0 1309=0.0000001", KTEXT("目盛りの数が多すぎます。目盛り間隔を大きくしてください。")},
    };
    for (const Case& c : refused) {
        Answer("dialog CScatterSheet " + c.answer);
        view.OnCommand(cmd::kScatter);
        EXPECT_EQ(LastMessage(), c.message) << c.answer;
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData) << c.answer;
    }
    // A negative tick is not refused but stored as its absolute value, 2.
    Answer("dialog CScatterSheet 1307=-5 1308=5 1309=-2");
    view.OnCommand(cmd::kScatter);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
    EXPECT_EQ(view.GraphSettings().scatter.xMin, -5);
    EXPECT_EQ(view.GraphSettings().scatter.xMax, 5);
    EXPECT_EQ(view.GraphSettings().scatter.xTick, 2);
}

TEST_F(GraphTest, RegressionFormsWriteTheirEquationsAndRefuseDataTheyCannotTake) {
    Column(1, {"1", "2", "4", "8"});
    Column(2, {"2", "4", "8", "16"});
    // On y = 2x the power form fits a = 2, b = 1.
    Answer("dialog CScatterSheet 1606=1");  // y=a*x^b
    view.OnCommand(cmd::kScatter);
    EXPECT_NE(Drawn().FindText("y=2.000000x^1.000000"), nullptr);

    doc.ClearCell(1, 1);
    doc.SetCellText(1, 1, "0");
    // A refused fit falls back to regression 0, yet the graph is still drawn with the no-fit text
    // lines.
    Answer("dialog CScatterSheet 1604=1");  // y=a*log(x)+b with a 0 in X
    view.OnCommand(cmd::kScatter);
    EXPECT_EQ(LastMessage(), KTEXT("Xに設定された列に負の数があります。計算できません。"));
    EXPECT_EQ(view.GraphSettings().scatter.regression, 0);
    const RecordingCanvas canvas = Drawn();
    EXPECT_NE(canvas.FindText(KTEXT("Ｙ軸目盛り：5.00")), nullptr);  // the four lines of no fit
    EXPECT_EQ(canvas.FindText(KTEXT("[両側検定]")), nullptr);
    const std::size_t messages = platform.Messages().size();
    // The refusal message is shown once at the command, not again each time the graph is drawn.
    Drawn();  // drawing again asks nothing
    EXPECT_EQ(platform.Messages().size(), messages);
}

// Dates fitted by the power and exponential forms: a = 10^intercept or e^intercept is out of
// the range of numbers, yet the curve through the data stays inside the plot.
TEST_F(GraphTest, FormsWhoseCoefficientOverflowsWriteNoNumberAndStillDrawTheCurve) {
    Column(1, {"20261214", "20261215", "20261216", "20261217"});
    Column(2, {"1", "0.37", "0.135", "0.05"});
    for (int kind : {4, 5, 6}) {
        // Each pass ticks the radio button kind places past kRegressionFirst.
        Answer("dialog CScatterSheet " + std::to_string(graphid::kRegressionFirst + kind) + "=1");
        view.OnCommand(cmd::kScatter);
        ASSERT_EQ(view.GraphSettings().scatter.regression, kind);
        const RecordingCanvas canvas = Drawn();
        EXPECT_NE(canvas.FindText(KTEXT("y=計算できません")), nullptr) << kind;
        for (const auto& t : canvas.texts) EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
        int curve = 0;
        for (const auto& l : canvas.lines) curve += l.color == Color{0, 0, 255};
        EXPECT_GT(curve, 10) << kind;
    }
}

// Limits that are multiples of the tick keep their outermost ticks and labels, although i * 0.1
// misses 0.3 by a hair.
TEST_F(GraphTest, TicksReachLimitsThatAreMultiplesOfTheTick) {
    Column(1, {"0.1", "0.2", "0.25"});
    Column(2, {"0.1", "-0.2", "0.15"});
    Answer("dialog CScatterSheet 1307=0.3 1308=-0.3 1309=0.1 1407=0.7 1408=-0.7 1409=0.1");
    view.OnCommand(cmd::kScatter);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatter) << LastMessage();
    const RecordingCanvas canvas = Drawn();
    for (const char* label : {"0.30", "-0.30", "0.70", "-0.70"}) EXPECT_NE(canvas.FindText(label), nullptr) << label;
    for (const char* label : {"0.20", "-0.20", "0.60", "-0.60"}) EXPECT_EQ(canvas.FindText(label), nullptr) << label;
}

// With every X equal to 0 there is no range; the stored maximum becomes 1, and no test result is
// written.
TEST_F(GraphTest, ConstantDataNeverMakeNaNCoordinates) {
    Column(1, {"0", "0", "0"});
    Column(2, {"5", "5", "5"});
    view.OnCommand(cmd::kScatter);
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
    EXPECT_EQ(view.GraphSettings().scatter.xMax, 1);
    const RecordingCanvas canvas = Drawn(GraphDevice::kWindow);
    for (const auto& s : canvas.shapes) EXPECT_LT(std::abs(s.rect.left), 100000);
    EXPECT_EQ(canvas.FindText(KTEXT("[両側検定]")), nullptr);
}

TEST_F(GraphTest, ReeditShowsStoredSettingsAndKeepsThemOnCancel) {
    Column(1, {"1", "2", "3"});
    Column(2, {"1", "3", "2"});
    view.OnCommand(cmd::kScatter);
    doc.SetModifiedFlag(false);
    const std::string none = Cp932ToUtf8(KTEXT("なし"));
    Answer("dialog CScatterSheet 1101=Growth 1202=" + none + " 1205=" + none);
    // The double-click re-opens the sheet with the stored settings; the queued answer changes only
    // the title and the two colour fields.
    view.OnLButtonDblClk(100, 100);
    EXPECT_EQ(view.GraphSettings().title, "Growth");
    EXPECT_FALSE(doc.IsModified());  // a scatter plot's re-edit leaves the flag
    Answer("dialog CScatterSheet cancel");
    view.OnLButtonDblClk(100, 100);
    EXPECT_EQ(view.GraphSettings().title, "Growth");
    // "なし" draws the plot area white.
    const RecordingCanvas canvas = Drawn();
    ASSERT_FALSE(canvas.shapes.empty());
    // The first recorded shape is the plot area, filled and outlined white for "なし".
    EXPECT_EQ(canvas.shapes.front().pen, kWhite);
    EXPECT_EQ(canvas.shapes.front().brush, kWhite);
}

TEST_F(GraphTest, SheetIntegerFieldsAndTypedComboText) {
    // A colour typed as #RRGGBB is kept as typed; a size is read as its leading integer.
    Column(1, {"1", "2", "3"});
    Column(2, {"1", "3", "2"});
    Answer("dialog CScatterSheet 1301=#800080 1304=14pt");
    view.OnCommand(cmd::kScatter);
    EXPECT_EQ(view.GraphSettings().x.color, "#800080");
    EXPECT_EQ(view.GraphSettings().x.fontSize, 14);
}

TEST_F(GraphTest, ScatterMatrixChecksAndLeavesOutIncompleteRows) {
    Column(1, {"1", "2", "3", "4", "5", "6"});
    Column(2, {"2", "1", "4", "3", "6", "5"});
    Column(3, {"9", "7", "8", "", "5", "6"});
    doc.SetRegressionY(3);
    // With only Y set, the check for explanatory columns refuses first.
    view.OnCommand(cmd::kScatterMatrix);
    EXPECT_EQ(LastMessage(), KTEXT("データ設定が正しくありません。"));  // no explanatory column

    doc.SetRegressionX(1, 1);
    doc.SetRegressionX(3, 1);
    view.OnCommand(cmd::kScatterMatrix);
    EXPECT_EQ(LastMessage(), KTEXT("Ｘ、Ｙに同じ列データが設定されています。"));

    doc.SetRegressionX(3, 0);
    doc.SetRegressionX(2, 1);
    // Cancelling the prompt about incomplete rows keeps the data view; the next run has no queued
    // answer, so the prompt is accepted.
    platform.Push({ScriptedAnswer::Kind::Cancel});
    view.OnCommand(cmd::kScatterMatrix);
    EXPECT_EQ(LastMessage(), KTEXT("データが対応していません。欠損値のある行を無効にしますか？"));
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);

    view.SetRecording(true);
    view.OnCommand(cmd::kScatterMatrix);  // OK: drawn from each cell's own pairs
    ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatterMatrix);
    EXPECT_EQ(view.RecordedText(), "scatterm();\r\n");
    const RecordingCanvas canvas = Drawn();
    int points = 0;
    for (const auto& s : canvas.shapes)
        if (s.brush == Color{0, 0, 255} && s.rect.Width() == 4 && s.rect.Height() == 4) ++points;
    EXPECT_EQ(points, 2 * 6);  // two scatter cells of six pairs: the gap is in Y, which is not drawn
    EXPECT_NE(canvas.FindText(KTEXT("第1列")), nullptr);
    EXPECT_NE(canvas.FindText(KTEXT("散布図行列")), nullptr);
}

TEST_F(GraphTest, GraphPrintsAsOnePage) {
    Column(1, {"1", "2", "3"});
    Column(2, {"1", "3", "2"});
    view.OnCommand(cmd::kScatter);
    // A 4800 by 6400 printer canvas; the whole graph is expected to fit on a single page.
    RecordingCanvas printer(4800, 6400, 6);
    EXPECT_EQ(view.PrintPageCount(printer), 1);
    view.PrintPage(printer, 1);
    EXPECT_NE(printer.FindText(KTEXT("散布図")), nullptr);
    // Printed markers scale with the X font's character width (48 units here): 48 * 2 / 4.
    bool scaled = false;
    for (const auto& s : printer.shapes) scaled |= s.rect.Width() == 48;
    EXPECT_TRUE(scaled);
}

}  // namespace
}  // namespace kaldo
