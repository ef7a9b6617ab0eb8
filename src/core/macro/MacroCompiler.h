#pragma once
// Compiles macro text (CP932) into a MacroProgram in one pass. Compilation never stops early:
// a statement that cannot be compiled becomes one `error` instruction at its place, so the
// statements before it run and the run stops there. No input makes the compiler overrun, crash
// or loop: work is linear in the text for each level of nesting, and nesting is bounded.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroProgram.h"
#include "text/Cp932.h"

namespace kaldo {

inline constexpr std::size_t kMacroVariableNameBytes = 19;  // the # or $ included
// Blocks inside blocks, and parentheses and calls inside expressions; the bound keeps the
// compiler's recursion shallow whatever the input.
inline constexpr int kMacroNestingLimit = 100;

// A macro file, current or older, holds at most this many bytes. Hand-written and recorded macros
// are a few kilobytes, and a recording of a long day's work stays well under a megabyte; a larger
// file is no macro anyone wrote, and refusing it unread bounds what compiling may take.
inline constexpr std::size_t kMacroFileBytes = std::size_t{16} << 20;

enum class MacroFileRead { Read, TooLarge, Unreadable };
// Reads a macro file, refusing one above kMacroFileBytes without reading it whole; why gets the
// reason (UTF-8) of a file that cannot be read.
MacroFileRead ReadMacroFile(const std::string& path, std::string& bytes, std::string& why);
// What the user is told of a file above kMacroFileBytes (CP932).
std::string MacroFileTooLargeMessage();

// The text of a macro file for CompileMacro. Files are CP932; a file that is valid UTF-8 and
// holds non-ASCII bytes was written by a UTF-8 editor and is converted (a leading byte-order mark
// dropped), and one saved as UTF-16 is converted as the text import converts it. Characters CP932 cannot hold become
// '?' and are counted in the report, for the caller to tell the user.
[[nodiscard]] Cp932Conversion MacroTextFromFile(std::string_view fileBytes);

// Appends the instructions of text to program (normally empty; its label counter goes on).
void CompileMacro(std::string_view text, MacroProgram& program);

// The stages of CompileMacro, in order.

// Removes each `//` outside double quotes with the rest of its line, LF included.
std::string RemoveMacroComments(std::string_view text);

// Checks that braces and parentheses outside quotes never close more than they opened and end
// even, and that double quotes pair up. Appends one `error` per kind of fault, in the order
// found, and returns false if it appended any.
bool CheckMacroBalance(std::string_view text, MacroProgram& program);

struct MacroPiece {
    std::string_view text;
    bool isBlock = false;  // ends with the `}` of a block, else with `;`
};
struct MacroStatements {
    std::vector<MacroPiece> pieces;
    std::string_view rest;  // text after the last piece
};
// Cuts balanced text into statements: at each `;` outside braces and at each `}` that closes
// the outermost brace, both outside quotes.
MacroStatements SplitMacroStatements(std::string_view text);

}  // namespace kaldo
