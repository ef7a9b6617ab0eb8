// What kaldo-batch makes of the files a run reads: a macro file too large to be one, macros in
// other encodings, answers files with a byte-order mark or numbers that do not fit, and results
// that are no finite number.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BatchOptions.h"
#include "BatchRun.h"
#include "TempFolder.h"
#include "macro/MacroCompiler.h"

namespace kaldo {
namespace {

// Exit status and captured standard output and error of one run.
struct Ran {
    int status = 0;
    std::string out, err;
};

// Unlike the other helpers, a parse failure here fails the test but still runs RunBatch with
// whatever options were filled.
Ran RunWith(std::vector<std::string> args) {
    BatchOptions options;
    std::string why;
    EXPECT_TRUE(ParseBatchOptions(args, options, &why)) << why;
    std::ostringstream out, err;
    Ran ran;
    ran.status = RunBatch(options, out, err);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

// An empty part is always found, so cases that expect no message pass with any err.
bool Says(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BatchMacroInput, AMacroFileAboveTheLimitIsRefusedUnread) {
    testing::TempFolder folder;
    const std::string atLimit = folder / "at.klm", above = folder / "above.klm";
    // Sparse files of NUL bytes, which compile to nothing.
    testing::WriteFile(atLimit, "");
    // One file is exactly kMacroFileBytes long and the other one byte longer. Resizing an empty
    // file gives NUL bytes without writing them.
    std::filesystem::resize_file(atLimit, kMacroFileBytes);
    testing::WriteFile(above, "");
    std::filesystem::resize_file(above, kMacroFileBytes + 1);

    // The file above the limit is refused with status 1. The message says the file is too large to
    // read and names the limit in bytes.
    const Ran refused = RunWith({"-q", above});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Says(refused.err, "ファイルが大きすぎます。読み込めません。")) << refused.err;
    EXPECT_TRUE(Says(refused.err, std::to_string(kMacroFileBytes))) << refused.err;

    // A file of exactly the limit is read, so the limit is inclusive.
    const Ran read = RunWith({"-q", atLimit});
    EXPECT_EQ(read.status, 0) << read.err;
}

// Each statement yields infinity or NaN, in a cell, a variable, a result, a condition or a
// message. The run must stop there and name the operation as written with its operand values, e.g.
// pow(10,300)*pow(10,300) is named "1e+300 * 1e+300".
TEST(BatchMacroInput, ANonFiniteResultStopsTheRunAtItsOperation) {
    testing::TempFolder folder;
    struct Case {
        const char* statement;
        const char* operation;  // as the message names it
    } cases[] = {
        {"cell(1,1)=1/0;", "1 / 0"},
        {"cell(1,1)=log(0);", "log(0)"},
        {"cell(1,1)=sqrt((-1));", "sqrt(-1)"},
        {"cell(1,1)=pow(10,400);", "pow(10, 400)"},
        {"#a=1/0;", "1 / 0"},
        {"#a=0/0;", "0 / 0"},
        {"#a=exp(1000);", "exp(1000)"},
        {"addresult(1/0);", "1 / 0"},
        {"addresult(logten(0));", "logten(0)"},
        {"if (1/0 > 1) { addresult(\"taken\"); }", "1 / 0"},
        {"message(pow(10,300)*pow(10,300));", "1e+300 * 1e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string macro = folder / "m.klm";
        // The statement sits between two results, so out shows that the line before it ran and the
        // line after it did not.
        testing::WriteFile(macro, std::string("addresult(\"before\");\n") + c.statement + "\naddresult(\"after\");\n");
        const Ran ran = RunWith({"-q", macro});
        EXPECT_EQ(ran.status, 1);
        EXPECT_TRUE(Says(ran.err, std::string("計算の結果が有限の数値になりません：") + c.operation)) << ran.err;
        EXPECT_EQ(ran.out, "before");  // nothing after the stop, no "inf" or "nan"
    }
    // Finite results near the edge still go through.
    const std::string macro = folder / "m.klm";
    // 10^300 / 10^299 is 10, shown as "10.0000". exp(0) - 1 is 0, shown as "0.0000". Results join
    // with no separator, giving "10.00000.0000".
    testing::WriteFile(macro, "#a=pow(10,300); addresult(#a/pow(10,299)); addresult(exp(0)-1);\n");
    const Ran ran = RunWith({"-q", macro});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "10.00000.0000");
}

TEST(BatchMacroInput, MacrosSavedAsUtf16AreRead) {
    testing::TempFolder folder;
    // Builds UTF-16 from ASCII by pairing each byte with a zero byte: zero first for big-endian,
    // last for little-endian. With mark set it adds the FE FF or FF FE byte-order mark.
    auto utf16 = [](std::string_view ascii, bool big, bool mark) {
        std::string out = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (char c : ascii) out += big ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    const std::string text = "#a=2;\r\naddresult(#a*3);\r\n";
    // All four combinations of byte order and mark. Without a mark the reader has to tell the
    // encoding and order from the bytes.
    for (bool big : {false, true})
        for (bool mark : {true, false}) {
            SCOPED_TRACE(std::string(big ? "big" : "little") + (mark ? " with mark" : " without mark"));
            const std::string macro = folder / "m.klm";
            testing::WriteFile(macro, utf16(text, big, mark));
            const Ran ran = RunWith({"-q", macro});
            EXPECT_EQ(ran.status, 0) << ran.err;
            // #a is 2, so #a*3 is 6, printed with four decimals.
            EXPECT_EQ(ran.out, "6.0000");
        }
}

TEST(BatchMacroInput, TextFilesSavedAsUtf16WithoutAMarkAreImported) {
    testing::TempFolder folder;
    const std::string data = folder / "data.txt";
    std::string bytes;
    // Tab-separated text in little-endian UTF-16 with no byte-order mark.
    for (char c : std::string("a\tb\r\n1\t2\r\n")) bytes += std::string{c, '\0'};
    testing::WriteFile(data, bytes);
    const Ran ran = RunWith({"-q", "-o", data, "-e", "addresult(cell(0,0)); addresult(cell(1,1));"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    // cell(0,0) is the header "a" and cell(1,1) is the 2 in the second row, giving "a2".
    EXPECT_EQ(ran.out, "a2");
}

// Each case pairs an answers file with either a macro or the two-group command. A case with status
// 0 and a message shows a bad dialog value that is reported while the run still succeeds.
TEST(BatchMacroInput, AnswersFilesAndCellsSayWhatWasWritten) {
    testing::TempFolder folder;
    const std::string data = folder / "data.csv";
    testing::WriteFile(data, "id,x,y\na,1,2\nb,3,4\nc,5,7\n");
    struct Case {
        const char* what;
        std::string answers, macro;
        int status;
        const char* said;
    } cases[] = {
        {"a byte-order mark before the first answer", "\xEF\xBB\xBFyes\n", "addresult(question(\"q\"));", 0, ""},
        {"a control id too big for its field", "dialog RBasicDialog 99999999999=1\n", "basic();", 1,
         "no control has the id 99999999999"},
        {"a row too big for its field", "", "cell(1,99999999999999999999)=1;", 1, "(1, 99999999999999999999)"},
        {"a negative press count", "dialog CTwoGroupDialog 1004=-1\n", "", 1, "button 1004 takes a count of presses"},
        {"no press count", "dialog CTwoGroupDialog 1004=\n", "", 1, "not ''"},
        {"a press count of zero", "dialog CTwoGroupDialog 1004=0\n", "", 1, "not '0'"},
        {"a press count that is no number", "dialog CTwoGroupDialog 1004=x\n", "", 1, "not 'x'"},
        {"two presses", "dialog CTwoGroupDialog 1004=2\n", "", 0, ""},
        {"a scatter limit beyond any number", "dialog CScatterSheet 1307=1e400\n",
         "setxvalue(1); setyvalue(2); scatter();", 0, "Ｘ軸の最大設定には数値を入力してください。"},
        {"a scatter interval that is no number", "dialog CScatterSheet 1409=nan\n",
         "setxvalue(1); setyvalue(2); scatter();", 0, "Ｙ軸の目盛り間隔には数値を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answers = folder / "answers.txt";
        testing::WriteFile(answers, c.answers);
        // Without a macro, the designation of two groups: its buttons take press counts.
        const Ran ran = c.macro.empty() ? RunWith({"-o", data, "-a", answers, "--command", "32874"})
                                        : RunWith({"-o", data, "-a", answers, "-e", c.macro});
        // The byte-order mark case passes only if the mark is skipped, so "yes" still answers the
        // question.
        EXPECT_EQ(ran.status, c.status) << ran.err;
        EXPECT_TRUE(Says(ran.err, c.said)) << ran.err;
    }
}

}  // namespace
}  // namespace kaldo
