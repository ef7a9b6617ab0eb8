/*
 * Writes a carriage return before each line feed, reserving one extra byte per line feed up front.
 */
#include "text/LineEnds.h"

#include <algorithm>

namespace kaldo {

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace kaldo
