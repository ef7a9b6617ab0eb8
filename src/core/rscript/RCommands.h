#pragma once

namespace kaldo {

// The page the R menu opens for downloading R.
extern const char* const kRDownloadUrl;

}  // namespace kaldo
