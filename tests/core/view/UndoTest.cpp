/*
 * Checks that the document's undo history puts back everything a command changes, both through the
 * view's commands, keys and mouse and through CUndoHistory directly. Snap copies every column's
 * texts, values, last rows and widths together with the designations, row setting and path, so a
 * single == compares two whole documents. Sheet bundles a temporary folder, a scripted platform, a
 * document and a view. A test sets up cells, calls StartClean to make that the saved state with an
 * empty history, acts, and then compares snapshots. Each step carries a name, and the undo and
 * redo prompts show it.
 */
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/FileCommands.h"
#include "view/KALDOView.h"
#include "view/ViewInput.h"

namespace kaldo {
namespace {

// Everything undo puts back, to compare a document with itself before and after.
struct Snapshot {
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<double>> values;  // as the statistics read them, kept by each step
    std::vector<int> lastRows, widths;
    Designations designations;
    int rowSetting;
    std::string path;
    // Defaulted, so two snapshots are equal only when every member matches, vector lengths
    // included.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Snap(const CKALDODoc& doc) {
    Snapshot s;
    // Covers column 0, the label column, through kLastColumn inclusive, each up to its own last
    // row, so a column that grows or shrinks also changes the snapshot's length.
    for (int c = 0; c <= kLastColumn; ++c) {
        const CSheetColumn& column = doc.GetColumn(c);
        s.texts.emplace_back();
        s.values.emplace_back();
        for (int r = 0; r <= column.GetLastRow(); ++r) {
            s.texts.back().emplace_back(column.GetText(r));
            s.values.back().push_back(column.GetValue(r));
        }
        s.lastRows.push_back(column.GetLastRow());
        s.widths.push_back(doc.GetColumnWidth(c));
    }
    s.designations = doc.Designation();
    s.rowSetting = doc.GetRowSetting();
    s.path = doc.GetPathName();
    return s;
}

struct Sheet {
    // A fixed client size makes the pixel positions used by the mouse tests land on known cells.
    Sheet() { view.SetClientSize(800, 600); }
    void Answer(const std::string& text) {
        std::string error;
        ASSERT_TRUE(platform.LoadAnswers(text, &error)) << error;
    }
    // Arguments come column first, but SheetSelection is built row first.
    void Select(int col, int row) { doc.SetSelection(SheetSelection::Single(row, col)); }
    void Select(int c1, int r1, int c2, int r2) { doc.SetSelection({{r1, c1}, {r2, c2}}); }
    // Each byte becomes one character, read as unsigned char so bytes above 127 stay positive.
    void Type(const std::string& bytes) {
        for (unsigned char ch : bytes) view.OnChar(ch);
    }
    void Column(int c, const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) doc.SetCellText(c, static_cast<int>(i) + 1, cells[i]);
    }
    // What was set up is the saved state the steps start from.
    void StartClean() {
        // Drops any steps the setup recorded and clears the flag, so undo can reach nothing
        // earlier and the flag starts false.
        doc.History().Clear();
        doc.SetModifiedFlag(false);
    }

    testing::TempFolder folder;
    ScriptedPlatform platform;
    CKALDODoc doc;
    // Declared last so folder, platform and doc all exist before the view that is given doc and
    // platform.
    CKALDOView view{doc, platform};
};

// Each kind of step: undo gives back the document as it was, redo as the step left it, and the
// step carries its name.
TEST(Undo, EachKindOfStepUndoesAndRedoes) {
    struct Case {
        const char* name;  // the step's name, UTF-8
        std::function<void(Sheet&)> setUp, act;
        // False for a step that changes the snapshot without setting the modified flag, such as
        // the row setting, which the next test finds in the profile.
        bool modifies = true;
    };
    const std::vector<Case> cases = {
        {"入力", [](Sheet& s) { s.Column(1, {"345"}); },
         [](Sheet& s) {
             s.Select(1, 1);
             s.Type("12");
             s.view.OnKeyDown(key::kReturn, false, false);
         }},
        {"入力", [](Sheet& s) { s.Column(1, {"345"}); },
         [](Sheet& s) {
             s.Select(1, 1);
             s.view.OnKeyDown(key::kBack, false, false);
         }},
        {"貼り付け",
         [](Sheet& s) {
             s.Column(1, {"9"});
             // Three lines of tab-separated cells, so the paste covers a block and overwrites the
             // 9 in cell (1, 1).
             s.platform.SetClipboardText("1\t2\r\n3\t4\r\n5");
         },
         [](Sheet& s) {
             s.Select(1, 1);
             s.view.OnCommand(cmd::kPaste);
         }},
        {"切り取り",
         [](Sheet& s) {
             s.Column(2, {"7", "8"});
         },
         [](Sheet& s) {
             s.Select(1, 1, 2, 2);
             s.view.OnCommand(cmd::kCut);
         }},
        {"データ消去",
         [](Sheet& s) {
             s.Column(2, {"7", "8"});
         },
         [](Sheet& s) {
             // The corners are given bottom row first, yet the selection still covers rows 1 and
             // 2.
             s.Select(2, 2, 2, 1);
             s.view.OnCommand(cmd::kDelete);
         }},
        {"下方向へコピー",
         [](Sheet& s) {
             s.Column(1, {"8", "", "1"});
         },
         [](Sheet& s) {
             // The range runs past the filled rows, so both blank cells and the 1 in row 3 fall
             // inside it.
             s.Select(1, 1, 1, 5);
             s.view.OnCommand(cmd::kFillDown);
         }},
        {"右方向へコピー", [](Sheet& s) { s.Column(1, {"8"}); },
         [](Sheet& s) {
             s.Select(1, 1, 4, 1);
             s.view.OnCommand(cmd::kFillRight);
         }},
        {"並べ替え",
         [](Sheet& s) {
             s.Column(0, {"c", "a", "b"});
             s.Column(1, {"3", "1", "2"});
         },
         [](Sheet& s) {
             s.Answer("dialog CSortDialog 1002=1 1005=1 1002=0 1005=1 1004=0 1006=1");
             s.view.OnCommand(cmd::kSort);
         }},
        {"データ消去",
         [](Sheet& s) {
             // The setup fills the two-factor table and shows it, so this delete works on that
             // table rather than on the sheet.
             s.doc.SetTwoFactorCell(1, 1, 3);
             s.doc.SetTwoFactorLabelA(1, "a");
             s.doc.SetWindowMode(WindowMode::kTwoFactor);
         },
         [](Sheet& s) { s.view.OnCommand(cmd::kDelete); }},
        {"２因子のデータ設定", [](Sheet& s) { s.doc.SetWindowMode(WindowMode::kTwoFactor); },
         [](Sheet& s) {
             s.Answer("dialog CTwowayDataDialog 1008=4");
             s.view.OnLButtonDown(43 + 86 + 10, 67 + 45 + 10);  // cell (1, 1)
             s.view.OnLButtonUp(43 + 86 + 10, 67 + 45 + 10);
         }},
        {"テキストファイルを開く",
         [](Sheet& s) {
             s.Column(1, {"5", "6"});
             s.doc.SetColumnWidth(1, 40);
             s.doc.SetTwoGroupX(7);
             // The width, the two-group x and the path all differ from what the import sets, so
             // undo has to restore each of them.
             s.doc.SetPathName(s.folder / "old.kld");
             testing::WriteFile(s.folder / "new.csv", "name,x\na,10\nb,20\n");
         },
         [](Sheet& s) {
             s.Answer("file " + s.folder / "new.csv");
             s.view.OnCommand(cmd::kImportText);
         }},
        {"列幅の変更", nullptr,
         [](Sheet& s) {
             // Starts one pixel left of column 1's right border and drags 30 pixels over two
             // moves, and the whole drag is one step.
             const int border = s.view.ColumnRight(1);
             s.view.OnLButtonDown(border - 1, 10);
             s.view.OnMouseMove(border + 20, 10);
             s.view.OnMouseMove(border + 30, 10);
             s.view.OnLButtonUp(border + 30, 10);
         }},
        {"列幅の変更", [](Sheet& s) { s.Column(2, {"123456789012"}); },
         [](Sheet& s) { s.view.OnLButtonDblClk(s.view.ColumnRight(2) - 1, 10); }},
        {"１因子２群のデータ設定", nullptr,
         [](Sheet& s) {
             s.Answer("dialog CTwoGroupDialog 1002=4 1004=1 1002=6 1005=1");
             s.view.OnCommand(cmd::kSetTwoGroup);
         }},
        {"重回帰分析のデータ設定", nullptr,
         [](Sheet& s) {
             s.Answer("dialog CMultiDialog 1002=2 1004=1 1002=3 1005=1 1006=1");
             s.view.OnCommand(cmd::kSetRegression);
         }},
        {"行数の設定", nullptr,
         [](Sheet& s) {
             s.Answer("dialog CRowSetting 1000=1000");
             s.view.OnCommand(cmd::kRowSetting);
         },
         false},
        {"行の挿入",
         [](Sheet& s) {
             s.Column(0, {"a", "b", "c"});
             s.Column(1, {"1", "2", "3"});
         },
         [](Sheet& s) {
             // Columns 0 through 100 of rows 2 and 3, which selects whole rows.
             s.Select(0, 2, 100, 3);
             s.view.OnCommand(cmd::kInsertRows);
         }},
        {"行の削除",
         [](Sheet& s) {
             s.Column(0, {"a", "b", "c"});
             s.Column(1, {"1", "2", "3"});
         },
         [](Sheet& s) {
             s.Select(1, 1);
             s.view.OnCommand(cmd::kDeleteRows);
         }},
    };
    // Each case gets a fresh Sheet, so no state carries over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s;
        if (c.setUp) c.setUp(s);
        s.StartClean();
        const Snapshot before = Snap(s.doc);
        c.act(s);
        const Snapshot after = Snap(s.doc);
        // Equal snapshots would make every undo check below pass trivially, so a case whose act
        // changed nothing stops here.
        ASSERT_NE(after, before);
        EXPECT_EQ(s.doc.IsModified(), c.modifies);
        ASSERT_TRUE(s.view.IsCommandEnabled(cmd::kUndo));
        // The names are UTF-8 in the table, so they are converted with Utf8ToCp932 before
        // comparing with the prompt.
        EXPECT_EQ(s.view.UndoPrompt(), KTEXT("元に戻す: ") + Utf8ToCp932(c.name).text);
        // The act is exactly one step, however many events it took.
        EXPECT_EQ(s.doc.History().UndoCount(), 1u);
        EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kRedo));

        ASSERT_TRUE(s.view.OnCommand(cmd::kUndo));
        EXPECT_EQ(Snap(s.doc), before);
        EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kUndo));
        EXPECT_EQ(s.view.RedoPrompt(), KTEXT("やり直し: ") + Utf8ToCp932(c.name).text);
        // Redo must give back exactly the state the act left, and the second undo shows the step
        // survives the round trip.
        ASSERT_TRUE(s.view.OnCommand(cmd::kRedo));
        EXPECT_EQ(Snap(s.doc), after);
        s.view.OnCommand(cmd::kUndo);
        EXPECT_EQ(Snap(s.doc), before);
        // Every queued answer was consumed, so no dialog was skipped.
        EXPECT_EQ(s.platform.PendingAnswers(), 0u);
    }
}

TEST(Undo, PutsBackTheProfileRowSettingAndTheImportedDocumentsName) {
    Sheet s;
    s.Answer("dialog CRowSetting 1000=1000");
    s.view.OnCommand(cmd::kRowSetting);
    // The row setting lives in the platform profile, and undo restores kDefaultRowSetting there
    // too.
    EXPECT_EQ(s.platform.Profile()["ProgramData/Row"], 1000);
    s.view.OnCommand(cmd::kUndo);
    EXPECT_EQ(s.platform.Profile()["ProgramData/Row"], kDefaultRowSetting);

    s.doc.SetPathName(s.folder / "old.kld");
    testing::WriteFile(s.folder / "new.csv", "x\n1\n");
    s.Answer("file " + s.folder / "new.csv");
    s.view.OnCommand(cmd::kImportText);
    // Importing names the document after the text file with a .kld extension, and undo restores
    // the old name.
    EXPECT_EQ(s.doc.GetPathName(), s.folder / "new.kld");
    s.view.OnCommand(cmd::kUndo);
    EXPECT_EQ(s.doc.GetPathName(), s.folder / "old.kld");
}

TEST(Undo, EachEntryIsOneStepAndANewChangeDropsTheRedoSteps) {
    Sheet s;
    s.Select(1, 1);
    s.Type("12");
    // Return ends the entry as one step and moves the selection down to row 2.
    s.view.OnKeyDown(key::kReturn, false, false);
    s.Type("3");
    s.view.OnKeyDown(key::kBack, false, false);  // part of the entry
    s.Type("4");
    s.view.OnKeyDown(key::kReturn, false, false);
    // Two entries, 12 in row 1 and 4 in row 2; the typed 3 and its backspace belong to the second.
    EXPECT_EQ(s.doc.History().UndoCount(), 2u);
    s.view.OnCommand(cmd::kUndo);
    EXPECT_EQ(s.doc.GetCellText(1, 2), "");
    EXPECT_EQ(s.doc.GetCellText(1, 1), "12");
    EXPECT_EQ(s.doc.GetSelection(), (SheetSelection{{2, 1}, {2, 1}}));  // where the step began

    // Typing after an undo starts a new entry (the old text is replaced) and a new history.
    s.Select(1, 1);
    s.Type("9");
    s.view.OnKeyDown(key::kReturn, false, false);
    EXPECT_EQ(s.doc.GetCellText(1, 1), "9");
    // The new step dropped the redo step for row 2.
    EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kRedo));
    s.view.OnCommand(cmd::kUndo);
    // The first undo turns 9 back into 12, and the second removes the 12.
    s.view.OnCommand(cmd::kUndo);
    EXPECT_EQ(s.doc.GetCellText(1, 1), "");

    // A command in the middle of an entry closes the entry's step first.
    s.Type("5");
    s.platform.SetClipboardText("7");
    s.Select(2, 1);
    // The paste first closes the open entry of 5 in (1, 1) as its own step, so undoing the paste
    // leaves the 5.
    s.view.OnCommand(cmd::kPaste);
    EXPECT_EQ(s.view.UndoPrompt(), KTEXT("元に戻す: 貼り付け"));
    s.view.OnCommand(cmd::kUndo);
    EXPECT_EQ(s.doc.GetCellText(2, 1), "");
    EXPECT_EQ(s.doc.GetCellText(1, 1), "5");
}

TEST(Undo, TheSavedStateDecidesWhetherTheDocumentIsModified) {
    Sheet s;
    s.platform.SetClipboardText("1");
    s.Select(1, 1);
    s.view.OnCommand(cmd::kPaste);
    s.Select(1, 2);
    s.view.OnCommand(cmd::kPaste);
    s.doc.SetModifiedFlag(false);  // saved with both
    s.view.OnCommand(cmd::kUndo);
    // Undoing either step leaves the saved position, so both positions below it count as modified.
    EXPECT_TRUE(s.doc.IsModified());
    s.view.OnCommand(cmd::kUndo);
    EXPECT_TRUE(s.doc.IsModified());
    s.view.OnCommand(cmd::kRedo);
    s.view.OnCommand(cmd::kRedo);
    // Two redos land back on the saved position, which clears the flag.
    EXPECT_FALSE(s.doc.IsModified());

    // Undone below the saved state and changed otherwise: the saved state cannot come back.
    s.view.OnCommand(cmd::kUndo);
    // One paste is still applied here, and this new paste drops the redo step that led to the
    // saved state, so no undo can reach that state again.
    s.Select(3, 3);
    s.view.OnCommand(cmd::kPaste);
    s.view.OnCommand(cmd::kUndo);
    EXPECT_TRUE(s.doc.IsModified());

    // A change the history does not hold (the result store) keeps the flag until the next save.
    s.doc.SetModifiedFlag(false);
    s.doc.AppendResult("x");
    // Sets the flag for the result store, which no step holds.
    s.doc.SetModifiedFlag();
    s.view.OnCommand(cmd::kRedo);
    s.view.OnCommand(cmd::kUndo);
    // Redo and then undo return to the position marked saved just above, yet the flag stays set
    // and the result stays.
    EXPECT_TRUE(s.doc.IsModified());
    EXPECT_EQ(s.doc.GetResult(), "x");
}

TEST(Undo, ClicksSelectionsAndCommandsThatChangeNothingLeaveTheDocumentUnmodified) {
    Sheet s;
    s.Column(1, {"1", "2"});
    s.StartClean();
    // A drag that only selects cells.
    s.view.OnLButtonDown(200, 70);
    s.view.OnMouseMove(300, 120);
    s.view.OnLButtonUp(300, 120);
    s.view.OnKeyDown(key::kDown, true, false);
    s.view.OnKeyDown(key::kRight, false, false);
    s.view.OnLButtonDown(10, 10);  // the whole sheet
    s.view.OnLButtonUp(10, 10);
    s.view.OnCommand(cmd::kCopy);
    s.doc.SetWindowMode(WindowMode::kResult);
    // Switching between the result and data windows is not a change.
    s.view.OnCommand(cmd::kDataWindow);
    // A cancelled dialog makes no step.
    s.Answer("dialog COneFactorDialog cancel");
    s.view.OnCommand(cmd::kSetOneFactor);
    // Delete here asks a question first, and the cancel answer leaves the cells as they were.
    s.Answer("cancel");
    s.view.OnCommand(cmd::kDelete);
    s.Select(5, 5, 6, 6);
    s.view.OnCommand(cmd::kDelete);  // empty cells: nothing to clear
    s.Select(1, 1);
    s.Type("1");  // the text the cell had
    s.view.OnKeyDown(key::kReturn, false, false);
    // None of these actions made a step or set the flag.
    EXPECT_FALSE(s.doc.IsModified());
    EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kUndo));

    s.Select(1, 1);
    s.Type("3");
    EXPECT_TRUE(s.doc.IsModified());  // the entry is under way
}

// A document opened outside a command (a dropped file) in the middle of an entry starts a new
// history; the next entry is a step of it and marks the document modified.
TEST(Undo, ADocumentOpenedMidEntryStartsANewHistory) {
    Sheet s;
    {
        // Saved from a separate document in its own scope, so the file is the only thing shared
        // with s.
        CKALDODoc other;
        other.SetCellText(1, 1, "8");
        ASSERT_TRUE(SaveDocumentFile(other, s.folder / "other.kld", s.platform));
    }
    s.Select(1, 1);
    // Leaves an entry open in (1, 1) when the file is opened.
    s.Type("5");
    s.Answer("no");  // the save question
    ASSERT_TRUE(OpenDocumentCommand(s.view, s.folder / "other.kld"));
    // The open entry goes with the old document, and the new one starts with an empty history and
    // no flag.
    EXPECT_FALSE(s.doc.IsModified());
    EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kUndo));
    s.Select(1, 2);
    s.Type("6");
    s.view.OnKeyDown(key::kReturn, false, false);
    EXPECT_TRUE(s.doc.IsModified());
    s.view.OnCommand(cmd::kUndo);
    EXPECT_EQ(s.doc.GetCellText(1, 2), "");
    EXPECT_EQ(s.doc.GetCellText(1, 1), "8");
    // Undoing the only step returns to the state as loaded, which counts as saved.
    EXPECT_FALSE(s.doc.IsModified());
}

// Over a report or a graph an undo would change the sheet out of sight; it waits for the sheet.
TEST(Undo, WorksOnlyWhereTheSheetIsShown) {
    Sheet s;
    s.platform.SetClipboardText("1");
    s.Select(1, 1);
    s.view.OnCommand(cmd::kPaste);
    // Undo then redo leaves the paste in place with nothing left to redo.
    s.view.OnCommand(cmd::kUndo);
    s.view.OnCommand(cmd::kRedo);
    // Over the report and the scatter graph both the menu state and the command refuse, and the
    // cell keeps its 1.
    for (WindowMode mode : {WindowMode::kResult, WindowMode::kScatter}) {
        s.doc.SetWindowMode(mode);
        EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kUndo));
        EXPECT_FALSE(s.view.OnCommand(cmd::kUndo));
        EXPECT_EQ(s.doc.GetCellText(1, 1), "1");
    }
    s.doc.SetWindowMode(WindowMode::kData);
    EXPECT_TRUE(s.view.OnCommand(cmd::kUndo));
    EXPECT_EQ(s.doc.GetCellText(1, 1), "");
    s.doc.SetWindowMode(WindowMode::kResult);
    // Redo is gated by the window mode in the same way.
    EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kRedo));
    s.doc.SetWindowMode(WindowMode::kData);
    EXPECT_TRUE(s.view.IsCommandEnabled(cmd::kRedo));
}

TEST(Undo, UndoAndRedoAreNotRecorded) {
    Sheet s;
    s.view.SetRecording(true);
    s.platform.SetClipboardText("1");
    s.Select(1, 1);
    s.view.OnCommand(cmd::kPaste);
    s.view.OnCommand(cmd::kUndo);
    s.view.OnCommand(cmd::kRedo);
    // Only the paste is recorded.
    EXPECT_EQ(s.view.RecordedText(), "paste();\r\n");
}

// A small budget: the oldest steps go, the newest stay undoable, and what is held stays within it.
TEST(UndoHistory, TheBudgetDropsTheOldestSteps) {
    CKALDODoc doc;
    // Filled before Enable, so the setup makes no steps.
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 400; ++r) doc.SetCellText(c, r, "100000");
    CUndoHistory& history = doc.History();
    history.Enable(true);
    history.SetBudget(24000);  // room for about four steps of 400 cells of 7 bytes and a value
    // Each step clears and rewrites the 400 cells of one column, so every step holds about the
    // same number of bytes.
    for (int c = 1; c <= 10; ++c) {
        history.BeginStep("overwrite");
        for (int r = 1; r <= 400; ++r) {
            doc.ClearCell(c, r);
            doc.SetCellText(c, r, "200000");
        }
        history.EndStep();
        // The budget holds after each step ends, because old steps are dropped.
        EXPECT_LE(history.BytesHeld(), history.Budget());
    }
    const std::size_t kept = history.UndoCount();
    // At least the two newest steps are kept, and at least one step was dropped.
    EXPECT_GE(kept, 2u);
    EXPECT_LT(kept, 10u);
    for (std::size_t i = 0; i < kept; ++i) ASSERT_TRUE(history.Undo());
    EXPECT_FALSE(history.Undo());
    // Column 10, written by the newest step, is back to its old text.
    EXPECT_EQ(doc.GetCellText(10, 400), "100000");
    EXPECT_EQ(doc.GetCellText(1, 1), "200000") << "the oldest step was dropped, its change stays";
    EXPECT_LE(history.BytesHeld(), history.Budget());
    // The changes of the dropped steps remain, so the document stays modified.
    EXPECT_TRUE(doc.IsModified());

    // A history that is not enabled notes nothing.
    CKALDODoc scratch;
    scratch.SetCellText(1, 1, "1");
    EXPECT_FALSE(scratch.History().CanUndo());
    EXPECT_FALSE(scratch.IsModified());
}

TEST(UndoHistory, NestedStepsAndChangesOutsideStepsBecomeOneStepEach) {
    CKALDODoc doc;
    CUndoHistory& history = doc.History();
    history.Enable(true);
    history.BeginStep("outer");
    doc.SetCellText(1, 1, "1");
    history.BeginStep("inner");
    doc.SetTwoGroupX(5);
    history.EndStep();
    // The inner step joins the outer one, and nothing can be undone until the outermost EndStep.
    EXPECT_FALSE(history.CanUndo());  // still open
    history.EndStep();
    doc.SetCellText(2, 1, "2");  // outside any step
    EXPECT_EQ(history.UndoCount(), 2u);
    // The change made outside any step became its own step under the default name.
    EXPECT_EQ(history.UndoName(), KTEXT("編集"));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.GetCellText(2, 1), "");
    EXPECT_EQ(history.UndoName(), "outer");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(doc.GetCellText(1, 1), "");
    // The SetTwoGroupX call from the inner step is undone with the outer step, which puts x back
    // to 1.
    EXPECT_EQ(doc.Designation().x, 1);
    // Undoing the first write also shrinks column 1 back to last row 0.
    EXPECT_EQ(doc.GetColumn(1).GetLastRow(), 0);
}

TEST(RowCommands, InsertAndDeleteShiftTheRowsBelowAndAskBeforeLosingData) {
    Sheet s;
    // Index of the sheet's last row.
    const int last = s.doc.GetRowCount() - 1;
    s.Column(0, {"a", "b", "c"});
    s.Column(2, {"1", "2", "3"});
    s.Select(2, 2, 2, 3);
    // With rows 2 and 3 selected, two empty rows go in at 2 and 3 in every column, the label
    // column included, and nothing is asked.
    ASSERT_TRUE(s.view.OnCommand(cmd::kInsertRows));
    EXPECT_TRUE(s.platform.Messages().empty());
    struct Row {
        int row;
        const char *label, *value;
    };
    for (const Row& r : {Row{1, "a", "1"}, Row{2, "", ""}, Row{3, "", ""}, Row{4, "b", "2"}, Row{5, "c", "3"}}) {
        EXPECT_EQ(s.doc.GetCellText(0, r.row), r.label) << r.row;
        EXPECT_EQ(s.doc.GetCellText(2, r.row), r.value) << r.row;
    }
    // The numeric values shift along with the texts.
    EXPECT_EQ(s.doc.GetCellValue(2, 5), 3.0);
    EXPECT_EQ(s.doc.GetColumn(2).GetLastRow(), 5);

    // Deleting rows that hold data asks; No keeps them.
    s.Select(2, 4);
    s.Answer("no");
    // Row 4 now holds b and 2, so the delete asks first.
    s.view.OnCommand(cmd::kDeleteRows);
    EXPECT_EQ(s.platform.Messages().back().text,
              KTEXT("選択された行にはデータがあります。行を削除してよろしいですか？"));
    EXPECT_EQ(s.doc.GetCellText(2, 4), "2");
    s.Answer("yes");
    s.view.OnCommand(cmd::kDeleteRows);
    // Yes removes row 4, and row 5 moves up into it.
    EXPECT_EQ(s.doc.GetCellText(2, 4), "3");
    EXPECT_EQ(s.doc.GetCellText(0, 4), "c");
    EXPECT_EQ(s.doc.GetCellText(2, 5), "");
    s.platform.ClearMessages();
    s.Select(2, 2, 2, 3);  // empty rows go without a question
    s.view.OnCommand(cmd::kDeleteRows);
    EXPECT_TRUE(s.platform.Messages().empty());
    // Deleting the empty rows 2 and 3 moved the 3 from row 4 up to row 2.
    EXPECT_EQ(s.doc.GetCellText(2, 2), "3");

    // Data pushed past the last row asks first.
    s.doc.SetCellText(1, last, "9");
    s.Select(1, 1);
    s.Answer("no");
    s.view.OnCommand(cmd::kInsertRows);
    EXPECT_EQ(s.platform.Messages().back().text,
              KTEXT("行を挿入すると、シートの最終行からあふれるデータが失われます。行を挿入してよろしいですか？"));
    EXPECT_EQ(s.doc.GetCellText(1, last), "9");
    s.Answer("yes");
    s.view.OnCommand(cmd::kInsertRows);
    // Yes inserts anyway: the 9 in the last row is lost, and column 2's 1 moves from row 1 to row
    // 2.
    EXPECT_EQ(s.doc.GetCellText(1, last), "");
    EXPECT_EQ(s.doc.GetCellText(2, 2), "1");

    // The name row never moves; the commands work on the sheet only.
    s.Select(1, 0);
    // With the name row selected, both row commands are disabled.
    EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kInsertRows));
    EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kDeleteRows));
    s.Select(1, 1);
    s.doc.SetWindowMode(WindowMode::kResult);
    EXPECT_FALSE(s.view.IsCommandEnabled(cmd::kInsertRows));
}

}  // namespace
}  // namespace kaldo
