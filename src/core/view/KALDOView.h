#pragma once
// The view controller: holds the view state, decides which commands are enabled, runs every
// command by its id, and talks to the user only through the platform port. The desktop
// program and kaldo-batch both drive it.
#include <functional>
#include <map>
#include <string>

namespace kaldo {

class CKALDODoc;
class IPlatform;

class CKALDOView {
public:
    using Handler = std::function<void()>;

    CKALDOView(CKALDODoc& doc, IPlatform& platform);
    CKALDOView(const CKALDOView&) = delete;
    CKALDOView& operator=(const CKALDOView&) = delete;

    CKALDODoc& GetDocument() { return doc_; }
    IPlatform& Platform() { return platform_; }

    // ---- commands
    // Runs a command if it is enabled; false when it is disabled or unknown.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool HasHandler(int id) const { return handlers_.count(id) != 0; }
    void RegisterCommand(int id, Handler handler) { handlers_[id] = std::move(handler); }

    // ---- macro recording and playing state
    bool IsRecording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }
    const std::string& RecordedText() const { return recorded_; }
    void ClearRecording() { recorded_.clear(); }
    // Appends a macro line (with its CR LF) to the recording, when recording.
    void Record(const std::string& line);
    bool IsRunningMacro() const { return running_; }
    void SetRunningMacro(bool on) { running_ = on; }
    int MacroResultOption() const { return macroResultOption_; }
    void SetMacroResultOption(int option) { macroResultOption_ = option; }

    // ---- result store
    // Gives the store the chance to make room before a report; false: the command stops.
    bool PrepareResultStore();
    void ScrollResultToEnd();
    // Saves the store as text through a save dialog; true when it was written.
    bool SaveResultText();
    void OnSaveResultCommand();
    void CopyResultToClipboard();
    void CutResult();
    void ClearResultCommand();

    // ---- windows
    void OnDataInputWindow();
    void OnResultWindow();
    // Shows the result window after a report (the report's start is at the top).
    void ShowResultWindow();

    // Height of one text line of the result window in pixels (set by the face).
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int height) { textHeight_ = height > 0 ? height : 1; }

    // Message box helpers (CP932 text).
    void Message(const std::string& text);
    bool Confirm(const std::string& text);

private:
    void RegisterBuiltInCommands();
    bool AskSaveGraphBeforeLeaving();

    CKALDODoc& doc_;
    IPlatform& platform_;
    std::map<int, Handler> handlers_;
    bool recording_ = false;
    std::string recorded_;
    bool running_ = false;
    int macroResultOption_ = 0;
    int textHeight_ = 16;
};

}  // namespace kaldo
