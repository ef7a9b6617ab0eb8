#include "macro/MacroCommands.h"

#include <algorithm>
#include <array>

namespace kaldo {
namespace {

constexpr bool kValue = true;

// `while`, `if` and `else` head blocks and `cell` and `selectcell` have statements of their own
// shape; they are listed so that every name of the language is found here.
constexpr std::array kCommands{
    MacroCommand{"exit", 0},
    MacroCommand{"del", 0},
    MacroCommand{"cut", 0},
    MacroCommand{"copy", 0},
    MacroCommand{"paste", 0},
    MacroCommand{"icc", 0},
    MacroCommand{"oneway", 0},
    MacroCommand{"dosuu", 0},
    MacroCommand{"pairedt", 0},
    MacroCommand{"datainput", 0},
    MacroCommand{"unpairedt", 0},
    MacroCommand{"wilcoxon", 0},
    MacroCommand{"mannwhitney", 0},
    MacroCommand{"basic", 0},
    MacroCommand{"random", 0},
    MacroCommand{"result", 0},
    MacroCommand{"hanbetu", 0},
    MacroCommand{"shuseibun", 0},
    MacroCommand{"twoway", 0},
    MacroCommand{"twowayrepeat", 0},
    MacroCommand{"kruskalwallis", 0},
    MacroCommand{"friedman", 0},
    MacroCommand{"smirnov", 0},
    MacroCommand{"thompson", 0},
    MacroCommand{"bartlett", 0},
    MacroCommand{"f", 0},
    MacroCommand{"kai", 0},
    MacroCommand{"tekigoudo", 0},
    MacroCommand{"fisher", 0},
    MacroCommand{"multireg", 0},
    MacroCommand{"logistic", 0},
    MacroCommand{"spearmanrank", 0},
    MacroCommand{"kendallrank", 0},
    MacroCommand{"kaikichokusen", 0},
    MacroCommand{"kaikikyokusen", 0},
    MacroCommand{"histogram", 0},
    MacroCommand{"scatter", 0},
    MacroCommand{"scatterm", 0},
    MacroCommand{"saveresult", 0},
    MacroCommand{"savedata", 0},
    MacroCommand{"savegraph", 0},
    MacroCommand{"hakohigeone", 0},
    MacroCommand{"hakohigexy", 0},
    MacroCommand{"oresenone", 0},
    MacroCommand{"oresenxy", 0},
    MacroCommand{"oresenonepaired", 0},
    MacroCommand{"oresenxypaired", 0},
    MacroCommand{"oresentwo", 0},
    MacroCommand{"homesheetxpos", 0},
    MacroCommand{"homesheetypos", 0},
    MacroCommand{"twofactor", 0},
    MacroCommand{"sort", 0},
    MacroCommand{"cleardata", 0},
    MacroCommand{"else", 0},
    MacroCommand{"getcol", 0, kValue},
    MacroCommand{"getrow", 0, kValue},
    MacroCommand{"getmincol", 0, kValue},
    MacroCommand{"getminrow", 0, kValue},
    MacroCommand{"getmaxcol", 0, kValue},
    MacroCommand{"getmaxrow", 0, kValue},
    MacroCommand{"getmaxsetting", 0, kValue},
    MacroCommand{"bargraphxy", 0},
    MacroCommand{"bargraphone", 0},
    MacroCommand{"bargraphtwo", 0},
    // The fill commands: the recorder writes them, so a recording must play them back.
    MacroCommand{"copyright", 0},
    MacroCommand{"copyleft", 0},
    MacroCommand{"copyup", 0},
    MacroCommand{"copydown", 0},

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

}  // namespace

const MacroCommand* FindMacroCommand(std::string_view name) {
    auto it =
        std::find_if(kCommands.begin(), kCommands.end(), [name](const MacroCommand& c) { return c.name == name; });
    return it == kCommands.end() ? nullptr : &*it;
}

std::span<const MacroCommand> MacroCommands() { return kCommands; }

}  // namespace kaldo
