/*
 * Serves the core's platform calls with Qt: message boxes, the dialog renderer, file dialogs, the
 * clipboard, the shared settings file and the long-run window. Text from the core is CP932 and
 * reaches Qt through QtCanvas::ToQString; typed or pasted text goes back through Utf8ToCp932.
 * Dialogs open over parent_. BeginLongRun, LongRunStopRequested and EndLongRun share a nesting
 * counter, a clock and a stop flag, so they must be called in that order and in matched pairs.
 */
#include "QtPlatform.h"

#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "DialogRenderer.h"
#include "PictureFiles.h"
#include "QtCanvas.h"
#include "platform/ProfileFile.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

// Turns a UTF-8 literal of this source into a QString.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// "name|pattern|name|pattern||" into Qt's "name (pattern);;name (pattern)".
QString QtFilter(const std::string& filter) {
    const QStringList parts = QtCanvas::ToQString(filter).split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The empty name left by the closing "||" stops the loop. For example,
        // "Text|*.txt;*.csv|All (*.*)|*.*||" becomes "Text (*.txt *.csv);;All (*.*)".
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        QString name = parts[i];
        // A name that already shows its patterns in parentheses is cut before them, so the
        // patterns do not appear twice.
        out << (name.contains(u'(') ? name.left(name.indexOf(u'(')) : name).trimmed() + " (" + patterns + ")";
    }
    return out.join(";;");
}

// A picture without a draw function or with a zero side has nothing to paint.
bool Drawable(const Picture& picture) { return picture.draw && picture.width > 0 && picture.height > 0; }

}  // namespace

QtPlatform::QtPlatform() = default;

QSettings& QtPlatform::Settings() {
    // The same file kaldo-batch reads, so a row count or a link set in one holds in the other.
    static QSettings settings(QString::fromStdString(ProfileFile::DefaultPath()), QSettings::IniFormat);
    // A single instance for the whole process, opened on first use.
    return settings;
}

bool QtPlatform::InstallTranslations() {
    // Only a successful load is remembered, so a failed one is tried again on the next call.
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Loads Qt's own Japanese texts for its standard dialogs and buttons. The translator is
    // parented to the application, which owns it.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void QtPlatform::PrepareApplication() {
    QApplication::setApplicationName("KALDO");
    QApplication::setOrganizationName("KALDO");
    QApplication::setWindowIcon(AppIcon());
    QApplication::setDesktopFileName("kaldo");
    // The result is ignored; without the file, Qt's standard texts stay in English.
    InstallTranslations();
    // The printed fonts of the program are Japanese Windows faces; use an installed Japanese font.
    const QStringList japanese = {"Noto Sans Mono CJK JP", "Noto Sans CJK JP", "IPAGothic", "IPAexGothic"};
    // Both the full-width and the half-width spellings of the face name map to the installed
    // fonts.
    QFont::insertSubstitutions(U("ＭＳ ゴシック"), japanese);
    QFont::insertSubstitutions(U("MS ゴシック"), japanese);
}

MsgAnswer QtPlatform::MessageBox(const std::string& text, MsgButtons buttons) {
    QMessageBox box(QMessageBox::NoIcon, "KALDO", QtCanvas::ToQString(text), QMessageBox::NoButton, parent_);
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ok = box.addButton("OK", QMessageBox::AcceptRole);
    if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) {
        yes = box.addButton(U("はい(&Y)"), QMessageBox::YesRole);
        no = box.addButton(U("いいえ(&N)"), QMessageBox::NoRole);
    }
    if (buttons == MsgButtons::OkCancel || buttons == MsgButtons::YesNoCancel)
        cancel = box.addButton(U("キャンセル"), QMessageBox::RejectRole);
    // The default button is OK, or Yes when there is no OK. Esc picks Cancel, else No, else OK.
    box.setDefaultButton(ok ? ok : yes);
    if (cancel) box.setEscapeButton(cancel);
    else if (no) box.setEscapeButton(no);
    else box.setEscapeButton(ok);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == ok) return MsgAnswer::Ok;
    if (clicked == yes) return MsgAnswer::Yes;
    if (clicked == no) return MsgAnswer::No;
    // When the box closes without a clicked button, the answer falls back to OK for an OK-only
    // box, No for Yes/No, and Cancel otherwise.
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
}

MsgAnswer QtPlatform::AskSaveChanges(const std::string& documentTitle) {
    // The UTF-8 title is converted so it can be joined to the CP932 question; MessageBox converts
    // the whole text back for Qt.
    const std::string question = Utf8ToCp932(documentTitle).text + KTEXT(" への変更を保存しますか?");
    return MessageBox(question, MsgButtons::YesNoCancel);
}

bool QtPlatform::RunDialog(CDialogModel& dialog) {
    DialogRenderer renderer(dialog, *this, parent_);
    renderer.onHelp = onDialogHelp;
    return renderer.exec() == QDialog::Accepted;
}

std::optional<std::string> QtPlatform::FileDialog(const FileDialogRequest& request, int* chosenFilter) {
    const QString filter = QtFilter(request.filter);
    // A cancelled dialog leaves the chosen filter at 0.
    if (chosenFilter) *chosenFilter = 0;
    // The two known English titles are shown in Japanese; any other title is used as UTF-8.
    const QString title = request.title == "Open"      ? U("開く")
                          : request.title == "Save As" ? U("名前を付けて保存")
                                                       : QString::fromStdString(request.title);
    QFileDialog dialog(parent_, title, QString::fromStdString(request.defaultName), filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = filter.split(";;");
    // Filter 0 is already Qt's default, and an index out of range is ignored.
    if (request.initialFilter > 0 && request.initialFilter < filters.size())
        dialog.selectNameFilter(filters[request.initialFilter]);
    if (request.save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's own dialog opens too narrow, with its size, type and date columns measured for English
    // texts: widen them for the Japanese ones (a width the user set stays when it is wider).
    dialog.resize(dialog.sizeHint().expandedTo(QSize(800, 500)));
    if (auto* details = dialog.findChild<QTreeView*>()) {
        const QFontMetrics metrics(details->font());
        const int pad = metrics.averageCharWidth() * 3;
        // Sample texts sized for the size, type and date columns, which are columns 1 to 3.
        const QString widest[] = {U("1023.99 KiB"), U("平文テキストドキュメント"), U("2026/12/31 23:59")};
        for (int column = 1; column <= 3; ++column) {
            const int width = metrics.horizontalAdvance(widest[column - 1]) + pad;
            details->header()->resizeSection(column, std::max(details->header()->sectionSize(column), width));
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString path = dialog.selectedFiles().first();
    const QString chosenType = dialog.selectedNameFilter();
    // A filter that is not in the list gives -1, which is clamped to 0.
    if (chosenFilter) *chosenFilter = std::max(0, static_cast<int>(filters.indexOf(chosenType)));
    if (request.save && !request.defaultExt.empty() && QFileInfo(path).suffix().isEmpty()) {
        // A name typed without an extension takes the chosen type's, else the default one.
        QString ext = QString::fromStdString(request.defaultExt);
        const qsizetype star = chosenType.indexOf(u"*.");
        if (star >= 0) {
            // For "CSV (*.csv *.txt)" this gives "csv". For "All (*.*)" it gives "*", so the
            // default extension is kept.
            const QString pattern = chosenType.mid(star + 2).section(u' ', 0, 0).remove(u')');
            if (!pattern.isEmpty() && pattern != u"*") ext = pattern;
        }
        path += "." + ext;
    }
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

bool QtPlatform::InputText(const std::string& prompt, std::string& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent_, "KALDO", QtCanvas::ToQString(prompt), QLineEdit::Normal,
                                                 QtCanvas::ToQString(text), &ok);
    if (!ok) return false;
    // Characters that CP932 cannot hold are replaced, and the user is told how many.
    const Cp932Conversion converted = Utf8ToCp932(answer.toStdString());
    text = converted.text;
    if (converted.report.replaced > 0) MessageBox(ReplacedCharactersMessage(converted.report.replaced), MsgButtons::Ok);
    return true;
}

bool QtPlatform::SetClipboardText(const std::string& text) {
    // Linux programs expect bare line feeds on the clipboard.
    QString q = QtCanvas::ToQString(text);
    // The core's CRLF line ends become bare LF.
    q.replace("\r\n", "\n");
    QApplication::clipboard()->setText(q);
    return true;
}

bool QtPlatform::SetClipboardTextAndHtml(const std::string& text, const std::string& html) {
    // One offer with both forms: a word processor takes text/html, a text editor text/plain.
    auto data = std::make_unique<QMimeData>();
    QString q = QtCanvas::ToQString(text);
    q.replace("\r\n", "\n");
    data->setText(q);
    data->setHtml(QString::fromUtf8(html));
    // The clipboard takes ownership of the released data.
    QApplication::clipboard()->setMimeData(data.release());
    return true;
}

std::optional<Cp932Conversion> QtPlatform::GetClipboardText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Returns nothing when the clipboard holds no text form.
    if (!data || !data->hasText()) return std::nullopt;
    return Utf8ToCp932(data->text().toStdString());
}

bool QtPlatform::SetClipboardPicture(const Picture& picture) {
    auto data = std::make_unique<QMimeData>();
    if (Drawable(picture)) {
        // Twice the size, so a paste into a document stays sharp when it is printed or zoomed.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Scale 2 means 192 dpi. When encoding fails, only the PNG form is left out.
        if (RenderPicture(picture, 2).save(&buffer, "PNG")) data->setData("image/png", png);
    }
    if (!picture.svg.empty()) data->setData("image/svg+xml", QByteArray::fromStdString(picture.svg));
    if (!picture.emf.empty()) {
        const QByteArray emf = QByteArray::fromStdString(picture.emf);
        // The metafile is offered under both names, so a program reading either one finds it.
        data->setData("image/x-emf", emf);
        data->setData("application/x-qt-windows-mime;value=\"Enhanced Metafile\"", emf);
    }
    // When no form could be made, the clipboard is left unchanged.
    if (data->formats().isEmpty()) return false;
    QApplication::clipboard()->setMimeData(data.release());
    return true;
}

std::optional<std::string> QtPlatform::EncodePicture(PictureFormat format, const Picture& picture, int dotsPerInch,
                                                     std::string* why) {
    return EncodePictureBytes(format, picture, dotsPerInch, why);
}

// A run shows itself only once it has taken longer than a moment, so short macros flash nothing.
constexpr qint64 kLongRunShownAfterMs = 500;
// While it is shown, the window and the stop button are served this often.
constexpr qint64 kLongRunEventsEveryMs = 30;

void QtPlatform::BeginLongRun() {
    // Only the outermost Begin restarts the clock and clears an earlier stop.
    if (longRuns_++ > 0) return;  // a macro that plays a macro is still the one run
    longRunClock_.start();
    lastEvents_ = 0;
    longRunStopped_ = false;
}

bool QtPlatform::LongRunStopRequested() {
    if (longRuns_ == 0) return false;

    const qint64 now = longRunClock_.elapsed();
    // For example, calls at 510, 520 and 545 ms serve events at 510 and 545 only.
    if (now < kLongRunShownAfterMs || now - lastEvents_ < kLongRunEventsEveryMs) return false;
    lastEvents_ = now;
    // The window is made at the first served call and stays until the outermost EndLongRun.
    if (!longRunWindow_) {
        longRunWindow_ = std::make_unique<QDialog>(parent_);
        auto* window = longRunWindow_.get();
        window->setWindowTitle(U("KALDO"));
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(new QLabel(U("マクロを実行しています。"), window));
        auto* stop = new QPushButton(U("中止"), window);
        layout->addWidget(stop, 0, Qt::AlignRight);
        // Esc rejects the dialog as the button does.
        QObject::connect(stop, &QPushButton::clicked, window, &QDialog::reject);
        // Once set, the stop flag stays true until the next outermost BeginLongRun.
        QObject::connect(window, &QDialog::rejected, window, [this] { longRunStopped_ = true; });
        // The sheet takes no input while the macro changes it.
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        // Repaints so the sheet shows what the macro has changed so far.
        if (onRedraw) onRedraw();
    }
    // Events are handled for at most 20 ms each time, so the macro keeps most of the time.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    return longRunStopped_;
}

void QtPlatform::EndLongRun() {
    // An End without a matching Begin does nothing. The outermost End destroys the window.
    if (longRuns_ == 0 || --longRuns_ > 0) return;
    longRunWindow_.reset();
}

// Returns null while no long-run window is shown.
QWidget* QtPlatform::LongRunWindow() const { return longRunWindow_.get(); }

void QtPlatform::SetWaitCursor(bool on) {
    // Qt stacks override cursors, so each "on" needs its own "off".
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void QtPlatform::Redraw() {
    if (onRedraw) onRedraw();
}

bool QtPlatform::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

int QtPlatform::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    // The key is "section/entry". A missing entry gives defaultValue; a value that is not a number
    // reads as 0.
    return Settings().value(QString::fromStdString(section + "/" + entry), defaultValue).toInt();
}

void QtPlatform::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    Settings().setValue(QString::fromStdString(section + "/" + entry), value);
    // Written to disk at once, so the other program sees the value right away.
    Settings().sync();
}

}  // namespace kaldo
