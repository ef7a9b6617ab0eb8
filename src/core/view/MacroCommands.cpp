#include "view/CommandGroups.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterMacroCommands(CKALDOView& /*view*/) {}

}  // namespace kaldo
