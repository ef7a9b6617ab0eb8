/*
 * Tests how KALDO turns sheet columns into R source code. It covers how column names and strings
 * are quoted, how cells become numbers or NA, and how long lists are broken over lines. It also
 * covers column choice in the dialogs, whole commands checked against stored .R files, refused
 * commands, and, when Rscript is installed, checks by R's own parser. In the fixture tests,
 * answers for a dialog are loaded into the scripted platform before the command id is sent to the
 * view. The script then lands on the platform's clipboard, and any notice lands in its message
 * list. Each loop clears messages and resets the clipboard first, because the fixture's document,
 * view and platform are shared by all cases of one test.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../Oracle.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "dialogs/RDialogs.h"
#include "doc/KALDODoc.h"
#include "rscript/RCommands.h"
#include "rscript/RScriptWriter.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

// Reads in binary so that CR LF pairs are compared byte for byte; a file that cannot be opened
// yields an empty string, which then fails the comparison instead of crashing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records each URL it is asked to open and reports success, so the download command can be checked
// without leaving the test.
class UrlPlatform : public ScriptedPlatform {
public:
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// A small sheet: measurements, codes, counts and columns whose names R could not read as they are.
class RScript : public ::testing::Test {
protected:
    // Columns are filled by sheet index, with the name in row 0 and data from row 1; the dialogs'
    // list entries are zero-based, so list entry 4 is column 5. Columns 13 to 19 stay empty.
    // Columns 20 to 28 are edge cases: no name, a repeated name, no data, a name R reads as a
    // constant, names R reads as function arguments, and a negative count.
    RScript() {
        Fill(1, "a", {"1.2", "2.5", "3.1", "4.8", "5.0", "6.3"});
        Fill(2, "b", {"2.0", "2.9", "3.3", "5.1", "4.2", "7.5"});
        Fill(3, "c", {"0.5", "1.9", "4.1", "2.2", "6.6", "5.8"});
        Fill(4, "y", {"0", "1", "0", "1", "1", "0"});
        Fill(5, "g", {"1", "1", "2", "2", "3", "3"});
        // The second cell is empty, so the column ends at row 4 with three filled cells.
        Fill(6, "gap", {"4", "", "6", "7"});
        Fill(7, "x y", {"3", "1", "4", "1", "5", "9"});
        Fill(8, "a);q(\"no\");(", {"2", "7", "1", "8", "2", "8"});
        Fill(9, "表`\\", {"1", "4", "1", "4", "2", "1"});
        // Columns 10 to 12 hold two rows of whole counts for the 2 x 2 and larger contingency
        // selections.
        Fill(10, "n1", {"12", "5"});
        Fill(11, "n2", {"3", "9"});
        Fill(12, "n3", {"7", "4"});
        Fill(20, "", {"1", "2"});
        Fill(21, "dup", {"1", "2"});
        Fill(22, "dup", {"3", "4"});
        Fill(23, "empty", {});
        Fill(24, "TRUE", {"5", "3", "2", "6", "1", "4"});
        Fill(25, "...", {"1", "2"});
        Fill(26, "..2", {"3", "4"});
        Fill(27, "neg", {"5", "-2"});
        Fill(28, "pos", {"4", "6"});
    }
    // Names go in as CP932 because that is how the sheet stores text, while data cells are written
    // unconverted. An empty list sets only the name.
    void Fill(int col, const std::string& name, const std::vector<std::string>& cells) {
        doc.SetCellText(col, 0, Utf8ToCp932(name).text);
        for (std::size_t i = 0; i < cells.size(); ++i) doc.SetCellText(col, static_cast<int>(i) + 1, cells[i]);
    }
    // ASSERT in a helper returns only from the helper, so a bad answer script is reported but the
    // calling test goes on.
    void Answer(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(platform.LoadAnswers(lines, &error)) << error;
    }
    std::string Clipboard() { return platform.Clipboard(); }

    // Declared before the view so that both exist when the view is built from them, since members
    // are constructed in declaration order.
    UrlPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

// ---------------------------------------------------------------- names, strings and cells

TEST(RText, NamesAreQuotedUnlessRReadsThemAsTheyAre) {
    struct Case {
        const char* utf8;
        const char* expected;
    };
    // Plain names stay bare, including ones starting with a dot and ..a. Names R reads otherwise
    // are put in backticks: a leading digit or underscore, a dot followed by a digit, reserved
    // words, and ... or ..2. Inside the backticks a backtick or backslash gets a backslash, while
    // a double quote is left as it is.
    const Case cases[] = {
        {"height", "height"},   {"x.1_b", "x.1_b"}, {".hidden", ".hidden"}, {"x y", "`x y`"},     {"1st", "`1st`"},
        {".5x", "`.5x`"},       {"_a", "`_a`"},     {"if", "`if`"},         {"NA", "`NA`"},       {"...", "`...`"},
        {"..2", "`..2`"},       {"..a", "..a"},     {"a`b", "`a\\`b`"},     {"a\\b", "`a\\\\b`"}, {"a\"b", "`a\"b`"},
        {"a);q()", "`a);q()`"}, {"身長", "`身長`"}, {"ｱ`", "`ｱ\\``"},
    };
    // Both sides are converted to CP932 because RName works on the sheet's bytes; the UTF-8 name
    // labels any failure.
    for (const auto& c : cases) EXPECT_EQ(RName(Utf8ToCp932(c.utf8).text), Utf8ToCp932(c.expected).text) << c.utf8;
    // 表 and ソ end in the byte of a backslash and 圭 in that of a backtick: they stay one character.
    EXPECT_EQ(RName("\x95\x5C\x83\x5C\x8C\x60"), "`\x95\x5C\x83\x5C\x8C\x60`");
    EXPECT_EQ(RName(""), "``");
}

// A lead byte with no trail byte after it would swallow the closing quote (or the byte before it)
// in R and on the clipboard; it becomes '?', as does a NUL, which R refuses.
TEST(RText, IncompleteCharactersNeverTakeTheClosingQuote) {
    struct Case {
        std::string name;
        const char* expected;
    };
    // A lead byte counts as one character with the next byte when that byte can be its trail;
    // otherwise the lead byte alone becomes '?'.
    const Case cases[] = {
        {"a\x81", "`a?`"},
        {"a\x81,<-1;system(\"id\")#", "`a?,<-1;system(\"id\")#`"},
        {"\xE0`", "`\xE0``"},  // 0x60 after a lead byte is its trail byte: one character, no quote
        {"\x9F\x5C", "`\x9F\x5C`"},
        {std::string("a\0b", 3), "`a?b`"},
        {"\xFC", "`?`"},
    };
    for (const auto& c : cases) EXPECT_EQ(RName(c.name), c.expected) << Cp932ToUtf8(c.name);
    // 0x22 cannot follow 0x81 as its trail, so 0x81 becomes '?' and the quote after it still gets
    // its backslash.
    EXPECT_EQ(RString("x\x81\""), "\"x?\\\"\"");
    EXPECT_EQ(RString("\x81"), "\"?\"");
}

TEST(RText, StringsEscapeQuotesBackslashesAndControlBytes) {
    EXPECT_EQ(RString("ab"), "\"ab\"");
    EXPECT_EQ(RString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    // Inside a double-quoted string a backtick needs no escape, while a tab becomes a hex escape.
    EXPECT_EQ(RString("a`b\tc"), "\"a`b\\x09c\"");
    // The second byte of 表 is 0x5C but belongs to the character, so it is not doubled.
    EXPECT_EQ(RString("\x95\x5C"), "\"\x95\x5C\"");
}

// R's console cuts a pasted line at 4095 bytes: long lists go on over lines, broken after a
// separator so that R reads the call on.
TEST(RText, LongListsBreakAfterASeparator) {
    EXPECT_EQ(RList({"1", "2", "3"}, ","), "1,2,3");
    EXPECT_EQ(RList({}, ","), "");
    // Two 600-byte items pass the default line limit, so a newline follows the separator; the
    // separator stays at the end of the line, which tells R the call goes on.
    EXPECT_EQ(RList({std::string(600, 'a'), std::string(600, 'b')}, "*"),
              std::string(600, 'a') + "*\n" + std::string(600, 'b'));
    // With a limit of 10, adding the 995-byte item would pass it, so the line breaks after "1,";
    // an item longer than the limit is still kept whole on its own line.
    EXPECT_EQ(RList({"1", std::string(995, '2')}, ",", 10), "1,\n" + std::string(995, '2'));

    CKALDODoc doc;
    doc.SetCellText(1, 0, "x");
    // Every row below the name holds a 13-byte number, so the vector is far longer than one line.
    for (int r = 1; r < doc.GetRowCount(); ++r) doc.SetCellText(1, r, "1000000.12345");
    CRScriptWriter w(doc);
    w.Begin();
    w.NumericVector(1);
    std::istringstream lines(doc.rScript);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 1000u);
    EXPECT_GT(count, 4);
    // Counting rows including the name row, a column of N rows holds N - 1 values joined by N - 2
    // commas, so line breaks are only added after commas and never replace one.
    EXPECT_EQ(std::count(doc.rScript.begin(), doc.rScript.end(), ','), doc.GetRowCount() - 2);
}

TEST_F(RScript, CellsReachRAsNumbersOrNA) {
    // Rows 1 to 7 hold a number, two texts that are not numbers, three forms R accepts as written,
    // an empty cell and a number ending in a dot.
    Fill(30, "s", {"1", "-", ".", "+.5", "007", "", "3."});
    CRScriptWriter w(doc);
    w.Begin();
    w.NumericVector(30);
    // Each assignment is preceded by a blank line. Non-numbers become NA, but the empty cell at
    // row 6 is left out altogether rather than given an NA.
    EXPECT_EQ(doc.rScript, "\ns<-c(1,NA,NA,+.5,007,3.)\n");
    EXPECT_EQ(w.NumberCell(1, 0), "NA");  // the name row is never a number
    EXPECT_EQ(w.NumberCell(0, 1), "NA");
    // Column 6 ends at row 4, and its empty row 2 is not counted among the three filled cells.
    EXPECT_EQ(w.LastRow(6), 4);
    EXPECT_EQ(w.NonEmptyCount(6), 3);
}

// Paired columns lose the whole row of a cell that is no number, as the reports' row exclusion
// does; independent groups keep it as an NA, which R drops alone.
TEST_F(RScript, PairedGroupsLeaveOutRowsWithoutANumber) {
    // Row 2 of p is not a number and row 4 of both columns is empty, so each column has rows 1 to
    // 3 of data.
    Fill(30, "p", {"1", "-", "3", ""});
    Fill(31, "q", {"4", "5", "6", ""});
    struct Case {
        bool complete;
        const char* expected;
    };
    // Complete mode drops row 2 from both columns, giving 1,3 and 4,6 with repeat numbers 1 and 2
    // in each group. The other mode keeps p's NA and numbers three repeats per group. Group labels
    // are the column names as strings.
    const Case cases[] = {
        {true,
         "\nrtaishoudata<-c(1,3,4,6)\n\nrgroupdata<-c(\"p\",\"p\",\"q\",\"q\")\n"
         "\nrrepeatdata<-c(\"1\",\"2\",\"1\",\"2\")\n"},
        {false,
         "\nrtaishoudata<-c(1,NA,3,4,5,6)\n\nrgroupdata<-c(\"p\",\"p\",\"p\",\"q\",\"q\",\"q\")\n"
         "\nrrepeatdata<-c(\"1\",\"2\",\"3\",\"1\",\"2\",\"3\")\n"},
    };
    for (const auto& c : cases) {
        CRScriptWriter w(doc);
        w.Begin();
        // Marks the two columns so that the following vector calls read them; response, group and
        // repeat vectors must agree row by row.
        w.FlagAll({30, 31});
        w.ResponseVector(c.complete);
        w.GroupVector(c.complete);
        w.RepeatVector(c.complete);
        EXPECT_EQ(doc.rScript, c.expected) << c.complete;
    }
}

// ---------------------------------------------------------------- dialogs

TEST_F(RScript, ListDialogAddsEachColumnOnceAndListsTheChoiceInColumnOrder) {
    RBoxplotDialog d("box", doc);
    auto add = [&](int index) {
        d.Find(CRColumnListDialog::kList)->selected = index;
        d.OnButton(CRColumnListDialog::kAdd);
    };
    // List entry 4 is column 5; adding it a second time leaves the targets unchanged, so the list
    // ends with three entries.
    add(4);
    add(1);
    add(4);
    add(2);
    EXPECT_EQ(d.Find(CRColumnListDialog::kTargets)->entries.size(), 3u);
    // Columns() is given in sheet order, while the targets list keeps the order of adding.
    EXPECT_EQ(d.Columns(), (std::vector<int>{2, 3, 5}));
    d.Find(CRColumnListDialog::kTargets)->selected = 0;  // column 5, the first added
    d.OnButton(CRColumnListDialog::kRemove);
    EXPECT_EQ(d.Columns(), (std::vector<int>{2, 3}));
    // After removing column 5, the first target entry shows column 2 with its name.
    EXPECT_EQ(d.Find(CRColumnListDialog::kTargets)->entries.front(), KTEXT("第 2列：b"));
    EXPECT_EQ(d.ButtonForDoubleClick(CRColumnListDialog::kList), CRColumnListDialog::kAdd);
    EXPECT_EQ(d.ButtonForDoubleClick(CRColumnListDialog::kTargets), CRColumnListDialog::kRemove);
    EXPECT_EQ(d.Caption(), "box");
    EXPECT_EQ(d.ClassName(), "RBoxplotDialog");
}

TEST_F(RScript, ChoiceDialogsStartFromFixedColumns) {
    RSoukanDialog xy("", doc);
    // The X and Y choices start at columns 1 and 2 before any answer.
    EXPECT_EQ(xy.X(), 1);
    EXPECT_EQ(xy.Y(), 2);
    EXPECT_EQ(xy.Find(CRXYDialog::kYText)->text, KTEXT("第 2列：b"));
    // List entry 6 is column 7, so setting Y moves it there.
    xy.Find(CRXYDialog::kList)->selected = 6;
    xy.OnButton(CRXYDialog::kSetY);
    EXPECT_EQ(xy.Y(), 7);

    RAnovaDialog model("", doc);
    EXPECT_EQ(model.Dependent(), 1);
    EXPECT_TRUE(model.Explanatory().empty());
    // The model dialog labels its two fields by analysis kind: an anova names a target and group
    // variables, and a regression names dependent and explanatory variables.
    EXPECT_EQ(model.Find(CRModelDialog::kDependentText)->label, KTEXT("対象データ"));
    EXPECT_EQ(model.Find(CRModelDialog::kExplanatory)->label, KTEXT("グループ変数"));
    RProbitDialog regression("", doc);
    EXPECT_EQ(regression.Find(CRModelDialog::kDependentText)->label, KTEXT("従属変数"));
    EXPECT_EQ(regression.Find(CRModelDialog::kExplanatory)->label, KTEXT("説明変数"));

    RHistogramDialog single("", doc);
    EXPECT_EQ(single.Column(), 1);
}

// ---------------------------------------------------------------- scripts

struct GoldenCase {
    const char* file;
    int id;
    // An empty string means the command runs without a dialog, so no answers are loaded.
    const char* answers;  // empty: the command has no dialog
    // In the cases here, {1, 10, 2, 11} spans rows 1 to 2 of columns 10 to 11, the counts of n1
    // and n2.
    SheetSelection selection{1, 1, 1, 1};
};

const GoldenCase kGolden[] = {
    {"basic", cmd::kRBasic, "dialog RBasicDialog 1000=0 1001=1 1000=5 1001=1"},
    {"unpaired_t", cmd::kRUnpairedt, "dialog RUnpairedtDialog"},
    {"paired_t", cmd::kRPairedt, "dialog RPairedtDialog"},
    {"factorial", cmd::kRFactorial, "dialog RFactorialDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"repeated_measures", cmd::kRRepeatedMeasures,
     "dialog RRepeatedMeasuresDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"anova", cmd::kRAnova, "dialog RAnovaDialog 1000=4 1002=1 1000=3 1002=1"},
    {"f_test", cmd::kRF, "dialog RFDialog 1000=2 1002=1"},
    {"bartlett", cmd::kRBartlett, "dialog RBartlettDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"fisher", cmd::kRFisher, "", {1, 10, 2, 11}},
    {"chi_square", cmd::kRKai, "", {2, 12, 1, 10}},
    {"wilcoxon", cmd::kRWilcoxon, "dialog RWilcoxonDialog"},
    {"mann_whitney", cmd::kRMannWhitney, "dialog RMannWhitneyDialog 1000=5 1002=1"},
    {"kruskal_wallis", cmd::kRKruskalWallis, "dialog RKruskalWallisDialog 1000=0 1001=1 1000=1 1001=1 1000=5 1001=1"},
    {"friedman", cmd::kRFriedman, "dialog RFriedmanDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"correlation", cmd::kRSoukan, "dialog RSoukanDialog"},
    {"multiple_regression", cmd::kRMultireg, "dialog RMultiregDialog 1000=2 1001=1 1000=0 1002=1 1000=1 1002=1"},
    {"logistic", cmd::kRLogistic, "dialog RLogisticDialog 1000=3 1001=1 1000=0 1002=1"},
    {"probit", cmd::kRProbit, "dialog RProbitDialog 1000=3 1001=1 1000=0 1002=1"},
    {"principal", cmd::kRShuseibun, "dialog RShuseibunDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"pairwise_t", cmd::kRParametricF, "dialog RParametricFDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"pairwise_t_paired", cmd::kRParametricR, "dialog RParametricRDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"pairwise_wilcox", cmd::kRNonparametricF,
     "dialog RNonparametricFDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"pairwise_wilcox_paired", cmd::kRNonparametricR,
     "dialog RNonparametricRDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"scatter", cmd::kRSanpuzu, "dialog RSanpuzuDialog"},
    {"scatter_matrix", cmd::kRScattergram, "dialog RScattergramDialog 1000=0 1001=1 1000=1 1001=1 1000=2 1001=1"},
    {"histogram", cmd::kRHistogram, "dialog RHistogramDialog 1000=5 1001=1"},
    {"boxplot", cmd::kRBoxplot, "dialog RBoxplotDialog 1000=0 1001=1 1000=5 1001=1"},
    // Names R cannot read as they are, in vectors, a data frame, a formula and group labels.
    {"quoted_names_regression", cmd::kRMultireg,
     "dialog RMultiregDialog 1000=6 1001=1 1000=7 1002=1 1000=8 1002=1 1000=23 1002=1"},
    {"quoted_names_groups", cmd::kRParametricF, "dialog RParametricFDialog 1000=6 1001=1 1000=7 1001=1 1000=8 1001=1"},
    {"quoted_names_anova", cmd::kRAnova, "dialog RAnovaDialog 1000=6 1001=1 1000=8 1002=1"},
};

TEST_F(RScript, CommandsPutTheirScriptOnTheClipboard) {
    // The clipboard is emptied before each command, so a command that writes nothing fails the
    // comparison rather than passing on the previous script.
    for (const auto& c : kGolden) {
        SCOPED_TRACE(c.file);
        platform.ClearMessages();
        platform.SetClipboardText("");
        if (*c.answers) Answer(std::string(c.answers) + "\n");
        doc.SetSelection(c.selection);
        ASSERT_TRUE(view.OnCommand(c.id));
        ASSERT_FALSE(platform.Failed()) << platform.Failure();
        // Every loaded answer must be used; leftovers mean the dialog closed before the script
        // expected.
        EXPECT_EQ(platform.PendingAnswers(), 0u);
        ASSERT_EQ(platform.Messages().size(), 1u);
        EXPECT_EQ(platform.Messages()[0].text, KTEXT("作成したR言語のソースコードをクリップボードに転送しました。Rを起"
                                                     "動し、編集(Edit)メニューのペースト(Paste)を選択してください。"));
        const std::string path = std::string(KALDO_TEST_DATA) + "/rscripts/" + c.file + ".R";
        // When goldens are being rewritten, the clipboard is stored as the new expected file and
        // no comparison is made.
        if (::kaldo::testing::RewriteGoldens()) {
            std::ofstream(path, std::ios::binary) << Clipboard();
            continue;
        }
        // On a mismatch the clipboard is shown as UTF-8 so that Japanese names stay readable.
        EXPECT_EQ(Clipboard(), ReadFile(path)) << "script differs from " << path << "\n" << Cp932ToUtf8(Clipboard());
        // The buffer keeps the script with bare line ends; only the clipboard gets CR LF.
        EXPECT_EQ(doc.rScript.find('\r'), std::string::npos);
    }
}

TEST_F(RScript, RefusedCommandsTransferNothing) {
    struct Case {
        const char* what;
        int id;
        const char* answers;
        SheetSelection selection;
        const char* message;
    };
    // An empty message means the command stops silently, after a cancel or when no required column
    // was chosen.
    const Case cases[] = {
        {"paired columns with different rows",
         cmd::kRPairedt,
         "dialog RPairedtDialog 1000=5 1002=1",
         {1, 1, 1, 1},
         "データが対応していません。"},
        {"a repeated measure with different rows",
         cmd::kRRepeatedMeasures,
         "dialog RRepeatedMeasuresDialog 1000=0 1001=1 1000=5 1001=1",
         {1, 1, 1, 1},
         "データが対応していません。"},
        {"a response with different rows",
         cmd::kRAnova,
         "dialog RAnovaDialog 1000=5 1001=1 1000=4 1002=1",
         {1, 1, 1, 1},
         "データが対応していません。"},
        {"the response among the groups",
         cmd::kRAnova,
         "dialog RAnovaDialog 1000=4 1001=1 1000=4 1002=1",
         {1, 1, 1, 1},
         "対象データがグループ変数に選択されているため、計算できません。"},
        {"the dependent among the explanatory",
         cmd::kRLogistic,
         "dialog RLogisticDialog 1000=1 1002=1 1000=0 1002=1",
         {1, 1, 1, 1},
         "従属変数が説明変数にも選択されているため、計算できません。"},
        {"fisher on 3 x 2",
         cmd::kRFisher,
         "",
         {1, 10, 2, 12},
         "選択されたセル範囲が適切ではありません。セル範囲（２ｘ２）を選択し直してください。"},
        {"chi-square on one row",
         cmd::kRKai,
         "",
         {1, 10, 1, 12},
         "選択されたセル範囲が適切ではありません。セル範囲（２ｘ２以上）を選択し直してください。"},
        {"fisher over an empty cell", cmd::kRFisher, "", {1, 6, 2, 7}, "データが正しくありません。"},
        {"fisher over a fraction", cmd::kRFisher, "", {1, 1, 2, 2}, "データが正しくありません。"},
        {"chi-square over a negative count", cmd::kRKai, "", {1, 27, 2, 28}, "データが正しくありません。"},
        {"chi-square over an empty cell",
         cmd::kRKai,
         "",
         {1, 5, 3, 6},
         "選択されたセル範囲に欠損値があり，計算できません。"},
        {"a column with no name",
         cmd::kRHistogram,
         "dialog RHistogramDialog 1000=19 1001=1",
         {1, 1, 1, 1},
         "列ラベル名のない列が選択されています。列ラベル名を設定してください。"},
        {"two columns of one name",
         cmd::kRParametricF,
         "dialog RParametricFDialog 1000=20 1001=1 1000=21 1001=1",
         {1, 1, 1, 1},
         "同じ列ラベル名の列が選択されています。列ラベル名を変えてください。"},
        {"a name R reads as the arguments of a function",
         cmd::kRBasic,
         "dialog RBasicDialog 1000=0 1001=1 1000=24 1001=1",
         {1, 1, 1, 1},
         "Rの変数名に使えない列ラベル名の列が選択されています。列ラベル名を変えてください。"},
        {"the dependent named as an argument",
         cmd::kRMultireg,
         "dialog RMultiregDialog 1000=25 1001=1 1000=9 1002=1",
         {1, 1, 1, 1},
         "Rの変数名に使えない列ラベル名の列が選択されています。列ラベル名を変えてください。"},
        {"a column with no data",
         cmd::kRBasic,
         "dialog RBasicDialog 1000=0 1001=1 1000=22 1001=1",
         {1, 1, 1, 1},
         "データの個数が足りません。"},
        {"cancelled", cmd::kRUnpairedt, "dialog RUnpairedtDialog cancel", {1, 1, 1, 1}, ""},
        {"no target column", cmd::kRBasic, "dialog RBasicDialog", {1, 1, 1, 1}, ""},
        {"logistic with no explanatory column", cmd::kRLogistic, "dialog RLogisticDialog", {1, 1, 1, 1}, ""},
        {"anova with no group column", cmd::kRAnova, "dialog RAnovaDialog", {1, 1, 1, 1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.ClearMessages();
        // A preset clipboard text shows any write by a refused command.
        platform.SetClipboardText("untouched");
        if (*c.answers) Answer(std::string(c.answers) + "\n");
        doc.SetSelection(c.selection);
        ASSERT_TRUE(view.OnCommand(c.id));
        ASSERT_FALSE(platform.Failed()) << platform.Failure();
        EXPECT_EQ(Clipboard(), "untouched");
        if (*c.message) {
            ASSERT_EQ(platform.Messages().size(), 1u);
            // Messages are kept in CP932, so the expected UTF-8 text is converted before
            // comparing.
            EXPECT_EQ(platform.Messages()[0].text, Utf8ToCp932(c.message).text);
        } else {
            EXPECT_TRUE(platform.Messages().empty());
        }
    }
}

TEST_F(RScript, MultipleRegressionWithoutExplanatoryColumnsStillModelsTheMean) {
    Answer("dialog RMultiregDialog\n");
    view.OnCommand(cmd::kRMultireg);
    // With no explanatory column, the data frame holds only the dependent, and a~. then fits the
    // mean alone; the clipboard lines end in CR LF.
    EXPECT_EQ(Clipboard(),
              "\r\na<-c(1.2,2.5,3.1,4.8,5.0,6.3)\r\n\r\nrcodedata<-data.frame(a)\r\n"
              "\r\nmultiregdata<-lm(a~.,rcodedata)\r\nsummary(multiregdata)\r\n");
    // The dependent's flag is cleared once the data frame has been written.
    EXPECT_EQ(doc.rFlags[1], 0);  // the dependent is flagged only for the data frame
}

TEST_F(RScript, AFullClipboardIsReported) {
    // With the clipboard unavailable, the script cannot be transferred and the user is told that
    // it is too large.
    platform.SetClipboardAvailable(false);
    Answer("dialog RHistogramDialog\n");
    view.OnCommand(cmd::kRHistogram);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, KTEXT("大きすぎてクリップボードに転送できません。"));
}

TEST_F(RScript, UsageAndDownload) {
    view.OnCommand(cmd::kRUsage);
    ASSERT_EQ(platform.Messages().size(), 1u);
    const std::string& usage = platform.Messages()[0].text;
    // rfind at position 0 checks that the text begins with this sentence.
    EXPECT_EQ(usage.rfind(KTEXT("R言語メニュー内の統計・グラフコマンドを選択すると、"), 0), 0u);
    EXPECT_NE(usage.find(KTEXT("されます。\nKALDOのデータ設定は")), std::string::npos);
    // How to run the code here, and where the help is; Japanese column names need no renaming.
    for (const std::string& told : {KTEXT("Rコンソール"), KTEXT("RStudio"), KTEXT("Rscript kaldo.R"), KTEXT("r.html")})
        EXPECT_NE(usage.find(told), std::string::npos) << told;
    // None of these texts may appear in the usage notice any more.
    for (const std::string& gone : {KTEXT("半角"), KTEXT("Windows"), KTEXT("ヘルプファイルはありません")})
        EXPECT_EQ(usage.find(gone), std::string::npos) << gone;
    view.OnCommand(cmd::kRDownload);
    EXPECT_EQ(platform.opened, std::vector<std::string>{kRDownloadUrl});
}

TEST_F(RScript, EveryRCommandIsRegisteredAndDisabledWhileRecording) {
    // Only rows handled by the R menu are checked; each must have a handler that refuses to run
    // while a recording is going on.
    for (const CommandRow& row : CommandCatalogue()) {
        if (row.by != HandledBy::R) continue;
        const int id = row.id;
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(view.HasHandler(id));
        view.SetRecording(true);
        EXPECT_FALSE(view.OnCommand(id));
        view.SetRecording(false);
    }
    // Refusing during recording shows no message.
    EXPECT_TRUE(platform.Messages().empty());
}

// ---------------------------------------------------------------- R's own parser

bool HaveR() { return std::system("Rscript --version >/dev/null 2>&1") == 0; }

// Runs tests/rscript/parse_check.R on the code as the clipboard carries it (UTF-8); "OK" or why not.
std::string ParseInR(const std::string& cp932Code, const std::string& mode, const std::string& argument) {
    // The code is written as UTF-8, the form the clipboard carries, so R reads the same text a
    // user would paste.
    testing::TempFolder folder;
    const std::string code = folder / "code.R", out = folder / "out.txt";
    testing::WriteFile(code, Cp932ToUtf8(cp932Code));
    const std::string checker = std::string(KALDO_TEST_DATA) + "/../rscript/parse_check.R";
    // A UTF-8 locale makes R read the file's bytes as UTF-8, and single quotes keep the paths
    // whole in the shell.
    const std::string command = "LANG=C.UTF-8 LC_ALL=C.UTF-8 Rscript --vanilla '" + checker + "' '" + code + "' " +
                                mode + " '" + argument + "' >'" + out + "' 2>&1";
    // The exit status is ignored; the checker's output and any error text are redirected to
    // out.txt, whose text without trailing newlines is the result.
    std::system(command.c_str());
    std::string result = testing::ReadFile(out);
    while (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
}

// Names that try every way out of their quotes; R must read each as the same text as a name and
// as a string.
TEST(RParse, NastyNamesStayOneNameAndOneString) {
    KALDO_REQUIRE_FOUND(HaveR(), "Rscript (the R parser check)");
    const std::string names[] = {
        "a\x81",
        "a\x81,<-1;system(\"id\")#",
        "\x81",
        "x\xE0\"",
        "a\x81\\",
        "\x95\x5C",
        "\x8C\x60`",
        "a`b",
        "a\\",
        "\\`",
        "`",
        "a\"b",
        "\\x41",
        "a\tb\x7F",
        std::string("a\0b", 3),
        "\n#x\r",
        "if",
        "...",
        "..1",
        "TRUE",
        "1st",
        "_x",
        "x y",
        "a);q(\"no\");(",
        "\xFD\xFE\xFF\x80\xA0",
        "\xB1\xB2\xB3",
        "\x85\x40",
        "\xEF\x40\x22",
        "height",
    };
    std::string code;
    // Each name is assigned a vector holding its own text as a string, and the checker is given
    // the number of assignments to expect.
    for (const auto& name : names) code += RName(name) + "<-c(" + RString(name) + ")\n";
    EXPECT_EQ(ParseInR(code, "assignments", std::to_string(std::size(names))), "OK");
}

TEST_F(RScript, ACommandOverNastyNamesCallsOnlyItsOwnFunctions) {
    KALDO_REQUIRE_FOUND(HaveR(), "Rscript (the R parser check)");
    // Columns 25 and 26 are renamed to names with lone lead bytes and R code after a comma,
    // replacing the fixture's names for this test.
    doc.SetCellText(25, 0, "a\x81");
    doc.SetCellText(26, 0, "\x81,<-1;system(\"id\")#");
    for (int r = 1; r <= 6; ++r) {
        // Rows 1 to 6 get the values 1,2,0,1,2,0 and 1,0,1,0,1,0, so both columns can serve as
        // groups.
        doc.SetCellText(25, r, std::to_string(r % 3));
        doc.SetCellText(26, r, std::to_string(r % 2));
    }
    Answer("dialog RAnovaDialog 1000=0 1001=1 1000=24 1002=1 1000=25 1002=1 1000=7 1002=1\n");
    ASSERT_TRUE(view.OnCommand(cmd::kRAnova));
    // Exactly one message, the transfer notice, shows that the command was not refused.
    ASSERT_EQ(platform.Messages().size(), 1u);
    // The calls mode is given the only function names that the anova script may contain; on a
    // failure the script is printed as UTF-8.
    EXPECT_EQ(ParseInR(Clipboard(), "calls", "<-,c,data.frame,aov,summary,~,*"), "OK") << Cp932ToUtf8(Clipboard());
}

}  // namespace
}  // namespace kaldo
