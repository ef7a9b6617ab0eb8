#include "view/CommandGroups.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterEditCommands(CKALDOView& /*view*/) {}

}  // namespace kaldo
