// kaldo-batch writing its files to standard output and pipes, run as the real program from bash:
// "-" and /dev/stdout carry exactly the file's bytes, a reader that quits early and a size limit
// fail the run with a message instead of a signal, and nothing is left half-written.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace kaldo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// A result store of about 1.3 MB, more than a pipe holds, so that a reader that quits early is
// still gone when the program writes.
constexpr const char* kLargeMacro =
    "cell(1,0) = \"x\";\n"
    "#i = 1;\n"
    "while (#i <= 20) { cell(1, #i) = #i * 2; #i = #i + 1; }\n"
    "#i = 1;\n"
    "while (#i <= 20000) { addresult(\"a line of the result store, longer than a pipe holds in all\\n\"); #i = #i + "
    "1; }\n";

class BatchOutput : public ::testing::Test {
protected:
    void SetUp() override {
        macro = folder / "large.klm";
        WriteFile(macro, kLargeMacro);
        // What the same run writes to ordinary files, to compare the streamed bytes with.
        ASSERT_EQ(Bash("$B -q -s ref.kld -r ref.txt $M > /dev/null"), 0) << ReadFile(folder / "err");
        reference = ReadFile(folder / "ref.kld");
        referenceResult = ReadFile(folder / "ref.txt");
        ASSERT_GT(reference.size(), 1u << 20);
    }

    // Runs script with bash in the folder, $B the program and $M the macro; its standard error
    // goes to the file err unless the script sends it elsewhere. The script's exit status.
    int Bash(const std::string& script) {
        WriteFile(folder / "run.sh", "cd '" + folder.Path().string() + "' || exit 99\nB='" KALDO_BATCH_BINARY "'\nM='" +
                                         macro + "'\n{\n" + script + "\n} 2> err\n");
        const int status = std::system(("bash '" + folder / "run.sh" + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Err() { return ReadFile(folder / "err"); }

    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().rfind(".kaldo-", 0) == 0) names.push_back(entry.path().string());
        return names;
    }

    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    TempFolder folder;
    std::string macro, reference, referenceResult;
};

// "-" writes the file to standard output and nothing else: the echo of the results that standard
// output carries otherwise goes to standard error, unless -r - put them there already.
TEST_F(BatchOutput, ADashWritesTheFileAloneToStandardOutput) {
    struct Case {
        const char* option;
        const std::string& expected;
        bool echoOnStandardError;
    } cases[] = {{"-s -", reference, true}, {"-r -", referenceResult, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(Bash("$B -q " + std::string(c.option) + " $M | gzip | gzip -dc > streamed; exit ${PIPESTATUS[0]}"), 0)
            << Err();
        EXPECT_TRUE(ReadFile(folder / "streamed") == c.expected);
        EXPECT_EQ(Count(Err(), "a line of the result store"), c.echoOnStandardError ? 20000u : 0u);
    }
    EXPECT_EQ(Bash("$B -q --clipboard - -e 'addresult(\"echoed\\n\");' > streamed"), 0) << Err();
    EXPECT_EQ(ReadFile(folder / "streamed"), "");
    EXPECT_NE(Err().find("echoed"), std::string::npos) << Err();

    EXPECT_EQ(Bash("$B -q -s - -r - $M > streamed"), 2);
    EXPECT_NE(Err().find("only one of -s, -r and --clipboard"), std::string::npos) << Err();
    EXPECT_EQ(Bash("$B -q -s /dev/stdout --clipboard - $M > streamed"), 2);
}

// /dev/stdout redirected to a file writes through the shell's descriptor: the file holds the
// document, and is the file the shell opened, not one put in its place.
TEST_F(BatchOutput, DevStdoutRedirectedToAFileHoldsTheDocument) {
    WriteFile(folder / "X", "old contents");
    EXPECT_EQ(Bash("ls -i X > inode.before; $B -q -s /dev/stdout $M > X; s=$?; ls -i X > inode.after; exit $s"), 0)
        << Err();
    EXPECT_TRUE(ReadFile(folder / "X") == reference);
    EXPECT_EQ(ReadFile(folder / "inode.before"), ReadFile(folder / "inode.after"));
    EXPECT_EQ(Count(Err(), "a line of the result store"), 20000u);

    // Appending keeps what was there.
    WriteFile(folder / "X", "head|");
    EXPECT_EQ(Bash("$B -q -r /dev/fd/1 $M >> X"), 0) << Err();
    EXPECT_TRUE(ReadFile(folder / "X") == "head|" + referenceResult);
    EXPECT_TRUE(Leftovers().empty());
}

// A reader that quits early fails the run with one message, whatever was being written.
TEST_F(BatchOutput, AReaderThatQuitsEarlyFailsTheRunWithAMessage) {
    for (const char* option : {"-s -", "-r -", "-s /dev/stdout", ""}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(Bash("$B -q " + std::string(option) + " $M | head -c 1 > /dev/null; exit ${PIPESTATUS[0]}"), 1);
        const std::string err = Err();
        EXPECT_EQ(Count(err, "Broken pipe"), 1u) << err.substr(std::max<std::size_t>(err.size(), 2000) - 2000);
        EXPECT_NE(err.find("kaldo-batch: cannot write "), std::string::npos);
    }
}

// A file-size limit fails the save with its reason; the old file stays and no temporary file is left.
TEST_F(BatchOutput, AFileSizeLimitFailsTheRunAndLeavesNoTemporaryFile) {
    WriteFile(folder / "kept.kld", "old");
    for (const char* name : {"new.kld", "kept.kld"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Bash("ulimit -f 1; $B -q -s " + std::string(name) + " $M > /dev/null"), 1);
        EXPECT_NE(Err().find("cannot write " + std::string(name) + ": File too large"), std::string::npos) << Err();
        EXPECT_TRUE(Leftovers().empty());
    }
    EXPECT_FALSE(fs::exists(folder / "new.kld"));
    EXPECT_EQ(ReadFile(folder / "kept.kld"), "old");
}

}  // namespace
}  // namespace kaldo

namespace kaldo {
namespace {

// A macro that never ends is stopped by Ctrl+C or kill: a message, exit 1, no file written and
// none replaced.
TEST_F(BatchOutput, ASignalStopsARunawayMacroAndWritesNothing) {
    WriteFile(folder / "endless.klm", "cell(1,1)=1;\n#i=0;\nwhile (#i < 1) { #i = #i + 0.00001; }\n");
    for (const char* signal : {"INT", "TERM"}) {
        SCOPED_TRACE(signal);
        WriteFile(folder / "old.kld", "old");
        const int status = Bash(std::string("$B -s new.kld -r old.kld endless.klm & pid=$!\n"
                                            "sleep 1\nkill -") +
                                signal + " $pid\nwait $pid");
        EXPECT_EQ(status, 1) << Err();
        EXPECT_NE(Err().find(std::string("stopped by SIG") + signal + " at instruction"), std::string::npos) << Err();
        EXPECT_FALSE(fs::exists(folder / "new.kld"));
        EXPECT_EQ(ReadFile(folder / "old.kld"), "old");
    }
}

}  // namespace
}  // namespace kaldo
