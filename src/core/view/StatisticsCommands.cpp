#include "view/CommandGroups.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterStatisticsCommands(CKALDOView& /*view*/) {}

}  // namespace kaldo
