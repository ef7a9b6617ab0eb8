#pragma once

namespace kaldo {

class CommandContext;

// The R menu.
void RegisterRCommands(CommandContext& view);

// The page the R menu opens for downloading R.
extern const char* const kRDownloadUrl;

}  // namespace kaldo
