#pragma once
// Rewrites macro files of the older format (.mkl: commands without parentheses, texts without
// quotes) into the current language, one line at a time. The rewrite is textual: it neither
// compiles nor checks what it writes.
#include <string>
#include <string_view>

namespace kaldo {

// The whole text (CP932), cut into lines that each end at and include their LF.
std::string ConvertOldMacroText(std::string_view text);

// One line, with or without its line end. A converted line ends in the line end it came with
// (LF when it had none); a line no rule applies to is returned as it is.
std::string ConvertOldMacroLine(std::string_view line);

}  // namespace kaldo
