#include "macro/MacroProgram.h"

#include <array>
#include <unordered_set>

#include "macro/MacroCommands.h"

namespace kaldo {

std::unordered_map<std::string, std::size_t> MacroProgram::LabelTargets() const {
    std::unordered_map<std::string, std::size_t> targets;
    for (std::size_t i = 0; i < instructions.size(); ++i)
        if (instructions[i].opcode == "label") targets[instructions[i].operand] = i;
    return targets;
}

MacroStackUse StackUse(const MacroInstruction& instruction) {
    static constexpr std::array<std::string_view, 12> kBinary{
        "+", "-", "*", "/", "==", "!=", ">", ">=", "<", "<=", "&&", "||"};
    const std::string& op = instruction.opcode;
    if (op == "push" || op == "pushtext") return {0, 1};
    if (op == "pop" || op == "jz") return {1, 0};
    if (op == "pushcell") return {2, 1};
    if (op == "cell") return {3, 0};  // column, row and the value after the =
    for (std::string_view binary : kBinary)
        if (op == binary) return {2, 1};
    if (op == "label" || op == "jump" || op == "error") return {0, 0};
    if (const MacroCommand* command = FindMacroCommand(op)) return {command->arity, command->yieldsValue ? 1 : 0};
    return {0, 0};
}

std::string FindStackFault(const MacroProgram& program) {
    std::unordered_set<std::string> labels;
    for (const MacroInstruction& in : program.instructions)
        if (in.opcode == "label") labels.insert(in.operand);

    int depth = 0;
    for (std::size_t i = 0; i < program.size(); ++i) {
        const MacroInstruction& in = program[i];
        const std::string where = " at instruction " + std::to_string(i + 1) + " (" + in.opcode + ")";
        MacroStackUse use = StackUse(in);
        if (use.pops > depth) return "stack underflow" + where;
        depth += use.pushes - use.pops;
        if (depth > kMacroStackSlots) return "more than " + std::to_string(kMacroStackSlots) + " values" + where;
        const bool boundary = in.opcode == "label" || in.opcode == "jump" || in.opcode == "jz" || in.opcode == "error";
        if (boundary && depth != 0) return "values left on the stack" + where;
        if ((in.opcode == "jump" || in.opcode == "jz") && !labels.contains(in.operand))
            return "jump to a missing label" + where;
    }
    if (depth != 0) return "values left on the stack at the end";
    return {};
}

}  // namespace kaldo
