#pragma once
// The platform port on Qt: message boxes, dialogs, files, clipboard and the per-user settings.
#include <functional>
#include <memory>

#include <QDialog>
#include <QElapsedTimer>
#include <QSettings>

#include "platform/Platform.h"

class QWidget;

namespace kaldo {

class QtPlatform : public IPlatform {
public:
    QtPlatform();

    // The window that owns dialogs and message boxes.
    void SetParentWidget(QWidget* parent) { parent_ = parent; }
    // Called whenever the core asks for its window to be drawn again.
    std::function<void()> onRedraw;
    // Called with the dialog on screen when F1 is pressed in it.
    std::function<void(QWidget* dialog)> onDialogHelp;

    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons) override;
    MsgAnswer AskSaveChanges(const std::string& documentTitle) override;
    bool RunDialog(CDialogModel& dialog) override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request, int* chosenFilter = nullptr) override;
    bool InputText(const std::string& prompt, std::string& text) override;
    bool SetClipboardText(const std::string& text) override;
    bool SetClipboardTextAndHtml(const std::string& text, const std::string& html) override;
    std::optional<Cp932Conversion> GetClipboardText() override;
    bool SetClipboardPicture(const Picture& picture) override;
    std::optional<std::string> EncodePicture(PictureFormat format, const Picture& picture, int dotsPerInch,
                                             std::string* why) override;
    void BeginLongRun() override;
    bool LongRunStopRequested() override;
    void EndLongRun() override;
    // The window that shows a long run and its stop button, while one is shown (for the tests).
    QWidget* LongRunWindow() const;
    void SetWaitCursor(bool on) override;
    void Redraw() override;
    bool OpenUrl(const std::string& url) override;
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) override;
    void WriteProfileInt(const std::string& section, const std::string& entry, int value) override;

    // The per-user settings: ~/.config/KALDO/KALDO.conf, the file kaldo-batch reads too.
    static QSettings& Settings();
    // Loads Qt's own Japanese texts, so the file, print and message dialogs speak the program's
    // language. False when they are not installed.
    static bool InstallTranslations();
    // Everything the program sets on the application before its window: names, icon, Qt's
    // Japanese texts and installed Japanese faces for the faces the program asks for.
    static void PrepareApplication();

private:
    QWidget* parent_ = nullptr;
    // A long run: when it began, when events were last let through, and its window once shown.
    int longRuns_ = 0;
    QElapsedTimer longRunClock_;
    qint64 lastEvents_ = 0;
    std::unique_ptr<QDialog> longRunWindow_;
    bool longRunStopped_ = false;
};

}  // namespace kaldo
