#pragma once
// The macro menu: record, stop, run a .klm file, convert an older macro file.

namespace kaldo {

class CKALDOView;

void RegisterMacroCommands(CKALDOView& view);

}  // namespace kaldo
