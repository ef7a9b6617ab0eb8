/*
 * Drives the column-designation dialogs in two ways: directly, by picking list rows and pressing
 * buttons on a dialog model, and through the view, where a scripted platform answers each dialog
 * by control id and the document receives the outcome. The fixture owns one document, one scripted
 * platform and a view assembled over both. After a call, a test can check the stored designations,
 * the recorded macro text and the messages shown. Answer must load the scripted replies before the
 * command that opens the dialog runs.
 */
#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "dialogs/DesignationDialogs.h"
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

class Designation : public ::testing::Test {
protected:
    // Fails the test at once if the scripted replies cannot be loaded, and shows the loader's
    // reason.
    void Answer(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(platform.LoadAnswers(lines, &error)) << error;
    }
    // Picking a row only sets the list's index; the model does nothing else until a button is
    // pressed.
    static void Pick(CDialogModel& d, int list, int index) { d.Find(list)->selected = index; }
    int Count(const std::string& needle) const {
        int n = 0;
        // Each search restarts one past the last hit, so overlapping matches count too: "aa" in
        // "aaa" counts twice.
        for (std::size_t at = view.RecordedText().find(needle); at != std::string::npos;
             at = view.RecordedText().find(needle, at + 1))
            ++n;
        return n;
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(Designation, ColumnEntriesCarryNumberAndName) {
    doc.SetCellText(3, 0, "age");
    // There is one entry per data column, 1 to 100, and entry i is column i + 1. The number is
    // right-aligned in three places and followed by the name from row 0, so column 3, named "age",
    // sits at index 2.
    const auto entries = ColumnEntries(doc);
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries[2], KTEXT("第 3列：age"));
    EXPECT_EQ(entries[99], KTEXT("第100列："));
}

TEST_F(Designation, TwoGroupDialogTakesTheLastChoiceAndStoresOnOk) {
    CTwoGroupDialog d(doc);
    // Index 4 and then index 6 are set as X; the later press wins, and index 6 is column 7.
    Pick(d, CTwoGroupDialog::kList, 4);
    d.OnButton(CTwoGroupDialog::kSetX);
    Pick(d, CTwoGroupDialog::kList, 6);
    d.OnButton(CTwoGroupDialog::kSetX);
    EXPECT_EQ(d.X(), 7);
    EXPECT_EQ(d.Find(CTwoGroupDialog::kXText)->text, KTEXT("第 7列："));

    view.SetRecording(true);
    // Control 1002 takes list index 8, which the stored X and Y then show as column 9.
    Answer("dialog CTwoGroupDialog 1002=8 1004=1 1005=1\n");
    ASSERT_TRUE(view.OnCommand(cmd::kSetTwoGroup));
    EXPECT_EQ(doc.Designation().x, 9);
    EXPECT_EQ(doc.Designation().y, 9);  // X may equal Y
    EXPECT_EQ(view.RecordedText(), "setxvalue (9);\r\nsetyvalue (9);\r\n");
    // Cancelling the same command must not touch the document, so the cleared modified flag stays
    // clear.
    Answer("dialog CTwoGroupDialog cancel\n");
    doc.SetModifiedFlag(false);
    view.OnCommand(cmd::kSetTwoGroup);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(Designation, OneFactorMarksOnceAndRemovesByEntry) {
    // Column 5 is marked before the dialog opens, so its marked list starts with one entry.
    doc.SetOneFactorMark(5, 1);
    COneFactorDialog d(doc);
    EXPECT_EQ(d.Find(COneFactorDialog::kMarked)->entries.size(), 1u);
    Pick(d, COneFactorDialog::kList, 1);
    d.OnButton(COneFactorDialog::kAdd);
    // Adding column 2 twice leaves one entry for it, because the second press finds it already
    // marked.
    d.OnButton(COneFactorDialog::kAdd);
    EXPECT_EQ(d.Find(COneFactorDialog::kMarked)->entries.size(), 2u);
    Pick(d, COneFactorDialog::kMarked, 0);  // column 5's entry
    d.OnButton(COneFactorDialog::kRemove);
    EXPECT_FALSE(d.IsMarked(5));
    EXPECT_TRUE(d.IsMarked(2));
    EXPECT_EQ(d.ButtonForDoubleClick(COneFactorDialog::kList), COneFactorDialog::kAdd);

    view.SetRecording(true);
    Answer("dialog COneFactorDialog 1002=2 1004=1\n");
    // The view builds a fresh dialog from the document. The dialog above was never stored, so the
    // document still marks only column 5, and adding column 3 gives groups {3, 5}.
    view.OnCommand(cmd::kSetOneFactor);
    EXPECT_EQ(doc.OneFactorGroups(), (std::vector<int>{3, 5}));
    // The recording holds one setonefactor line for each of the 100 columns, and only the two
    // marked columns end in true.
    EXPECT_EQ(Count("setonefactor ("), 100);
    EXPECT_EQ(Count(",true);"), 2);
}

TEST_F(Designation, LimitsOfMarkedListsAreTold) {
    CMultiDialog multi(doc, &platform);
    // Sixteen adds try columns 1 to 16. The sixteenth is refused with a single message, because
    // the X list holds at most 15.
    for (int i = 0; i < 16; ++i) {
        Pick(multi, CMultiDialog::kList, i);
        multi.OnButton(CMultiDialog::kAddX);
    }
    EXPECT_FALSE(multi.IsMarked(16));
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, KTEXT("最大15個までしか設定できません。"));
    // Removing the first marked entry, column 1, frees a place, so column 16 can then be added.
    Pick(multi, CMultiDialog::kXList, 0);
    multi.OnButton(CMultiDialog::kRemoveX);
    Pick(multi, CMultiDialog::kList, 15);
    multi.OnButton(CMultiDialog::kAddX);
    EXPECT_TRUE(multi.IsMarked(16));
    EXPECT_FALSE(multi.IsMarked(1));

    platform.ClearMessages();
    CShuseibunDialog principal(doc, &platform);
    // Twenty-one adds against a limit of 20: columns 1 to 20 are kept, and column 21 draws one
    // message.
    for (int i = 0; i < 21; ++i) {
        Pick(principal, CShuseibunDialog::kList, i);
        principal.OnButton(CShuseibunDialog::kAdd);
    }
    EXPECT_TRUE(principal.IsMarked(20));
    EXPECT_FALSE(principal.IsMarked(21));
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, KTEXT("最大２０個までしか設定できません。"));
}

TEST_F(Designation, RegressionThresholdsOutsideTheirRangesBecomeDefaults) {
    struct Case {
        const char* text;
        double f, p;
    };
    // Each text goes into both the F-in and P-out edits. By these cases, F takes 1 and 4 but falls
    // back to 2.0 for 0 or 4.5, and P takes 0.05 and 0.001 but falls back to 0.2 for 4 or 0. Text
    // with no number gives the default, and "3.5x" reads as 3.5.
    const Case cases[] = {{"4.5", 2.0, 0.2},   {"4", 4.0, 0.2},       {"1", 1.0, 0.2},   {"0", 2.0, 0.2},
                          {"0.05", 2.0, 0.05}, {"0.001", 2.0, 0.001}, {"abc", 2.0, 0.2}, {"3.5x", 3.5, 0.2}};
    for (const Case& c : cases) {
        CMultiDialog d(doc, &platform);
        d.Find(CMultiDialog::kFIn)->text = c.text;
        d.Find(CMultiDialog::kPOut)->text = c.text;
        EXPECT_EQ(d.FIn(), c.f) << c.text;
        EXPECT_EQ(d.POut(), c.p) << c.text;
    }
}

TEST_F(Designation, ThresholdEditsShowEnoughDigitsToComeBackUnchanged) {
    doc.SetPIn(0.001);
    doc.SetPOut(0.0125);
    doc.SetFIn(3.0);
    CMultiDialog d(doc, &platform);
    // P thresholds show as many digits as the value needs, while F shows two decimals, as in
    // "3.00" for 3.
    EXPECT_EQ(d.Find(CMultiDialog::kPIn)->text, "0.001");
    EXPECT_EQ(d.Find(CMultiDialog::kPOut)->text, "0.0125");
    EXPECT_EQ(d.Find(CMultiDialog::kFIn)->text, "3.00");
    EXPECT_EQ(d.PIn(), 0.001);

    view.SetRecording(true);
    // Only fIn is typed, as 3.5. pIn is not touched, so it comes back as 0.001 and is recorded
    // with the same digits it was shown with.
    Answer("dialog CMultiDialog 1002=2 1004=1 1005=1 1007=1 1000=3.5\n");
    view.OnCommand(cmd::kSetRegression);
    EXPECT_EQ(doc.Designation().regressionY, 3);
    EXPECT_EQ(doc.Designation().regressionMethod, 1);
    EXPECT_EQ(doc.Designation().fIn, 3.5);
    EXPECT_EQ(doc.Designation().pIn, 0.001);
    EXPECT_NE(view.RecordedText().find("setfin (3.50);\r\nsetfout (2.00);\r\nsetpin (0.001);\r\nsetpout (0.0125);\r\n"),
              std::string::npos);
}

TEST_F(Designation, EditNumbersNeverUseExponentsAndReadBackExactly) {
    const double values[] = {1e-05, 1e+20, -0.0001, 123456789.125, 0.1, 1.0 / 3.0, 2.5e-300, -1.7976931348623157e308,
                             0.0};
    for (double v : values) {
        // Each value here, whether tiny, huge, negative or a third, must print without an exponent
        // and read back as the same double.
        const std::string text = FormatEditNumber(v);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(ReadNumber(text), v) << text;
    }
    EXPECT_EQ(FormatEditNumber(1e-05), "0.00001");

    // A threshold of 1e-05 set by a macro survives the dialog and the line it records.
    doc.SetPIn(1e-05);
    view.SetRecording(true);
    // The dialog is accepted after only a list choice, so pIn passes through the edit text
    // untouched before it is stored and recorded.
    Answer("dialog CMultiDialog 1002=2\n");
    view.OnCommand(cmd::kSetRegression);
    EXPECT_EQ(doc.Designation().pIn, 1e-05);
    EXPECT_NE(view.RecordedText().find("setpin (0.00001);\r\n"), std::string::npos) << view.RecordedText();
    doc.SetPIn(0.2);
    MacroProgram program;
    // Compiling and running the recorded line as a macro must set the same 1e-05 again.
    CompileMacro("setpin (0.00001);", program);
    CMacroInterpreter(view).Run(program);
    EXPECT_EQ(doc.Designation().pIn, 1e-05);
}

TEST_F(Designation, DiscriminantSlotsFillTheLowestGapAndKeepPlaces) {
    CHanbetuDialog d(doc, &platform);
    // Columns 1, 2 and 3 fill group 1's slots 1, 2 and 3.
    for (int i = 0; i < 3; ++i) {
        Pick(d, CHanbetuDialog::kList, i);
        d.OnButton(CHanbetuDialog::kAdd1);
    }
    Pick(d, CHanbetuDialog::kGroup1, 1);
    // Removing the second entry empties slot 2 but leaves column 3 in slot 3. The emptied row
    // shows "x2:" with no column.
    d.OnButton(CHanbetuDialog::kRemove1);
    EXPECT_EQ(d.Slot(1, 2), 0);
    EXPECT_EQ(d.Slot(1, 3), 3);
    EXPECT_EQ(d.Find(CHanbetuDialog::kGroup1)->entries[1], "x2:");
    Pick(d, CHanbetuDialog::kList, 9);
    // Column 10 goes into the lowest empty slot, 2, and the group list's selection moves to that
    // row.
    d.OnButton(CHanbetuDialog::kAdd1);
    EXPECT_EQ(d.Slot(1, 2), 10);
    EXPECT_EQ(d.Find(CHanbetuDialog::kGroup1)->selected, 1);
    // Sixteen presses of Add2 tell exactly one message.
    for (int i = 0; i < 16; ++i) d.OnButton(CHanbetuDialog::kAdd2);
    EXPECT_EQ(platform.Messages().size(), 1u);
}

TEST_F(Designation, RowSettingRefusesOutOfRangeAndWritesTheProfile) {
    // Validate must return a reason for each of these texts: too small, too large, empty, with
    // trailing letters, or in exponent form.
    for (const char* bad : {"99", "20001", "", "12a", "1e3"}) {
        CRowSetting d(499);
        d.Find(CRowSetting::kEdit)->text = bad;
        EXPECT_TRUE(d.Validate().has_value()) << bad;
    }
    // An accepted 1000 goes to the profile only. The open document keeps its 500 rows, which is
    // the setting 499 plus one.
    Answer("dialog CRowSetting 1000=1000\nok\n");
    view.OnCommand(cmd::kRowSetting);
    EXPECT_EQ(platform.Profile()["ProgramData/Row"], 1000);
    EXPECT_EQ(platform.Messages().back().text, KTEXT("KALDOを次に起動した時から、行数が変更されます。"));
    EXPECT_EQ(doc.GetRowCount(), 500);
}

TEST_F(Designation, TwoFactorScreenDesignatesByClicking) {
    view.SetRecording(true);
    view.OnCommand(cmd::kSetTwoFactor);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kTwoFactor);
    // The grid starts at y = 67 with rows 45 high, and row 0 holds the B headers. So y = 60 lies
    // above the grid, and y = 67 + 45 * 11 + 3 lies under the last level of A. After these two
    // clicks, two messages have been shown, the second asking for a cell.
    view.OnLButtonDown(100, 60);                // above the grid
    view.OnLButtonDown(100, 67 + 45 * 11 + 3);  // below the last level of A
    ASSERT_EQ(platform.Messages().size(), 2u);
    EXPECT_EQ(platform.Messages()[1].text, KTEXT("設定したいセルをクリックして下さい。"));

    Answer("dialog CTwowayDataDialog 1008=4\n");
    // Columns are 86 wide from x = 43, so column 2 and row 1 address cell a = 1, b = 2; the data
    // dialog's control 1008 gives it the value 4.
    view.OnLButtonDown(43 + 86 * 2 + 10, 67 + 45 + 10);  // cell a = 1, b = 2
    EXPECT_EQ(doc.Designation().twoFactor[1][2], 4);
    Answer("dialog CTwowayLabelDialog 1000=placebo\n");
    view.OnLButtonDown(43 + 86 * 3 + 10, 67 + 10);  // B header 3
    EXPECT_EQ(doc.Designation().labelsB[3], "placebo");
    // The value 0 stores "none" for the cell and is still recorded as its own settwofactor line.
    Answer("dialog CTwowayDataDialog 1008=0\n");
    view.OnLButtonDown(43 + 86 * 2 + 10, 67 + 45 + 10);
    EXPECT_EQ(doc.Designation().twoFactor[1][2], 0);  // "none"
    EXPECT_EQ(view.RecordedText(),
              "twofactor();\r\nsettwofactor (1,2,4);\r\nsettwofactorlabelb (3,\"placebo\");\r\n"
              "settwofactor (1,2,0);\r\n");

    doc.SetTwoFactorCell(2, 2, 5);
    // The Delete command, answered with ok, clears the cell that was set at (2, 2).
    Answer("ok\n");
    view.OnCommand(cmd::kDelete);
    EXPECT_EQ(doc.Designation().twoFactor[2][2], 0);
}

TEST_F(Designation, OptionDialogSetsTheDataToResultOption) {
    Answer("dialog COptionDialog 1000=1\n");
    view.OnCommand(cmd::kSetOption);
    EXPECT_EQ(doc.Designation().outputDataToResult, 1);
    COptionDialog d(doc);
    // A dialog built over the stored option shows kOutput checked in radio group 1.
    EXPECT_EQ(d.CheckedRadio(1), COptionDialog::kOutput);
}

}  // namespace
}  // namespace kaldo
