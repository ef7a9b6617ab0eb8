#pragma once
#include <string>
#include <string_view>

namespace kaldo {

// Text with every "\n" written as "\r\n", the form of saved results and the clipboard.
std::string WithCrLf(std::string_view text);

}  // namespace kaldo
