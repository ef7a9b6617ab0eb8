/*
 * Tests how AssembledView prepares the result store before a new report, and how it saves, copies,
 * cuts, clears and scrolls that store, all against a scripted platform. Each test loads answers
 * for the dialogs and messages a command raises and then runs the command. It then checks the
 * store's text, the files written into a per-test temp folder, the answers still pending, the
 * messages shown and the macro lines recorded. Dialog answers set controls by number, and file
 * answers may add a type index after "file:".
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "dialogs/SelResultDialog.h"
#include "doc/KALDODoc.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

class ResultStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so no two tests share
        // files. The platform's default folder points here, which is where an unnamed save lands,
        // as with result.txt in the capacity test.
        dir = std::filesystem::temp_directory_path() /
              ("kaldo_result_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        platform.SetDefaultFolder(dir.string());
        // Recording is on in every test, so each test can check which macro line, if any, a
        // command leaves.
        view.SetRecording(true);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Answer(const std::string& lines) {
        std::string error;
        // A script that fails to parse stops the test at once and shows the parser's message.
        ASSERT_TRUE(platform.LoadAnswers(lines, &error)) << error;
    }
    static std::string Read(const std::filesystem::path& p) {
        // Binary mode keeps the CR LF pairs exactly as written, so comparisons see the raw bytes.
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(ResultStore, EmptyStoreAsksNothing) {
    Answer("dialog CSelResultDialog cancel\n");  // would stop the command if the dialog came
    EXPECT_TRUE(view.PrepareResultStore());
    // The loaded answer is still pending: with nothing stored the dialog never appears, and option
    // 0 is recorded in its place.
    EXPECT_EQ(platform.PendingAnswers(), 1u);
    EXPECT_EQ(view.RecordedText(), "resultoption (0);\r\n");
}

TEST_F(ResultStore, ChoicesOfTheDialog) {
    doc.AppendResult("old\n");
    Answer("dialog CSelResultDialog cancel\n");
    // Cancel makes PrepareResultStore return false, keeps the old text and records nothing.
    EXPECT_FALSE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "old\n");
    EXPECT_EQ(view.RecordedText(), "");

    // Setting control 1002 is the choice recorded as option 2, and it empties the store.
    Answer("dialog CSelResultDialog 1002=1\n");
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(view.RecordedText(), "resultoption (2);\r\n");
}

// A choice the user asks to keep is used without the question and recorded as an answer would
// be, until the data options bring the question back.
TEST_F(ResultStore, AKeptChoiceIsUsedWithoutAskingUntilTheOptionsTurnTheQuestionOn) {
    doc.AppendResult("old\n");
    // Three answers are loaded: a result dialog setting 1002 and 1004, an options dialog setting
    // 1003, and a second result dialog that cancels. Only the first is used before the options
    // command.
    Answer("dialog CSelResultDialog 1002=1 1004=1\ndialog COptionDialog 1003=1\ndialog CSelResultDialog cancel\n");
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "");
    doc.AppendResult("second\n");
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "");
    // The second PrepareResultStore used the kept choice without showing the dialog, so two
    // answers remain pending, yet it still recorded its option.
    EXPECT_EQ(platform.PendingAnswers(), 2u);
    EXPECT_EQ(view.RecordedText(), "resultoption (2);\r\nresultoption (2);\r\n");
    EXPECT_FALSE(ResultQuestionShown(platform));

    ASSERT_TRUE(view.OnCommand(cmd::kSetOption));
    EXPECT_TRUE(ResultQuestionShown(platform));
    doc.AppendResult("third\n");
    // With the question back on, the remaining scripted cancel is used and the store keeps
    // "third".
    EXPECT_FALSE(view.PrepareResultStore());  // asked, and cancelled
    EXPECT_EQ(doc.GetResult(), "third\n");
    EXPECT_EQ(platform.PendingAnswers(), 0u);

    // A profile edited into a choice that means nothing asks again.
    platform.WriteProfileInt("Result", "Ask", 0);
    // Ask off with choice 7, which the dialog does not offer, counts as no kept choice, so the
    // question shows again.
    platform.WriteProfileInt("Result", "Choice", 7);
    EXPECT_TRUE(ResultQuestionShown(platform));
}

TEST_F(ResultStore, SaveFirstKeepsTheTextWhenTheSaveIsCancelledOrFails) {
    doc.AppendResult("a\nb\n");
    // Setting 1001 asks to save first. A "file" answer with no name cancels the file dialog, and
    // the store stays.
    Answer("dialog CSelResultDialog 1001=1\nfile\n");
    EXPECT_FALSE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "a\nb\n");

    // The folder "missing" is never created, so the write fails. The "ok" answers the error
    // message.
    Answer("dialog CSelResultDialog 1001=1\nfile " + (dir / "missing" / "r.txt").string() + "\nok\n");
    EXPECT_FALSE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "a\nb\n");
    ASSERT_EQ(platform.Messages().size(), 1u);  // the write error was reported

    Answer("dialog CSelResultDialog 1001=1\nfile " + (dir / "r.txt").string() + "\n");
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "");
    // The saved file has CR LF line ends where the store holds LF.
    EXPECT_EQ(Read(dir / "r.txt"), "a\r\nb\r\n");
}

TEST_F(ResultStore, SavedTextIsCp932WithCrLfUtf8WithLineFeedsOrHtml) {
    doc.AppendResult("\x95\xbd\x8b\xcf\x92\x6c\t1.5\n\nn = 3\n");  // 平均値
    const std::string cp932 = "\x95\xbd\x8b\xcf\x92\x6c\t1.5\r\n\r\nn = 3\r\n";
    const std::string html = "<table>\n<tr><td>平均値</td><td>1.5</td></tr>\n</table>\n<p>n = 3</p>\n";
    const struct {
        const char* answer;
        const char* file;
        std::string expected;  // the whole file, or the part of an HTML page's body
    } cases[] = {
        {"file", "default.txt", cp932},
        {"file:0", "text.txt", cp932},
        {"file:1", "utf8.txt", "平均値\t1.5\n\nn = 3\n"},
        {"file:3", "page.txt", html},  // the HTML type, whatever the name
        {"file:2", "any.txt", cp932},  // all files: the program's own text, as before
        {"file", "named.HTML", html},  // an HTML name with the first type
        {"file:1", "utf8.html", "平均値\t1.5\n\nn = 3\n"},
    };
    for (const auto& c : cases) {
        // "file:N" picks the file dialog's type index, and a bare "file" takes the first type. The
        // path follows.
        Answer(std::string(c.answer) + " " + (dir / c.file).string() + "\n");
        view.OnSaveResultCommand();
        const std::string saved = Read(dir / c.file);
        // An expected text starting with "<" marks HTML. Only the section inside the body is
        // compared; the rest of the page is checked only for its doctype line.
        if (c.expected.starts_with("<")) {
            EXPECT_TRUE(saved.starts_with("<!DOCTYPE html>\n")) << c.answer;
            EXPECT_NE(saved.find("<body>\n<section>\n" + c.expected + "</section>\n</body>"), std::string::npos)
                << c.answer << "\n"
                << saved;
        } else {
            EXPECT_EQ(saved, c.expected) << c.answer;
        }
    }
    EXPECT_FALSE(platform.Failed());
    std::string recorded;
    // Each save records one saveresult line, whatever its type.
    for (std::size_t i = 0; i < std::size(cases); ++i) recorded += "saveresult();\r\n";
    EXPECT_EQ(view.RecordedText(), recorded);

    // The dialog has four types: a fifth stops the run and writes nothing.
    Answer("file:4 " + (dir / "none.txt").string() + "\n");
    view.OnSaveResultCommand();
    EXPECT_TRUE(platform.Failed());
    EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));
    std::string error;
    // The answer parser rejects a type that is not a number while loading, before anything runs.
    EXPECT_FALSE(platform.LoadAnswers("file:x out.txt\n", &error));
    EXPECT_EQ(error, "line 1: bad file type 'file:x'");
}

TEST_F(ResultStore, CapacityQuestionComesPastFiftyThousandBytes) {
    doc.SetResult(std::string(50000, 'x'));
    Answer("dialog CSelResultDialog\n");
    // Exactly 50000 bytes raises no message and the text is kept; one byte more brings the
    // message.
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_TRUE(platform.Messages().empty());
    EXPECT_EQ(doc.GetResult().size(), 50000u);

    doc.AppendResult("y");
    Answer("dialog CSelResultDialog\ncancel\n");
    EXPECT_FALSE(view.PrepareResultStore());
    EXPECT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(doc.GetResult().size(), 50001u);

    // Answering "ok" to the capacity message saves all 50001 bytes to result.txt in the default
    // folder, then empties the store.
    Answer("dialog CSelResultDialog\nok\n");  // save under the default name in the test folder
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_EQ(Read(dir / "result.txt").size(), 50001u);
}

TEST_F(ResultStore, MacroResultOptionDecidesWithoutAsking) {
    // While MacroRun is held, PrepareResultStore follows the macro's option instead of asking.
    // Option 0 keeps the text, option 7 empties it, and no message appears.
    const CKALDOView::MacroRun run(view);
    doc.AppendResult("old\n");
    view.SetMacroResultOption(0);
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "old\n");
    view.SetMacroResultOption(7);
    EXPECT_TRUE(view.PrepareResultStore());
    EXPECT_EQ(doc.GetResult(), "");
    EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(ResultStore, CopyCutAndClear) {
    doc.AppendResult("a\nb\n");
    doc.SetWindowMode(WindowMode::kResult);
    view.CopyResultToClipboard();
    EXPECT_EQ(platform.Clipboard(), "a\r\nb\r\n");

    platform.SetClipboardAvailable(false);
    // Two answers are loaded for the cut with no clipboard. The test checks only that the store
    // survives.
    Answer("ok\nok\n");
    view.CutResult();
    EXPECT_EQ(doc.GetResult(), "a\nb\n");  // not emptied when the copy failed

    platform.SetClipboardAvailable(true);
    Answer("ok\n");
    view.CutResult();
    EXPECT_EQ(doc.GetResult(), "");

    doc.AppendResult("c\n");
    Answer("cancel\n");
    view.ClearResultCommand();
    EXPECT_EQ(doc.GetResult(), "c\n");
    Answer("ok\n");
    view.ClearResultCommand();
    EXPECT_EQ(doc.GetResult(), "");
    // The recording lists every command, including the failed cut and the cancelled clear.
    EXPECT_EQ(view.RecordedText(), "copy();\r\ncut();\r\ncut();\r\ndel();\r\ndel();\r\n");
}

TEST_F(ResultStore, ScrollToEndPutsTheNextReportAtTheTop) {
    doc.AppendResult("1\n2\n3\n");
    view.SetTextHeight(12);
    view.ScrollResultToEnd();
    // The scroll ends at the line count times the text height: 3 lines of 12 pixels give 36, which
    // puts the next report at the top.
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 36);
    EXPECT_EQ(doc.GetScroll(Pane::kResult).x, 0);

    // The line count follows every way the store changes.
    doc.AppendResult("4");
    // A line end split across two appends still counts once: "4" and then "\n5\n" make 5 lines, so
    // 60 pixels.
    doc.AppendResult("\n5\n");
    view.ScrollResultToEnd();
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 60);
    doc.SetResult("a\nb\n");
    view.ScrollResultToEnd();
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 24);
    CKALDODoc other;
    // After Swap the count comes from the other document's empty store, giving 0. After
    // ClearResult and one new line it gives 12.
    doc.Swap(other);
    view.ScrollResultToEnd();
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 0);
    doc.Swap(other);
    doc.ClearResult();
    doc.AppendResult("x\n");
    view.ScrollResultToEnd();
    EXPECT_EQ(doc.GetScroll(Pane::kResult).y, 12);
}

}  // namespace
}  // namespace kaldo
