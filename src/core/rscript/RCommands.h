#pragma once

namespace kaldo {

class CKALDOView;

// The R menu.
void RegisterRCommands(CKALDOView& view);

// The page the R menu opens for downloading R.
extern const char* const kRDownloadUrl;

}  // namespace kaldo
