#include "macro/MacroCommands.h"

#include <algorithm>
#include <array>
#include <vector>

#include "view/CommandCatalogue.h"

namespace kaldo {
namespace {

constexpr bool kValue = true;

// The names that are not menu commands. `while`, `if` and `else` head blocks and `cell` and
// `selectcell` have statements of their own shape; they are listed so that every name of the
// language is found here.
constexpr std::array kOwnCommands{
    MacroCommand{"exit", 0},
    MacroCommand{"homesheetxpos", 0},
    MacroCommand{"homesheetypos", 0},
    MacroCommand{"cleardata", 0},
    MacroCommand{"else", 0},
    MacroCommand{"getcol", 0, kValue},
    MacroCommand{"getrow", 0, kValue},
    MacroCommand{"getmincol", 0, kValue},
    MacroCommand{"getminrow", 0, kValue},
    MacroCommand{"getmaxcol", 0, kValue},
    MacroCommand{"getmaxrow", 0, kValue},
    MacroCommand{"getmaxsetting", 0, kValue},

    MacroCommand{"incsheetxpos", 1},
    MacroCommand{"incsheetypos", 1},
    MacroCommand{"decsheetxpos", 1},
    MacroCommand{"decsheetypos", 1},
    MacroCommand{"setxvalue", 1},
    MacroCommand{"setyvalue", 1},
    MacroCommand{"setmultiyvalue", 1},
    MacroCommand{"setmultiradio", 1},
    MacroCommand{"setfin", 1},
    MacroCommand{"setfout", 1},
    MacroCommand{"setpin", 1},
    MacroCommand{"setpout", 1},
    MacroCommand{"setdatatoresult", 1},
    MacroCommand{"resultoption", 1},
    MacroCommand{"while", 1},
    MacroCommand{"if", 1},
    MacroCommand{"log", 1, kValue},
    MacroCommand{"logten", 1, kValue},
    MacroCommand{"exp", 1, kValue},
    MacroCommand{"sqrt", 1, kValue},
    MacroCommand{"addresult", 1},
    MacroCommand{"message", 1},
    MacroCommand{"input", 1, kValue},
    MacroCommand{"question", 1, kValue},

    MacroCommand{"cell", 2},
    MacroCommand{"isdata", 2, kValue},
    MacroCommand{"setcolwidth", 2},
    MacroCommand{"setonefactor", 2},
    MacroCommand{"setshuseibun", 2},
    MacroCommand{"settwofactorlabela", 2},
    MacroCommand{"settwofactorlabelb", 2},
    MacroCommand{"sethanbetux", 2},
    MacroCommand{"sethanbetuy", 2},
    MacroCommand{"setmultixvalue", 2},
    MacroCommand{"pow", 2, kValue},
    MacroCommand{"clearcell", 2},

    MacroCommand{"settwofactor", 3},

    MacroCommand{"selectcell", 4},
};

// The names above and the menu commands of the command catalogue, each running its command as
// the menu does; made at the first lookup.
const std::vector<MacroCommand>& Commands() {
    static const std::vector<MacroCommand> commands = [] {
        std::vector<MacroCommand> all(kOwnCommands.begin(), kOwnCommands.end());
        for (const CommandRow& row : CommandCatalogue())
            if (row.macro) all.push_back({row.macro, row.arity});
        return all;
    }();
    return commands;
}

}  // namespace

const MacroCommand* FindMacroCommand(std::string_view name) {
    const std::vector<MacroCommand>& commands = Commands();
    auto it = std::find_if(commands.begin(), commands.end(), [name](const MacroCommand& c) { return c.name == name; });
    return it == commands.end() ? nullptr : &*it;
}

std::span<const MacroCommand> MacroCommands() { return Commands(); }

}  // namespace kaldo
