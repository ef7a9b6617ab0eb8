#include "view/CommandGroups.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterFileCommands(CKALDOView& /*view*/) {}

}  // namespace kaldo
