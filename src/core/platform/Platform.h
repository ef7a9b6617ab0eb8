#pragma once
// The platform port: everything the core needs from the outside world. The Qt program and the
// scripted (batch and test) implementation provide it.
#include <functional>
#include <optional>
#include <string>

#include "text/Cp932.h"

namespace kaldo {

class CDialogModel;
class Canvas;

// A picture the core draws on demand: the graphs, for files and the clipboard that only a face
// with a painter can make (PNG, PDF, bitmaps).
struct Picture {
    int width = 0, height = 0;          // in the drawing's units (600 x 450 for files)
    std::function<void(Canvas&)> draw;  // draws at width x height on the canvas given
    std::string svg;                    // the same picture as SVG text (UTF-8)
    std::string emf;                    // and as enhanced metafile bytes
};

enum class PictureFormat { Png, Pdf };

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    bool save = false;
    std::string title;        // "Open", "Save As"
    std::string defaultName;  // file name proposed (UTF-8 path text)
    std::string defaultExt;   // without the point
    std::string filter;       // CP932, in the "name|pattern|name|pattern||" form
    bool overwritePrompt = false;
    int initialFilter = 0;  // the entry of filter shown first (0-based)
};

class IPlatform {
public:
    virtual ~IPlatform() = default;

    // A message box with caption "KALDO" and no icon. text is CP932.
    virtual MsgAnswer MessageBox(const std::string& text, MsgButtons buttons) = 0;
    // The standard "save changes?" question for a modified document; title is UTF-8.
    virtual MsgAnswer AskSaveChanges(const std::string& documentTitle) = 0;
    // Shows a modal dialog model; true when confirmed with OK (the model holds the input).
    virtual bool RunDialog(CDialogModel& dialog) = 0;
    // A file dialog; the chosen path (file-system encoding, UTF-8), or nothing when cancelled.
    // With chosenFilter, a save dialog also tells which entry of request.filter (0-based) the user
    // picked, for commands whose filters name formats rather than only file names.
    virtual std::optional<std::string> FileDialog(const FileDialogRequest& request, int* chosenFilter = nullptr) = 0;

    // The input dialog of a macro's input(): prompt and answer are CP932; false when cancelled.
    virtual bool InputText(const std::string& /*prompt*/, std::string& /*text*/) { return false; }

    // Plain text on the clipboard, CP932 with CR LF line ends; false when it cannot be placed.
    virtual bool SetClipboardText(const std::string& text) = 0;
    // The same text together with an HTML form of it (UTF-8), which word processors paste as
    // tables; a face whose clipboard holds plain text only places the text.
    virtual bool SetClipboardTextAndHtml(const std::string& text, const std::string& /*html*/) {
        return SetClipboardText(text);
    }
    // What is on the clipboard, converted to CP932; the report counts characters another program
    // placed there that CP932 cannot hold, so the paste can tell the user.
    virtual std::optional<Cp932Conversion> GetClipboardText() = 0;

    // Puts a picture on the clipboard in the forms other programs paste (image/png,
    // image/svg+xml, and the metafile where a target takes it); false when it cannot.
    virtual bool SetClipboardPicture(const Picture& /*picture*/) { return false; }
    // The picture as PNG bytes drawn at dotsPerInch (96 is its own size), or as a one-page PDF;
    // nothing, with the reason (UTF-8) in *why, when this face cannot paint it.
    virtual std::optional<std::string> EncodePicture(PictureFormat /*format*/, const Picture& /*picture*/,
                                                     int /*dotsPerInch*/, std::string* why) {
        if (why) *why = "PNG and PDF files cannot be drawn here";
        return std::nullopt;
    }

    // A run that may take long (a macro) is bracketed by these and asks now and then whether the
    // user wants it stopped: the desktop shows after a moment that it is running, with a button
    // to stop it; kaldo-batch answers yes once it has been sent SIGINT or SIGTERM.
    virtual void BeginLongRun() {}
    virtual bool LongRunStopRequested() { return false; }
    virtual void EndLongRun() {}

    virtual void SetWaitCursor(bool /*on*/) {}
    virtual void Redraw() {}
    virtual bool OpenUrl(const std::string& /*url*/) { return false; }

    // The per-user profile (section "ProgramData", entry "Row", ...).
    virtual int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& entry, int value) = 0;
};

}  // namespace kaldo
