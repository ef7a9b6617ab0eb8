/*
 * Runs a compiled macro as a stack machine whose values are all text, and applies its commands to
 * the document and the platform through the command context. Run resolves every opcode to a table
 * entry once. RunSteps then indexes the labels and steps through the instructions, calling Execute
 * for each one. Execute pops its operands as text, reads them as numbers or integers where needed,
 * and pushes results back as formatted text. Variables live in two maps for the run: names
 * starting with '#' hold numbers and names starting with '$' hold texts. Fail, PopCell and the
 * step and stop checks end a run with a status and, for errors, a message shown to the user.
 */
#include "macro/MacroInterpreter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "doc/SheetColumn.h"
#include "macro/MacroProgram.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/CommandCatalogue.h"

namespace kaldo {

// Each operation the interpreter can carry out; Execute switches on it once the opcode's entry is
// found.
enum class MacroOp : std::uint8_t {
    Push,
    PushText,
    Pop,
    Add,
    Subtract,
    Multiply,
    Divide,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    Equal,
    NotEqual,
    And,
    Or,
    Label,
    Jump,
    JumpIfZero,
    Error,
    Exit,
    PushCell,
    IsData,
    ClearCell,
    Cell,
    SelectCell,
    SetColWidth,
    IncSheetXPos,
    DecSheetXPos,
    IncSheetYPos,
    DecSheetYPos,
    HomeSheetXPos,
    HomeSheetYPos,
    GetCol,
    GetRow,
    GetMinCol,
    GetMaxCol,
    GetMinRow,
    GetMaxRow,
    GetMaxSetting,
    Log,
    LogTen,
    Exp,
    Sqrt,
    Pow,
    Message,
    Question,
    Input,
    AddResult,
    ClearData,
    SetXValue,
    SetYValue,
    SetOneFactor,
    SetShuseibun,
    SetTwoFactorLabelA,
    SetTwoFactorLabelB,
    SetTwoFactor,
    SetHanbetuX,
    SetHanbetuY,
    SetMultiYValue,
    SetMultiXValue,
    SetMultiRadio,
    SetFIn,
    SetFOut,
    SetPIn,
    SetPOut,
    SetDataToResult,
    ResultOption,
    MenuCommand,  // runs the menu command of the entry, as its menu item does
};

// Pairs a language name with its operation; command is 0 for every built-in instruction and holds
// a catalogue id only for MenuCommand.
struct MacroOpEntry {
    std::string_view name;
    MacroOp op;
    int command;  // the menu command of MacroOp::MenuCommand
};

namespace {

// Every instruction the compiler emits apart from the menu commands, sorted by name.
constexpr MacroOpEntry kMacroOps[] = {
    {"!=", MacroOp::NotEqual, 0},
    {"&&", MacroOp::And, 0},
    {"*", MacroOp::Multiply, 0},
    {"+", MacroOp::Add, 0},
    {"-", MacroOp::Subtract, 0},
    {"/", MacroOp::Divide, 0},
    {"<", MacroOp::Less, 0},
    {"<=", MacroOp::LessOrEqual, 0},
    {"==", MacroOp::Equal, 0},
    {">", MacroOp::Greater, 0},
    {">=", MacroOp::GreaterOrEqual, 0},
    {"addresult", MacroOp::AddResult, 0},
    {"cell", MacroOp::Cell, 0},
    {"clearcell", MacroOp::ClearCell, 0},
    {"cleardata", MacroOp::ClearData, 0},
    {"decsheetxpos", MacroOp::DecSheetXPos, 0},
    {"decsheetypos", MacroOp::DecSheetYPos, 0},
    {"error", MacroOp::Error, 0},
    {"exit", MacroOp::Exit, 0},
    {"exp", MacroOp::Exp, 0},
    {"getcol", MacroOp::GetCol, 0},
    {"getmaxcol", MacroOp::GetMaxCol, 0},
    {"getmaxrow", MacroOp::GetMaxRow, 0},
    {"getmaxsetting", MacroOp::GetMaxSetting, 0},
    {"getmincol", MacroOp::GetMinCol, 0},
    {"getminrow", MacroOp::GetMinRow, 0},
    {"getrow", MacroOp::GetRow, 0},
    {"homesheetxpos", MacroOp::HomeSheetXPos, 0},
    {"homesheetypos", MacroOp::HomeSheetYPos, 0},
    {"incsheetxpos", MacroOp::IncSheetXPos, 0},
    {"incsheetypos", MacroOp::IncSheetYPos, 0},
    {"input", MacroOp::Input, 0},
    {"isdata", MacroOp::IsData, 0},
    {"jump", MacroOp::Jump, 0},
    {"jz", MacroOp::JumpIfZero, 0},
    {"label", MacroOp::Label, 0},
    {"log", MacroOp::Log, 0},
    {"logten", MacroOp::LogTen, 0},
    {"message", MacroOp::Message, 0},
    {"pop", MacroOp::Pop, 0},
    {"pow", MacroOp::Pow, 0},
    {"push", MacroOp::Push, 0},
    {"pushcell", MacroOp::PushCell, 0},
    {"pushtext", MacroOp::PushText, 0},
    {"question", MacroOp::Question, 0},
    {"resultoption", MacroOp::ResultOption, 0},
    {"selectcell", MacroOp::SelectCell, 0},
    {"setcolwidth", MacroOp::SetColWidth, 0},
    {"setdatatoresult", MacroOp::SetDataToResult, 0},
    {"setfin", MacroOp::SetFIn, 0},
    {"setfout", MacroOp::SetFOut, 0},
    {"sethanbetux", MacroOp::SetHanbetuX, 0},
    {"sethanbetuy", MacroOp::SetHanbetuY, 0},
    {"setmultiradio", MacroOp::SetMultiRadio, 0},
    {"setmultixvalue", MacroOp::SetMultiXValue, 0},
    {"setmultiyvalue", MacroOp::SetMultiYValue, 0},
    {"setonefactor", MacroOp::SetOneFactor, 0},
    {"setpin", MacroOp::SetPIn, 0},
    {"setpout", MacroOp::SetPOut, 0},
    {"setshuseibun", MacroOp::SetShuseibun, 0},
    {"settwofactor", MacroOp::SetTwoFactor, 0},
    {"settwofactorlabela", MacroOp::SetTwoFactorLabelA, 0},
    {"settwofactorlabelb", MacroOp::SetTwoFactorLabelB, 0},
    {"setxvalue", MacroOp::SetXValue, 0},
    {"setyvalue", MacroOp::SetYValue, 0},
    {"sqrt", MacroOp::Sqrt, 0},
    {"||", MacroOp::Or, 0},
};

// Byte-wise order, so symbols such as "!=" sort before letters and "||" sorts after every
// lowercase name because '|' comes after 'z'.
static_assert(std::is_sorted(std::begin(kMacroOps), std::end(kMacroOps),
                             [](const MacroOpEntry& a, const MacroOpEntry& b) { return a.name < b.name; }));

// The instructions above and the menu commands of the command catalogue, sorted by name for the
// lookup; made when the first macro runs.
const std::vector<MacroOpEntry>& MacroOps() {
    // Built once, on the first call from either Run or MacroMenuCommand; a function-local static
    // is initialized exactly once even when several threads arrive together.
    static const std::vector<MacroOpEntry> ops = [] {
        std::vector<MacroOpEntry> all(std::begin(kMacroOps), std::end(kMacroOps));
        // Catalogue rows without a macro name are skipped, so those commands cannot be called from
        // a macro.
        for (const CommandRow& row : CommandCatalogue())
            if (row.macro) all.push_back({row.macro, MacroOp::MenuCommand, row.id});
        // Stable, so when a catalogue name equals a built-in name the built-in entry stays first,
        // and lower_bound in FindMacroOp returns the built-in.
        std::stable_sort(all.begin(), all.end(),
                         [](const MacroOpEntry& a, const MacroOpEntry& b) { return a.name < b.name; });
        return all;
    }();
    return ops;
}

// The entry of an opcode, or nullptr for one the interpreter does not know.
const MacroOpEntry* FindMacroOp(std::string_view name) {
    const std::vector<MacroOpEntry>& ops = MacroOps();
    // Binary search, so it depends on MacroOps having been sorted with this same comparison.
    auto it = std::lower_bound(ops.begin(), ops.end(), name,
                               [](const MacroOpEntry& e, std::string_view n) { return e.name < n; });
    // lower_bound lands on the first name that is not less, so a prefix such as "pus" reaches
    // "push" but fails the equality test and yields nullptr.
    return it != ops.end() && it->name == name ? &*it : nullptr;
}

// An infinite or undefined result would reach a cell as no number, a variable as 0 and a report
// as "inf"; the run stops at the operation that made it instead, naming it.
std::string NonFiniteResult(std::string_view name, double a, std::optional<double> b, bool infix) {
    // For example, Divide with 1 and 0 gives "1 / 0", Pow with 10 and 400 gives "pow(10, 400)",
    // and Log with 0 gives "log(0)". The infix form dereferences b, so callers must pass it.
    std::string operation = infix ? FormatText("%.15g %s %.15g", a, std::string(name).c_str(), *b)
                            : b   ? FormatText("%s(%.15g, %.15g)", std::string(name).c_str(), a, *b)
                                  : FormatText("%s(%.15g)", std::string(name).c_str(), a);
    return KTEXT("計算の結果が有限の数値になりません：") + operation;
}

// The value of a variable, made when it is first set.
template <class Map>
typename Map::mapped_type& Slot(Map& map, std::string_view name) {
    // The lookup uses the view without copying it, thanks to the transparent hash; the name is
    // copied only when a new slot is made, which starts at 0.0 for numbers or empty for texts.
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(std::string(name), typename Map::mapped_type{}).first;
    return it->second;
}

}  // namespace

// Both unknown names and built-in instructions such as "push" give 0.
int MacroMenuCommand(std::string_view name) {
    const MacroOpEntry* entry = FindMacroOp(name);
    return entry && entry->op == MacroOp::MenuCommand ? entry->command : 0;
}

CMacroInterpreter::CMacroInterpreter(CommandContext& view) : view_(view) {}

double CMacroInterpreter::ReadNumber(const std::string& text) { return CSheetColumn::ReadNumber(text); }

// Reads an optional sign and then the leading digits, stopping at the first other character:
// "12.7" gives 12, "-3x" gives -3, and "abc" or "" gives 0.
long long CMacroInterpreter::ReadInteger(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once the value passes 2^53, further digits are still consumed but ignored, so the result
        // stays near 9e16 at most and value * 10 + 9 can never overflow.
        if (value > (1LL << 53)) continue;  // far beyond any row, column or count; stop growing
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Accepts digits with at most one '.' and a sign only in the first place: "-1.5" and ".5" pass,
// while "1e5", " 1" and "1.2.3" fail.
bool CMacroInterpreter::IsNumericText(const std::string& text) {
    int points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            if (++points > 1) return false;
        } else if (!(c >= '0' && c <= '9') && !(i == 0 && (c == '-' || c == '+'))) {
            return false;
        }
    }
    return true;
}

// Only \n, \r and \t are turned into control characters; any other backslash, for instance in
// "a\x", is copied as it is.
std::string CMacroInterpreter::ProcessEscapes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The trail byte of a double-byte character may be a backslash; it is not an escape.
        if (IsCp932LeadByte(c) && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            char n = text[i + 1];
            if (n == 'n' || n == 'r' || n == 't') {
                out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\t';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// An empty stack gives bottom_, which is the last value whose pop emptied the stack. For example,
// push "5" and pop twice: both pops give "5". Because RunSteps clears bottom_, an empty pop before
// anything was pushed gives "".
std::string CMacroInterpreter::Pop() {
    if (stack_.empty()) return bottom_;
    std::string v = std::move(stack_.back());
    stack_.pop_back();
    if (stack_.empty()) bottom_ = v;
    return v;
}

// Refuses once there are kStackLimit entries or the value is over kValueLimit bytes; Execute's
// push lambda turns the refusal into a Fail.
bool CMacroInterpreter::Push(std::string value) {
    if (stack_.size() >= kStackLimit || value.size() > kValueLimit) return false;
    stack_.push_back(std::move(value));
    return true;
}

// Steps from a MacroStep vector carry their source statement, and it is quoted. Compiled programs
// leave the statement empty, so the message names the 1-based instruction and its opcode instead.
// Always returns false so Execute's caller ends the run.
bool CMacroInterpreter::Fail(MacroRunOutcome& outcome, const Step& step, const std::string& why) {
    outcome.status = MacroRunOutcome::Status::RuntimeError;
    outcome.message = why;
    if (!step.statement.empty()) outcome.message += KTEXT("\n文：") + std::string(step.statement);
    else outcome.message += KTEXT("\n命令：") + std::to_string(outcome.instruction) + " " + std::string(step.opcode);
    view_.Message(outcome.message);
    return false;
}

// The row is popped first and the column below it, so a macro pushes the column and then the row.
bool CMacroInterpreter::PopCell(int& column, int& row, const Step& step, MacroRunOutcome& outcome) {
    const std::string rowText = Pop(), columnText = Pop();
    const long long r = ReadInteger(rowText);
    const long long c = ReadInteger(columnText);
    const CKALDODoc& doc = view_.GetDocument();
    if (c < 0 || c > kLastColumn || r < 0 || r >= doc.GetRowCount()) {
        // A number too long for ReadInteger is shown as written, not as the part it read.
        auto shown = [](long long value, const std::string& text) {
            // Within ±2^53 the value ReadInteger gives matches the digits written. Beyond that it
            // stopped growing, so the text is shown instead, cut to 60 bytes with "..." added when
            // cut.
            constexpr long long kExact = 1LL << 53;
            if (value >= -kExact && value <= kExact) return std::to_string(value);
            const std::string_view cut = CutCp932(text, 60);
            return std::string(cut) + (cut.size() < text.size() ? "..." : "");
        };
        return Fail(outcome, step,
                    KTEXT("セル") + "(" + shown(c, columnText) + ", " + shown(r, rowText) + ")" +
                        KTEXT(" はシートの外です。列は0から100、行は0から") + std::to_string(doc.GetRowCount() - 1) +
                        KTEXT("までです。"));
    }
    // Both values were range-checked just above, so the casts to int keep them unchanged.
    column = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
}

namespace {

// Marks a table slot with no label in it, and any label text that is not a compiler-style number.
constexpr std::size_t kNoLabel = static_cast<std::size_t>(-1);

// The number of a label the compiler made ("1", "2", ...), or kNoLabel for any other text.
std::size_t LabelNumber(std::string_view label, std::size_t bound) {
    // A leading zero is rejected, so "01" and "0" are stored as text labels, distinct from the
    // numbered label "1". The 10-character cap also bounds how many digits are multiplied in.
    if (label.empty() || label.size() > 10 || label[0] == '0') return kNoLabel;
    std::size_t n = 0;
    for (char c : label) {
        if (c < '0' || c > '9') return kNoLabel;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    // A number at or beyond bound counts as a text label. For example, with a table of size 4,
    // label "7" goes to otherLabels_.
    return n < bound ? n : kNoLabel;
}

}  // namespace

// MacroProgram keeps a list of distinct opcodes, so a loop of a million steps over ten opcodes
// costs ten lookups. Steps borrow views from the program, which must outlive the run.
MacroRunOutcome CMacroInterpreter::Run(const MacroProgram& program) {
    // Each distinct opcode is looked up once per run, not at every step of a loop.
    std::vector<const MacroOpEntry*> ops(program.OpcodeCount());
    for (std::size_t k = 0; k < ops.size(); ++k) ops[k] = FindMacroOp(program.Opcode(k));
    return RunSteps(program.size(), [&](std::size_t i) {
        const MacroInstruction in = program[i];
        return Step{in.opcode, in.operand, {}, ops[program.OpcodeIndex(i)]};
    });
}

// Each step is looked up separately; its statement is carried along for Fail's messages.
MacroRunOutcome CMacroInterpreter::Run(const std::vector<MacroStep>& program) {
    std::vector<const MacroOpEntry*> ops(program.size());
    for (std::size_t k = 0; k < program.size(); ++k) ops[k] = FindMacroOp(program[k].opcode);
    return RunSteps(program.size(), [&](std::size_t i) {
        const MacroStep& step = program[i];
        return Step{step.opcode, step.operand, step.statement, ops[i]};
    });
}

// A label that is missing leaves next unchanged, so the run goes on with the following instruction
// and no error. next is set one past the label so the Label instruction itself is skipped.
void CMacroInterpreter::JumpTo(std::string_view label, std::size_t& next) const {
    const std::size_t number = LabelNumber(label, numberedLabels_.size());
    if (number != kNoLabel) {
        if (numberedLabels_[number] != kNoLabel) next = numberedLabels_[number] + 1;
        return;
    }
    auto it = otherLabels_.find(label);
    if (it != otherLabels_.end()) next = it->second + 1;
}

template <class Fetch>
MacroRunOutcome CMacroInterpreter::RunSteps(std::size_t count, const Fetch& fetch) {
    stack_.clear();
    bottom_.clear();
    numbers_.clear();
    texts_.clear();
    otherLabels_.clear();
    // A compiled program's labels are numbered from 1, at most one per instruction; the table
    // reaches as far as the highest.
    auto isLabel = [](const Step& step) { return step.entry && step.entry->op == MacroOp::Label; };
    // The first pass only finds the highest numbered label, bounded by count + 1, so that the
    // table can be sized before it is filled.
    std::size_t highest = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (const Step step = fetch(k); isLabel(step))
            if (const std::size_t n = LabelNumber(step.operand, count + 1); n != kNoLabel)
                highest = std::max(highest, n);
    // For example, labels "1" and "3" give highest 3 and a table of size 4, whose slots 0 and 2
    // stay kNoLabel.
    numberedLabels_.assign(highest + 1, kNoLabel);
    for (std::size_t k = 0; k < count; ++k) {
        const Step step = fetch(k);
        if (!isLabel(step)) continue;
        const std::size_t number = LabelNumber(step.operand, numberedLabels_.size());
        // A later occurrence of the same label overwrites an earlier one, so a jump goes to the
        // last one.
        if (number != kNoLabel) numberedLabels_[number] = k;
        else otherLabels_[std::string(step.operand)] = k;
    }
    MacroRunOutcome outcome;
    std::int64_t steps = 0;
    std::size_t i = 0;
    while (i < count) {
        // A limit of zero or less means no limit. The check comes before the step, so the
        // instruction reported is the one that would have run next.
        if (maxSteps_ > 0 && steps >= maxSteps_) {
            outcome.status = MacroRunOutcome::Status::StepLimit;
            outcome.instruction = i + 1;
            return outcome;
        }
        ++steps;
        std::size_t next = i + 1;
        // Set before Execute so that Fail can report the number of the step that is running.
        outcome.instruction = i + 1;
        // Execute returns false after Fail, Error or Exit, having already filled in the outcome.
        if (!Execute(fetch(i), next, outcome)) return outcome;
        // Only reached by instructions that succeeded; a stop here leaves the message empty.
        if (stopCheck_ && stopCheck_()) {
            outcome.status = MacroRunOutcome::Status::Stopped;
            return outcome;
        }
        // Asking the platform costs a little, so only every so many instructions: often enough
        // for a stop to take effect at once.
        if ((steps & 1023) == 0 && view_.Platform().LongRunStopRequested()) {
            outcome.status = MacroRunOutcome::Status::Stopped;
            outcome.message = KTEXT("マクロの実行を中止しました。");
            return outcome;
        }
        // next is either i + 1 or the target set by a jump.
        i = next;
    }
    outcome.status = MacroRunOutcome::Status::Completed;
    return outcome;
}

// An opcode with no entry fails before anything is popped.
bool CMacroInterpreter::Execute(const Step& step, std::size_t& next, MacroRunOutcome& outcome) {
    const MacroOpEntry* entry = step.entry;
    if (!entry) return Fail(outcome, step, KTEXT("実行できない命令です：") + std::string(step.opcode));
    const MacroOp op = entry->op;
    CKALDODoc& doc = view_.GetDocument();
    IPlatform& platform = view_.Platform();
    auto push = [&](std::string value) {
        if (Push(std::move(value))) return true;
        return Fail(outcome, step,
                    stack_.size() >= kStackLimit ? KTEXT("計算のスタックがあふれました。") : KTEXT("値が長すぎます。"));
    };
    // The right operand is popped first, so "a b -" computes a - b.
    auto binaryNumbers = [&](double& left, double& right) {
        right = ReadNumber(Pop());
        left = ReadNumber(Pop());
    };
    // Clamps a column to -1..101 before the cast to int, so huge integers cannot overflow it.
    auto column = [&](long long c) { return static_cast<int>(std::clamp(c, -1LL, 101LL)); };

    switch (op) {
        case MacroOp::Push: {
            const std::string_view x = step.operand;
            // The sigil is part of the key. Numbers are pushed with six decimals, so 2.5 becomes
            // "2.500000" and an unset '#' variable becomes "0.000000"; an unset '$' variable
            // pushes "". Any other operand is pushed as written.
            if (!x.empty() && x[0] == '#') {
                auto it = numbers_.find(x);
                return push(FormatText("%f", it == numbers_.end() ? 0.0 : it->second));
            }
            if (!x.empty() && x[0] == '$') {
                auto it = texts_.find(x);
                return push(it == texts_.end() ? std::string() : it->second);
            }
            return push(std::string(x));
        }
        // Pushes the operand as written, even when it starts with '#' or '$'.
        case MacroOp::PushText: return push(std::string(step.operand));
        case MacroOp::Pop: {
            std::string value = Pop();
            const std::string_view v = step.operand;
            // An operand with neither sigil simply throws the popped value away.
            if (!v.empty() && v[0] == '#') Slot(numbers_, v) = ReadNumber(value);
            else if (!v.empty() && v[0] == '$') Slot(texts_, v) = std::move(value);
            return true;
        }
        case MacroOp::Add:
        case MacroOp::Subtract:
        case MacroOp::Multiply:
        case MacroOp::Divide: {
            double l, r;
            binaryNumbers(l, r);
            double v = op == MacroOp::Add        ? l + r
                       : op == MacroOp::Subtract ? l - r
                       : op == MacroOp::Multiply ? l * r
                                                 : l / r;
            // Catches division by zero (1/0 gives inf) and 0/0 (NaN) as well as overflow.
            if (!std::isfinite(v)) return Fail(outcome, step, NonFiniteResult(entry->name, l, r, true));
            // Four decimals, so 1/3 pushes "0.3333", unlike the six decimals of Push and the math
            // functions.
            return push(FormatText("%.4f", v));
        }
        case MacroOp::Greater:
        case MacroOp::GreaterOrEqual:
        case MacroOp::Less:
        case MacroOp::LessOrEqual: {
            double l, r;
            binaryNumbers(l, r);
            double d = l - r;
            bool t = op == MacroOp::Greater          ? d > 0
                     : op == MacroOp::GreaterOrEqual ? d >= 0
                     : op == MacroOp::Less           ? d < 0
                                                     : d <= 0;
            return push(t ? "1" : "0");
        }
        case MacroOp::Equal:
        case MacroOp::NotEqual: {
            std::string r = Pop(), l = Pop();
            // Equal when the texts match, or when both have numeric form and the same value: "1"
            // and "1.0000" are equal. "1e2" is not in numeric form, so it differs from "100".
            bool equal = l == r || (IsNumericText(l) && IsNumericText(r) && ReadNumber(l) - ReadNumber(r) == 0);
            return push(equal == (op == MacroOp::Equal) ? "1" : "0");
        }
        case MacroOp::And:
        case MacroOp::Or: {
            // Operands are read as integers, so "0.5" counts as false.
            long long r = ReadInteger(Pop()), l = ReadInteger(Pop());
            bool t = op == MacroOp::And ? (l != 0 && r != 0) : (l != 0 || r != 0);
            return push(t ? "1" : "0");
        }
        // RunSteps already indexed the labels, so reaching one does nothing.
        case MacroOp::Label: return true;
        case MacroOp::Jump: JumpTo(step.operand, next); return true;
        case MacroOp::JumpIfZero:
            // Pops the value in every case; "0.9" reads as 0 and so jumps.
            if (ReadInteger(Pop()) == 0) JumpTo(step.operand, next);
            return true;
        case MacroOp::Error:
            // The operand carries the compiler's error text, which is shown and ends the run.
            outcome.status = MacroRunOutcome::Status::CompileError;
            outcome.message = std::string(step.operand);
            view_.Message(outcome.message);
            return false;
        case MacroOp::Exit: outcome.status = MacroRunOutcome::Status::Exited; return false;
        case MacroOp::PushCell:
        case MacroOp::IsData:
        case MacroOp::ClearCell:
        case MacroOp::Cell: {
            std::string value;
            // The value sits above the coordinates, so the push order is column, row, value.
            if (op == MacroOp::Cell) value = Pop();
            int c, r;
            if (!PopCell(c, r, step, outcome)) return false;
            if (op == MacroOp::PushCell) return push(std::string(doc.GetCellText(c, r)));
            if (op == MacroOp::IsData) return push(doc.HasData(c, r) ? "1" : "0");
            // A cell keeps the first 19 bytes; a number whose whole part is longer would be cut
            // to a different number (1e20 to 1e18) without a word.
            if (op == MacroOp::Cell && value.size() > CSheetColumn::kCellBytes && CSheetColumn::IsNumericForm(value)) {
                const std::size_t point = value.find('.');
                // With the point at byte 19 the whole part fits; at byte 20, or with no point in a
                // 20-digit number, the run fails.
                if (point == std::string::npos || point > static_cast<std::size_t>(CSheetColumn::kCellBytes))
                    return Fail(outcome, step, KTEXT("数値の桁数が多すぎてセルに入りません：") + value);
            }
            // Cell clears before it writes; ClearCell stops after clearing. Both mark the document
            // modified, while PushCell and IsData returned earlier without changing it.
            doc.ClearCell(c, r);
            if (op == MacroOp::Cell) doc.SetCellText(c, r, value);
            doc.SetModifiedFlag();
            platform.Redraw();
            return true;
        }
        case MacroOp::SelectCell: {
            // Popped in reverse, so a macro pushes c1 r1 c2 r2. SetSelection takes each corner as
            // {row, col}.
            long long r2 = ReadInteger(Pop()), c2 = ReadInteger(Pop());
            long long r1 = ReadInteger(Pop()), c1 = ReadInteger(Pop());
            // Keeps the values within int before the cast; nothing here checks them against the
            // sheet's size.
            auto clampInt = [](long long v) { return static_cast<int>(std::max(-1LL, std::min(v, 2000000000LL))); };
            doc.SetSelection({{clampInt(r1), clampInt(c1)}, {clampInt(r2), clampInt(c2)}});
            platform.Redraw();
            return true;
        }
        case MacroOp::SetColWidth: {
            long long width = ReadInteger(Pop()), col = ReadInteger(Pop());
            // A column outside the sheet is ignored without a message, but the view is still
            // redrawn.
            if (col >= 0 && col <= kLastColumn)
                doc.SetColumnWidth(static_cast<int>(col), static_cast<int>(std::min(width, 100000LL)));
            platform.Redraw();
            return true;
        }
        case MacroOp::IncSheetXPos:
        case MacroOp::DecSheetXPos:
        case MacroOp::IncSheetYPos:
        case MacroOp::DecSheetYPos: {
            // Read as a number rather than an integer, so a scroll can move by fractional amounts;
            // Dec negates it.
            double n = ReadNumber(Pop());
            const bool x = op == MacroOp::IncSheetXPos || op == MacroOp::DecSheetXPos;
            const double by = op == MacroOp::IncSheetXPos || op == MacroOp::IncSheetYPos ? n : -n;
            const ScrollOffset s = doc.GetScroll(Pane::kSheet);
            doc.SetScroll(Pane::kSheet, x ? ScrollOffset{s.x + by, s.y} : ScrollOffset{s.x, s.y + by});
            platform.Redraw();
            return true;
        }
        case MacroOp::HomeSheetXPos:
        case MacroOp::HomeSheetYPos:
            if (op == MacroOp::HomeSheetXPos) doc.SetScroll(Pane::kSheet, {0, doc.GetScroll(Pane::kSheet).y});
            else doc.SetScroll(Pane::kSheet, {doc.GetScroll(Pane::kSheet).x, 0});
            platform.Redraw();
            return true;
        case MacroOp::GetCol:
        case MacroOp::GetRow:
        case MacroOp::GetMinCol:
        case MacroOp::GetMaxCol:
        case MacroOp::GetMinRow:
        case MacroOp::GetMaxRow:
        case MacroOp::GetMaxSetting: {
            auto sel = doc.GetSelection();
            // GetCol and GetRow report the anchor, the Min and Max forms report the selection's
            // bounds, and GetMaxSetting reports the document's row count.
            int v = op == MacroOp::GetCol      ? sel.anchor.col
                    : op == MacroOp::GetRow    ? sel.anchor.row
                    : op == MacroOp::GetMinCol ? sel.Left()
                    : op == MacroOp::GetMaxCol ? sel.Right()
                    : op == MacroOp::GetMinRow ? sel.Top()
                    : op == MacroOp::GetMaxRow ? sel.Bottom()
                                               : doc.GetRowCount();
            return push(std::to_string(v));
        }
        case MacroOp::Log:
        case MacroOp::LogTen:
        case MacroOp::Exp:
        case MacroOp::Sqrt: {
            double x = ReadNumber(Pop());
            // log(0) gives -inf and sqrt(-1) gives NaN, and both fail. A finite result is pushed
            // with six decimals, so sqrt(2) gives "1.414214".
            double v = op == MacroOp::Log      ? std::log(x)
                       : op == MacroOp::LogTen ? std::log10(x)
                       : op == MacroOp::Exp    ? std::exp(x)
                                               : std::sqrt(x);
            if (!std::isfinite(v)) return Fail(outcome, step, NonFiniteResult(entry->name, x, std::nullopt, false));
            return push(FormatText("%f", v));
        }
        case MacroOp::Pow: {
            // The exponent is popped first, so "a b pow" computes a^b.
            double b = ReadNumber(Pop()), a = ReadNumber(Pop());
            const double v = std::pow(a, b);
            if (!std::isfinite(v)) return Fail(outcome, step, NonFiniteResult(entry->name, a, b, false));
            return push(FormatText("%f", v));
        }
        case MacroOp::Message: view_.Message(Pop()); return true;
        case MacroOp::Question:
            // Pushes "1" only for Yes; any other answer gives "0".
            return push(platform.MessageBox(Pop(), MsgButtons::YesNo) == MsgAnswer::Yes ? "1" : "0");
        case MacroOp::Input: {
            std::string prompt = Pop(), text;
            // A cancelled dialog yields empty text; escapes typed by the user are then processed.
            if (!platform.InputText(prompt, text)) text.clear();
            return push(ProcessEscapes(text));
        }
        case MacroOp::AddResult:
            doc.AppendResult(ProcessEscapes(Pop()));
            doc.SetModifiedFlag();
            return true;
        case MacroOp::ClearData: doc.ClearDesignations(); return true;
        // Designation commands.
        case MacroOp::SetXValue:
        case MacroOp::SetYValue: {
            // Clamped to -1..101 so the cast to int cannot overflow.
            long long col = std::clamp(ReadInteger(Pop()), -1LL, 101LL);
            if (op == MacroOp::SetXValue) doc.SetTwoGroupX(static_cast<int>(col));
            else doc.SetTwoGroupY(static_cast<int>(col));
            doc.SetModifiedFlag();
            return true;
        }
        case MacroOp::SetOneFactor:
        case MacroOp::SetShuseibun: {
            // The flag is above the column. Only exactly "1" or "0" is applied, so "1.0" is
            // ignored, though the column is popped in every case.
            std::string flag = Pop();
            int col = column(ReadInteger(Pop()));
            if (flag == "1" || flag == "0") {
                if (op == MacroOp::SetOneFactor) doc.SetOneFactorMark(col, flag == "1");
                else doc.SetPrincipalMark(col, flag == "1");
            }
            return true;
        }
        case MacroOp::SetTwoFactorLabelA:
        case MacroOp::SetTwoFactorLabelB: {
            std::string text = Pop();
            long long level = ReadInteger(Pop());
            const bool a = op == MacroOp::SetTwoFactorLabelA;
            int limit = a ? kFactorALevels : kFactorBLevels;
            // A level outside 1..limit is ignored without a message; the view is redrawn either
            // way.
            if (level >= 1 && level <= limit) {
                if (a) doc.SetTwoFactorLabelA(static_cast<int>(level), text);
                else doc.SetTwoFactorLabelB(static_cast<int>(level), text);
            }
            platform.Redraw();
            return true;
        }
        case MacroOp::SetTwoFactor: {
            // The column is popped first, then b, then a, so the push order is a b column.
            int col = column(ReadInteger(Pop()));
            long long b = ReadInteger(Pop()), a = ReadInteger(Pop());
            if (a >= 1 && a <= kFactorALevels && b >= 1 && b <= kFactorBLevels)
                doc.SetTwoFactorCell(static_cast<int>(a), static_cast<int>(b), col);
            platform.Redraw();
            return true;
        }
        case MacroOp::SetHanbetuX:
        case MacroOp::SetHanbetuY: {
            long long col = ReadInteger(Pop());
            // The column is above the slot, and the slot is clamped into 1..kDiscriminantSlots. X
            // writes to group 1 and Y to group 2.
            long long slot = std::clamp(ReadInteger(Pop()), 1LL, static_cast<long long>(kDiscriminantSlots));
            doc.SetDiscriminantSlot(op == MacroOp::SetHanbetuX ? 1 : 2, static_cast<int>(slot),
                                    static_cast<int>(std::clamp(col, -1000000LL, 1000000LL)));
            return true;
        }
        case MacroOp::SetMultiYValue: doc.SetRegressionY(column(ReadInteger(Pop()))); return true;
        case MacroOp::SetMultiXValue: {
            std::string flag = Pop();
            int col = column(ReadInteger(Pop()));
            if (flag == "1" || flag == "0") doc.SetRegressionX(col, flag == "1");
            return true;
        }
        case MacroOp::SetMultiRadio:
            // The method number is clamped to -1..3 before the cast.
            doc.SetRegressionMethod(static_cast<int>(std::clamp(ReadInteger(Pop()), -1LL, 3LL)));
            return true;
        case MacroOp::SetFIn: doc.SetFIn(ReadNumber(Pop())); return true;
        case MacroOp::SetFOut: doc.SetFOut(ReadNumber(Pop())); return true;
        case MacroOp::SetPIn: doc.SetPIn(ReadNumber(Pop())); return true;
        case MacroOp::SetPOut: doc.SetPOut(ReadNumber(Pop())); return true;
        case MacroOp::SetDataToResult: {
            std::string flag = Pop();
            if (flag == "1" || flag == "0") doc.SetOutputDataToResult(flag == "1");
            return true;
        }
        case MacroOp::ResultOption:
            // Goes to the view rather than the document, clamped so the cast to int stays in
            // range.
            view_.SetMacroResultOption(static_cast<int>(std::clamp(ReadInteger(Pop()), -1000000LL, 1000000LL)));
            return true;
        // Runs the same handler as the menu item, through the catalogue id stored in the entry.
        case MacroOp::MenuCommand: view_.OnCommand(entry->command); return true;
    }
    // Reached only by an operation value that none of the cases above handles.
    return Fail(outcome, step, KTEXT("実行できない命令です：") + std::string(step.opcode));
}

}  // namespace kaldo
