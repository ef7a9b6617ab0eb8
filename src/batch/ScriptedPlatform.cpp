/*
 * Stands in for the user in a run without a window. Lines of an answers file are parsed into a
 * queue of ScriptedAnswer, and each message box, input box, dialog and file dialog takes the next
 * answer in order and checks that it fits. An answer that does not fit, or a dialog that refuses
 * its values, sets failure_; from then on Take hands out nothing and prompts give their declining
 * results. When the queue is empty, each prompt falls back to a default: Yes or OK, a dialog's
 * initial values, or a default file name. Messages, cancels, clipboard text and profile values are
 * kept in memory for the batch run to read afterwards.
 */
#include "ScriptedPlatform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "dialogs/DialogModel.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

// Strips blanks, tabs, CR and LF from both ends; a string of nothing but these gives an empty
// string.
std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Names each kind the way the answers file spells it, for Mismatch's messages; File and NoFile
// share "file", and Dialog and DialogCancel share "dialog".
const char* KindName(ScriptedAnswer::Kind kind) {
    switch (kind) {
        case ScriptedAnswer::Kind::Ok: return "ok";
        case ScriptedAnswer::Kind::Cancel: return "cancel";
        case ScriptedAnswer::Kind::Yes: return "yes";
        case ScriptedAnswer::Kind::No: return "no";
        case ScriptedAnswer::Kind::Text: return "text";
        case ScriptedAnswer::Kind::File:
        case ScriptedAnswer::Kind::NoFile: return "file";
        case ScriptedAnswer::Kind::Dialog:
        case ScriptedAnswer::Kind::DialogCancel: return "dialog";
    }
    return "?";
}

// Entries of a "name|pattern|name|pattern||" filter (CP932, where '|' may be a second byte).
int FilterCount(const std::string& cp932) {
    const std::string filter = Cp932ToUtf8(cp932);
    int parts = 0;
    // Counts the parts that end in '|' and stops at an empty part. For "Text|*.txt|All|*.*||" the
    // bars fall at 4, 10, 14 and 18, giving 4 parts and so 2 entries. An empty filter counts 0
    // parts, which std::max raises to 1.
    for (std::size_t start = 0; start < filter.size();) {
        const std::size_t bar = filter.find('|', start);
        if (bar == start || bar == std::string::npos) break;
        ++parts;
        start = bar + 1;
    }
    return std::max(1, parts / 2);
}

}  // namespace

// Returns true with answer filled. It returns false with error left empty for blank and '#' lines,
// and false with error set for a bad line; LoadAnswers tells the two apart by error.
bool ParseScriptedAnswer(const std::string& rawLine, ScriptedAnswer& answer, std::string* error) {
    std::string line = Trim(rawLine);
    if (line.empty() || line[0] == '#') return false;
    std::string word = line.substr(0, line.find_first_of(" \t"));
    std::string rest = word.size() < line.size() ? Trim(line.substr(word.size())) : std::string();
    answer = ScriptedAnswer{};
    using K = ScriptedAnswer::Kind;
    if (word == "ok" || word == "cancel" || word == "yes" || word == "no") {
        answer.kind = word == "ok" ? K::Ok : word == "cancel" ? K::Cancel : word == "yes" ? K::Yes : K::No;
        // A word such as "ok" followed by more words leaves this branch and ends at the "unknown
        // answer" error below.
        if (rest.empty()) return true;
    } else if (word == "text") {
        answer.kind = K::Text;
        // The text is everything after "text " (kept as written, leading blanks included).
        answer.text = line.size() > 5 ? line.substr(5) : std::string();
        return true;
    } else if (word == "file" || word.starts_with("file:")) {
        // "file:N PATH" picks the entry N (0-based) of the dialog's file types as well.
        if (word.size() > 5) {
            // "file:3" sets filter 3. A bare "file:" is only 5 characters long, so no number is
            // read and filter keeps its default.
            const std::string number = word.substr(5);
            char* end = nullptr;
            const long filter = std::strtol(number.c_str(), &end, 10);
            // strtol must use up the whole number: "file:2x", "file:-1" and "file:100" are all
            // rejected.
            if (end != number.c_str() + number.size() || filter < 0 || filter > 99) {
                if (error) *error = "bad file type '" + word + "'";
                return false;
            }
            answer.filter = static_cast<int>(filter);
        }
        // With no path the answer is NoFile, which FileDialog counts as a cancel.
        answer.kind = rest.empty() ? K::NoFile : K::File;
        answer.text = rest;
        return true;
    } else if (word == "dialog" && !rest.empty()) {
        // NAME, then "cancel" or ID=VALUE items; a value in double quotes may hold blanks
        // (\" and \\ stand for a quote and a backslash).
        std::size_t i = rest.find_first_of(" \t");
        // The first word is the dialog's class name, which RunDialog compares exactly with
        // dialog.ClassName().
        answer.text = rest.substr(0, i);
        answer.kind = K::Dialog;
        const auto blank = [&](std::size_t k) { return rest[k] == ' ' || rest[k] == '\t'; };
        while (i < rest.size()) {
            while (i < rest.size() && blank(i)) ++i;
            if (i >= rest.size()) break;
            const std::size_t start = i;
            while (i < rest.size() && !blank(i) && rest[i] != '=') ++i;
            const std::string key = rest.substr(start, i - start);
            // "cancel" only counts as the first item and standing alone. Any item after it, or
            // "cancel" after a setting, fails the check below.
            if (key == "cancel" && (i >= rest.size() || blank(i)) && answer.settings.empty() &&
                answer.kind == K::Dialog) {
                answer.kind = K::DialogCancel;
                continue;
            }
            char* end = nullptr;
            errno = 0;
            // errno is cleared so that the ERANGE test below can only come from this strtol.
            const long id = std::strtol(key.c_str(), &end, 10);
            if (i >= rest.size() || rest[i] != '=' || key.empty() || end != key.c_str() + key.size() ||
                answer.kind == K::DialogCancel) {
                while (i < rest.size() && !blank(i)) ++i;
                if (error) *error = "bad dialog setting '" + rest.substr(start, i - start) + "'";
                return false;
            }
            // Cut to an int, a number no control has could name one that it does.
            if (errno == ERANGE || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) {
                if (error) *error = "no control has the id " + key;
                return false;
            }
            ++i;
            std::string value;
            // Inside quotes a backslash keeps the next character as it is: 5="a \"b\"" sets
            // control 5 to a "b".
            if (i < rest.size() && rest[i] == '"') {
                for (++i; i < rest.size() && rest[i] != '"'; ++i) {
                    if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
                    value += rest[i];
                }
                if (i >= rest.size()) {
                    if (error) *error = "unclosed quote in '" + rest.substr(start) + "'";
                    return false;
                }
                ++i;
            } else {
                while (i < rest.size() && !blank(i)) value += rest[i++];
            }
            // Repeated ids are kept in order and applied one after another, so a later text for
            // the same edit control replaces an earlier one.
            answer.settings.emplace_back(static_cast<int>(id), value);
        }
        return true;
    }
    if (error) *error = "unknown answer '" + line + "'";
    return false;
}

ScriptedPlatform::ScriptedPlatform() = default;

bool ScriptedPlatform::LoadAnswers(const std::string& text, std::string* error) {
    // Editors that save UTF-8 may put a byte-order mark before the first answer.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Line numbers count every line, blank and comment lines included, so a mismatch names the
    // line in the file. Answers are appended to those already queued; a bad line stops the load,
    // but the answers before it stay queued.
    std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptedAnswer answer;
        std::string why;
        if (ParseScriptedAnswer(line, answer, &why)) {
            answer.line = number;
            answers_.push_back(std::move(answer));
        } else if (!why.empty()) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool ScriptedPlatform::Take(ScriptedAnswer& answer) {
    // Once a failure is recorded, remaining answers are no longer matched against later prompts.
    if (answers_.empty() || Failed()) return false;
    answer = std::move(answers_.front());
    answers_.pop_front();
    return true;
}

void ScriptedPlatform::Mismatch(const ScriptedAnswer& answer, const std::string& expected) {
    std::string got = KindName(answer.kind);
    if (answer.kind == ScriptedAnswer::Kind::Dialog || answer.kind == ScriptedAnswer::Kind::DialogCancel)
        got += " " + answer.text;
    if (answer.kind == ScriptedAnswer::Kind::File && answer.filter > 0) got += ":" + std::to_string(answer.filter);
    failure_ = "answer at line " + std::to_string(answer.line) + " (" + got + ") does not fit " + expected;
}

MsgAnswer ScriptedPlatform::MessageBox(const std::string& text, MsgButtons buttons) {
    // Without an answer, a box that asks Yes or No gets Yes and any other box gets OK. After a
    // failure, a box that can decline gets Cancel (OK/Cancel) or No (Yes/No, Yes/No/Cancel).
    MsgAnswer result =
        buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes : MsgAnswer::Ok;
    if (Failed() && buttons != MsgButtons::Ok)
        result = buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    ScriptedAnswer answer;
    if (Take(answer)) {
        using K = ScriptedAnswer::Kind;
        bool fits = false;
        switch (buttons) {
            case MsgButtons::Ok: fits = answer.kind == K::Ok; break;
            case MsgButtons::OkCancel: fits = answer.kind == K::Ok || answer.kind == K::Cancel; break;
            case MsgButtons::YesNo: fits = answer.kind == K::Yes || answer.kind == K::No; break;
            case MsgButtons::YesNoCancel:
                fits = answer.kind == K::Yes || answer.kind == K::No || answer.kind == K::Cancel;
                break;
        }
        if (!fits) {
            Mismatch(answer, "the message \"" + Cp932ToUtf8(text) + "\"");
            // An answer that does not fit gives the box's declining choice; note that
            // Yes/No/Cancel gets No here, not Cancel.
            result = buttons == MsgButtons::Ok         ? MsgAnswer::Ok
                     : buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel
                                                       : MsgAnswer::No;
        } else {
            result = answer.kind == K::Ok       ? MsgAnswer::Ok
                     : answer.kind == K::Cancel ? MsgAnswer::Cancel
                     : answer.kind == K::Yes    ? MsgAnswer::Yes
                                                : MsgAnswer::No;
        }
    }
    // The third field marks OK-only boxes; the batch run reads a new one of these after an
    // unchanged command as that command's refusal.
    messages_.push_back({text, result, buttons == MsgButtons::Ok});
    if (onMessage) onMessage(text, result);
    return result;
}

void ScriptedPlatform::Tell(const std::string& text) {
    // Records a note answered OK without taking an answer, so the answers file does not have to
    // account for notes.
    messages_.push_back({text, MsgAnswer::Ok});
    if (onMessage) onMessage(text, MsgAnswer::Ok);
}

MsgAnswer ScriptedPlatform::AskSaveChanges(const std::string& documentTitle) {
    std::string text = KTEXT("変更を保存しますか？") + " (" + Utf8ToCp932(documentTitle).text + ")";
    // Only with the queue empty and no failure is the question counted in unansweredSaves_ and
    // answered No. Otherwise it is asked as a Yes/No/Cancel box, which after a failure also yields
    // No.
    if (answers_.empty() && !Failed()) {
        // Without a window nobody sees which file a Yes would write: the change stays in memory,
        // and a run that wants the document saved says where with -s.
        ++unansweredSaves_;
        messages_.push_back({text, MsgAnswer::No});
        if (onMessage) onMessage(text, MsgAnswer::No);
        return MsgAnswer::No;
    }
    return MessageBox(text, MsgButtons::YesNoCancel);
}

bool ScriptedPlatform::RunDialog(CDialogModel& dialog) {
    ScriptedAnswer answer;
    if (Failed()) return false;
    // A graph's property sheet may go unanswered: when the next answer is for something else
    // (the file of savegraph(), say), the sheet keeps what it proposes and the answer waits for
    // what it fits.
    using K = ScriptedAnswer::Kind;
    // A dialog with pages, while the next answer is neither dialog nor dialog cancel, leaves that
    // answer in the queue.
    const bool sheetUnanswered = !dialog.Pages().empty() && !answers_.empty() && answers_.front().kind != K::Dialog &&
                                 answers_.front().kind != K::DialogCancel;
    // Without an answer the dialog keeps its initial values, but these must still pass Validate or
    // the run fails.
    if (sheetUnanswered || !Take(answer)) {
        auto refusal = dialog.Validate();
        if (refusal) {
            failure_ = "dialog " + dialog.ClassName() + " refuses its initial values: " + Cp932ToUtf8(*refusal);
            return false;
        }
        return true;
    }
    if ((answer.kind != K::Dialog && answer.kind != K::DialogCancel) || answer.text != dialog.ClassName()) {
        Mismatch(answer, "the dialog " + dialog.ClassName());
        return false;
    }
    if (answer.kind == K::DialogCancel) {
        // Counted in cancels_, which the batch run uses to report that a command was cancelled by
        // the answers file.
        ++cancels_;
        return false;
    }
    std::size_t replaced = 0;
    for (const auto& [id, value] : answer.settings) {
        DialogControl* control = dialog.Find(id);
        if (!control) {
            Mismatch(answer, "the dialog " + dialog.ClassName() + ": it has no control " + std::to_string(id));
            return false;
        }
        switch (control->kind) {
            case ControlKind::Edit:
            case ControlKind::Combo: {
                // A value that is not valid UTF-8 is stored byte for byte. A UTF-8 value is
                // converted, and characters with no CP932 form are added up in replaced and
                // reported once, after all settings.
                if (!IsValidUtf8(value)) {
                    control->text = value;
                    break;
                }
                Cp932Conversion converted = Utf8ToCp932(value);
                control->text = std::move(converted.text);
                replaced += converted.report.replaced;
                break;
            }
            // Any nonzero integer checks the box; atoi gives 0 for text that is not a number, so
            // such a value unchecks it.
            case ControlKind::Check: control->checked = std::atoi(value.c_str()) != 0; break;
            case ControlKind::Radio:
                // A nonzero value selects the radio button through the dialog; zero clears only
                // this button.
                if (std::atoi(value.c_str()) != 0) dialog.SelectRadio(id);
                else control->checked = 0;
                break;
            case ControlKind::List:
            case ControlKind::DropDown: {
                // An entry the list does not have would leave the dialog with no choice made.
                char* end = nullptr;
                const long entry = std::strtol(value.c_str(), &end, 10);
                // The entry must be a whole decimal within the list: a list of 3 entries takes 0,
                // 1 or 2.
                if (value.empty() || *end != '\0' || entry < 0 ||
                    static_cast<std::size_t>(entry) >= control->entries.size()) {
                    Mismatch(answer, "the dialog " + dialog.ClassName() + ": list " + std::to_string(id) + " has " +
                                         std::to_string(control->entries.size()) + " entries, numbered from 0");
                    return false;
                }
                control->selected = static_cast<int>(entry);
                break;
            }
            case ControlKind::Button: {
                // Each press runs the button's handler; no dialog has use for more presses than
                // the sheet has columns, and a count in the billions would hang the run.
                constexpr long long kMaxPresses = 1000;
                char* end = nullptr;
                const long long presses = std::strtoll(value.c_str(), &end, 10);
                // Tested before the format check, so "5000" reports the limit. An overflowing
                // count becomes LLONG_MAX in strtoll and is also caught here. A count of "3" calls
                // OnButton three times.
                if (presses > kMaxPresses) {
                    Mismatch(answer, "the dialog " + dialog.ClassName() + ": a button is pressed at most " +
                                         std::to_string(kMaxPresses) + " times");
                    return false;
                }
                if (value.empty() || *end != '\0' || presses < 1) {
                    Mismatch(answer, "the dialog " + dialog.ClassName() + ": button " + std::to_string(id) +
                                         " takes a count of presses from 1, not '" + value + "'");
                    return false;
                }
                for (long long n = presses; n > 0; --n) dialog.OnButton(id);
                break;
            }
            default:
                Mismatch(answer,
                         "the dialog " + dialog.ClassName() + ": control " + std::to_string(id) + " takes no value");
                return false;
        }
    }
    if (replaced > 0) Tell(ReplacedCharactersMessage(replaced));
    // Validate runs once, after all settings are applied; a refusal names the answer's line in
    // failure_.
    if (auto refusal = dialog.Validate()) {
        failure_ = "dialog " + dialog.ClassName() + " (answer at line " + std::to_string(answer.line) +
                   ") refuses the values: " + Cp932ToUtf8(*refusal);
        return false;
    }
    return true;
}

std::optional<std::string> ScriptedPlatform::FileDialog(const FileDialogRequest& request, int* chosenFilter) {
    ScriptedAnswer answer;
    // chosenFilter gets the request's initial filter first, so it is set even when the dialog
    // fails or is cancelled.
    if (chosenFilter) *chosenFilter = request.initialFilter;
    if (Failed()) return std::nullopt;
    if (Take(answer)) {
        if (answer.kind == ScriptedAnswer::Kind::NoFile) {
            ++cancels_;
            return std::nullopt;
        }
        if (answer.kind == ScriptedAnswer::Kind::File) {
            // With two file types, only file:0 and file:1 fit.
            if (answer.filter >= FilterCount(request.filter)) {
                Mismatch(answer, "a file dialog with " + std::to_string(FilterCount(request.filter)) + " file types");
                return std::nullopt;
            }
            if (chosenFilter) *chosenFilter = answer.filter;
            return answer.text;
        }
        Mismatch(answer, "a file dialog");
        return std::nullopt;
    }
    // With no answers left, a save dialog with a default name writes into defaultFolder_. An open
    // dialog, or one with no default name, returns nothing and counts no cancel.
    if (request.save && !request.defaultName.empty()) return defaultFolder_ + "/" + request.defaultName;
    return std::nullopt;
}

std::optional<std::string> ScriptedPlatform::EncodePicture(PictureFormat format, const Picture& picture,
                                                           int dotsPerInch, std::string* why) {
    // A set pictureResolution (from --dpi) replaces the resolution asked for.
    // lastPictureResolution_ keeps the value actually used, and without pictureEncoder the base
    // IPlatform encoder is called.
    lastPictureResolution_ = pictureResolution.value_or(dotsPerInch);
    if (!pictureEncoder) return IPlatform::EncodePicture(format, picture, lastPictureResolution_, why);
    return pictureEncoder(format, picture, lastPictureResolution_, why);
}

namespace {
// A volatile sig_atomic_t may be written by a signal handler; it holds the last signal noted, and
// 0 means none.
volatile std::sig_atomic_t stopSignal = 0;
}  // namespace

void ScriptedPlatform::NoteStopSignal(int signal) { stopSignal = signal; }
int ScriptedPlatform::StopSignal() { return stopSignal; }

bool ScriptedPlatform::InputText(const std::string& /*prompt*/, std::string& text) {
    ScriptedAnswer answer;
    if (Failed()) return false;
    // With no answers left, returns true and leaves text as it was, accepting what the box
    // proposes.
    if (!Take(answer)) return true;
    if (answer.kind == ScriptedAnswer::Kind::Cancel) return false;
    if (answer.kind != ScriptedAnswer::Kind::Text) {
        Mismatch(answer, "the input dialog");
        return false;
    }
    if (!IsValidUtf8(answer.text)) {
        text = answer.text;
        return true;
    }
    const Cp932Conversion converted = Utf8ToCp932(answer.text);
    text = converted.text;
    if (converted.report.replaced > 0) Tell(ReplacedCharactersMessage(converted.report.replaced));
    return true;
}

bool ScriptedPlatform::SetClipboardText(const std::string& text) {
    // With the clipboard unavailable nothing changes. Otherwise the HTML form is cleared, so a
    // plain copy never leaves an older HTML form for an .html clipboard file.
    if (!clipboardAvailable_) return false;
    clipboard_ = Cp932Conversion{text, {}};
    clipboardHtml_.clear();
    return true;
}

bool ScriptedPlatform::SetClipboardTextAndHtml(const std::string& text, const std::string& html) {
    if (!SetClipboardText(text)) return false;
    clipboardHtml_ = html;
    return true;
}

// Converts to CP932, keeping the report of replaced characters with the text, and drops any HTML
// form.
void ScriptedPlatform::SetClipboardUtf8(std::string_view utf8) {
    clipboard_ = Utf8ToCp932(utf8);
    clipboardHtml_.clear();
}

std::optional<Cp932Conversion> ScriptedPlatform::GetClipboardText() { return clipboard_; }

// Profile values live only in profile_, keyed "section/entry"; an entry never written gives
// defaultValue.
int ScriptedPlatform::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    auto it = profile_.find(section + "/" + entry);
    return it == profile_.end() ? defaultValue : it->second;
}

void ScriptedPlatform::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    profile_[section + "/" + entry] = value;
}

}  // namespace kaldo
