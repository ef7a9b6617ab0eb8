/*
 * Tests CMacroInterpreter by running hand-built MacroStep programs, plus a few compiled ones,
 * against a CKALDODoc through an AssembledView. A step holds an opcode, an operand and,
 * optionally, the statement text used in error messages. Values move through a stack: push puts a
 * literal or a variable's value on it, operators take two values and push the result, pop stores
 * into a "#" numeric or "$" text variable, and commands such as cell take their arguments from it.
 * The fixture's ValueOf appends steps that write one variable into the result text, so any
 * variable can be read back as a string. Each run reports Completed, RuntimeError, CompileError or
 * StepLimit.
 */
#include "macro/MacroInterpreter.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroProgram.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

using Status = MacroRunOutcome::Status;

class Interpreter : public ::testing::Test {
protected:
    MacroRunOutcome Run(std::vector<MacroStep> program) { return interpreter.Run(program); }
    // Runs the program and then pushes the value of variable into cell (1, 1) to read it back.
    std::string ValueOf(std::vector<MacroStep> program, const std::string& variable) {
        // addresult appends the top value to the document's result text. The result is cleared
        // just before the run, so the returned string holds only that value.
        program.push_back({"push", "1", ""});
        program.push_back({"push", "1", ""});
        program.push_back({"push", variable, ""});
        program.push_back({"addresult", "", ""});
        doc.ClearResult();
        Run(program);
        return doc.GetResult();
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
    // Built from view, so it must be declared after it.
    CMacroInterpreter interpreter{view};
};

TEST_F(Interpreter, ArithmeticCarriesFourDecimalsAndVariablesPrintWithSix) {
    // 1/3 is kept as 0.3333 (four decimals). In #a it prints with six decimals as "0.333300",
    // while in $t it stays "0.3333". An unset # variable reads 0.000000 and an unset $ variable
    // reads empty.
    EXPECT_EQ(ValueOf({{"push", "1"}, {"push", "3"}, {"/", ""}, {"pop", "#a"}}, "#a"), "0.333300");
    EXPECT_EQ(ValueOf({{"push", "1"}, {"push", "3"}, {"/", ""}, {"pop", "$t"}}, "$t"), "0.3333");
    EXPECT_EQ(ValueOf({}, "#never"), "0.000000");
    EXPECT_EQ(ValueOf({}, "$never"), "");
}

TEST_F(Interpreter, ComparisonsAndConditions) {
    struct Case {
        const char* left;
        const char* op;
        const char* right;
        const char* result;
    };
    const Case cases[] = {
        {"1", "==", "1.0", "1"}, {"abc", "==", "abc", "1"}, {"abc", "==", "abd", "0"}, {"abc", "!=", "abd", "1"},
        {"2", ">", "1", "1"},    {"1", ">=", "1", "1"},     {"1", "<", "1", "0"},      {"0.5", "&&", "1", "0"},
        {"0", "||", "2.9", "1"}, {"x", "==", "0", "0"},
    };
    // Each comparison leaves "1" or "0". "1" == "1.0" holds as numbers, while "x" == "0" is false.
    // 0.5 && 1 gives 0 because 0.5 reads as the integer 0.
    for (const auto& c : cases)
        EXPECT_EQ(ValueOf({{"push", c.left}, {"push", c.right}, {c.op, ""}, {"pop", "$r"}}, "$r"), c.result)
            << c.left << c.op << c.right;
    // A condition of 0.500000 reads as the integer 0: the jump is taken.
    EXPECT_EQ(ValueOf({{"push", "0.500000"}, {"jz", "1"}, {"push", "yes"}, {"pop", "$r"}, {"label", "1"}}, "$r"), "");
}

TEST_F(Interpreter, JumpsGoToTheLastLabelOfThatName) {
    // Two labels share the name "1". The jump lands on the second, so $r becomes "second" and the
    // exit step is never reached.
    std::vector<MacroStep> program = {
        {"jump", "1"}, {"label", "1"}, {"push", "first"},  {"pop", "$r"},
        {"exit", ""},  {"label", "1"}, {"push", "second"}, {"pop", "$r"},
    };
    EXPECT_EQ(ValueOf(program, "$r"), "second");
}

TEST_F(Interpreter, LoopWritesCells) {
    // #i = 1; while (#i <= 3) { cell(1, #i) = #i * 2; #i = #i + 1; }
    std::vector<MacroStep> program = {
        {"push", "1"}, {"pop", "#i"},  {"label", "1"}, {"push", "#i"}, {"push", "3"},  {"<=", ""},   {"jz", "2"},
        {"push", "1"}, {"push", "#i"}, {"push", "#i"}, {"push", "2"},  {"*", ""},      {"cell", ""}, {"push", "#i"},
        {"push", "1"}, {"+", ""},      {"pop", "#i"},  {"jump", "1"},  {"label", "2"},
    };
    // The loop writes 2, 4 and 6 into rows 1 to 3 of column 1. A computed value is stored as text
    // with four decimals, so row 3 reads "6.0000".
    EXPECT_EQ(Run(program).status, Status::Completed);
    EXPECT_EQ(doc.GetCellText(1, 3), "6.0000");
    EXPECT_EQ(doc.GetCellValue(1, 3), 6.0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Interpreter, CellsOutsideTheSheetStopTheRunNamingTheStatement) {
    // Only cell takes a third value, the one it writes. The third field of each step is the
    // statement text, which the error message must quote.
    for (const char* op : {"cell", "pushcell", "clearcell", "isdata"}) {
        std::vector<MacroStep> program = {{"push", "1"}, {"push", "600"}};
        if (std::string(op) == "cell") program.push_back({"push", "1"});
        program.push_back({op, "", "cell(1,600)=\"1\";"});
        program.push_back({"push", "after"});
        program.push_back({"pop", "$r"});
        platform.ClearMessages();
        MacroRunOutcome outcome = Run(program);
        EXPECT_EQ(outcome.status, Status::RuntimeError) << op;
        ASSERT_EQ(platform.Messages().size(), 1u) << op;
        EXPECT_NE(platform.Messages()[0].text.find("cell(1,600)"), std::string::npos);
    }
    // No cell was written by any run, and the steps after each failing one never ran.
    EXPECT_EQ(doc.GetLastUsedRow(), 0);
}

TEST_F(Interpreter, NumbersWhoseWholePartDoesNotFitACellStopTheRun) {
    struct Case {
        const char* value;
        bool stops;
        const char* stored;
    };
    // Whole parts with 20 digits stop the run and leave the cell empty, while 19 digits fit. The
    // last case keeps one fewer fraction digit: .456789 is stored as .45678.
    const Case cases[] = {
        {"100000000000000000000.000000", true, ""},
        {"-10000000000000000000.000000", true, ""},
        {"12345678901234567890", true, ""},
        {"1234567890123456789.000000", false, "1234567890123456789"},
        {"1234567890123.456789", false, "1234567890123.45678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The cell is cleared before each case, so a stopped case is checked against an empty
        // cell, not the previous case's value.
        doc.ClearCell(1, 1);
        platform.ClearMessages();
        const MacroRunOutcome outcome =
            Run({{"push", "1"}, {"push", "1"}, {"push", c.value}, {"cell", "", "cell(1,1)=x;"}});
        EXPECT_EQ(outcome.status, c.stops ? Status::RuntimeError : Status::Completed);
        EXPECT_EQ(platform.Messages().size(), c.stops ? 1u : 0u);
        EXPECT_EQ(doc.GetCellText(1, 1), c.stored);
    }
}

TEST_F(Interpreter, DesignationCommandsUseTheSetters) {
    // Each setter takes its arguments from the stack. Pushing 150 leaves x at 100. 0 minus -1.5
    // gives the 1.5 that setfin stores.
    std::vector<MacroStep> program = {
        {"push", "150"}, {"setxvalue", ""},     {"push", "7"},        {"push", "1"},    {"setonefactor", ""},
        {"push", "8"},   {"push", "1.000000"},  {"setonefactor", ""},  // a numeric variable's text: ignored
        {"push", "5"},   {"setmultiradio", ""}, {"push", "0"},        {"push", "-1.5"}, {"-", ""},
        {"setfin", ""},  {"push", "2"},         {"resultoption", ""},
    };
    Run(program);
    EXPECT_EQ(doc.Designation().x, 100);
    EXPECT_EQ(doc.OneFactorGroups(), std::vector<int>{7});
    EXPECT_EQ(doc.Designation().regressionMethod, 2);
    EXPECT_EQ(doc.Designation().fIn, 1.5);
    EXPECT_EQ(view.MacroResultOption(), 2);
}

TEST_F(Interpreter, MessagesQuestionsInputAndResults) {
    std::string error;
    // "no" answers the question, so #q is 0; "cancel" answers the input, so $n stays empty. The
    // result "[$n]" shows that a variable name inside a literal is not replaced, and "\\t" and
    // "\\n" became a tab and a line feed.
    ASSERT_TRUE(platform.LoadAnswers("no\ncancel\n", &error));
    std::vector<MacroStep> program = {
        {"push", "Proceed?"}, {"question", ""},  {"pop", "#q"},  {"push", "Name"},  {"input", ""},    {"pop", "$n"},
        {"push", "a\\tb\\n"}, {"addresult", ""}, {"push", "#q"}, {"addresult", ""}, {"push", "[$n]"}, {"addresult", ""},
    };
    Run(program);
    EXPECT_EQ(doc.GetResult(), "a\tb\n0.000000[$n]");
    // With no scripted answer left, input yields an empty text.
    EXPECT_EQ(ValueOf({{"push", "Name"}, {"input", ""}, {"pop", "$n"}}, "$n"), "");  // no answer: empty
}

TEST_F(Interpreter, ErrorInstructionShowsItsMessageAndStops) {
    // The message before the error shows, the error shows its operand, and the later message never
    // shows.
    MacroRunOutcome outcome = Run({{"push", "x"}, {"message", ""}, {"error", "bad"}, {"push", "y"}, {"message", ""}});
    EXPECT_EQ(outcome.status, Status::CompileError);
    ASSERT_EQ(platform.Messages().size(), 2u);
    EXPECT_EQ(platform.Messages()[1].text, "bad");
}

TEST_F(Interpreter, StepLimitStopsAnEndlessLoop) {
    // The label/jump pair never ends on its own; the step limit of 1000 stops it.
    interpreter.SetMaxSteps(1000);
    MacroRunOutcome outcome = Run({{"label", "1"}, {"jump", "1"}});
    EXPECT_EQ(outcome.status, Status::StepLimit);
}

// The instructions the other tests leave alone: each case runs its program and reads back what
// it changed.
TEST_F(Interpreter, EveryOtherInstructionDoesItsOneThing) {
    struct Case {
        std::vector<MacroStep> program;
        std::function<std::string()> read;
        std::string expected;
    };
    // Wraps a program into a reader that runs it through ValueOf and returns $v; such cases leave
    // their own program empty.
    auto value = [&](std::vector<MacroStep> program) { return [this, program] { return ValueOf(program, "$v"); }; };
    // A reference, so each reader sees the designations as they are after its run.
    const Designations& d = doc.Designation();
    const Case cases[] = {
        // The selection runs from row 5, column 4 to row 2, column 1.
        {{}, value({{"getmincol", ""}, {"pop", "$v"}}), "1"},
        {{}, value({{"getmaxcol", ""}, {"pop", "$v"}}), "4"},
        {{}, value({{"getminrow", ""}, {"pop", "$v"}}), "2"},
        {{}, value({{"getmaxrow", ""}, {"pop", "$v"}}), "5"},
        {{}, value({{"getrow", ""}, {"pop", "$v"}}), "5"},
        {{}, value({{"push", "1000"}, {"logten", ""}, {"pop", "$v"}}), "3.000000"},
        {{}, value({{"pushtext", "#v"}, {"pop", "$v"}}), "#v"},
        {{{"push", "30"}, {"incsheetxpos", ""}, {"push", "50"}, {"decsheetxpos", ""}},
         [&] { return std::to_string(doc.GetScroll(Pane::kSheet).x); },
         "0.000000"},
        {{{"push", "30"}, {"incsheetypos", ""}, {"push", "12.5"}, {"decsheetypos", ""}},
         [&] { return std::to_string(doc.GetScroll(Pane::kSheet).y); },
         "17.500000"},
        // An offset far past the sheet stops at the largest one kept, which the window can still use.
        {{{"push", "1" + std::string(300, '0')}, {"incsheetypos", ""}},
         [&] { return FormatText("%.0f %d", doc.GetScroll(Pane::kSheet).y, view.VerticalScrollPosition()); },
         "100000000 100"},
        {{{"push", "3"}, {"push", "9"}, {"sethanbetux", ""}, {"push", "20"}, {"push", "8"}, {"sethanbetuy", ""}},
         [&] { return std::to_string(d.discriminant[1][3]) + " " + std::to_string(d.discriminant[2][15]); },
         "9 8"},
        {{{"push", "6"}, {"push", "1"}, {"setshuseibun", ""}, {"push", "7"}, {"push", "yes"}, {"setshuseibun", ""}},
         [&] { return std::to_string(d.principal[6]) + std::to_string(d.principal[7]); },
         "10"},
        {{{"push", "12"}, {"setmultiyvalue", ""}}, [&] { return std::to_string(d.regressionY); }, "12"},
        {{{"push", "3.5"}, {"setfout", ""}, {"push", "0.05"}, {"setpout", ""}},
         [&] { return FormatText("%g %g", d.fOut, d.pOut); },
         "3.5 0.05"},
    };
    // The selection is set again before each case, so the getters all read the same rows and
    // columns.
    for (const Case& c : cases) {
        doc.SetSelection({{5, 4}, {2, 1}});
        Run(c.program);
        EXPECT_EQ(c.read(), c.expected) << (c.program.empty() ? "" : c.program.back().opcode);
    }

    // Menu instructions run the handler of their command, as the menu item does.
    const std::pair<const char*, int> menus[] = {
        {"cut", cmd::kCut},           {"del", cmd::kDelete},
        {"copyleft", cmd::kFillLeft}, {"copyup", cmd::kFillUp},
        {"icc", cmd::kIcc},           {"kruskalwallis", cmd::kKruskalWallis},
        {"random", cmd::kRandom},     {"result", cmd::kResultWindow},
    };
    // The registered handler records which command ran. Each run starts in data mode with the same
    // selection.
    for (const auto& [opcode, id] : menus) {
        int ran = 0;
        view.RegisterCommand(id, [&ran, id = id] { ran = id; });
        doc.SetWindowMode(WindowMode::kData);
        doc.SetSelection({{5, 4}, {2, 1}});
        EXPECT_EQ(Run({{opcode, ""}}).status, Status::Completed) << opcode;
        EXPECT_EQ(ran, id) << opcode;
    }
    // An unknown opcode stops the run as a runtime error.
    EXPECT_EQ(Run({{"nosuchop", ""}}).status, Status::RuntimeError);
}

TEST_F(Interpreter, EscapesLeaveDoubleByteCharactersAlone) {
    // 0x95 0x5C is one character whose second byte is a backslash.
    EXPECT_EQ(CMacroInterpreter::ProcessEscapes("\x95\x5cn\\n\\x"), "\x95\x5cn\n\\x");
}

}  // namespace
}  // namespace kaldo

namespace kaldo {
namespace {

// The recorder writes the fill commands; a recording that uses them must play back.
TEST(MacroPlayback, FillCommandsRecordedBySessionsReplay) {
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view(doc, platform);
    MacroProgram program;
    CompileMacro("cell(1,1)=\"7\"; selectcell(1,1)::(1,4); copydown(); selectcell(1,1)::(3,1); copyright();", program);
    CMacroInterpreter interpreter(view);
    EXPECT_EQ(interpreter.Run(program).status, MacroRunOutcome::Status::Completed);
    EXPECT_EQ(doc.GetCellText(1, 4), "7");
    EXPECT_EQ(doc.GetCellText(3, 1), "7");
}

// A negative argument after the first is written as after an opening parenthesis.
TEST(MacroPlayback, NegativeArgumentsAfterACommaAreValues) {
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view(doc, platform);
    MacroProgram program;
    // pow(2,-1) is stored as "0.500000". The sum 0.25 + 0.1 is an arithmetic result, so it is
    // stored with four decimals as "0.3500".
    CompileMacro("cell(1,1)=pow(2,-1); cell(1,2)=pow(-2,-2)+pow(10,-1);", program);
    EXPECT_EQ(CMacroInterpreter(view).Run(program).status, MacroRunOutcome::Status::Completed);
    EXPECT_EQ(doc.GetCellText(1, 1), "0.500000");
    EXPECT_EQ(doc.GetCellText(1, 2), "0.3500");
}

}  // namespace
}  // namespace kaldo

namespace kaldo {
namespace {

// An infinite or undefined result stops the run at its operation, before it reaches a cell.
TEST(MacroPlayback, ANonFiniteResultLeavesTheCellAsItWas) {
    // Each statement yields an infinite or undefined value: division by zero, log of 0, the root
    // of -1, 10 to the 400th, and exp(1000) passed through #a.
    for (const char* statement : {"cell(1,1)=1/0;", "cell(1,1)=log(0);", "cell(1,1)=sqrt((-1));",
                                  "cell(1,1)=pow(10,400);", "#a=exp(1000); cell(1,1)=#a;"}) {
        SCOPED_TRACE(statement);
        ScriptedPlatform platform;
        CKALDODoc doc;
        AssembledView view(doc, platform);
        MacroProgram program;
        // The cell is first set to "7", so the check below shows the failing statement did not
        // reach it.
        CompileMacro(std::string("cell(1,1)=\"7\";") + statement, program);
        const MacroRunOutcome outcome = CMacroInterpreter(view).Run(program);
        EXPECT_EQ(outcome.status, MacroRunOutcome::Status::RuntimeError);
        EXPECT_NE(outcome.message.find(KTEXT("計算の結果が有限の数値になりません：")), std::string::npos);
        EXPECT_EQ(doc.GetCellText(1, 1), "7");
    }
}

}  // namespace
}  // namespace kaldo
