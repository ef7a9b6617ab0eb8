/*
 * Runs file commands through the assembled view against files in a temporary folder set up for
 * each test, with the platform's answers loaded from text lines. The tests cover New on a modified
 * document, Save with and without a known path, importing a CSV file next to an existing .kld, and
 * exporting while a macro is recorded. Answer queues lines that the scripted platform hands out as
 * commands ask, and Path puts file names under the test's folder.
 */
#include "view/FileCommands.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

namespace fs = std::filesystem;

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the test's name, so each test gets its own folder. Removing it
        // before creating it means files left by an earlier run cannot affect the test.
        dir = fs::temp_directory_path() /
              ("kaldo_filecmd_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Answer(const std::string& lines) {
        std::string error;
        // A malformed answer script is reported as a fatal failure, with the loader's error text.
        ASSERT_TRUE(platform.LoadAnswers(lines, &error)) << error;
    }
    std::string Path(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(FileCommands, NewAsksAboutAModifiedDocument) {
    doc.SetCellText(1, 1, "5");
    doc.SetModifiedFlag();
    // cancel keeps the document as it is. no discards the changes without saving, so New then
    // clears the cell and the modified flag.
    Answer("cancel\n");
    view.OnCommand(cmd::kFileNew);
    EXPECT_EQ(doc.GetCellText(1, 1), "5");
    Answer("no\n");
    view.OnCommand(cmd::kFileNew);
    EXPECT_EQ(doc.GetCellText(1, 1), "");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FileCommands, SaveAsksForANameThenSavesUnderIt) {
    doc.SetCellText(1, 1, "5");
    // The document has no path yet, so Save asks for a name, and the scripted name becomes the
    // document's path.
    Answer("file " + Path("a.kld") + "\n");
    view.OnCommand(cmd::kFileSave);
    EXPECT_TRUE(fs::exists(Path("a.kld")));
    EXPECT_EQ(doc.GetPathName(), Path("a.kld"));
    doc.SetCellText(1, 2, "6");
    view.OnCommand(cmd::kFileSave);  // no dialog this time
    EXPECT_EQ(platform.PendingAnswers(), 0u);
    doc.ResetContents();
    // Reopening after a reset shows that the second Save wrote the cell added after the first one.
    EXPECT_TRUE(OpenDocumentCommand(view, Path("a.kld")));
    EXPECT_EQ(doc.GetCellText(1, 2), "6");
}

TEST_F(FileCommands, ImportAsksToSaveAndAnExistingKldIsNotOverwrittenUnasked) {
    std::ofstream(Path("data.csv")) << "a,b\n1,2\n";
    std::ofstream(Path("data.kld")) << "keep";
    doc.SetCellText(1, 1, "9");
    doc.SetModifiedFlag();
    // no declines saving the modified document, and the file answer picks the CSV. Its second line
    // fills row 1, so its second field is in column 1. The document takes the CSV's path with a
    // .kld extension.
    Answer("no\nfile " + Path("data.csv") + "\n");
    view.OnCommand(cmd::kImportText);
    EXPECT_EQ(doc.GetCellText(1, 1), "2");
    EXPECT_EQ(doc.GetPathName(), Path("data.kld"));
    // Even with data.kld as its path, Save after an import asks for a name, so the existing
    // data.kld keeps its content.
    Answer("file " + Path("other.kld") + "\n");
    view.OnCommand(cmd::kFileSave);
    EXPECT_TRUE(fs::exists(Path("other.kld")));
    std::ifstream kept(Path("data.kld"));
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "keep");
}

TEST_F(FileCommands, ExportRecordsItsMacroLine) {
    doc.SetCellText(0, 0, "x");
    view.SetRecording(true);
    Answer("file " + Path("out.txt") + "\n");
    view.OnCommand(cmd::kExportText);
    EXPECT_TRUE(fs::exists(Path("out.txt")));
    // Export writes the file and also appends its macro statement while recording is on.
    EXPECT_EQ(view.RecordedText(), "savedata();\r\n");
    EXPECT_FALSE(view.OnCommand(cmd::kImportText));  // disabled while recording
}

}  // namespace
}  // namespace kaldo
