#pragma once
// The recorder's handlers: starting a recording and ending it with the offer to save it. The
// lines they write are built by view/MacroText.h.

namespace kaldo {

class CommandContext;

// Starts a recording: empties the buffer, asks for a description, writes the opening lines.
void StartMacroRecording(CommandContext& view);
// Ends a recording and offers to save it as a .klm file.
void StopMacroRecording(CommandContext& view);

}  // namespace kaldo
