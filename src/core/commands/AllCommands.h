#pragma once
// The view registers the commands of its own units when it is made; the statistics, macro and R
// menus live in units above it, which call back into the view as their CommandContext. Whoever
// assembles a document, a platform and a view (the desktop window, kaldo-batch, a test) gives the
// view these too, so every layer only looks down.

namespace kaldo {

class CommandContext;

void RegisterAllCommands(CommandContext& view);

}  // namespace kaldo
