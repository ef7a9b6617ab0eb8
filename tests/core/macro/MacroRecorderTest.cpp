/*
 * Tests macro recording through the view: starting with the record command, the lines that keys,
 * typed entries and dialogs append, and the save questions asked when recording stops. The fixture
 * gives the view a client size and points file dialogs at a temporary folder. Scripted answers are
 * queued in the order the commands ask: the description dialog at start, then the save question,
 * the file dialog and any failure message at stop. Recorded text is compared as exact lines ending
 * in "\r\n", and the last test compiles recorder-style text and plays it back into a fresh
 * document.
 */
#include "macro/MacroRecorder.h"

#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "dialogs/MacroDialog.h"
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/MacroText.h"
#include "view/ViewInput.h"

namespace kaldo {
namespace {

using testing::ReadFile;
using testing::TempFolder;

class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        view.SetClientSize(800, 600);
        platform.SetDefaultFolder(folder.Path().string());
    }
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }
    void Type(const std::string& bytes) {
        for (unsigned char ch : bytes) view.OnChar(ch);
    }
    // Takes column then row, while SheetSelection::Single takes row then column.
    void Select(int col, int row) { doc.SetSelection(SheetSelection::Single(row, col)); }

    TempFolder folder;
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(Recorder, StartEmptiesTheBufferAndWritesTheDescription) {
    struct Case {
        std::string answer;
        std::string expected;
        std::string name;  // what the status bar names the recording by
    };
    const Case cases[] = {
        {"dialog CMacroDialog 1000=" + std::string(120, 'x'),  // the edit holds 100 bytes
         "message(\"" + std::string(100, 'x') + "\");\r\ndatainput;\r\n", std::string(100, 'x')},
        {"dialog CMacroDialog 1000=平均を求める", "message(\"" + KTEXT("平均を求める") + "\");\r\ndatainput;\r\n",
         KTEXT("平均を求める")},
        {"dialog CMacroDialog", "datainput;\r\n", ""},         // OK with no description
        {"dialog CMacroDialog cancel", "datainput;\r\n", ""},  // recording goes on all the same
    };
    for (const Case& c : cases) {
        // A stale line is recorded first, so each case shows that starting a recording clears it.
        view.SetRecording(true);
        view.Record("old();\r\n");
        view.SetRecording(false);
        Answer(c.answer);
        ASSERT_TRUE(view.OnCommand(cmd::kMacroRecord)) << c.answer;
        EXPECT_TRUE(view.IsRecording());
        EXPECT_EQ(view.RecordedText(), c.expected) << c.answer;
        EXPECT_EQ(view.RecordingName(), c.name) << c.answer;
        ASSERT_TRUE(view.OnCommand(cmd::kMacroStop));
        EXPECT_FALSE(platform.Failed()) << platform.Failure();
    }
}

TEST_F(Recorder, EnablingFollowsTheRecordingFlag) {
    for (bool recording : {false, true}) {
        view.SetRecording(recording);
        // Record, open and the R menu are available only when not recording, and stop only while
        // recording.
        EXPECT_EQ(view.IsCommandEnabled(cmd::kMacroRecord), !recording);
        EXPECT_EQ(view.IsCommandEnabled(cmd::kMacroOpen), !recording);
        EXPECT_EQ(view.IsCommandEnabled(cmd::kMacroStop), recording);
        EXPECT_EQ(view.IsCommandEnabled(cmd::kRBasic), !recording);  // the R menu
    }
}

TEST_F(Recorder, TypedEntryThenEnterIsSavedAsAKlmFile) {
    const std::string path = folder / "typed.klm";
    // A new recording starts with "datainput;". Typing "12" then Return records the cell and the
    // move down to row 2.
    view.OnCommand(cmd::kMacroRecord);
    Select(1, 1);
    Type("12");
    view.OnKeyDown(key::kReturn, false, false);
    // "ok" answers the save question; the path answers the file dialog.
    Answer("ok");
    Answer("file " + path);
    view.OnCommand(cmd::kMacroStop);
    EXPECT_FALSE(view.IsRecording());
    EXPECT_EQ(platform.Messages().back().text, KTEXT("現在記録したマクロを保存しますか？"));
    EXPECT_EQ(ReadFile(path), "datainput;\r\ncell(1,1)=\"12\";\r\nselectcell (1,2)::(1,2);\r\n");
}

TEST_F(Recorder, StoppingMidEntryRecordsTheCellBeforeTheQuestion) {
    view.OnCommand(cmd::kMacroRecord);
    // Column 2, row 0.
    Select(2, 0);
    Type("ab");
    // Cancelling the save question writes no file.
    Answer("cancel");
    view.OnCommand(cmd::kMacroStop);
    EXPECT_EQ(view.RecordedText(), "datainput;\r\ncell(2,0)=\"ab\";\r\n");
    // Cancelled: nothing was written, and the text stays until recording starts again.
    EXPECT_FALSE(std::filesystem::exists(folder / "macro.klm"));
    // Starting again clears the text to "datainput;", and the entry still being typed is not yet
    // recorded.
    view.OnCommand(cmd::kMacroRecord);
    EXPECT_EQ(view.RecordedText(), "datainput;\r\n");
    // The entry is still under way, and the new recording has not seen it.
    view.OnKeyDown(key::kReturn, false, false);
    // Return ends the entry, so its cell line and the move land in the new recording.
    EXPECT_EQ(view.RecordedText(), "datainput;\r\ncell(2,0)=\"ab\";\r\nselectcell (2,1)::(2,1);\r\n");
}

TEST_F(Recorder, ACancelledFileDialogOrFailedWriteAsksAgain) {
    view.OnCommand(cmd::kMacroRecord);
    const std::string good = folder / "again.klm";
    Answer("ok");
    Answer("file");  // file dialog cancelled
    Answer("ok");
    Answer("file " + (folder / "no-such-folder/x.klm"));  // cannot be written
    Answer("ok");                                         // the failure message
    Answer("ok");
    Answer("file " + good);
    view.OnCommand(cmd::kMacroStop);
    EXPECT_FALSE(platform.Failed()) << platform.Failure();
    EXPECT_EQ(platform.PendingAnswers(), 0u);
    EXPECT_EQ(ReadFile(good), "datainput;\r\n");
}

TEST_F(Recorder, ACommandInTheMiddleOfAnEntrySeesTheEntry) {
    view.SetRecording(true);
    Select(1, 1);
    Type("7");
    Answer("dialog CTwoGroupDialog");
    // The entry "7" is recorded before the dialog's own lines. Typing "5" then continues the same
    // entry, so the Down key records "75".
    view.OnCommand(cmd::kSetTwoGroup);
    view.OnCommand(cmd::kSetOption);  // the entry is in the recording already
    Type("5");
    view.OnKeyDown(key::kDown, false, false);
    EXPECT_EQ(view.RecordedText(),
              "cell(1,1)=\"7\";\r\nsetxvalue (1);\r\nsetyvalue (2);\r\nsetdatatoresult (false);\r\n"
              "cell(1,1)=\"75\";\r\nselectcell (1,2)::(1,2);\r\n");
}

TEST_F(Recorder, KeysAndDialogsRecordTheirLines) {
    view.SetRecording(true);
    Select(4, 7);
    // Home with this flag records a move to column 1 and then to row 1, each followed by its
    // scroll line.
    view.OnKeyDown(key::kHome, false, true);
    EXPECT_EQ(view.RecordedText(),
              "selectcell (1,7)::(1,7);\r\nhomesheetxpos;\r\nselectcell (1,1)::(1,1);\r\nhomesheetypos();\r\n");

    // Backspace outside an entry changes the cell with no move to carry it.
    view.ClearRecording();
    doc.SetCellText(3, 3, "456");
    Select(3, 3);
    // Backspace takes the last character, so "456" is recorded as "45".
    view.OnKeyDown(key::kBack, false, false);
    EXPECT_EQ(view.RecordedText(), "cell(3,3)=\"45\";\r\n");

    view.ClearRecording();
    Answer("dialog COneFactorDialog 1002=2 1004=1");
    view.OnCommand(cmd::kSetOneFactor);
    const std::string& text = view.RecordedText();
    std::size_t lines = 0;
    for (std::size_t at = text.find("setonefactor ("); at != std::string::npos;
         at = text.find("setonefactor (", at + 1))
        ++lines;
    // Under these answers the dialog writes 100 setonefactor lines, with group 3 set true and
    // group 4 false.
    EXPECT_EQ(lines, 100u);
    EXPECT_NE(text.find("setonefactor (3,true);\r\n"), std::string::npos);
    EXPECT_NE(text.find("setonefactor (4,false);\r\n"), std::string::npos);
}

TEST_F(Recorder, TextsCannotBreakOutOfTheirLiteral) {
    // A double quote becomes an apostrophe, while ';' and "//" stay inside the literal.
    EXPECT_EQ(MacroTextLiteral("a\"b"), "\"a'b\"");
    EXPECT_EQ(MacroTextLiteral("http://x;y"), "\"http://x;y\"");
    EXPECT_EQ(MacroTextLiteral(""), "\"\"");

    // A name with a quote, a comment mark and a semicolon plays back as one statement.
    doc.SetCellText(0, 0, "a\"b//c;d");
    Select(0, 0);
    MacroProgram program;
    // A description exactly as long as the dialog allows must still play back whole.
    const std::string longest(CMacroDialog::kMaxBytes, 'm');  // a description at its limit
    // PendingEditLine gives the cell line for the selected cell (0,0), so its text goes through
    // the same quoting as a recording.
    CompileMacro(PendingEditLine(doc) + "cell(1,0)=\"x\";\r\nmessage(\"" + longest + "\");\r\n", program);
    CKALDODoc replay;
    CKALDOView replayView(replay, platform);
    CMacroInterpreter(replayView).Run(program);
    // The whole name came back as one cell text, with the quote turned into an apostrophe.
    EXPECT_EQ(replay.GetCellText(0, 0), "a'b//c;d");
    EXPECT_EQ(replay.GetCellText(1, 0), "x");
    ASSERT_FALSE(platform.Messages().empty());
    EXPECT_EQ(platform.Messages().back().text, longest);
}

}  // namespace
}  // namespace kaldo
