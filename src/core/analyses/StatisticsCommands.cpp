#include "analyses/StatisticsFrame.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterStatisticsCommands(CKALDOView& view) {
    for (const StatisticsCommand& command : StatisticsCommandTable())
        view.RegisterCommand(command.id, [&view, &command] { RunStatisticsCommand(view, command); });
}

}  // namespace kaldo
