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
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kaldo {

inline constexpr int kMacroStackSlots = 50;

// One instruction as the program hands it out; the texts live in the program and stay valid until
// it changes.
struct MacroInstruction {
    std::string_view opcode;
    std::string_view operand;

    bool operator==(const MacroInstruction&) const = default;
};

// A file at the size limit compiles to tens of millions of instructions, so each is kept in eight
// bytes: its opcode as an index into the program's few distinct opcodes, an operand of up to five
// bytes (a number, a short variable name, a label) in place, a longer one in a shared pool.
struct MacroProgram {
    struct Entry {
        std::uint16_t opcode = 0;
        std::uint8_t size = 0;  // operand bytes held in text, or kPooled
        char text[5] = {};      // the operand, or with kPooled its offset in the pool
    };
    static constexpr std::uint8_t kPooled = 0xFF;

    std::vector<Entry> instructions;
    int labelCounter = 0;  // the last label number handed out; labels are "1", "2", ...

    std::size_t size() const { return instructions.size(); }
    bool empty() const { return instructions.empty(); }
    MacroInstruction operator[](std::size_t i) const;
    MacroInstruction back() const { return (*this)[size() - 1]; }

    void Append(std::string_view opcode, std::string_view operand = {});
    // Appends the instructions of another program.
    void Append(const MacroProgram& other);
    void PopBack() { instructions.pop_back(); }
    // Removes every instruction; the opcodes stay known.
    void Clear() {
        instructions.clear();
        pool_.clear();
    }
    std::string NewLabel() { return std::to_string(++labelCounter); }

    // Instructions in order, as MacroInstruction values.
    class Iterator {
    public:
        Iterator(const MacroProgram& program, std::size_t i) : program_(&program), i_(i) {}
        MacroInstruction operator*() const { return (*program_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return i_ == other.i_; }

    private:
        const MacroProgram* program_;
        std::size_t i_;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

    // The index of instruction i's opcode among the program's opcodes, and the opcode of an index:
    // a reader of many instructions looks each distinct opcode up once.
    std::size_t OpcodeIndex(std::size_t i) const { return instructions[i].opcode; }
    std::size_t OpcodeCount() const { return opcodes_.size(); }
    std::string_view Opcode(std::size_t index) const { return opcodes_[index]; }

    // For each label text, the index of the last `label` instruction carrying it: where `jump`
    // and `jz` continue (at the instruction after it).
    std::unordered_map<std::string, std::size_t> LabelTargets() const;

private:
    std::uint16_t Intern(std::string_view opcode);

    std::deque<std::string> opcodes_;  // a deque, so the texts never move
    std::unordered_map<std::string, std::uint16_t> opcodeIndex_;
    std::string pool_;  // each long operand: its size in four bytes, then its bytes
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
