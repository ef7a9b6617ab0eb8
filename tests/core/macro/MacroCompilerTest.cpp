/*
 * Tests the macro compiler by reading its output as "opcode operand" lines. Compile converts UTF-8
 * source to CP932, compiles it, requires an empty FindStackFault answer and lists the
 * instructions. Err builds the line an error instruction produces. The cases cover label layout of
 * if, else and while, precedence, statement shapes, comments and quotes, whole-program and
 * per-statement faults, size and nesting limits, and the helpers that split statements, strip
 * comments and decode macro files.
 */
#include "macro/MacroCompiler.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/Cp932.h"

namespace kaldo {
namespace {

using Listing = std::vector<std::string>;

// One line per instruction, "opcode operand", as the interpreter will see them.
Listing ListingOf(const MacroProgram& program) {
    Listing out;
    for (const MacroInstruction& in : program)
        out.push_back(std::string(in.opcode) + (in.operand.empty() ? "" : " ") + std::string(in.operand));
    return out;
}

// Macro text and messages are written here in UTF-8 and compiled as the CP932 they stand for.
Listing Compile(const std::string& utf8Text) {
    MacroProgram program;
    CompileMacro(Utf8ToCp932(utf8Text).text, program);
    EXPECT_EQ(FindStackFault(program), "") << utf8Text;
    return ListingOf(program);
}

// The operand is the CP932 message, converted the same way as the source.
std::string Err(const std::string& utf8Message) { return "error " + Utf8ToCp932(utf8Message).text; }

struct CompileCase {
    std::string text;
    Listing expected;
};

void ExpectListings(const std::vector<CompileCase>& cases) {
    for (const CompileCase& c : cases) EXPECT_EQ(Compile(c.text), c.expected) << c.text;
}

TEST(MacroCompiler, DocumentedExamples) {
    // Each if takes two labels, the else target and the end, and every branch, the last one
    // included, jumps to the end. Unary minus compiles as 0 minus the value, so -1.5 pushes 0 and
    // 1.5 and then subtracts. An unknown call becomes an error in place while its neighbours still
    // compile.
    ExpectListings({
        {"#a = (1+2)*3;", {"push 1", "push 2", "+", "push 3", "*", "pop #a"}},
        {"if (#a > 1) { basic(); } else { oneway(); }",
         {"push #a", "push 1", ">", "jz 1", "basic", "jump 2", "label 1", "oneway", "jump 2", "label 2"}},
        {"{ basic(); { oneway(); }", {Err(" { } の対応が正しくありません。")}},
        {"basic();\r\nfoo();\r\noneway();\r\n", {"basic", Err("関数名 foo は未知の名前です。"), "oneway"}},
        {"basic();\r\n// last line", {"basic"}},
        {"setfin(-1.5);", {"push 0", "push 1.5", "-", "setfin"}},
    });
}

TEST(MacroCompiler, Blocks) {
    // Constructs take label pairs in order, so in "if (1) while (2)" the if owns 1 and 2 and the
    // while owns 3 and 4. An else-if chain shares end label 2 and adds one else label per arm. An
    // if without else still emits its end jump and both labels.
    ExpectListings({
        {"while (#i < 3) { #i = #i + 1; }",
         {"label 1", "push #i", "push 3", "<", "jz 2", "push #i", "push 1", "+", "pop #i", "jump 1", "label 2"}},
        {"if (#a == 1) { basic(); } else if (#a == 2) { f(); } else { kai(); }",
         {"push #a", "push 1", "==", "jz 1", "basic", "jump 2", "label 1", "push #a", "push 2", "==", "jz 3", "f",
          "jump 2", "label 3", "kai", "jump 2", "label 2"}},
        {"if (1) { } else if (2) { } else if (3) { }",
         {"push 1", "jz 1", "jump 2", "label 1", "push 2", "jz 3", "jump 2", "label 3", "push 3", "jz 4", "jump 2",
          "label 4", "label 2"}},
        {"while (1) { if (#a) { exit; } }",
         {"label 1", "push 1", "jz 2", "push #a", "jz 3", "exit", "jump 4", "label 3", "label 4", "jump 1", "label 2"}},
        // Without braces the body is the rest of the statement.
        {"if (#a > 1) #b = 2;", {"push #a", "push 1", ">", "jz 1", "push 2", "pop #b", "jump 2", "label 1", "label 2"}},
        {"if (#a > 1) basic(); else oneway();",
         {"push #a", "push 1", ">", "jz 1", "basic", "jump 2", "label 1", "oneway", "jump 2", "label 2"}},
        {"while (#i < 2) #i = (#i + 1);",
         {"label 1", "push #i", "push 2", "<", "jz 2", "push #i", "push 1", "+", "pop #i", "jump 1", "label 2"}},
        {"if (1) while (2) { basic(); }",
         {"push 1", "jz 1", "label 3", "push 2", "jz 4", "basic", "jump 3", "label 4", "jump 2", "label 1", "label 2"}},
        {"if (1) { }", {"push 1", "jz 1", "jump 2", "label 1", "label 2"}},
    });
}

TEST(MacroCompiler, ExpressionsFollowPrecedenceAndGrouping) {
    // Minus and division group left, && binds tighter than ||, arithmetic binds tighter than
    // comparison, and == binds tighter than <, so 1 < 2 == 1 pushes all three values first. A
    // leading minus takes the whole product after it: -#a*2 is 0-(#a*2), while -1-#a is (0-1)-#a.
    ExpectListings({
        {"#r = 1 + 2 * 3;", {"push 1", "push 2", "push 3", "*", "+", "pop #r"}},
        {"#r = 1 - 2 - 3;", {"push 1", "push 2", "-", "push 3", "-", "pop #r"}},
        {"#r = 8 / 4 * 2;", {"push 8", "push 4", "/", "push 2", "*", "pop #r"}},
        {"#r = #a || #b && #c;", {"push #a", "push #b", "push #c", "&&", "||", "pop #r"}},
        {"#r = #a && #b || #c || #d;", {"push #a", "push #b", "&&", "push #c", "||", "push #d", "||", "pop #r"}},
        {"#r = 1 < 2 == 1;", {"push 1", "push 2", "push 1", "==", "<", "pop #r"}},
        {"#r = #a + 1 >= #b * 2;", {"push #a", "push 1", "+", "push #b", "push 2", "*", ">=", "pop #r"}},
        {"#r = (#a > 1) && (#b <= 2);", {"push #a", "push 1", ">", "push #b", "push 2", "<=", "&&", "pop #r"}},
        {"#r = ((#a != 1));", {"push #a", "push 1", "!=", "pop #r"}},
        {"#r = (1 < 2) * 3;", {"push 1", "push 2", "<", "push 3", "*", "pop #r"}},
        {"#r=-#a*2;", {"push 0", "push #a", "push 2", "*", "-", "pop #r"}},
        {"#r = (#a>-1);", {"push #a", "push 0", "push 1", "-", ">", "pop #r"}},
        {"#v = cell(1, #r) + 1;", {"push 1", "push #r", "pushcell", "push 1", "+", "pop #v"}},
        {"#v = pow(2, sqrt(#x)) + getmaxsetting();",
         {"push 2", "push #x", "sqrt", "pow", "getmaxsetting", "+", "pop #v"}},
        {"#v = pow(2,-1-#a);", {"push 2", "push 0", "push 1", "-", "push #a", "-", "pow", "pop #v"}},
        {"#v = pow(2,-3*2);", {"push 2", "push 0", "push 3", "push 2", "*", "-", "pow", "pop #v"}},
        {"$n = input(\"name?\");", {"push name?", "input", "pop $n"}},
        {"if (isdata(1, 2) == true) { }",
         {"push 1", "push 2", "isdata", "push 1", "==", "jz 1", "jump 2", "label 1", "label 2"}},
    });
}

TEST(MacroCompiler, StatementsOfEachShape) {
    // As a target, cell takes column and row first and the value last. selectcell accepts :: or :
    // between its pairs, and true and false push 1 and 0.
    ExpectListings({
        {"cell(1,2)=\"12\";", {"push 1", "push 2", "push 12", "cell"}},
        {"cell(1,2)=-5;", {"push 1", "push 2", "push 0", "push 5", "-", "cell"}},
        {"cell(#c, #r + 1) = cell(#c, #r) * 2;",
         {"push #c", "push #r", "push 1", "+", "push #c", "push #r", "pushcell", "push 2", "*", "cell"}},
        {"selectcell (1,2)::(3,4);", {"push 1", "push 2", "push 3", "push 4", "selectcell"}},
        {"selectcell (#c,1):(#c,getmaxsetting());", {"push #c", "push 1", "push #c", "getmaxsetting", "selectcell"}},
        {"datainput; homesheetxpos(); resultoption (0);", {"datainput", "homesheetxpos", "push 0", "resultoption"}},
        {"setonefactor (3,true); setmultixvalue (4,false);",
         {"push 3", "push 1", "setonefactor", "push 4", "push 0", "setmultixvalue"}},
        {"settwofactor (1,2,3);", {"push 1", "push 2", "push 3", "settwofactor"}},
        {"settwofactorlabela (1,\"日本語\");", {"push 1", "push " + Utf8ToCp932("日本語").text, "settwofactorlabela"}},
        // A value nobody takes is dropped so that loops do not pile values up.
        {"question(\"go on?\"); getcol;", {"push go on?", "question", "pop", "getcol", "pop"}},
        {"$t = \"\"; cell(1,1)=\"\";", {"push", "pop $t", "push 1", "push 1", "push", "cell"}},
        // push would take these texts for variable names.
        {"cell(1,1)=\"$100\"; message(\"#1\");",
         {"push 1", "push 1", "pushtext $100", "cell", "pushtext #1", "message"}},
    });
}

TEST(MacroCompiler, CommentsAndQuotes) {
    // A comment runs to the line end and takes the break with it. Inside double quotes, //, ;, {
    // and line breaks are plain text.
    ExpectListings({
        {"basic(); // one\r\noneway(); // two", {"basic", "oneway"}},
        {"basic(// note\r\n);", {"basic"}},
        {"settwofactorlabela (1,\"http://example.org/a;b{c\");",
         {"push 1", "push http://example.org/a;b{c", "settwofactorlabela"}},
        {"message(\"}\"); // \"\r\nbasic();", {"push }", "message", "basic"}},
        {"message(\"line one\r\nline two\");", {"push line one\r\nline two", "message"}},
    });
}

TEST(MacroCompiler, BalanceFaultsStopEverythingElse) {
    const std::string brace = Err(" { } の対応が正しくありません。");
    const std::string paren = Err(" ( ) の対応が正しくありません。");
    // A brace, parenthesis or quote that does not pair replaces the whole listing with its errors,
    // dropping even valid statements. Parentheses inside closed quotes do not count, and an
    // unclosed quote also leaves its parenthesis unpaired.
    ExpectListings({
        {"basic(); }", {brace}},
        {"} basic(); {", {brace}},
        {"basic();)", {paren}},
        {"basic(;", {paren}},
        {"message(\")\"); basic();", {"push )", "message", "basic"}},
        {"message(\"(\"));", {paren}},
        {") }", {paren, brace}},
        {"{ ( basic();", {brace, paren}},
        {"message(\"abc);\r\nbasic();", {Err(" \" \" の対応が正しくありません。"), paren}},
        {"message(\"{(\"); // \"", {"push {(", "message"}},
    });
}

TEST(MacroCompiler, StatementFaultsBecomeOneErrorInPlace) {
    // Each failing statement becomes one error instruction where its code would go, often quoting
    // it in 「」. An empty statement is an unknown function with an empty name. In "#a = (1; #b =
    // 2);" the parentheses pair over the whole text, but each half is its own statement and fails
    // on its own.
    ExpectListings({
        {"basic(); ; oneway();", {"basic", Err("関数名  は未知の名前です。"), "oneway"}},
        {"12;", {Err("関数名 12 は未知の名前です。")}},
        {"basic() { oneway(); }", {Err(" basic は未知の名称です。")}},
        {"#a = 1 { }", {Err(" #a は未知の名称です。")}},
        {"{ basic(); }", {Err(" { は未知の名称です。")}},
        {"#a = foo(1);", {Err("関数名 foo は未知の名前です。")}},
        {"basic(); oneway()", {"basic", Err("「oneway()」：文の終わりに ; がありません。")}},
        {"if (#a = 1) { basic(); }",
         {Err("「if (#a = 1) { basic(); }」：式の中に = があります。比べるときは == と書きます。")}},
        {"#a = #b = 1;", {Err("「#a = #b = 1;」：式の中に = があります。比べるときは == と書きます。")}},
        {"#a = getcol;", {Err("「#a = getcol;」：getcol の後に ( ) がありません。")}},
        {"#a = - 3;",
         {Err("「#a = - 3;」：- の前に値がありません。負の数は (-1) や pow(2,-1) のように ( , = > < の直後に - "
              "を書きます。")}},
        {"#a = 2 * -3;",
         {Err("「#a = 2 * -3;」：- の前に値がありません。負の数は (-1) や pow(2,-1) のように ( , = > < の直後に - "
              "を書きます。")}},
        {"#a = basic();", {Err("「#a = basic();」：basic は値を返さないので式の中では使えません。")}},
        {"#a = sqrt(1, 2);", {Err("「#a = sqrt(1, 2);」：sqrt の引数は 1 個です。")}},
        {"setxvalue(1, 2);", {Err("「setxvalue(1, 2);」：setxvalue の引数は 1 個です。")}},
        {"setxvalue;", {Err("「setxvalue;」：setxvalue の引数は 1 個です。")}},
        {"basic(1);", {Err("「basic(1);」：basic の引数は 0 個です。")}},
        {"#a = 1 2;", {Err("「#a = 1 2;」：式が正しくありません。")}},
        {"#a = ;", {Err("「#a = ;」：式が正しくありません。")}},
        {"#a = 1 +;", {Err("「#a = 1 +;」：式が正しくありません。")}},
        {"#a = (1; #b = 2);",
         {Err("「#a = (1;」：( ) の対応が正しくありません。"), Err("「#b = 2);」：( ) の対応が正しくありません。")}},
        {"basic() 1;", {Err("「basic() 1;」：basic の書き方が正しくありません。")}},
        {"cell(1,2);", {Err("「cell(1,2);」：cell の書き方が正しくありません。")}},
        {"selectcell(1,2,3,4);", {Err("「selectcell(1,2,3,4);」：selectcell の書き方が正しくありません。")}},
        {"#a 1;", {Err("「#a 1;」：#a の書き方が正しくありません。")}},
        {"while #a { }", {Err("「while #a { }」：while の書き方が正しくありません。")}},
        {"if () basic;", {Err("「if () basic;」：if の書き方が正しくありません。")}},
        // A fault inside a body stays inside it; the block around it still compiles.
        {"while (1) { foo; }",
         {"label 1", "push 1", "jz 2", Err("関数名 foo は未知の名前です。"), "jump 1", "label 2"}},
    });
}

TEST(MacroCompiler, ElseMustFollowAnIfBlock) {
    // An else is refused after a while, after an else already used, inside its if's own body, or
    // after an if whose head failed. After a nested if it belongs to the outer if and reuses
    // labels 1 and 2.
    const std::string head = "」：else の前に if のブロックがありません。";
    ExpectListings({
        {"else { basic(); }", {Err("「else { basic(); }" + head)}},
        {"basic(); else oneway;", {"basic", Err("「else oneway;" + head)}},
        {"while (1) { } else { }", {"label 1", "push 1", "jz 2", "jump 1", "label 2", Err("「else { }" + head)}},
        {"if (1) { } else { } else { }",
         {"push 1", "jz 1", "jump 2", "label 1", "jump 2", "label 2", Err("「else { }" + head)}},
        {"if (1) { else { } }", {"push 1", "jz 1", Err("「else { }" + head), "jump 2", "label 1", "label 2"}},
        {"if (1) { if (2) { } } else { }",
         {"push 1", "jz 1", "push 2", "jz 3", "jump 4", "label 3", "label 4", "jump 2", "label 1", "jump 2",
          "label 2"}},
        // An if whose head failed leaves nothing to attach to.
        {"if (=) { } else { }",
         {Err("「if (=) { }」：式の中に = があります。比べるときは == と書きます。"), Err("「else { }" + head)}},
    });
}

TEST(MacroCompiler, LimitsAreRaisedOrReported) {
    // Long texts and statements compile whole.
    const std::string longText(5000, 'x');
    EXPECT_EQ(Compile("message(\"" + longText + "\");"), (Listing{"push " + longText, "message"}));
    std::string sum = "#s = 0";
    for (int i = 0; i < 3000; ++i) sum += " + cell(1," + std::to_string(i) + ")";
    // push 0 and pop #s wrap four instructions per term: push 1, push i, pushcell and +.
    EXPECT_EQ(Compile(sum + ";").size(), 1u + 3000u * 4u + 1u);  // over 10000 bytes, 15000 tokens
    std::string many;
    for (int i = 0; i < 1500; ++i) many += "#a = #a + 1;\r\n";
    // Each body statement takes four instructions. The loop adds seven: two labels, three for the
    // condition, jz and the closing jump.
    EXPECT_EQ(Compile("while (#a < 1) {" + many + "}").size(), 1500u * 4u + 7u);

    // Variable names keep their 19 bytes.
    const std::string name19 = "#abcdefghijklmnopqr", name20 = name19 + "s";
    EXPECT_EQ(Compile(name19 + " = 1;"), (Listing{"push 1", "pop " + name19}));
    EXPECT_EQ(Compile(name20 + " = 1;"),
              (Listing{Err("「" + name20 + " = 1;」：変数名 " + name20 + " が長すぎます（19 バイトまで）。")}));
    EXPECT_EQ(Compile("#a = " + name20 + ";").front().substr(0, 5), "error");

    // Nesting: 100 levels of parentheses or blocks compile, one more does not.
    auto parens = [](int n) { return "#a = " + std::string(n, '(') + "1" + std::string(n, ')') + ";"; };
    EXPECT_EQ(Compile(parens(kMacroNestingLimit)), (Listing{"push 1", "pop #a"}));
    Listing deep = Compile(parens(kMacroNestingLimit + 1));
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_NE(deep[0].find(Utf8ToCp932("入れ子が深すぎます（100 段まで）").text), std::string::npos);

    auto blocks = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "while (1) {";
        return text + "basic();" + std::string(n, '}');
    };
    // The limit holds for blocks too: 101 levels give exactly one error and no basic at all.
    Listing hundred = Compile(blocks(kMacroNestingLimit));
    EXPECT_EQ(std::count(hundred.begin(), hundred.end(), "basic"), 1);
    Listing tooMany = Compile(blocks(kMacroNestingLimit + 1));
    EXPECT_EQ(std::count(tooMany.begin(), tooMany.end(), "basic"), 0);
    EXPECT_EQ(
        std::count_if(tooMany.begin(), tooMany.end(), [](const std::string& s) { return s.starts_with("error"); }), 1);

    // No statement needs more than the stack's 50 values.
    auto chain = [](int values) {
        std::string text = "#a = 1";
        for (int i = 1; i < values; ++i) text += " < 1";
        return text + ";";
    };
    // chain(n) lists n pushes, n - 1 comparisons and a pop, 2n in all. n = kMacroStackSlots fits,
    // and one value more is refused.
    EXPECT_EQ(Compile(chain(kMacroStackSlots)).size(), 2u * kMacroStackSlots);
    Listing tall = Compile(chain(kMacroStackSlots + 1));
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_NE(tall[0].find(Utf8ToCp932("式が複雑すぎます（途中の値が 50 個を超えます）").text), std::string::npos);

    // Messages cut a long statement or name short, never inside a double-byte character.
    const std::string x53(53, 'x');
    // "#a = \"" plus 53 x is 59 bytes, followed by a two-byte character, so the cut stops at 59
    // rather than split it.
    EXPECT_EQ(Compile("#a = \"" + x53 + "日本\" 1;"),
              (Listing{Err("「#a = \"" + x53 + "...」：式が正しくありません。")}));
    Listing unknown = Compile(std::string(200, 'z') + ";");
    // The 200-byte name is cut to 60 bytes followed by "...".
    EXPECT_EQ(unknown, (Listing{Err("関数名 " + std::string(60, 'z') + "... は未知の名前です。")}));
}

TEST(MacroCompiler, ProgramsKeepTheirOwnLabelCounter) {
    MacroProgram program;
    // Each while uses two labels, so the counter ends at 4, and label 4, the last instruction,
    // maps to the last index.
    CompileMacro("while (1) { } while (2) { }", program);
    EXPECT_EQ(program.labelCounter, 4);
    EXPECT_EQ(program.LabelTargets().at("4"), program.size() - 1);
}

TEST(MacroCompiler, SplitsAtSemicolonsAndOutermostBraces) {
    // Pieces end after a top-level ; or after the brace closing an outermost block. They keep
    // their leading spaces, and ; and } inside quotes are ignored. Text after the last split is
    // returned as rest.
    MacroStatements s = SplitMacroStatements("a; if (1) { b; { c; } } \"x;}\" d; e");
    ASSERT_EQ(s.pieces.size(), 3u);
    EXPECT_EQ(s.pieces[0].text, "a;");
    EXPECT_FALSE(s.pieces[0].isBlock);
    EXPECT_EQ(s.pieces[1].text, " if (1) { b; { c; } }");
    EXPECT_TRUE(s.pieces[1].isBlock);
    EXPECT_EQ(s.pieces[2].text, " \"x;}\" d;");
    EXPECT_EQ(s.rest, " e");
}

TEST(MacroCompiler, CommentRemovalJoinsTheNextLine) {
    // The comment is removed together with its CRLF or LF, joining the next line on. Without a
    // break, the text before // stays, and // inside quotes is kept.
    EXPECT_EQ(RemoveMacroComments("a//x\r\nb"), "ab");
    EXPECT_EQ(RemoveMacroComments("a // x"), "a ");
    EXPECT_EQ(RemoveMacroComments("\"//\"//\"\nc"), "\"//\"c");
}

TEST(MacroFileText, Utf8FilesAreConvertedAndCp932FilesKept) {
    const std::string cp932 = Utf8ToCp932("message(\"日本語\");").text;
    // CP932 bytes are kept and plain ASCII is the same either way. UTF-8, with or without a byte
    // order mark, is converted.
    EXPECT_EQ(MacroTextFromFile(cp932).text, cp932);
    EXPECT_EQ(MacroTextFromFile("basic();").text, "basic();");
    EXPECT_EQ(MacroTextFromFile("message(\"日本語\");").text, cp932);
    EXPECT_EQ(MacroTextFromFile("\xEF\xBB\xBFmessage(\"日本語\");").text, cp932);

    // A character with no CP932 form becomes ? and is counted in report.replaced.
    const Cp932Conversion replaced = MacroTextFromFile("message(\"a\xF0\x9F\x98\x80\");");
    EXPECT_EQ(replaced.text, "message(\"a?\");");
    EXPECT_EQ(replaced.report.replaced, 1u);
}

}  // namespace
}  // namespace kaldo
