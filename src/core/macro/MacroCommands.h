#pragma once
// The names of the macro language that compile to an instruction of their own, with the number
// of arguments each takes and whether it leaves a value for the expression around it.
#include <span>
#include <string_view>

namespace kaldo {

struct MacroCommand {
    std::string_view name;
    int arity = 0;
    bool yieldsValue = false;
};

// nullptr for a name outside the language.
const MacroCommand* FindMacroCommand(std::string_view name);
std::span<const MacroCommand> MacroCommands();

}  // namespace kaldo
