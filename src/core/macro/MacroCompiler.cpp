/*
 * Turns macro text into a MacroProgram of opcode and operand instructions. CompileMacro removes //
 * comments outside quotes and checks quotes, braces and parentheses over the whole text, stopping
 * with error instructions if they do not match. Compiler then splits the text into statements
 * ending in ; or a closing brace. Simple statements are parsed by ExpressionParser into postfix
 * code in a reused scratch program, while while, if and else become labels with jz and jump placed
 * around bodies that are compiled recursively. A statement that fails leaves an error instruction
 * carrying its message in place of its code, and compiling goes on with the next statement.
 */
#include "macro/MacroCompiler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "doc/SheetText.h"
#include "macro/MacroCommands.h"
#include "macro/MacroTokenizer.h"
#include "platform/SafeFile.h"

namespace kaldo {
namespace {

using Kind = MacroTokenKind;

// ---- messages ----------------------------------------------------------------------------------

std::string Fill(const std::string& pattern, std::initializer_list<std::string_view> values) {
    // Each %s takes the next value in order. Once the values run out, the rest of the pattern is
    // copied as it stands, so Fill("a %s b %s", {"x"}) gives "a x b %s"; surplus values are
    // ignored.
    std::string out;
    std::size_t from = 0;
    auto value = values.begin();
    for (std::size_t at; value != values.end() && (at = pattern.find("%s", from)) != std::string::npos; from = at + 2)
        out.append(pattern, from, at - from).append(*value++);
    out.append(pattern, from);
    return out;
}

constexpr std::size_t kExcerptBytes = 60;

// A statement as a message names it: blanks and line ends folded to single spaces, cut short.
std::string Excerpt(std::string_view text) {
    std::string folded;
    // Blanks before the first word are dropped, and a run of blanks becomes one space only when a
    // word follows it, so "  if (a)\n  b;  " becomes "if (a) b;".
    bool blank = false;
    for (char c : text) {
        if (folded.size() > kExcerptBytes) break;  // enough to know it is cut
        if (static_cast<unsigned char>(c) <= ' ') {
            blank = !folded.empty();
            continue;
        }
        if (blank) folded += ' ';
        blank = false;
        folded += c;
    }
    std::string_view cut = CutCp932(folded, kExcerptBytes);
    // Folding stops only once the text is past kExcerptBytes, so a longer statement always ends up
    // longer than the cut and gets "...".
    return cut.size() < folded.size() ? std::string(cut) + "..." : folded;
}

std::string Short(std::string_view word) {
    std::string_view cut = CutCp932(word, kExcerptBytes);
    return cut.size() < word.size() ? std::string(cut) + "..." : std::string(word);
}

std::string BraceMismatch() { return KTEXT(" { } の対応が正しくありません。"); }
std::string ParenMismatch() { return KTEXT(" ( ) の対応が正しくありません。"); }
std::string QuoteMismatch() { return KTEXT(" \" \" の対応が正しくありません。"); }
std::string UnknownBlock(std::string_view word) { return Fill(KTEXT(" %s は未知の名称です。"), {Short(word)}); }
std::string UnknownName(std::string_view word) { return Fill(KTEXT("関数名 %s は未知の名前です。"), {Short(word)}); }

std::string BadForm(std::string_view statement, std::string_view word) {
    return Fill(KTEXT("「%s」：%s の書き方が正しくありません。"), {Excerpt(statement), Short(word)});
}
std::string BadExpression(std::string_view statement) {
    return Fill(KTEXT("「%s」：式が正しくありません。"), {Excerpt(statement)});
}
std::string AssignInExpression(std::string_view statement) {
    return Fill(KTEXT("「%s」：式の中に = があります。比べるときは == と書きます。"), {Excerpt(statement)});
}
std::string NoArgumentList(std::string_view statement, std::string_view name) {
    return Fill(KTEXT("「%s」：%s の後に ( ) がありません。"), {Excerpt(statement), Short(name)});
}
std::string MinusWithoutValue(std::string_view statement) {
    return Fill(
        KTEXT("「%s」：- の前に値がありません。負の数は (-1) や pow(2,-1) のように ( , = > < の直後に - を書きます。"),
        {Excerpt(statement)});
}
std::string WrongArgumentCount(std::string_view statement, const MacroCommand& command) {
    return Fill(KTEXT("「%s」：%s の引数は %s 個です。"),
                {Excerpt(statement), command.name, std::to_string(command.arity)});
}
std::string NotAValue(std::string_view statement, std::string_view name) {
    return Fill(KTEXT("「%s」：%s は値を返さないので式の中では使えません。"), {Excerpt(statement), Short(name)});
}
std::string StatementParenMismatch(std::string_view statement) {
    return Fill(KTEXT("「%s」：( ) の対応が正しくありません。"), {Excerpt(statement)});
}
std::string TooDeep(std::string_view statement) {
    return Fill(KTEXT("「%s」：入れ子が深すぎます（%s 段まで）。"),
                {Excerpt(statement), std::to_string(kMacroNestingLimit)});
}
std::string TooComplex(std::string_view statement) {
    return Fill(KTEXT("「%s」：式が複雑すぎます（途中の値が %s 個を超えます）。"),
                {Excerpt(statement), std::to_string(kMacroStackSlots)});
}
std::string NameTooLong(std::string_view statement, std::string_view name) {
    return Fill(KTEXT("「%s」：変数名 %s が長すぎます（%s バイトまで）。"),
                {Excerpt(statement), Short(name), std::to_string(kMacroVariableNameBytes)});
}
std::string MissingSemicolon(std::string_view statement) {
    return Fill(KTEXT("「%s」：文の終わりに ; がありません。"), {Excerpt(statement)});
}
std::string ElseWithoutIf(std::string_view statement) {
    return Fill(KTEXT("「%s」：else の前に if のブロックがありません。"), {Excerpt(statement)});
}

// ---- helpers -----------------------------------------------------------------------------------

// Calls visit with each statement of SplitMacroStatements in turn, without a list of them all;
// returns the rest.
template <class Visit>
std::string_view ForEachMacroStatement(std::string_view text, const Visit& visit) {
    int braces = 0;
    bool quoted = false;
    std::size_t start = 0;
    // Outside quotes the scan steps by MacroCharLength, inside them by single bytes; braces and
    // semicolons inside quotes never split a statement.
    for (std::size_t i = 0; i < text.size(); i += quoted ? 1 : MacroCharLength(text, i)) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '{') ++braces;
        // A } ends a piece only when it closes the outermost brace, and semicolons inside braces
        // do not split. So "a=1; while(x){b=2;} c;" gives "a=1;", then " while(x){b=2;}" marked as
        // a block, then " c;".
        const bool closesBlock = c == '}' && braces > 0 && --braces == 0;
        if (closesBlock || (c == ';' && braces == 0)) {
            visit(MacroPiece{text.substr(start, i + 1 - start), closesBlock});
            start = i + 1;
        }
    }
    // What follows the last ; or closing brace, such as a final statement without its ;, is
    // returned for the caller to judge.
    return text.substr(start);
}

bool IsPunct(const MacroToken& t, std::string_view text) { return t.Is(Kind::Punctuation, text); }

int PeakStackDepth(const MacroProgram& code) {
    int depth = 0, peak = 0;
    for (const MacroInstruction& in : code) {
        // Instructions are summed in program order without following jumps, so the result is the
        // most values held at once by straight-line code.
        MacroStackUse use = StackUse(in);
        depth += use.pushes - use.pops;
        peak = std::max(peak, depth);
    }
    return peak;
}

// ---- expressions -------------------------------------------------------------------------------

// Precedence from loosest to tightest: || and && (left to right), comparisons (right to left),
// + and -, * and /, then values, calls and parentheses. Code is emitted in postfix order.
class ExpressionParser {
public:
    // Parses tokens[begin, end) and appends postfix code to out. pos is public so that
    // CompileSimple can parse a statement's parts one after another with the same parser.
    ExpressionParser(const MacroTokenList& tokens, std::size_t begin, std::size_t end, std::string_view statement,
                     MacroProgram& out)
        : tokens_(tokens), end_(end), statement_(statement), out_(out), pos(begin) {}

    // An expression that spans the whole range.
    bool WholeRange() {
        if (!Or()) return false;
        // Tokens left over after a complete expression are reported by Unexpected, according to
        // the kind of the first one.
        return AtEnd() || Unexpected();
    }
    // A parenthesised argument list at pos; the number of arguments.
    std::optional<int> Arguments() {
        // Requires pos on a ( token. The nesting count is shared with parenthesised factors, and
        // it is restored only on success, since a failed parse is given up.
        ++pos;  // the (
        if (++nesting_ > kMacroNestingLimit) {
            Fail(TooDeep(statement_));
            return std::nullopt;
        }
        int count = 0;
        // An empty list ( ) counts as 0 arguments.
        if (Peek() && IsPunct(*Peek(), ")")) {
            ++pos;
        } else {
            for (;;) {
                if (!Or()) return std::nullopt;
                ++count;
                const MacroToken* t = Peek();
                if (t && IsPunct(*t, ",")) {
                    ++pos;
                    continue;
                }
                if (t && IsPunct(*t, ")")) {
                    ++pos;
                    break;
                }
                // Running out of tokens inside the list is a parenthesis fault. The later call to
                // Unexpected cannot replace it, because Fail keeps the first message.
                if (!t) Fail(StatementParenMismatch(statement_));
                Unexpected();
                return std::nullopt;
            }
        }
        --nesting_;
        return count;
    }
    bool AtEnd() const { return pos >= end_; }
    const MacroToken* Peek() const { return pos < end_ ? &tokens_[pos] : nullptr; }

    std::string error;

private:
    // Only the first message is kept, so the fault found deepest in the expression is the one
    // shown, rather than a general one reported on the way out.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    // The token at pos cannot continue the expression.
    bool Unexpected() {
        const MacroToken* t = Peek();
        if (!t) return Fail(BadExpression(statement_));
        if (IsPunct(*t, "=")) return Fail(AssignInExpression(statement_));
        if (IsPunct(*t, ")") || IsPunct(*t, "(")) return Fail(StatementParenMismatch(statement_));
        // There is no unary minus: a - where a value must start lands here, as in a = -1, and the
        // message says how to write a negative number.
        if (IsPunct(*t, "-")) return Fail(MinusWithoutValue(statement_));
        return Fail(BadExpression(statement_));
    }
    void Emit(std::string_view opcode, std::string_view operand = {}) { out_.Append(opcode, operand); }

    bool Or() { return LeftToRight(&ExpressionParser::And, Kind::Logical, "||"); }
    bool And() { return LeftToRight(&ExpressionParser::Comparison, Kind::Logical, "&&"); }

    // Builds left-associative chains: a || b || c emits a b || c ||.
    bool LeftToRight(bool (ExpressionParser::*operand)(), Kind kind, std::string_view op) {
        if (!(this->*operand)()) return false;
        while (Peek() && Peek()->Is(kind, op)) {
            ++pos;
            if (!(this->*operand)()) return false;
            Emit(op);
        }
        return true;
    }
    bool Comparison() {
        if (!Sum()) return false;
        std::vector<std::string> pending;  // a < b < c compares a with the value of b < c
        while (Peek() && Peek()->kind == Kind::Comparison) {
            pending.emplace_back(Peek()->text);
            ++pos;
            if (!Sum()) return false;
        }
        // Emitting in reverse makes comparisons right-associative: a < b < c becomes a b c < <, so
        // the first < compares b with c.
        for (auto op = pending.rbegin(); op != pending.rend(); ++op) Emit(*op);
        return true;
    }
    bool Sum() {
        if (!Term()) return false;
        // a - b - c emits a b - c -, which is (a - b) - c.
        while (Peek() && (IsPunct(*Peek(), "+") || IsPunct(*Peek(), "-"))) {
            const std::string_view op = Peek()->text;
            ++pos;
            if (!Term()) return false;
            Emit(op);
        }
        return true;
    }
    bool Term() {
        if (!Factor()) return false;
        while (Peek() && (IsPunct(*Peek(), "*") || IsPunct(*Peek(), "/"))) {
            const std::string_view op = Peek()->text;
            ++pos;
            if (!Factor()) return false;
            Emit(op);
        }
        return true;
    }
    bool Factor() {
        const MacroToken* t = Peek();
        if (!t) return Fail(BadExpression(statement_));
        switch (t->kind) {
            case Kind::Number:
                Emit("push", t->text);
                ++pos;
                return true;
            case Kind::Text:
                // push reads an operand starting with # or $ as a variable name.
                Emit(!t->text.empty() && (t->text[0] == '#' || t->text[0] == '$') ? "pushtext" : "push", t->text);
                ++pos;
                return true;
            case Kind::NumericVariable:
            case Kind::TextVariable:
                // The name length is checked inside expressions as well as on the left of an
                // assignment.
                if (t->text.size() > kMacroVariableNameBytes) return Fail(NameTooLong(statement_, t->text));
                Emit("push", t->text);
                ++pos;
                return true;
            case Kind::Name: return Call();
            default: break;
        }
        if (IsPunct(*t, "(")) {
            ++pos;
            // Each ( adds a level against kMacroNestingLimit, counted in the same total as
            // argument lists.
            if (++nesting_ > kMacroNestingLimit) return Fail(TooDeep(statement_));
            if (!Or()) return false;
            if (!Peek()) return Fail(StatementParenMismatch(statement_));
            if (!IsPunct(*Peek(), ")")) return Unexpected();
            ++pos;
            --nesting_;
            return true;
        }
        return Unexpected();
    }
    bool Call() {
        const std::string_view name = Peek()->text;
        ++pos;
        // Every call needs its parentheses, even with no arguments: getcol() compiles, getcol does
        // not.
        if (!Peek() || !IsPunct(*Peek(), "(")) return Fail(NoArgumentList(statement_, name));
        const MacroCommand* command = FindMacroCommand(name);
        if (!command) return Fail(UnknownName(name));
        const bool isCell = name == "cell";
        // cell is allowed here although it is not marked as yielding a value; in an expression it
        // is emitted as pushcell.
        if (!command->yieldsValue && !isCell) return Fail(NotAValue(statement_, name));
        std::optional<int> count = Arguments();
        if (!count) return false;
        // The arguments are parsed before the count is compared, so a fault inside them is
        // reported first.
        if (*count != command->arity) return Fail(WrongArgumentCount(statement_, *command));
        Emit(isCell ? "pushcell" : name);
        return true;
    }

    const MacroTokenList& tokens_;
    std::size_t end_;
    std::string_view statement_;
    MacroProgram& out_;
    int nesting_ = 0;

public:
    std::size_t pos;
};

// ---- statements --------------------------------------------------------------------------------

class Compiler {
public:
    explicit Compiler(MacroProgram& program) : program_(program) {}

    void CompileBody(std::string_view text, int depth) {
        // Each body gets a fresh link, so an else can attach only to an if in the same body.
        ElseLink link;
        const std::string_view rest =
            ForEachMacroStatement(text, [&](const MacroPiece& piece) { CompilePiece(piece, depth, link); });
        // Leftover text that still holds tokens is a statement missing its ;, while blanks alone
        // are accepted.
        if (!TokenizeMacro(rest).empty()) Error(MissingSemicolon(rest));
    }

private:
    // What an `else` may attach to: the `label` that closed the if block just before it.
    struct ElseLink {
        bool open = false;
        std::size_t programSize = 0;
        std::string label;
    };

    void Error(std::string message) { program_.Append("error", std::move(message)); }

    void CompilePiece(const MacroPiece& piece, int depth, ElseLink& link) {
        // The link is cleared for every piece, so an else can attach only to the piece straight
        // before it.
        const ElseLink before = link;
        link = {};
        MacroTokenizer reader(piece.text);
        MacroTokenList tokens(1);
        // A piece with no token at all is reported as an unknown empty name.
        if (!reader.Next(tokens[0])) return Error(UnknownName(""));
        const MacroToken& first = tokens[0];  // read before tokens grows
        if (first.kind == Kind::Name && (first.text == "while" || first.text == "if" || first.text == "else")) {
            // Only the head: a body may be most of the file.
            ReadControlHead(reader, tokens);
            return CompileControl(piece, tokens, depth, before, link);
        }
        // A braced piece that does not start with while, if or else is refused as an unknown
        // block.
        if (piece.isBlock) return Error(UnknownBlock(first.text));
        for (MacroToken token; reader.Next(token);) tokens.push_back(std::move(token));
        MacroProgram& code = Scratch();
        std::string error;
        // Code is built in the scratch program and appended only once it compiles and fits
        // kMacroStackSlots, so a failing statement leaves just its error instruction.
        if (!CompileSimple(piece.text, tokens, code, error)) return Error(std::move(error));
        if (PeakStackDepth(code) > kMacroStackSlots) return Error(TooComplex(piece.text));
        program_.Append(code);
    }

    // Reads `else`, `if`, the parenthesised condition and the first token of the body, as far as
    // they are there.
    static void ReadControlHead(MacroTokenizer& reader, MacroTokenList& head) {
        // Reading stops one token into the body, which is all CompileControl needs to find where
        // the body starts. A head that ends early is left for CompileControl to report.
        MacroToken token;
        auto read = [&] {
            if (!reader.Next(token)) return false;
            head.push_back(token);
            return true;
        };
        // For an else not followed by if, the token just read is the body's first, so the head is
        // already complete.
        if (head[0].text == "else" && (!read() || !token.Is(Kind::Name, "if"))) return;
        if (!read() || !IsPunct(token, "(")) return;
        for (int level = 1; level > 0;) {
            if (!read()) return;
            if (IsPunct(token, "(")) ++level;
            else if (IsPunct(token, ")")) --level;
        }
        read();
    }

    // while (c) body / if (c) body / else if (c) body / else body, where body is a braced block
    // or, without braces, the rest of the statement.
    void CompileControl(const MacroPiece& piece, const MacroTokenList& tokens, int depth, const ElseLink& before,
                        ElseLink& after) {
        const std::string_view statement = piece.text;
        // depth counts the enclosing blocks; a control statement at the limit becomes an error
        // instead of code.
        if (depth >= kMacroNestingLimit) return Error(TooDeep(statement));
        const std::string_view keyword = tokens[0].text;
        const bool isElse = keyword == "else";
        std::size_t i = 1;
        bool hasCondition = !isElse;
        if (isElse && i < tokens.size() && tokens[i].Is(Kind::Name, "if")) {
            hasCondition = true;
            ++i;
        }
        // An else is accepted only right after an if or else if in the same body. Nothing may have
        // been appended since, and that statement's end label must still be the last instruction,
        // because the else takes it over.
        if (isElse && !(before.open && program_.size() == before.programSize && !program_.empty() &&
                        program_.back() == MacroInstruction{"label", before.label}))
            return Error(ElseWithoutIf(statement));

        MacroProgram& condition = Scratch();
        if (hasCondition) {
            if (i >= tokens.size() || !IsPunct(tokens[i], "(")) return Error(BadForm(statement, keyword));
            const std::size_t close = MatchingParen(tokens, i);
            if (close == tokens.size()) return Error(StatementParenMismatch(statement));
            // An empty condition () is refused.
            if (close == i + 1) return Error(BadForm(statement, keyword));
            ExpressionParser parser(tokens, i + 1, close, statement, condition);
            if (!parser.WholeRange()) return Error(parser.error);
            if (PeakStackDepth(condition) > kMacroStackSlots) return Error(TooComplex(statement));
            i = close + 1;
        }
        if (i >= tokens.size()) return Error(BadForm(statement, keyword));
        std::string_view body;
        if (tokens[i].Is(Kind::Brace, "{")) {
            // A { body is possible only when the piece ended at the closing brace; the body is the
            // text between the { and that brace.
            if (!piece.isBlock) return Error(BadForm(statement, keyword));
            const std::size_t open = tokens[i].offset + 1;
            body = statement.substr(open, statement.size() - open - 1);
        } else {
            // Without braces, the body is the rest of the statement, its ; included, and is
            // compiled as a body of its own.
            body = statement.substr(tokens[i].offset);
        }

        auto append = [this](const MacroProgram& code) { program_.Append(code); };
        // while compiles to: label top, condition, jz exit, body, jump top, label exit. The
        // condition sits in the scratch program, so it must be appended before CompileBody, whose
        // statements reuse and clear that scratch.
        if (keyword == "while") {
            const std::string top = program_.NewLabel();
            program_.Append("label", top);
            append(condition);
            const std::string exit = program_.NewLabel();
            program_.Append("jz", exit);
            CompileBody(body, depth + 1);
            program_.Append("jump", top);
            program_.Append("label", exit);
            return;
        }
        std::string end;
        if (isElse) {
            // An else takes the if's end label, removes it, puts its own code before it and
            // appends it again. So if (a) {x;} else {y;} gives a, jz skip, x, jump end, label
            // skip, y, jump end, label end.
            end = before.label;
            program_.PopBack();
        }
        std::string skip;
        if (hasCondition) {
            append(condition);
            skip = program_.NewLabel();
            program_.Append("jz", skip);
        }
        if (!isElse) end = program_.NewLabel();
        CompileBody(body, depth + 1);
        program_.Append("jump", end);
        if (hasCondition) program_.Append("label", skip);
        program_.Append("label", end);
        // Only if and else if leave a link, and all of them share the first if's end label. A
        // plain else ends the chain, so a second else after it is refused.
        if (hasCondition) after = {true, program_.size(), end};
    }

    static std::size_t MatchingParen(const MacroTokenList& tokens, std::size_t open) {
        int level = 0;
        for (std::size_t i = open; i < tokens.size(); ++i) {
            if (IsPunct(tokens[i], "(")) ++level;
            else if (IsPunct(tokens[i], ")") && --level == 0) return i;
        }
        // tokens.size() stands for an unclosed parenthesis.
        return tokens.size();
    }

    // Compiles a statement ending in `;` into code; false with error when it cannot.
    bool CompileSimple(std::string_view statement, const MacroTokenList& all, MacroProgram& code, std::string& error) {
        // The piece ends with its `;`; a statement is what comes before.
        const std::size_t end = all.empty() ? 0 : all.size() - 1;
        // A piece holding nothing but its final token has no statement to name.
        if (end == 0) return error = UnknownName(""), false;
        const MacroToken& first = all[0];
        ExpressionParser parser(all, 1, end, statement, code);
        // A message from the parser is more specific than the one given here, so it wins.
        auto fail = [&](std::string message) {
            error = parser.error.empty() ? std::move(message) : parser.error;
            return false;
        };
        auto argumentsAt = [&](int wanted) {
            if (!parser.Peek() || !IsPunct(*parser.Peek(), "(")) return false;
            std::optional<int> count = parser.Arguments();
            return count && *count == wanted;
        };

        // v = expr; compiles to the expression's code followed by pop with the variable's name.
        if (first.kind == Kind::NumericVariable || first.kind == Kind::TextVariable) {
            if (first.text.size() > kMacroVariableNameBytes) return fail(NameTooLong(statement, first.text));
            if (!parser.Peek() || !IsPunct(*parser.Peek(), "=")) return fail(BadForm(statement, first.text));
            ++parser.pos;
            if (!parser.WholeRange()) return fail(BadExpression(statement));
            code.Append("pop", first.text);
            return true;
        }
        if (first.kind != Kind::Name) return fail(UnknownName(first.text));
        if (first.text == "cell") {
            // cell(column, row) = value;
            if (!argumentsAt(2) || !parser.Peek() || !IsPunct(*parser.Peek(), "="))
                return fail(BadForm(statement, first.text));
            ++parser.pos;
            if (!parser.WholeRange()) return fail(BadExpression(statement));
            // The code pushes column, row and value in that order, then appends cell.
            code.Append("cell");
            return true;
        }
        if (first.text == "selectcell") {
            // selectcell(c1, r1)::(c2, r2);  a single colon is read the same way
            if (!argumentsAt(2) || !parser.Peek() || !parser.Peek()->Is(Kind::Other, ":"))
                return fail(BadForm(statement, first.text));
            ++parser.pos;
            if (parser.Peek() && parser.Peek()->Is(Kind::Other, ":")) ++parser.pos;
            if (!argumentsAt(2) || !parser.AtEnd()) return fail(BadForm(statement, first.text));
            code.Append("selectcell");
            return true;
        }
        const MacroCommand* command = FindMacroCommand(first.text);
        if (!command) return fail(UnknownName(first.text));
        // A command that takes no arguments may be written with or without an argument list: exit;
        // and exit(); both compile.
        if (!parser.AtEnd()) {
            if (!IsPunct(*parser.Peek(), "(")) return fail(BadForm(statement, first.text));
            std::optional<int> count = parser.Arguments();
            if (!count) return fail(BadExpression(statement));
            if (*count != command->arity) return fail(WrongArgumentCount(statement, *command));
            if (!parser.AtEnd()) return fail(BadForm(statement, first.text));
        } else if (command->arity != 0) {
            return fail(WrongArgumentCount(statement, *command));
        }
        code.Append(first.text);
        // A value nobody uses is dropped, or a loop would fill the stack with them.
        if (command->yieldsValue) code.Append("pop");
        return true;
    }

    // The code of one statement or condition, made before it is known to compile; emptied and
    // used again, so its opcode table is built once.
    MacroProgram& Scratch() {
        scratch_.Clear();
        return scratch_;
    }

    MacroProgram& program_;
    MacroProgram scratch_;
};

}  // namespace

MacroFileRead ReadMacroFile(const std::string& path, std::string& bytes, std::string& why) {
    if (ReadWholeFile(path, bytes, &why, kMacroFileBytes)) return MacroFileRead::Read;
    // A read refused for size is told apart from other failures by why holding the text that
    // strerror(EFBIG) gives.
    return why == std::strerror(EFBIG) ? MacroFileRead::TooLarge : MacroFileRead::Unreadable;
}

std::string MacroFileTooLargeMessage() { return KTEXT("ファイルが大きすぎます。読み込めません。"); }

Cp932Conversion MacroTextFromFile(std::string_view fileBytes) {
    // Saved as Unicode text, a macro would otherwise read as letters between NUL bytes.
    if (std::optional<std::string> utf8 = Utf16TextAsUtf8(fileBytes)) {
        std::string_view text = *utf8;
        // A byte order mark that survives the UTF-16 conversion is dropped.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        return Utf8ToCp932(text);
    }
    // Pure ASCII, or bytes that are not valid UTF-8, pass through unchanged with the second member
    // left empty.
    if (!HasNonAscii(fileBytes) || !IsValidUtf8(fileBytes)) return {std::string(fileBytes), {}};
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (fileBytes.starts_with(kByteOrderMark)) fileBytes.remove_prefix(kByteOrderMark.size());
    return Utf8ToCp932(fileBytes);
}

std::string RemoveMacroComments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A // outside quotes removes the rest of its line together with the line end, so "a=1; //
        // x\nb=2;" becomes "a=1; b=2;", while a // inside a string stays.
        if (!quoted && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            std::size_t lineEnd = text.find('\n', i);
            i = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
            continue;
        }
        if (c == '"') quoted = !quoted;
        const std::size_t n = quoted ? 1 : MacroCharLength(text, i);
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

bool CheckMacroBalance(std::string_view text, MacroProgram& program) {
    int braces = 0, parens = 0;
    bool braceFault = false, parenFault = false, quoted = false;
    std::vector<std::string> errors;
    // An unclosed quote hides every brace after it, so it is the fault to show first.
    if (std::count(text.begin(), text.end(), '"') % 2 != 0) errors.push_back(QuoteMismatch());
    for (std::size_t i = 0; i < text.size(); i += quoted ? 1 : MacroCharLength(text, i)) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '{') ++braces;
        if (c == '(') ++parens;
        // Each kind of fault is reported once: a } or ) that comes before its opening partner is
        // reported at once, and an unclosed one is reported at the end.
        if (c == '}' && --braces < 0 && !braceFault) {
            braceFault = true;
            errors.push_back(BraceMismatch());
        }
        if (c == ')' && --parens < 0 && !parenFault) {
            parenFault = true;
            errors.push_back(ParenMismatch());
        }
    }
    if (braces != 0 && !braceFault) errors.push_back(BraceMismatch());
    if (parens != 0 && !parenFault) errors.push_back(ParenMismatch());
    for (std::string& e : errors) program.Append("error", std::move(e));
    // Returns true only when nothing was appended, which CompileMacro needs to know before it
    // splits the text into statements.
    return errors.empty();
}

MacroStatements SplitMacroStatements(std::string_view text) {
    MacroStatements result;
    result.rest = ForEachMacroStatement(text, [&](const MacroPiece& piece) { result.pieces.push_back(piece); });
    return result;
}

void CompileMacro(std::string_view text, MacroProgram& program) {
    const std::string uncommented = RemoveMacroComments(text);
    // With unbalanced quotes or brackets, statement splitting would misread the text, so only the
    // balance errors are left in the program.
    if (!CheckMacroBalance(uncommented, program)) return;
    Compiler(program).CompileBody(uncommented, 0);
}

}  // namespace kaldo
