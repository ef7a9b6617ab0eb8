#pragma once
// What a command needs from whoever runs it: the document, the platform, messages and questions,
// the result store's turn, the recording, and the other commands. The analyses, the graph
// families, the macro language and the R menu see the view only through this, so they stand on
// the floors below it and a test can run them against any implementation. It lives with the
// document, the lowest floor that knows what it hands out; CKALDOView implements it.
#include <functional>
#include <string>

namespace kaldo {

class CKALDODoc;
class IPlatform;

class CommandContext {
public:
    using Handler = std::function<void()>;

    CommandContext() = default;
    virtual ~CommandContext() = default;
    CommandContext(const CommandContext&) = delete;
    CommandContext& operator=(const CommandContext&) = delete;

    virtual CKALDODoc& GetDocument() = 0;
    virtual IPlatform& Platform() = 0;
    // Message boxes (CP932 text); Confirm is true for OK.
    virtual void Message(const std::string& text) = 0;
    virtual bool Confirm(const std::string& text) = 0;

    // ---- commands
    // Runs a command if it is enabled; false when it is disabled or unknown.
    virtual bool OnCommand(int id) = 0;
    virtual void RegisterCommand(int id, Handler handler) = 0;

    // ---- the result store's turn around a report
    // Gives the store the chance to make room before a report; false: the command stops.
    virtual bool PrepareResultStore() = 0;
    // Where a report begins: the end of the store, which the result window shows.
    virtual void ScrollResultToEnd() = 0;
    // Shows the result window after a report (the report's start is at the top).
    virtual void ShowResultWindow() = 0;

    // ---- macro recording
    // A new recording starts without any line, so an entry under way must be written again.
    virtual void SetRecording(bool on) = 0;
    virtual const std::string& RecordedText() const = 0;
    virtual void ClearRecording() = 0;
    // The description given as the recording started (CP932, empty when none was given).
    virtual void SetRecordingName(std::string name) = 0;
    // Appends a macro line (with its CR LF) to the recording, when recording.
    virtual void Record(const std::string& line) = 0;
    // Records the entry being typed into the current cell, unless the recording already holds it.
    virtual void RecordPendingEdit() = 0;

    // ---- running a macro
    virtual void SetMacroResultOption(int option) = 0;
    // A macro runs for the lifetime of this guard; the result option starts and ends at 0. The
    // running state changes the questions the context asks, so an exception out of the
    // interpreter must not leave it behind.
    class MacroRun {
    public:
        explicit MacroRun(CommandContext& context) : context_(context) { context_.BeginMacroRun(); }
        ~MacroRun() { context_.EndMacroRun(); }
        MacroRun(const MacroRun&) = delete;
        MacroRun& operator=(const MacroRun&) = delete;

    private:
        CommandContext& context_;
    };

protected:
    virtual void BeginMacroRun() = 0;
    virtual void EndMacroRun() = 0;
};

}  // namespace kaldo
