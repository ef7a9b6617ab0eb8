/*
 * Hands the view to the statistics, macro and R units so each one registers its commands on it.
 */
#include "commands/AllCommands.h"

#include "analyses/StatisticsFrame.h"
#include "macro/MacroMenu.h"
#include "rscript/RCommands.h"

namespace kaldo {

void RegisterAllCommands(CommandContext& view) {
    RegisterStatisticsCommands(view);
    RegisterMacroCommands(view);
    RegisterRCommands(view);
}

}  // namespace kaldo
