/*
 * Drives the assembled view's edit commands against a scripted platform and checks both the
 * document and the messages the user gets. It covers copy and cut of a selection, paste with its
 * room check and its reports of truncated or lost fields, the turning of characters with no CP932
 * form into '?', and fill-down followed by a confirmed delete. Every test reaches the document
 * only through the view's OnCommand, OnText and OnKeyDown. SetCellText and GetCellText take the
 * column first, while selection corners and SheetSelection::Single take the row first.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "dialogs/DialogModel.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/ViewInput.h"

namespace kaldo {
namespace {

// gtest builds a fresh fixture for each test. platform and doc are declared before view, so both
// exist when view is built from them, and both outlive it when the fixture is destroyed.
class EditCommands : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(EditCommands, CopyLeavesOutTrailingEmptyCellsOfLaterRows) {
    doc.SetCellText(1, 1, "1");
    doc.SetCellText(3, 1, "3");
    doc.SetSelection({{1, 1}, {3, 3}});
    view.OnCommand(cmd::kCopy);
    // The selection covers columns 1 to 3 of rows 1 to 3. Row 1 gives "1", an empty field and "3"
    // joined by tabs. Rows 2 and 3 are empty, so each yields only its line end: empty cells at the
    // end of those rows add no tabs.
    EXPECT_EQ(platform.Clipboard(), "1\t\t3\r\n\r\n\r\n");
    // Cut covers the same selection and then empties it, so column 3 of row 1 no longer holds
    // data.
    view.OnCommand(cmd::kCut);
    EXPECT_FALSE(doc.HasData(3, 1));
}

TEST_F(EditCommands, PasteChecksRoomThenPlacesFields) {
    // last is the index of the final row. The clipboard text below has three lines and two
    // columns, so a paste needs three rows of room.
    const int last = doc.GetRowCount() - 1;
    platform.SetClipboardText("1\t2\n3\t4\n5");
    doc.SetSelection(SheetSelection::Single(last - 1, 1));
    // Started at row last - 1, the three lines would reach row last + 1, one past the sheet, so
    // the paste is refused with the too-large message.
    view.OnCommand(cmd::kPaste);
    EXPECT_EQ(platform.Messages().back().text, KTEXT("貼り付けるデータが大きすぎてシートに入りません。"));
    doc.SetSelection(SheetSelection::Single(last - 2, 1));
    // Two rows higher, the lines fill rows last - 2 to last exactly. The short third line fills
    // only column 1, yet the new selection spans both pasted columns.
    view.OnCommand(cmd::kPaste);
    EXPECT_EQ(doc.GetCellText(2, last - 1), "4");
    EXPECT_EQ(doc.GetCellText(1, last), "5");
    EXPECT_EQ(doc.GetSelection(), (SheetSelection{{last - 2, 1}, {last, 2}}));

    // The 25-byte second field lands in column 1 of row 0 and is cut to its first 19 bytes. The
    // message counts one truncated field and calls row 0 the label row.
    platform.SetClipboardText("x\t" + std::string(25, '7') + "\r\n");
    doc.SetSelection(SheetSelection::Single(0, 0));
    view.OnCommand(cmd::kPaste);
    EXPECT_EQ(doc.GetCellText(1, 0), std::string(19, '7'));
    EXPECT_EQ(platform.Messages().back().text,
              KTEXT("19 バイトを超えていた 1 個の欄を 19 バイトまでに切り詰めました。最初のセルは 1列 label行 です。"));

    // Fields a data cell cannot hold are not lost without a word.
    platform.ClearMessages();
    // Pasted from column 5 of row 1, the full-width digits land in column 6 of row 2 and "abc"
    // lands in column 5 of row 3. Both are emptied, and the message names column 6 of row 2, the
    // first of the two in reading order.
    platform.SetClipboardUtf8("1\t2\n3\t１２\nabc\t4\n");
    doc.SetSelection(SheetSelection::Single(1, 5));
    view.OnCommand(cmd::kPaste);
    EXPECT_EQ(doc.GetCellText(5, 3), "");
    // The whole paste gives one report, not one message per lost field.
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text,
              KTEXT("セルに入らない欄（データ列の文字、19 バイトに収まらない数値）が 2 個あったので空のセルにしました。"
                    "最初のセルは 6列 2行 です。"));
}

// The cell is named as the edit line names it, wherever the paste starts, not by the place of
// the field in the pasted text.
TEST_F(EditCommands, PasteNamesTheCellALostFieldWasMeantFor) {
    // Each case gives the start cell, the clipboard text and the cell the message must name.
    // Indexes appear as they are, except that column 0 and row 0 are called label. In the third
    // and fourth cases no field is lost: a field longer than 19 bytes is truncated, and that
    // message names its cell the same way.
    const struct {
        int col, row;
        const char* text;
        const char* cell;
    } cases[] = {
        {1, 1, "abc", "1列 1行"},
        {3, 4, "1\t2\n3\t4\n5\tx\n", "4列 6行"},
        {0, 7, "name\t1\n12345678901234567890123\t2\n", "label列 8行"},
        {100, 0, "abcdefghijklmnopqrstuvwxyz", "100列 label行"},
    };
    for (const auto& c : cases) {
        platform.ClearMessages();
        platform.SetClipboardText(c.text);
        doc.SetSelection(SheetSelection::Single(c.row, c.col));
        view.OnCommand(cmd::kPaste);
        ASSERT_EQ(platform.Messages().size(), 1u) << c.text;
        const std::string& said = platform.Messages()[0].text;
        // Only the tail from the phrase that names the first cell is compared, so the wording
        // before it, which differs between lost and truncated fields, does not matter here.
        EXPECT_EQ(said.substr(said.rfind(KTEXT("最初のセルは"))),
                  ProgramText((std::string("最初のセルは ") + c.cell + " です。").c_str()))
            << c.text;
    }
}

class TitleDialog : public CDialogModel {
public:
    // The dialog name matches the one in the scripted Dialog answer, which is how that answer
    // fills edit 1001.
    TitleDialog() : CDialogModel("CTitleDialog", 1, "Title") { Add({.id = 1001, .kind = ControlKind::Edit}); }
};

// Typed text, a paste from another program and the text of a dialog's edit keep what CP932 can
// hold; each character it cannot becomes '?', and the user is told how many.
TEST_F(EditCommands, CharactersWithNoShiftJisFormBecomeQuestionMarksAndTheUserIsTold) {
    const std::string face = "\xF0\x9F\x98\x80", accent = "\xC3\xA9";  // U+1F600, U+00E9
    struct Case {
        const char* path;
        std::function<std::string()> enter;  // enters the text, gives what the program kept
        std::string kept;
        std::size_t replaced;
    };
    // Each path must report all its replacements in a single message, with the count that
    // ReplacedCharactersMessage puts into its wording.
    const Case cases[] = {
        {"typing",
         [&] {
             doc.SetSelection(SheetSelection::Single(0, 1));
             // Typed text is held until Return commits it to column 1 of row 0. The emoji is the
             // one character replaced.
             view.OnText("名" + face + "x");
             view.OnKeyDown(key::kReturn, false, false);
             return std::string(doc.GetCellText(1, 0));
         },
         KTEXT("名") + "?x", 1},
        {"paste",
         [&] {
             // The accent and the emoji are replaced in two different cells, and one paste message
             // counts both.
             platform.SetClipboardUtf8("a" + accent + "\t" + face + "\n");
             doc.SetSelection(SheetSelection::Single(0, 2));
             view.OnCommand(cmd::kPaste);
             return std::string(doc.GetCellText(2, 0)) + "|" + std::string(doc.GetCellText(3, 0));
         },
         "a?|?", 2},
        {"dialog edit",
         [&] {
             TitleDialog dialog;
             platform.Push({ScriptedAnswer::Kind::Dialog, "CTitleDialog", {{1001, face + "b" + face}}});
             platform.RunDialog(dialog);
             return dialog.Find(1001)->text;
         },
         "?b?", 2},
        {"input dialog",
         [&] {
             std::string text;
             platform.Push({ScriptedAnswer::Kind::Text, accent});
             platform.InputText("?", text);
             return text;
         },
         "?", 1},
    };
    for (const Case& c : cases) {
        platform.ClearMessages();
        EXPECT_EQ(c.enter(), c.kept) << c.path;
        ASSERT_EQ(platform.Messages().size(), 1u) << c.path;
        EXPECT_EQ(platform.Messages()[0].text, ReplacedCharactersMessage(c.replaced)) << c.path;
    }
}

// Row 3, columns 1 and 2, is the anchor row of a selection covering rows 3 to 6. Fill-down copies
// its two values into rows 4 to 6.
TEST_F(EditCommands, FillDownCopiesTheAnchorRow) {
    doc.SetCellText(1, 3, "8");
    doc.SetCellText(2, 3, "9");
    doc.SetSelection({{3, 1}, {6, 2}});
    view.OnCommand(cmd::kFillDown);
    for (int r = 4; r <= 6; ++r) {
        EXPECT_EQ(doc.GetCellText(1, r), "8");
        EXPECT_EQ(doc.GetCellText(2, r), "9");
    }
    // Delete asks for confirmation first, and a Cancel answer leaves the filled cells as they
    // were.
    platform.Push({ScriptedAnswer::Kind::Cancel});
    view.OnCommand(cmd::kDelete);
    EXPECT_EQ(doc.GetCellText(1, 4), "8");
    view.OnCommand(cmd::kDelete);  // no answer left: OK
    EXPECT_FALSE(doc.HasData(1, 4));
}

}  // namespace
}  // namespace kaldo
