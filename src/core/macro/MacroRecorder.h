#pragma once
// The pieces of macro text the recorder writes, shared by every handler that records.
#include <string>
#include <string_view>

namespace kaldo {

class CKALDODoc;
class CKALDOView;

// A text as a literal of the macro language. The language has no escape for a double quote, and
// one left in would pair with the next literal's quote and garble everything after it, so each
// becomes a single quote.
std::string MacroTextLiteral(std::string_view text);

// "cell(c,r)="text";" with CR LF for the anchor cell, the line that carries a typed entry.
std::string PendingEditLine(const CKALDODoc& doc);

// Starts a recording: empties the buffer, asks for a description, writes the opening lines.
void StartMacroRecording(CKALDOView& view);
// Ends a recording and offers to save it as a .klm file.
void StopMacroRecording(CKALDOView& view);

}  // namespace kaldo
