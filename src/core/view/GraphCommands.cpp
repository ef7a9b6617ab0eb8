#include "view/CommandGroups.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterGraphCommands(CKALDOView& /*view*/) {}

}  // namespace kaldo
