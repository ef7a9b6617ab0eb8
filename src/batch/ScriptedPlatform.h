#pragma once
// A platform with no window: answers come from a script (the batch runner's answers file, or a
// test), message boxes are logged, the clipboard lives in memory.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace kaldo {

struct ScriptedAnswer {
    enum class Kind { Ok, Cancel, Yes, No, Text, File, NoFile, Dialog, DialogCancel };
    Kind kind = Kind::Ok;
    std::string text;                                   // Text: the input; File: the path; Dialog: class name
    std::vector<std::pair<int, std::string>> settings;  // Dialog: control id and value
    int line = 0;                                       // line of the answers file, for messages
    int filter = 0;                                     // File: the entry of the dialog's types chosen
};

// Parses one line of an answers file ("ok", "text ...", "dialog NAME 1001=3 ..."). Blank and '#'
// lines give false with no error; a malformed line gives false and sets *error.
bool ParseScriptedAnswer(const std::string& line, ScriptedAnswer& answer, std::string* error);

class ScriptedPlatform : public IPlatform {
public:
    ScriptedPlatform();

    void Push(ScriptedAnswer answer) { answers_.push_back(std::move(answer)); }
    // Loads answers from text (UTF-8 or CP932 file contents); false with *error on a bad line.
    bool LoadAnswers(const std::string& text, std::string* error);

    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons) override;
    MsgAnswer AskSaveChanges(const std::string& documentTitle) override;
    bool RunDialog(CDialogModel& dialog) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request, int* chosenFilter = nullptr) override;
    bool SetClipboardText(const std::string& text) override;
    bool SetClipboardTextAndHtml(const std::string& text, const std::string& html) override;
    std::optional<Cp932Conversion> GetClipboardText() override;
    // Text another program placed on the clipboard (UTF-8, as the desktop's clipboard holds it).
    void SetClipboardUtf8(std::string_view utf8);
    // The clipboard's CP932 text, empty when nothing is on it.
    std::string Clipboard() const { return clipboard_ ? clipboard_->text : std::string(); }
    // The HTML form placed beside the clipboard's text (UTF-8), empty when there is none.
    const std::string& ClipboardHtml() const { return clipboardHtml_; }
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) override;
    void WriteProfileInt(const std::string& section, const std::string& entry, int value) override;

    // PNG and PDF are drawn by pictureEncoder when one is given (kaldo-batch's picture module);
    // a set resolution replaces the one the save dialog chose.
    std::optional<std::string> EncodePicture(PictureFormat format, const Picture& picture, int dotsPerInch,
                                             std::string* why) override;
    std::function<std::optional<std::string>(PictureFormat, const Picture&, int, std::string*)> pictureEncoder;
    std::optional<int> pictureResolution;
    // The resolution the last picture was asked for at, after any override (0 before any).
    int LastPictureResolution() const { return lastPictureResolution_; }

    // The signal (SIGINT, SIGTERM) that asked the run to stop, 0 while none has; NoteStopSignal is
    // safe to call from a signal handler.
    static void NoteStopSignal(int signal);
    static int StopSignal();
    bool LongRunStopRequested() override { return StopSignal() != 0; }

    // Without an answer the input dialog is confirmed empty.
    bool InputText(const std::string& prompt, std::string& text) override;

    // Every message box shown, as CP932 text, and the answer it got.
    struct Shown {
        std::string text;
        MsgAnswer answer;
        bool notice = false;  // a box with only an OK button: a refusal or a notice, no choice
    };
    const std::vector<Shown>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }
    // Called for each message box as it is shown (the batch runner echoes them).
    std::function<void(const std::string& text, MsgAnswer answer)> onMessage;

    // Set when an answer did not fit what came; the run is to stop. CP932 text.
    const std::string& Failure() const { return failure_; }
    bool Failed() const { return !failure_.empty(); }
    void ClearFailure() { failure_.clear(); }

    // Folder where save dialogs without an answer put their default file name.
    void SetDefaultFolder(std::string folder) { defaultFolder_ = std::move(folder); }
    void SetClipboardAvailable(bool available) { clipboardAvailable_ = available; }
    std::map<std::string, int>& Profile() { return profile_; }
    std::size_t PendingAnswers() const { return answers_.size(); }
    // Dialogs and file dialogs an answer cancelled.
    int Cancels() const { return cancels_; }
    // Save questions no answer covered; they were answered No.
    int UnansweredSaves() const { return unansweredSaves_; }

private:
    bool Take(ScriptedAnswer& answer);
    int unansweredSaves_ = 0;
    int lastPictureResolution_ = 0;
    int cancels_ = 0;
    // A message of the platform's own (characters an answer's text could not keep), logged and
    // echoed like a message box but taking no answer: answers files are written for the program.
    void Tell(const std::string& text);
    void Mismatch(const ScriptedAnswer& answer, const std::string& expected);

    std::deque<ScriptedAnswer> answers_;
    std::vector<Shown> messages_;
    std::string failure_;
    std::string defaultFolder_ = ".";
    std::optional<Cp932Conversion> clipboard_;
    std::string clipboardHtml_;
    bool clipboardAvailable_ = true;
    std::map<std::string, int> profile_;
};

}  // namespace kaldo
