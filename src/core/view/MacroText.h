#pragma once
// The pieces of macro text that the view and the recorder's handlers write into a recording.
#include <string>
#include <string_view>

namespace kaldo {

class CKALDODoc;

// A text as a literal of the macro language. The language has no escape for a double quote, and
// one left in would pair with the next literal's quote and garble everything after it, so each
// becomes a single quote.
std::string MacroTextLiteral(std::string_view text);

// "cell(c,r)="text";" with CR LF for the anchor cell, the line that carries a typed entry.
std::string PendingEditLine(const CKALDODoc& doc);

}  // namespace kaldo
