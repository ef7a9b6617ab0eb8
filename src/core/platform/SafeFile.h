#pragma once
#include <string>
#include <string_view>

namespace kaldo {

// Writes bytes to path through a temporary file in the same folder that is flushed to disk and
// then renamed over the old file, so an existing file is never left half-written. Returns an
// empty string on success, otherwise the reason (UTF-8, from the system).
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file; false with the reason in *error when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error);

}  // namespace kaldo
