// How a menu command asked for with --command ends a kaldo-batch run: its work done, or refused,
// cancelled or answered with a list entry the dialog lacks, which fail the run and write nothing.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "BatchOptions.h"
#include "BatchRun.h"
#include "TempFolder.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

TEST(BatchEndings, ARefusedOrCancelledCommandFailsTheRunAndWritesNothing) {
    testing::TempFolder folder;
    // good has an id column before x and y. unnamed lacks it, and the refusal message below names
    // that missing column.
    const std::string good = folder / "good.csv", unnamed = folder / "unnamed.csv";
    std::ofstream(good) << "id,x,y\na,1,2\nb,3,4\nc,5,7\n";
    std::ofstream(unnamed) << "x,y\n1,2\n3,4\n";
    // The way messages name the command: the word "command" and its numeric id.
    const std::string command = "command " + std::to_string(cmd::kRUnpairedt);
    struct Case {
        const char* what;
        std::string data, answer;
        int status;
        std::string said;
    } cases[] = {
        {"done", good, "dialog RUnpairedtDialog", 0, ""},
        {"refused", unnamed, "dialog RUnpairedtDialog", 1, command + " was refused: 列ラベル名のない列"},
        {"cancelled", good, "dialog RUnpairedtDialog cancel", 1, command + " was cancelled"},
        {"no such entry", good, "dialog RUnpairedtDialog 1000=100", 1, "list 1000 has 100 entries"},
        {"not a number", good, "dialog RUnpairedtDialog 1000=x", 1, "list 1000 has 100 entries"},
    };
    // Each case writes its own answers line, then runs the unpaired t command with the clipboard
    // written to code.R.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answers = folder / "answers.txt", code = folder / "code.R";
        std::ofstream(answers) << c.answer << "\n";
        // code.R starts as "old", so a failing case can be seen to leave the clipboard file
        // untouched.
        std::ofstream(code) << "old";
        BatchOptions options;
        ASSERT_TRUE(ParseBatchOptions(
            {"-q", "-o", c.data, "-a", answers, "--command", std::to_string(cmd::kRUnpairedt), "--clipboard", code},
            options, nullptr));
        std::ostringstream out, err;
        // Refused, cancelled and unmatched list entries all end with status 1. Only the plain
        // dialog answer ends with 0.
        EXPECT_EQ(RunBatch(options, out, err), c.status) << err.str();
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        const std::string written = testing::ReadFile(code);
        // On success the clipboard holds R code calling t.test. In every other case the file still
        // reads "old".
        if (c.status == 0) EXPECT_NE(written.find("t.test"), std::string::npos) << written;
        else EXPECT_EQ(written, "old");
    }
}

}  // namespace
}  // namespace kaldo
