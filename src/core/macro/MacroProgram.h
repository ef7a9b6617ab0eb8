#pragma once
// The compiled form of a macro: a flat list of stack-machine instructions, each an opcode text and
// an operand text, run from the first instruction by the interpreter.
//
// Opcodes and what they take from and leave on the value stack:
//   push X        -> +1   X is a literal number or text, or a variable name (#... or $...)
//   pushtext X    -> +1   X is a literal text that begins with '#' or '$' and so must not be
//                         read as a variable name
//   pop V         1 ->    stores into variable V; an empty operand only discards the value
//   pushcell      2 -> 1  (column, row) -> cell text
//   cell          3 ->    (column, row, value)
//   selectcell    4 ->    (c1, r1, c2, r2)
//   + - * / == != > >= < <= && ||     2 -> 1
//   label L / jump L      jump continues after the last `label L`
//   jz L          1 ->    jumps to L when the value reads as the integer 0
//   error M               stops the run with message M
//   any other opcode is a command or function of the macro language (MacroCommands.h): it takes
//   its arguments (the first argument was pushed first) and, if it yields a value, pushes it.
//
// Every program the compiler makes keeps this discipline: each statement leaves the stack as it
// found it, no instruction takes more values than the statement pushed before it, and no
// statement needs more than kMacroStackSlots values at once. So an interpreter never pops an
// empty stack and a fixed stack of kMacroStackSlots never overflows.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kaldo {

inline constexpr int kMacroStackSlots = 50;

struct MacroInstruction {
    std::string opcode;
    std::string operand;

    bool operator==(const MacroInstruction&) const = default;
};

struct MacroProgram {
    std::vector<MacroInstruction> instructions;
    int labelCounter = 0;  // the last label number handed out; labels are "1", "2", ...

    std::size_t size() const { return instructions.size(); }
    bool empty() const { return instructions.empty(); }
    const MacroInstruction& operator[](std::size_t i) const { return instructions[i]; }

    void Append(std::string opcode, std::string operand = {}) {
        instructions.push_back({std::move(opcode), std::move(operand)});
    }
    std::string NewLabel() { return std::to_string(++labelCounter); }

    // For each label text, the index of the last `label` instruction carrying it: where `jump`
    // and `jz` continue (at the instruction after it).
    std::unordered_map<std::string, std::size_t> LabelTargets() const;
};

// How many values an instruction takes from the stack and how many it leaves there.
struct MacroStackUse {
    int pops = 0;
    int pushes = 0;
};
MacroStackUse StackUse(const MacroInstruction& instruction);

// Checks the discipline described above; returns an empty text when it holds, otherwise a
// description of the first breach. Used by tests and the fuzzer to check the compiler's output.
std::string FindStackFault(const MacroProgram& program);

}  // namespace kaldo
