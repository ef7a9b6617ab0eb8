/*
 * Registers one handler per table entry, capturing view and the static entry by reference, so view
 * must outlive the handlers.
 */
#include "analyses/StatisticsFrame.h"
#include "doc/CommandContext.h"

namespace kaldo {

void RegisterStatisticsCommands(CommandContext& view) {
    for (const StatisticsCommand& command : StatisticsCommandTable())
        view.RegisterCommand(command.id, [&view, &command] { RunStatisticsCommand(view, command); });
}

}  // namespace kaldo
