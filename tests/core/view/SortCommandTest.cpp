/*
 * Checks the sort command at three levels: the sort dialog's lists of columns, targets and key;
 * SortPermutation, which maps each new row to the old row it takes by one key column; and the
 * whole command run through the view with scripted dialog answers. The fixture builds a view over
 * its own document and scripted platform. Each test fills cells, queues answers, runs the command
 * and reads the document back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "dialogs/SortDialog.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/SheetSort.h"

namespace kaldo {
namespace {

class SortCommand : public ::testing::Test {
protected:
    // Writes the texts from row 1 down and leaves row 0, the name row, untouched.
    void Fill(int column, const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) doc.SetCellText(column, static_cast<int>(i) + 1, cells[i]);
    }
    // Reads rows 1 to rows inclusive, skipping the name row.
    std::vector<std::string> Column(int column, int rows) const {
        std::vector<std::string> texts;
        for (int r = 1; r <= rows; ++r) texts.emplace_back(doc.GetCellText(column, r));
        return texts;
    }
    // A line that fails to parse records a fatal failure and returns from this helper without
    // queuing anything.
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    // Declared after doc and platform so both exist before the view that is given them.
    AssembledView view{doc, platform};
};

TEST_F(SortCommand, DialogListsColumnsAndBuildsTargetsAndKey) {
    doc.SetCellText(0, 0, "id");
    doc.SetCellText(3, 0, "w");
    doc.sortKeys[3] = 1;
    CSortDialog dialog(doc, &platform);
    const auto& list = dialog.Find(CSortDialog::kList)->entries;
    // One entry for each column, from the label column 0 through column 100.
    ASSERT_EQ(list.size(), 101u);
    EXPECT_EQ(list[0], KTEXT("label列：id"));
    EXPECT_EQ(list[3], KTEXT("第 3列：w"));
    EXPECT_EQ(dialog.Targets(), std::vector<int>{3});  // the stored marks open as targets
    EXPECT_TRUE(dialog.Validate().has_value());        // no key yet: OK is refused

    // Selects an entry of one list and presses a button, the way a user would.
    auto pick = [&](int listId, int index, int button) {
        dialog.Find(listId)->selected = index;
        dialog.OnButton(button);
    };
    pick(CSortDialog::kList, 0, CSortDialog::kAdd);
    pick(CSortDialog::kList, 5, CSortDialog::kAdd);
    pick(CSortDialog::kList, 5, CSortDialog::kAdd);  // already a target
    // Targets keep the order they were added in, with the stored mark first, and the repeated add
    // of column 5 changed nothing.
    EXPECT_EQ(dialog.Targets(), (std::vector<int>{3, 0, 5}));
    pick(CSortDialog::kTargets, 1, CSortDialog::kSetKey);  // the label column
    EXPECT_EQ(platform.Messages().back().text, KTEXT("label列は並べ替えの基準列に設定できません。"));
    // A key of 0 means no key here, since the label column is refused as a key.
    EXPECT_EQ(dialog.Key(), 0);
    pick(CSortDialog::kTargets, 2, CSortDialog::kSetKey);
    EXPECT_EQ(dialog.Key(), 5);
    EXPECT_EQ(dialog.Find(CSortDialog::kKey)->entries, std::vector<std::string>{KTEXT("第 5列：")});
    EXPECT_FALSE(dialog.Validate().has_value());
    EXPECT_FALSE(dialog.Descending());

    // Removing the target that is the key also clears the key and empties the key list.
    pick(CSortDialog::kTargets, 2, CSortDialog::kRemove);  // the key leaves with its target
    EXPECT_EQ(dialog.Targets(), (std::vector<int>{3, 0}));
    EXPECT_EQ(dialog.Key(), 0);
    EXPECT_TRUE(dialog.Find(CSortDialog::kKey)->entries.empty());
    EXPECT_EQ(dialog.ButtonForDoubleClick(CSortDialog::kList), CSortDialog::kAdd);
    EXPECT_EQ(dialog.ButtonForDoubleClick(CSortDialog::kTargets), CSortDialog::kSetKey);
}

TEST_F(SortCommand, RowsMoveByTheKeyInEitherDirection) {
    struct Case {
        std::vector<std::string> key;
        bool descending;
        std::vector<int> order;  // old rows at new rows 0..
    };
    // Worked case: keys 3, 1, blank, 2 sorted ascending take old row 2 (1), then old row 4 (2),
    // old row 1 (3), then the blank old row 3. Row 0 and the rows past the data stay put. Blanks
    // trail in both directions, and the -2 and 0.5 case shows that keys compare as numbers.
    const Case cases[] = {
        {{"3", "1", "", "2"}, false, {0, 2, 4, 1, 3, 5}}, {{"3", "1", "", "2"}, true, {0, 1, 4, 2, 3, 5}},
        {{"5", "5", "4"}, true, {0, 2, 1, 3, 4, 5}},  // equal values reverse their order
        {{"5", "5", "4"}, false, {0, 3, 1, 2, 4, 5}},     {{"", "-2", "", "0.5"}, false, {0, 2, 4, 1, 3, 5}},
    };
    for (const Case& c : cases) {
        doc.ResetContents();
        Fill(2, c.key);
        // Only the first six slots are compared, and each slot holds the old row that moves to
        // that new row.
        const auto order = SortPermutation(doc, 2, c.descending);
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), c.order) << c.key[0] << c.descending;
    }
}

TEST_F(SortCommand, TargetsMoveWithTheirRowsAndOthersStay) {
    Fill(0, {"a", "b", "c", "d", "e"});
    Fill(1, {"3", "1", "", "2", "", "9"});
    Fill(2, {"30", "10", "77", "20", "50"});
    Fill(3, {"7", "8", "9"});
    doc.SetCellText(1, 0, "key");
    // The answer line works the dialog's controls in order and then confirms; the checks below
    // show its effect through which columns moved.
    Answer("dialog CSortDialog 1002=1 1005=1 1002=0 1005=1 1002=2 1005=1 1004=0 1006=1");
    view.SetRecording(true);
    ASSERT_TRUE(view.OnCommand(cmd::kSort));
    // Key rows 1 to 6 hold 3, 1, blank, 2, blank, 9, so ascending they come from old rows 2, 4, 1,
    // 6, 3, 5. Columns 0 and 2 follow that same order, and column 3, which is not a target, keeps
    // its rows.
    EXPECT_EQ(Column(1, 7), (std::vector<std::string>{"1", "2", "3", "9", "", "", ""}));
    EXPECT_EQ(Column(0, 6), (std::vector<std::string>{"b", "d", "a", "", "c", "e"}));
    EXPECT_EQ(Column(2, 6), (std::vector<std::string>{"10", "20", "30", "", "77", "50"}));
    EXPECT_EQ(Column(3, 3), (std::vector<std::string>{"7", "8", "9"}));
    EXPECT_EQ(doc.GetColumn(0).GetKind(), CSheetColumn::kText);
    EXPECT_EQ(doc.GetColumn(1).GetKind(), CSheetColumn::kNumeric);
    EXPECT_EQ(doc.GetCellValue(1, 1), 1.0);
    EXPECT_EQ(doc.GetCellValue(2, 3), 30.0);
    EXPECT_EQ(doc.GetCellText(1, 0), "key");  // the name row never moves
    EXPECT_EQ(doc.Designation().x, 1);
    // Three columns stay marked as targets for the next time the dialog opens.
    EXPECT_EQ(doc.sortKeys[0] + doc.sortKeys[1] + doc.sortKeys[2] + doc.sortKeys[3], 3);
    EXPECT_TRUE(doc.IsModified());
    // The sort is recorded as a bare call, with none of the dialog's choices.
    EXPECT_EQ(view.RecordedText(), "sort();\r\n");
}

TEST_F(SortCommand, CancelLeavesRowsAndMarksButIsRecorded) {
    Fill(1, {"2", "1"});
    view.SetRecording(true);
    Answer("dialog CSortDialog cancel");
    // A cancelled dialog still counts as a handled command and is recorded, but it moves no rows
    // and stores no marks.
    ASSERT_TRUE(view.OnCommand(cmd::kSort));
    EXPECT_EQ(Column(1, 2), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(doc.sortKeys[1], 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.RecordedText(), "sort();\r\n");

    doc.SetWindowMode(WindowMode::kResult);
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kSort));
}

}  // namespace
}  // namespace kaldo
