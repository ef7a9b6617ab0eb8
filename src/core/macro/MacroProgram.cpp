/*
 * Stores compiled macro instructions in compact eight-byte entries, reads them back, and checks
 * compiled programs against the stack discipline. Append interns each opcode to a 16-bit index. It
 * keeps an operand of up to five bytes inside the entry and puts a longer one in the pool behind a
 * four-byte length; operator[] undoes both steps. Appending another program has to re-intern its
 * opcodes, because each program numbers its opcodes in its own way. StackUse gives each
 * instruction's pops and pushes, and FindStackFault walks the program once, tracking the stack
 * depth.
 */
#include "macro/MacroProgram.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "macro/MacroCommands.h"

namespace kaldo {

MacroInstruction MacroProgram::operator[](std::size_t i) const {
    const Entry& e = instructions[i];
    const std::string_view opcode = opcodes_[e.opcode];
    // A size below kPooled is the count of operand bytes held in text (0 to 5), so kPooled (0xFF)
    // can never be confused with a short size.
    if (e.size != kPooled) return {opcode, std::string_view(e.text, e.size)};
    std::uint32_t offset = 0, length = 0;
    // memcpy is used because text has no alignment suitable for reading a uint32 directly.
    std::memcpy(&offset, e.text, sizeof offset);
    std::memcpy(&length, pool_.data() + offset, sizeof length);
    return {opcode, std::string_view(pool_).substr(offset + sizeof length, length)};
}

std::uint16_t MacroProgram::Intern(std::string_view opcode) {
    auto known = opcodeIndex_.find(std::string(opcode));
    if (known == opcodeIndex_.end()) {
        // Indexes 0 to 65535 fit in 16 bits, so the 65537th distinct opcode is refused.
        if (opcodes_.size() > UINT16_MAX) throw std::length_error("too many distinct opcodes");
        known = opcodeIndex_.emplace(std::string(opcode), static_cast<std::uint16_t>(opcodes_.size())).first;
        opcodes_.emplace_back(opcode);
    }
    return known->second;
}

void MacroProgram::Append(std::string_view opcode, std::string_view operand) {
    Entry e;
    e.opcode = Intern(opcode);
    // For example, "#ab" (3 bytes) stays in the entry, while "hello world" (11 bytes) goes to the
    // pool.
    if (operand.size() <= sizeof e.text) {
        e.size = static_cast<std::uint8_t>(operand.size());
        // An empty view may carry no pointer at all, which memcpy must not be given.
        if (!operand.empty()) std::memcpy(e.text, operand.data(), operand.size());
    } else {
        const std::uint32_t length = static_cast<std::uint32_t>(operand.size());
        // After the append, the pool must still fit in 32 bits, so that both the offset and the
        // stored length stay exact.
        if (operand.size() > UINT32_MAX || pool_.size() > UINT32_MAX - sizeof length - operand.size())
            throw std::length_error("macro operands too large");
        const std::uint32_t offset = static_cast<std::uint32_t>(pool_.size());
        // The length is written in host byte order, and operator[] reads it back the same way with
        // memcpy.
        pool_.append(reinterpret_cast<const char*>(&length), sizeof length).append(operand);
        e.size = kPooled;
        std::memcpy(e.text, &offset, sizeof offset);
    }
    instructions.push_back(e);
}

void MacroProgram::Append(const MacroProgram& other) {
    // The loop reads other's entries while it grows this program's vector, so the two programs
    // must be different objects.
    if (&other == this) throw std::invalid_argument("a program appended to itself");
    // Maps other's opcode indexes to this program's indexes (-1 means not yet looked up), so each
    // distinct opcode is interned only once.
    std::vector<int> translated(other.opcodes_.size(), -1);
    for (std::size_t i = 0; i < other.size(); ++i) {
        const Entry& e = other.instructions[i];
        // A pooled entry holds an offset into other's pool, so its bytes are copied through
        // Append. A short entry is copied whole, and only its opcode index is changed.
        if (e.size == kPooled) {
            const MacroInstruction in = other[i];
            Append(in.opcode, in.operand);
            continue;
        }
        int& opcode = translated[e.opcode];
        if (opcode < 0) opcode = Intern(other.opcodes_[e.opcode]);
        instructions.push_back(e);
        instructions.back().opcode = static_cast<std::uint16_t>(opcode);
    }
}

std::unordered_map<std::string, std::size_t> MacroProgram::LabelTargets() const {
    std::unordered_map<std::string, std::size_t> targets;
    for (std::size_t i = 0; i < size(); ++i) {
        const MacroInstruction in = (*this)[i];
        // A repeated label overwrites the earlier one, so the last label with that text is the
        // target.
        if (in.opcode == "label") targets[std::string(in.operand)] = i;
    }
    return targets;
}

MacroStackUse StackUse(const MacroInstruction& instruction) {
    static constexpr std::array<std::string_view, 12> kBinary{
        "+", "-", "*", "/", "==", "!=", ">", ">=", "<", "<=", "&&", "||"};
    const std::string_view op = instruction.opcode;
    if (op == "push" || op == "pushtext") return {0, 1};
    if (op == "pop" || op == "jz") return {1, 0};
    if (op == "pushcell") return {2, 1};
    if (op == "cell") return {3, 0};  // column, row and the value after the =
    for (std::string_view binary : kBinary)
        if (op == binary) return {2, 1};
    if (op == "label" || op == "jump" || op == "error") return {0, 0};
    // A command pops its arity and pushes one value only if it yields a value.
    if (const MacroCommand* command = FindMacroCommand(op)) return {command->arity, command->yieldsValue ? 1 : 0};
    return {0, 0};
}

std::string FindStackFault(const MacroProgram& program) {
    // Labels are gathered first, so a jump to a label further down still counts as found.
    std::unordered_set<std::string_view> labels;
    for (const MacroInstruction& in : program)
        if (in.opcode == "label") labels.insert(in.operand);

    // Depth is tracked in program order and jumps are not followed. This is sound because every
    // label, jump and jz must leave depth 0. For example, push 1, push 2, + gives depths 1, 2, 1.
    int depth = 0;
    for (std::size_t i = 0; i < program.size(); ++i) {
        const MacroInstruction in = program[i];
        const std::string where = " at instruction " + std::to_string(i + 1) + " (" + std::string(in.opcode) + ")";
        MacroStackUse use = StackUse(in);
        if (use.pops > depth) return "stack underflow" + where;
        depth += use.pushes - use.pops;
        if (depth > kMacroStackSlots) return "more than " + std::to_string(kMacroStackSlots) + " values" + where;
        // The check comes after jz has popped its condition, so "push x; jz L" reaches the jz at
        // depth 1 and leaves it at 0, which passes.
        const bool boundary = in.opcode == "label" || in.opcode == "jump" || in.opcode == "jz" || in.opcode == "error";
        if (boundary && depth != 0) return "values left on the stack" + where;
        if ((in.opcode == "jump" || in.opcode == "jz") && !labels.contains(in.operand))
            return "jump to a missing label" + where;
    }
    if (depth != 0) return "values left on the stack at the end";
    return {};
}

}  // namespace kaldo
