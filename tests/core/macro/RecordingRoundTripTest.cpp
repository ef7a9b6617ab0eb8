// A session of user actions is recorded, saved, and played back on a fresh document; the two
// documents must then agree in everything the actions touched.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../Oracle.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"
#include "view/ViewInput.h"

namespace kaldo {
namespace {

using testing::ReadFile;
using testing::TempFolder;

// The members are declared platform, doc, view, so the first two are constructed before the view
// that takes references to them. Reordering them would hand the view unconstructed objects.
struct Desk {
    Desk() { view.SetClientSize(800, 600); }
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }
    // Presses and releases the mouse on a cell of the unscrolled sheet at default widths.
    void Click(int col, int row) {
        // Cells are 86 pixels wide and 20 high after the offsets, so Click(1, 0) presses at (172,
        // 30) and Click(0, 1) at (86, 50).
        const int x = 86 + 86 * col, y = 30 + 20 * row;
        view.OnLButtonDown(x, y);
        view.OnLButtonUp(x, y);
    }
    void Type(const std::string& bytes) {
        // Each byte is sent as its own character, so CP932 text such as 体重 arrives as its lead and
        // trail bytes in turn.
        for (unsigned char ch : bytes) view.OnChar(ch);
    }
    void Key(int vkey, bool shift = false, bool ctrl = false) { view.OnKeyDown(vkey, shift, ctrl); }
    // Types each entry and presses Enter after it.
    void Entries(std::initializer_list<std::string> entries) {
        for (const auto& e : entries) {
            Type(e);
            Key(key::kReturn);
        }
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

void ExpectSameDocuments(const CKALDODoc& a, const CKALDODoc& b) {
    // The larger of the two last used rows is taken, so a row filled in only one document is still
    // compared.
    const int rows = std::max(a.GetLastUsedRow(), b.GetLastUsedRow());
    for (int c = 0; c <= kLastColumn; ++c) {
        EXPECT_EQ(a.GetColumnWidth(c), b.GetColumnWidth(c)) << "width of column " << c;
        for (int r = 0; r <= rows; ++r) {
            EXPECT_EQ(a.GetCellText(c, r), b.GetCellText(c, r)) << "cell " << c << "," << r;
            EXPECT_EQ(a.GetCellValue(c, r), b.GetCellValue(c, r)) << "cell " << c << "," << r;
        }
    }
    const Designations& da = a.Designation();
    const Designations& db = b.Designation();
    EXPECT_EQ(da.x, db.x);
    EXPECT_EQ(da.y, db.y);
    EXPECT_EQ(da.oneFactor, db.oneFactor);
    EXPECT_EQ(da.outputDataToResult, db.outputDataToResult);
    EXPECT_EQ(a.sortKeys, b.sortKeys);
    EXPECT_EQ(a.GetSelection(), b.GetSelection());
    EXPECT_EQ(a.GetScroll(Pane::kSheet).x, b.GetScroll(Pane::kSheet).x);
    EXPECT_EQ(a.GetScroll(Pane::kSheet).y, b.GetScroll(Pane::kSheet).y);
    EXPECT_EQ(a.GetWindowMode(), b.GetWindowMode());
    EXPECT_EQ(a.GetResult(), b.GetResult());
}

TEST(RecordingRoundTrip, PlayingARecordingRebuildsTheSession) {
    TempFolder folder;
    const std::string path = folder / "session.klm";
    // Playback shows the sort dialog again and takes an answer from the queue. The same answer is
    // therefore pushed while recording and again while replaying.
    const std::string sortAnswer = "dialog CSortDialog 1002=0 1005=1 1002=1 1005=1 1002=2 1005=1 1004=1 1006=1 1009=1";

    Desk user;
    // The name typed into the macro dialog is what playback later shows as its one message,
    // checked below against 体重の比較.
    user.Answer("dialog CMacroDialog 1000=体重の比較");
    ASSERT_TRUE(user.view.OnCommand(cmd::kMacroRecord));
    user.Click(0, 1);
    user.Entries({"a", "b", "c", "d"});
    user.Click(1, 0);
    user.Entries({KTEXT("体重"), "3", "1", "2", "5"});
    user.Click(2, 0);
    user.Entries({"B", "4", "6", "2"});
    user.Type("8");  // still being typed when the designation is made
    user.Answer("dialog CTwoGroupDialog 1002=0 1004=1 1002=1 1005=1");
    user.view.OnCommand(cmd::kSetTwoGroup);
    user.view.OnCommand(cmd::kUnpairedT);
    user.view.OnCommand(cmd::kDataWindow);
    user.Answer("dialog COptionDialog 1000=1");
    user.view.OnCommand(cmd::kSetOption);
    user.Click(1, 1);
    for (int i = 0; i < 3; ++i) user.Key(key::kDown, true);
    user.Answer("dialog CSelResultDialog 1000=1");
    user.view.OnCommand(cmd::kBasic);
    user.view.OnCommand(cmd::kDataWindow);
    user.Answer("dialog COneFactorDialog 1002=0 1004=1 1002=1 1004=1");
    user.view.OnCommand(cmd::kSetOneFactor);
    // The press is one pixel left of column 2's right edge and the drag ends at ColumnRight(2) +
    // 29. The column grows by 29, to the 86 + 29 asserted below.
    const int border = user.view.ColumnRight(2) - 1;
    user.view.OnLButtonDown(border, 10);
    user.view.OnMouseMove(border + 30, 10);
    user.view.OnLButtonUp(border + 30, 10);
    user.Answer(sortAnswer);
    user.view.OnCommand(cmd::kSort);
    user.Key(key::kHome, false, true);
    user.Key(key::kNext);
    user.Key(key::kRight);
    user.Type("9");  // still being typed when recording stops
    // Answers are consumed in queue order: an OK for the message shown on stopping, then the file
    // to save the recording to.
    user.Answer("ok");
    user.Answer("file " + path);
    ASSERT_TRUE(user.view.OnCommand(cmd::kMacroStop));
    ASSERT_FALSE(user.platform.Failed()) << user.platform.Failure();
    // No pending answers means every queued answer was taken, so no dialog the session expected
    // was skipped.
    ASSERT_EQ(user.platform.PendingAnswers(), 0u);
    // The session did what it set out to: two reports, a sorted sheet, a wider column.
    ASSERT_NE(user.doc.GetResult().find(KTEXT("基本統計量")), std::string::npos);
    ASSERT_EQ(user.doc.GetCellText(1, 1), "5");
    ASSERT_EQ(user.doc.GetCellText(0, 1), "d");
    ASSERT_EQ(user.doc.GetColumnWidth(2), 86 + 29);  // pressed one pixel inside the border
    ASSERT_GT(user.doc.GetScroll(Pane::kSheet).y, 0.0);

    const std::string recording = ReadFile(path);
    EXPECT_EQ(recording, user.view.RecordedText());
    const std::string golden = std::string(KALDO_TEST_DATA) + "/macros/session.klm";
    // With RewriteGoldens set, the recording replaces the golden file instead of being compared
    // with it. On a mismatch the recording is printed in UTF-8 so it can be read.
    if (::kaldo::testing::RewriteGoldens()) std::ofstream(golden, std::ios::binary) << recording;
    else EXPECT_EQ(recording, ReadFile(golden)) << "recording (UTF-8):\n" << Cp932ToUtf8(recording);

    Desk replay;
    // Only these three answers are queued for playback. With no failure and nothing left pending,
    // no other dialog asked during playback.
    replay.Answer("file " + path);
    replay.Answer("ok");  // the description's message
    replay.Answer(sortAnswer);
    ASSERT_TRUE(replay.view.OnCommand(cmd::kMacroOpen));
    EXPECT_FALSE(replay.platform.Failed()) << replay.platform.Failure();
    EXPECT_EQ(replay.platform.PendingAnswers(), 0u);
    // Exactly one message box appears: the description. The reports are replayed without any
    // further message.
    ASSERT_EQ(replay.platform.Messages().size(), 1u);
    EXPECT_EQ(replay.platform.Messages()[0].text, KTEXT("体重の比較"));
    ExpectSameDocuments(user.doc, replay.doc);
}

}  // namespace
}  // namespace kaldo
