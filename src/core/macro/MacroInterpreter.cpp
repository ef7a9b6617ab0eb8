#include "macro/MacroInterpreter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "doc/KALDODoc.h"
#include "doc/SheetColumn.h"
#include "macro/MacroProgram.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "text/Numbers.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

const std::unordered_map<std::string, int>& MenuCommands() {
    static const std::unordered_map<std::string, int> commands = {
        {"basic", cmd::kBasic},
        {"dosuu", cmd::kDosuu},
        {"f", cmd::kFTest},
        {"bartlett", cmd::kBartlett},
        {"pairedt", cmd::kPairedT},
        {"unpairedt", cmd::kUnpairedT},
        {"oneway", cmd::kOneway},
        {"twoway", cmd::kTwoway},
        {"twowayrepeat", cmd::kTwowayRepeat},
        {"fisher", cmd::kFisher},
        {"kai", cmd::kChiSquare},
        {"tekigoudo", cmd::kGoodnessOfFit},
        {"wilcoxon", cmd::kWilcoxon},
        {"mannwhitney", cmd::kMannWhitney},
        {"kruskalwallis", cmd::kKruskalWallis},
        {"friedman", cmd::kFriedman},
        {"thompson", cmd::kThompson},
        {"smirnov", cmd::kSmirnov},
        {"shuseibun", cmd::kPrincipal},
        {"hanbetu", cmd::kDiscriminant},
        {"random", cmd::kRandom},
        {"savedata", cmd::kExportText},
        {"saveresult", cmd::kSaveResult},
        {"savegraph", cmd::kSaveGraph},
        {"sort", cmd::kSort},
        {"datainput", cmd::kDataWindow},
        {"kaikichokusen", cmd::kRegressionLine},
        {"kaikikyokusen", cmd::kRegressionCurve},
        {"spearmanrank", cmd::kSpearman},
        {"kendallrank", cmd::kKendall},
        {"multireg", cmd::kMultiReg},
        {"logistic", cmd::kLogistic},
        {"icc", cmd::kIcc},
        {"twofactor", cmd::kSetTwoFactor},
        {"scatter", cmd::kScatter},
        {"scatterm", cmd::kScatterMatrix},
        {"histogram", cmd::kHistogram},
        {"oresenxy", cmd::kLine2},
        {"oresenxypaired", cmd::kLine2Paired},
        {"oresenone", cmd::kLine3},
        {"oresenonepaired", cmd::kLine3Paired},
        {"oresentwo", cmd::kLineTwoFactor},
        {"hakohigexy", cmd::kBox2},
        {"hakohigeone", cmd::kBox3},
        {"bargraphxy", cmd::kBar2},
        {"bargraphone", cmd::kBar3},
        {"bargraphtwo", cmd::kBarTwoFactor},
        {"del", cmd::kDelete},
        {"cut", cmd::kCut},
        {"copy", cmd::kCopy},
        {"paste", cmd::kPaste},
        {"result", cmd::kResultWindow},
        {"copyright", cmd::kFillRight},
        {"copyleft", cmd::kFillLeft},
        {"copyup", cmd::kFillUp},
        {"copydown", cmd::kFillDown},
    };
    return commands;
}

}  // namespace

CMacroInterpreter::CMacroInterpreter(CKALDOView& view) : view_(view) {}

double CMacroInterpreter::ReadNumber(const std::string& text) { return CSheetColumn::ReadNumber(text); }

long long CMacroInterpreter::ReadInteger(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (1LL << 53)) continue;  // far beyond any row, column or count; stop growing
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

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

std::string CMacroInterpreter::Pop() {
    if (stack_.empty()) return bottom_;
    std::string v = std::move(stack_.back());
    stack_.pop_back();
    if (stack_.empty()) bottom_ = v;
    return v;
}

bool CMacroInterpreter::Push(std::string value) {
    if (stack_.size() >= kStackLimit || value.size() > kValueLimit) return false;
    stack_.push_back(std::move(value));
    return true;
}

bool CMacroInterpreter::Fail(MacroRunOutcome& outcome, const MacroStep& step, const std::string& why) {
    outcome.status = MacroRunOutcome::Status::RuntimeError;
    outcome.message = why;
    if (!step.statement.empty()) outcome.message += KTEXT("\n文：") + step.statement;
    else outcome.message += KTEXT("\n命令：") + std::to_string(outcome.instruction) + " " + step.opcode;
    view_.Message(outcome.message);
    return false;
}

bool CMacroInterpreter::PopCell(int& column, int& row, const MacroStep& step, MacroRunOutcome& outcome) {
    long long r = ReadInteger(Pop());
    long long c = ReadInteger(Pop());
    const CKALDODoc& doc = view_.GetDocument();
    if (c < 0 || c > kLastColumn || r < 0 || r >= doc.GetRowCount()) {
        char text[200];
        std::snprintf(text, sizeof text, "%s(%lld, %lld)%s%d%s", KTEXT("セル").c_str(), c, r,
                      KTEXT(" はシートの外です。列は0から100、行は0から").c_str(), doc.GetRowCount() - 1,
                      KTEXT("までです。").c_str());
        return Fail(outcome, step, text);
    }
    column = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
}

MacroRunOutcome CMacroInterpreter::Run(const MacroProgram& program) {
    std::vector<MacroStep> steps;
    steps.reserve(program.size());
    for (const auto& instruction : program.instructions) steps.push_back({instruction.opcode, instruction.operand, {}});
    return Run(steps);
}

MacroRunOutcome CMacroInterpreter::Run(const std::vector<MacroStep>& program) {
    stack_.clear();
    bottom_.clear();
    numbers_.clear();
    texts_.clear();
    lastLabel_.clear();
    for (std::size_t k = 0; k < program.size(); ++k)
        if (program[k].opcode == "label") lastLabel_[program[k].operand] = k;
    MacroRunOutcome outcome;
    std::int64_t steps = 0;
    std::size_t i = 0;
    while (i < program.size()) {
        if (maxSteps_ > 0 && steps >= maxSteps_) {
            outcome.status = MacroRunOutcome::Status::StepLimit;
            outcome.instruction = i + 1;
            return outcome;
        }
        ++steps;
        std::size_t next = i + 1;
        outcome.instruction = i + 1;
        if (!Execute(program[i], next, outcome)) return outcome;
        if (stopCheck_ && stopCheck_()) {
            outcome.status = MacroRunOutcome::Status::Stopped;
            return outcome;
        }
        i = next;
    }
    outcome.status = MacroRunOutcome::Status::Completed;
    return outcome;
}

bool CMacroInterpreter::Execute(const MacroStep& step, std::size_t& next, MacroRunOutcome& outcome) {
    const std::string& op = step.opcode;
    CKALDODoc& doc = view_.GetDocument();
    IPlatform& platform = view_.Platform();
    auto push = [&](std::string value) {
        if (Push(std::move(value))) return true;
        return Fail(outcome, step,
                    stack_.size() >= kStackLimit ? KTEXT("計算のスタックがあふれました。") : KTEXT("値が長すぎます。"));
    };
    auto jumpTo = [&](const std::string& label) {
        auto it = lastLabel_.find(label);
        if (it != lastLabel_.end()) next = it->second + 1;
    };
    auto binaryNumbers = [&](double& left, double& right) {
        right = ReadNumber(Pop());
        left = ReadNumber(Pop());
    };

    if (op == "push") {
        const std::string& x = step.operand;
        if (!x.empty() && x[0] == '#') {
            auto it = numbers_.find(x);
            return push(FormatText("%f", it == numbers_.end() ? 0.0 : it->second));
        }
        if (!x.empty() && x[0] == '$') {
            auto it = texts_.find(x);
            return push(it == texts_.end() ? std::string() : it->second);
        }
        return push(x);
    }
    if (op == "pushtext") return push(step.operand);
    if (op == "pop") {
        std::string value = Pop();
        const std::string& v = step.operand;
        if (!v.empty() && v[0] == '#') numbers_[v] = ReadNumber(value);
        else if (!v.empty() && v[0] == '$') texts_[v] = std::move(value);
        return true;
    }
    if (op == "+" || op == "-" || op == "*" || op == "/") {
        double l, r;
        binaryNumbers(l, r);
        double v = op == "+" ? l + r : op == "-" ? l - r : op == "*" ? l * r : l / r;
        return push(FormatText("%.4f", v));
    }
    if (op == ">" || op == ">=" || op == "<" || op == "<=") {
        double l, r;
        binaryNumbers(l, r);
        double d = l - r;
        bool t = op == ">" ? d > 0 : op == ">=" ? d >= 0 : op == "<" ? d < 0 : d <= 0;
        return push(t ? "1" : "0");
    }
    if (op == "==" || op == "!=") {
        std::string r = Pop(), l = Pop();
        bool equal = l == r || (IsNumericText(l) && IsNumericText(r) && ReadNumber(l) - ReadNumber(r) == 0);
        return push(equal == (op == "==") ? "1" : "0");
    }
    if (op == "&&" || op == "||") {
        long long r = ReadInteger(Pop()), l = ReadInteger(Pop());
        bool t = op == "&&" ? (l != 0 && r != 0) : (l != 0 || r != 0);
        return push(t ? "1" : "0");
    }
    if (op == "label") return true;
    if (op == "jump") {
        jumpTo(step.operand);
        return true;
    }
    if (op == "jz") {
        if (ReadInteger(Pop()) == 0) jumpTo(step.operand);
        return true;
    }
    if (op == "error") {
        outcome.status = MacroRunOutcome::Status::CompileError;
        outcome.message = step.operand;
        view_.Message(step.operand);
        return false;
    }
    if (op == "exit") {
        outcome.status = MacroRunOutcome::Status::Exited;
        return false;
    }
    if (op == "pushcell" || op == "isdata" || op == "clearcell" || op == "cell") {
        std::string value;
        if (op == "cell") value = Pop();
        int c, r;
        if (!PopCell(c, r, step, outcome)) return false;
        if (op == "pushcell") return push(std::string(doc.GetCellText(c, r)));
        if (op == "isdata") return push(doc.HasData(c, r) ? "1" : "0");
        doc.ClearCell(c, r);
        if (op == "cell") doc.SetCellText(c, r, value);
        doc.SetModifiedFlag();
        platform.Redraw();
        return true;
    }
    if (op == "selectcell") {
        long long r2 = ReadInteger(Pop()), c2 = ReadInteger(Pop());
        long long r1 = ReadInteger(Pop()), c1 = ReadInteger(Pop());
        auto clampInt = [](long long v) { return static_cast<int>(std::max(-1LL, std::min(v, 2000000000LL))); };
        doc.SetSelection(clampInt(r1), clampInt(c1), clampInt(r2), clampInt(c2));
        platform.Redraw();
        return true;
    }
    if (op == "setcolwidth") {
        long long width = ReadInteger(Pop()), column = ReadInteger(Pop());
        if (column >= 0 && column <= kLastColumn)
            doc.SetColumnWidth(static_cast<int>(column), static_cast<int>(std::min(width, 100000LL)));
        platform.Redraw();
        return true;
    }
    if (op == "incsheetxpos" || op == "decsheetxpos" || op == "incsheetypos" || op == "decsheetypos") {
        double n = ReadNumber(Pop());
        double& offset = doc.sheetScroll[op[8] == 'x' ? 0 : 1];
        offset += op[0] == 'i' ? n : -n;
        if (offset < 0) offset = 0;
        platform.Redraw();
        return true;
    }
    if (op == "homesheetxpos" || op == "homesheetypos") {
        doc.sheetScroll[op[9] == 'x' ? 0 : 1] = 0;
        platform.Redraw();
        return true;
    }
    if (op == "getcol" || op == "getrow" || op == "getmincol" || op == "getmaxcol" || op == "getminrow" ||
        op == "getmaxrow" || op == "getmaxsetting") {
        auto sel = doc.GetSelection();  // anchor row, anchor col, end row, end col
        int v = op == "getcol"      ? sel[1]
                : op == "getrow"    ? sel[0]
                : op == "getmincol" ? std::min(sel[1], sel[3])
                : op == "getmaxcol" ? std::max(sel[1], sel[3])
                : op == "getminrow" ? std::min(sel[0], sel[2])
                : op == "getmaxrow" ? std::max(sel[0], sel[2])
                                    : doc.GetRowCount();
        return push(std::to_string(v));
    }
    if (op == "log" || op == "logten" || op == "exp" || op == "sqrt") {
        double x = ReadNumber(Pop());
        double v = op == "log"      ? std::log(x)
                   : op == "logten" ? std::log10(x)
                   : op == "exp"    ? std::exp(x)
                                    : std::sqrt(x);
        return push(FormatText("%f", v));
    }
    if (op == "pow") {
        double b = ReadNumber(Pop()), a = ReadNumber(Pop());
        return push(FormatText("%f", std::pow(a, b)));
    }
    if (op == "message") {
        view_.Message(Pop());
        return true;
    }
    if (op == "question") {
        return push(platform.MessageBox(Pop(), MsgButtons::YesNo) == MsgAnswer::Yes ? "1" : "0");
    }
    if (op == "input") {
        std::string prompt = Pop(), text;
        if (!platform.InputText(prompt, text)) text.clear();
        return push(ProcessEscapes(text));
    }
    if (op == "addresult") {
        doc.AppendResult(ProcessEscapes(Pop()));
        doc.SetModifiedFlag();
        return true;
    }
    if (op == "cleardata") {
        doc.ClearDesignations();
        return true;
    }
    // Designation commands.
    if (op == "setxvalue" || op == "setyvalue") {
        long long col = std::clamp(ReadInteger(Pop()), -1LL, 101LL);
        if (op == "setxvalue") doc.SetTwoGroupX(static_cast<int>(col));
        else doc.SetTwoGroupY(static_cast<int>(col));
        doc.SetModifiedFlag();
        return true;
    }
    auto column = [&](long long c) { return static_cast<int>(std::clamp(c, -1LL, 101LL)); };
    if (op == "setonefactor" || op == "setshuseibun") {
        std::string flag = Pop();
        int col = column(ReadInteger(Pop()));
        if (flag == "1" || flag == "0") {
            if (op == "setonefactor") doc.SetOneFactorMark(col, flag == "1");
            else doc.SetPrincipalMark(col, flag == "1");
        }
        return true;
    }
    if (op == "settwofactorlabela" || op == "settwofactorlabelb") {
        std::string text = Pop();
        long long level = ReadInteger(Pop());
        int limit = op.back() == 'a' ? kFactorALevels : kFactorBLevels;
        if (level >= 1 && level <= limit) {
            if (op.back() == 'a') doc.SetTwoFactorLabelA(static_cast<int>(level), text);
            else doc.SetTwoFactorLabelB(static_cast<int>(level), text);
        }
        platform.Redraw();
        return true;
    }
    if (op == "settwofactor") {
        int col = column(ReadInteger(Pop()));
        long long b = ReadInteger(Pop()), a = ReadInteger(Pop());
        if (a >= 1 && a <= kFactorALevels && b >= 1 && b <= kFactorBLevels)
            doc.SetTwoFactorCell(static_cast<int>(a), static_cast<int>(b), col);
        platform.Redraw();
        return true;
    }
    if (op == "sethanbetux" || op == "sethanbetuy") {
        long long col = ReadInteger(Pop());
        long long slot = std::clamp(ReadInteger(Pop()), 1LL, static_cast<long long>(kDiscriminantSlots));
        doc.SetDiscriminantSlot(op.back() == 'x' ? 1 : 2, static_cast<int>(slot),
                                static_cast<int>(std::clamp(col, -1000000LL, 1000000LL)));
        return true;
    }
    if (op == "setmultiyvalue") {
        doc.SetRegressionY(column(ReadInteger(Pop())));
        return true;
    }
    if (op == "setmultixvalue") {
        std::string flag = Pop();
        int col = column(ReadInteger(Pop()));
        if (flag == "1" || flag == "0") doc.SetRegressionX(col, flag == "1");
        return true;
    }
    if (op == "setmultiradio") {
        doc.SetRegressionMethod(static_cast<int>(std::clamp(ReadInteger(Pop()), -1LL, 3LL)));
        return true;
    }
    if (op == "setfin" || op == "setfout" || op == "setpin" || op == "setpout") {
        double x = ReadNumber(Pop());
        if (op == "setfin") doc.SetFIn(x);
        else if (op == "setfout") doc.SetFOut(x);
        else if (op == "setpin") doc.SetPIn(x);
        else doc.SetPOut(x);
        return true;
    }
    if (op == "setdatatoresult") {
        std::string flag = Pop();
        if (flag == "1" || flag == "0") doc.SetOutputDataToResult(flag == "1");
        return true;
    }
    if (op == "resultoption") {
        view_.SetMacroResultOption(static_cast<int>(std::clamp(ReadInteger(Pop()), -1000000LL, 1000000LL)));
        return true;
    }
    auto menu = MenuCommands().find(op);
    if (menu != MenuCommands().end()) {
        view_.OnCommand(menu->second);
        return true;
    }
    return Fail(outcome, step, KTEXT("実行できない命令です：") + op);
}

}  // namespace kaldo
