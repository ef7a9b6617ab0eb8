#include "commands/AllCommands.h"

#include "analyses/StatisticsFrame.h"
#include "macro/MacroMenu.h"
#include "rscript/RCommands.h"

namespace kaldo {

void RegisterAllCommands(CKALDOView& view) {
    RegisterStatisticsCommands(view);
    RegisterMacroCommands(view);
    RegisterRCommands(view);
}

}  // namespace kaldo
