#include "view/CommandGroups.h"
#include "view/KALDOView.h"

namespace kaldo {

void RegisterDesignationCommands(CKALDOView& /*view*/) {}

}  // namespace kaldo
