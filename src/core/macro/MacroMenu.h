#pragma once
// The macro menu: record, stop, run a .klm file, convert an older macro file.

namespace kaldo {

class CommandContext;

void RegisterMacroCommands(CommandContext& view);

}  // namespace kaldo
