#pragma once
// The view as the programs assemble it: with the commands of the units above it.
#include "commands/AllCommands.h"
#include "view/KALDOView.h"

namespace kaldo {

class CKALDODoc;
class IPlatform;

struct AssembledView : CKALDOView {
    AssembledView(CKALDODoc& doc, IPlatform& platform) : CKALDOView(doc, platform) { RegisterAllCommands(*this); }
};

}  // namespace kaldo
