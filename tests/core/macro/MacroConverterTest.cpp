/*
 * Tests the conversion of old-format macros into the current syntax, both as plain text functions
 * and through the view's convert command. Each line case is written in UTF-8 and turned into CP932
 * before ConvertOldMacroLine sees it. The output is then checked three ways: against the expected
 * text, for staying the same on a second pass, and, when the old form was valid, for compiling
 * with no error instructions. Whole-file tests compare against a golden converted file and play a
 * converted text back into a document through CMacroInterpreter. The ConvertCommand fixture queues
 * scripted answers in the order the command asks for them: open dialog, finished message, save
 * dialog, plus one "ok" for each extra message.
 */
#include "macro/MacroConverter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Joins the data root given by KALDO_TEST_DATA with the macros folder, so
// DataFile("old-session.mkl") names "<root>/macros/old-session.mkl".
std::string DataFile(const std::string& name) { return std::string(KALDO_TEST_DATA) + "/macros/" + name; }

// The compile errors of a text, empty when it compiles cleanly.
std::vector<std::string> CompileErrors(const std::string& text) {
    MacroProgram program;
    // CompileMacro reports problems as instructions with opcode "error" inside the program instead
    // of failing. Their CP932 operands are turned into UTF-8 so a failing expectation prints
    // readable text.
    CompileMacro(text, program);
    std::vector<std::string> errors;
    for (const MacroInstruction& instruction : program)
        if (instruction.opcode == "error") errors.push_back(Cp932ToUtf8(std::string(instruction.operand)));
    return errors;
}

// One line conversion, checked both for its result and for staying unchanged when converted again.
struct LineCase {
    const char* old;  // UTF-8 here, CP932 in the test
    const char* converted;
    // When false, the compile check is skipped: lines such as a lone "}" or "basic" without its
    // ';' need not compile on their own.
    bool validOld;  // a statement the older format allowed, so its conversion must compile
};

// Each result keeps the line's own ending, or gains "\n" when it has none, as "basic;" becoming
// "basic();\n". A double quote inside a text becomes an apostrophe, so cell(3,4)=a"b//c{(; gives
// cell(3,4)="a'b//c{(";.
const LineCase kLineCases[] = {
    // bare commands gain an empty argument list
    {"basic;\r\n", "basic();\r\n", true},
    {"oneway;\n", "oneway();\n", true},
    {"  kaikichokusen ;\r\n", "  kaikichokusen ();\r\n", true},
    {"basic; oneway;\r\n", "basic();\r\n", true},  // one statement a line: the rest is dropped
    {"basic;   \r\n", "basic();\r\n", true},
    {"basic;", "basic();\n", true},
    // texts become literals; quotes inside cannot end them early, comment marks stay text
    {"message=abc;\r\n", "message(\"abc\");\r\n", true},
    {"message=a=b;\r\n", "message(\"a=b\");\r\n", true},
    {"message=say \"hi\";\r\n", "message(\"say 'hi'\");\r\n", true},
    {"message=see http://x.org/a;\r\n", "message(\"see http://x.org/a\");\r\n", true},
    {"message=表（ソ）;\r\n", "message(\"表（ソ）\");\r\n", true},
    {"message=;\r\n", "message(\"\");\r\n", true},
    {"cell(1,2)=abc;\r\n", "cell(1,2)=\"abc\";\r\n", true},
    {"cell(1,2)=12.5;\r\n", "cell(1,2)=\"12.5\";\r\n", true},
    {"cell(1,2)=#1 and $x;\r\n", "cell(1,2)=\"#1 and $x\";\r\n", true},
    {"cell(3,4)=a\"b//c{(;\r\n", "cell(3,4)=\"a'b//c{(\";\r\n", true},
    {"cell(1,2)=\"abc;\r\n", "cell(1,2)=\"'abc\";\r\n", true},
    {"cell(1,2)=;\r\n", "cell(1,2)=\"\";\r\n", true},
    {"settwofactorlabela(1,abc);\r\n", "settwofactorlabela(1,\"abc\");\r\n", true},
    {"settwofactorlabelb(25,低い, B(2));\r\n", "settwofactorlabelb(25,\"低い, B(2)\");\r\n", true},
    {"settwofactorlabela(2,abc) ;\r\n", "settwofactorlabela(2,\"abc\");\r\n", true},
    {"settwofactorlabela(3,abc)\r\n", "settwofactorlabela(3,\"abc\");\r\n", true},
    // already in the current form
    {"setxvalue(3);\r\n", "setxvalue(3);\r\n", true},
    {"selectcell(1,1)::(2,3);\r\n", "selectcell(1,1)::(2,3);\r\n", true},
    {"message(\"a=b\");\r\n", "message(\"a=b\");\r\n", true},
    {"cell(1,2)=\"abc\";\r\n", "cell(1,2)=\"abc\";\r\n", true},
    {"settwofactorlabela(1,\"a,b\");\r\n", "settwofactorlabela(1,\"a,b\");\r\n", true},
    {"while (#a < 3) {\r\n", "while (#a < 3) {\r\n", false},
    // lines that are not statements of a known form stay as they are
    {"// a comment\r\n", "// a comment\r\n", true},
    {"// basic; oneway;\r\n", "// basic; oneway;\r\n", true},
    {"#a = #a + 1;\r\n", "#a = #a + 1;\r\n", true},
    {"$s = abc;\r\n", "$s = abc;\r\n", false},
    {"\r\n", "\r\n", true},
    {"", "", true},
    {"123;\r\n", "123;\r\n", false},
    {"}\r\n", "}\r\n", false},
    {"表示;\r\n", "表示;\r\n", false},
    {"basic\r\n", "basic\r\n", false},
    {"message=abc\r\n", "message=abc\r\n", false},
    {"message;\r\n", "message;\r\n", false},
    {"cell(1,2);\r\n", "cell(1,2);\r\n", false},
    {"settwofactorlabela(1,abc;\r\n", "settwofactorlabela(1,abc;\r\n", false},
    {"settwofactorlabela(1);\r\n", "settwofactorlabela(1);\r\n", false},
};

TEST(MacroConverter, ConvertsEachLineByItsFirstWord) {
    for (const auto& c : kLineCases) {
        // The converter works on CP932 bytes, so cases such as 表（ソ） are fed to it in the encoding
        // that old macro files use.
        const std::string old = Utf8ToCp932(c.old).text;
        const std::string converted = ConvertOldMacroLine(old);
        EXPECT_EQ(Cp932ToUtf8(converted), c.converted) << "old line: " << c.old;
        // A converted line must come back unchanged, so text that is already wholly or partly
        // converted can go through the converter again.
        EXPECT_EQ(ConvertOldMacroLine(converted), converted) << "converted twice: " << c.old;
        if (c.validOld) {
            // Comparing with an empty vector prints every compile message when the check fails.
            EXPECT_EQ(CompileErrors(converted), std::vector<std::string>{}) << "old line: " << c.old;
        }
    }
}

TEST(MacroConverter, CutsTheTextAfterEachLineFeed) {
    // The text is cut after each '\n' and every piece keeps its own ending; a last piece with no
    // line feed gains "\n", as the second case shows.
    EXPECT_EQ(ConvertOldMacroText("basic;\r\noneway;\r\n"), "basic();\r\noneway();\r\n");
    EXPECT_EQ(ConvertOldMacroText("basic;\noneway;"), "basic();\noneway();\n");
    // A line end inside a statement ends the line: neither half has both a name and its ';'.
    EXPECT_EQ(ConvertOldMacroText("message=a\r\nb;\r\n"), "message=a\r\nb();\r\n");
    // An empty text has no line, so nothing is added.
    EXPECT_EQ(ConvertOldMacroText(""), "");
}

TEST(MacroConverter, WholeFileMatchesTheGoldenMacro) {
    // The golden file must have content, so the checks below compare against a real macro.
    const std::string golden = ReadFile(DataFile("old-session.klm"));
    ASSERT_FALSE(golden.empty());
    // MacroTextFromFile turns the raw file bytes into macro text before conversion; its .text
    // holds the CP932 result.
    EXPECT_EQ(ConvertOldMacroText(MacroTextFromFile(ReadFile(DataFile("old-session.mkl"))).text), golden);
    // The golden macro is a fixed point of the converter and compiles with no errors.
    EXPECT_EQ(ConvertOldMacroText(golden), golden);
    EXPECT_EQ(CompileErrors(golden), std::vector<std::string>{});
    // The same file saved by a UTF-8 editor converts to the same CP932 macro.
    const std::string utf8 = Cp932ToUtf8(ReadFile(DataFile("old-session.mkl")));
    EXPECT_EQ(ConvertOldMacroText(MacroTextFromFile(utf8).text), golden);
}

TEST(MacroConverter, ConvertedTextsPlayBackAsWritten) {
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view(doc, platform);
    MacroProgram program;
    // Column 0 and row 0 take any text; the other cells only numbers.
    CompileMacro(ConvertOldMacroText(Utf8ToCp932("cell(0,1)=a\"b//c{(;\r\n"
                                                 "cell(0,2)=#1;\r\n"
                                                 "cell(1,0)=身長;\r\n"
                                                 "cell(1,1)=170.5;\r\n"
                                                 "settwofactorlabela(1,低い, B(2));\r\n"
                                                 "message=表 http://x;\r\n")
                                         .text),
                 program);
    // The run writes into doc through the view and shows messages through platform, so both can be
    // read back below.
    CMacroInterpreter(view).Run(program);
    // The quote became an apostrophe, while "//" and "{(" stay as text in the literal.
    EXPECT_EQ(doc.GetCellText(0, 1), "a'b//c{(");
    // In column 0, "#1" is stored as text rather than read as a variable.
    EXPECT_EQ(doc.GetCellText(0, 2), "#1");
    EXPECT_EQ(Cp932ToUtf8(doc.GetCellText(1, 0)), "身長");
    // A number given to a data cell is stored as a value, so it reads back as 170.5.
    EXPECT_EQ(doc.GetCellValue(1, 1), 170.5);
    // The label takes everything between the first comma and the closing parenthesis, including
    // its own comma and the "(2)".
    EXPECT_EQ(Cp932ToUtf8(doc.Designation().labelsA[1]), "低い, B(2)");
    // Only the converted message statement shows a message; the cell and label statements show
    // none.
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(platform.Messages()[0].text), "表 http://x");
}

// Drives the convert command against a scripted platform whose default folder is a fresh temporary
// folder.
class ConvertCommand : public ::testing::Test {
protected:
    void SetUp() override { platform.SetDefaultFolder(folder.Path().string()); }
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        // A line the parser rejects stops the test here, instead of leaving one answer short later
        // on.
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }
    // Converts each shown message from CP932 to UTF-8 so it can be compared with the UTF-8
    // literals below.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : platform.Messages()) texts.push_back(Cp932ToUtf8(shown.text));
        return texts;
    }
    // Runs the command, then requires every queued answer to be used and no scripted failure, so
    // one answer too many or too few fails the test.
    void Run() {
        EXPECT_TRUE(view.OnCommand(cmd::kMacroConvert));
        EXPECT_EQ(platform.PendingAnswers(), 0u);
        EXPECT_FALSE(platform.Failed()) << platform.Failure();
    }

    // The message shown once conversion is done; it comes before the save dialog.
    const std::string finished = "変換が終了しました。新しい形式(拡張子.klm)でファイルを保存してください。";
    const std::string source = DataFile("old-session.mkl");
    TempFolder folder;
    ScriptedPlatform platform;
    CKALDODoc doc;
    // Declared after doc and platform because members are built in declaration order and the view
    // is built from both.
    AssembledView view{doc, platform};
};

TEST_F(ConvertCommand, CancellingEitherFileDialogWritesNothing) {
    // A "file" answer with no path is a cancelled dialog; the command then asks for nothing more
    // and shows no message.
    Answer("file");  // the open dialog cancelled
    Run();
    EXPECT_TRUE(Messages().empty());

    // The second run converts, shows the finished message, then has its save dialog cancelled.
    Answer("file " + source);
    Answer("ok");
    Answer("file");  // the save dialog cancelled
    Run();
    EXPECT_EQ(Messages(), std::vector<std::string>{finished});
    // Nothing was written into the folder the save dialog starts in.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(ConvertCommand, AFileThatCannotBeReadIsReported) {
    const std::string missing = folder / "missing.mkl";
    Answer("file " + missing);
    Answer("ok");
    Run();
    ASSERT_EQ(Messages().size(), 1u);
    // The message joins the path, a fixed text and the system's error text in parentheses.
    EXPECT_EQ(Messages()[0], missing + " を読み込めません。\n(" + "No such file or directory" + ")");
}

TEST_F(ConvertCommand, SavesTheConvertedMacroOverAnOldFile) {
    const std::string target = folder / "converted.klm";
    // The old file is 5000 bytes, longer than the converted macro, so the check below also shows
    // that no tail of the old content is left.
    WriteFile(target, std::string(5000, 'x'));
    Answer("file " + source);
    Answer("ok");
    Answer("file " + target);
    Run();
    EXPECT_EQ(Messages(), std::vector<std::string>{finished});
    EXPECT_EQ(ReadFile(target), ReadFile(DataFile("old-session.klm")));
    // Conversion leaves the source file as it was.
    EXPECT_EQ(ReadFile(source), ReadFile(DataFile("old-session.mkl")));
    // The open document is neither touched nor marked as modified by the command.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ConvertCommand, AFailedWriteOffersTheSaveDialogAgain) {
    // The folder does not exist, so the write fails. The second "ok" answers the failure message,
    // and the save dialog then opens again.
    const std::string bad = folder / "no-such-folder/x.klm";
    Answer("file " + source);
    Answer("ok");
    Answer("file " + bad);
    Answer("ok");
    Answer("file " + (folder / "good.klm"));
    Run();
    ASSERT_EQ(Messages().size(), 2u);
    // An rfind from position 0 that returns 0 checks only the start of the message; the text after
    // it is not fixed here.
    EXPECT_EQ(Messages()[1].rfind(bad + " に書き込めません。", 0), 0u) << Messages()[1];
    EXPECT_EQ(ReadFile(folder / "good.klm"), ReadFile(DataFile("old-session.klm")));
}

TEST_F(ConvertCommand, CharactersAMacroCannotHoldAreReplacedAndReported) {
    const std::string utf8Source = folder / "utf8.mkl";
    WriteFile(utf8Source, "message=表 \xF0\x9F\x98\x80;\r\n");  // an emoji has no CP932 form
    Answer("file " + utf8Source);
    Answer("ok");
    // The first "ok" answers the replaced-character report and the second answers the finished
    // message.
    Answer("ok");
    Answer("file " + (folder / "out.klm"));
    Run();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Shift-JIS で表せない 1 個の文字を「?」に置き換えました。", finished}));
    // The emoji became '?' while 表 converted normally.
    EXPECT_EQ(Cp932ToUtf8(ReadFile(folder / "out.klm")), "message(\"表 ?\");\r\n");
}

TEST_F(ConvertCommand, IsEnabledEvenWhileRecording) {
    // Unlike the record and open commands, conversion stays available while a recording runs.
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kMacroConvert));
    view.SetRecording(true);
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kMacroConvert));
}

}  // namespace
}  // namespace kaldo
