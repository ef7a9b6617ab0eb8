#include "QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include "DialogRenderer.h"
#include "QtCanvas.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// "name|pattern|name|pattern||" into Qt's "name (pattern);;name (pattern)".
QString QtFilter(const std::string& filter) {
    const QStringList parts = QtCanvas::ToQString(filter).split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        QString name = parts[i];
        out << (name.contains(u'(') ? name.left(name.indexOf(u'(')) : name).trimmed() + " (" + patterns + ")";
    }
    return out.join(";;");
}

}  // namespace

QtPlatform::QtPlatform() = default;

QSettings& QtPlatform::Settings() {
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, "KALDO", "KALDO");
    return settings;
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
    box.setDefaultButton(ok ? ok : yes);
    if (cancel) box.setEscapeButton(cancel);
    else if (no) box.setEscapeButton(no);
    else box.setEscapeButton(ok);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == ok) return MsgAnswer::Ok;
    if (clicked == yes) return MsgAnswer::Yes;
    if (clicked == no) return MsgAnswer::No;
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
}

MsgAnswer QtPlatform::AskSaveChanges(const std::string& documentTitle) {
    const std::string question = Utf8ToCp932(documentTitle) + KTEXT(" への変更を保存しますか?");
    return MessageBox(question, MsgButtons::YesNoCancel);
}

bool QtPlatform::RunDialog(CDialogModel& dialog) {
    DialogRenderer renderer(dialog, *this, parent_);
    return renderer.exec() == QDialog::Accepted;
}

std::optional<std::string> QtPlatform::FileDialog(const FileDialogRequest& request) {
    const QString filter = QtFilter(request.filter);
    const QString proposed = QString::fromStdString(request.defaultName);
    QString path;
    if (request.save) {
        QFileDialog::Options options;
        if (!request.overwritePrompt) options |= QFileDialog::DontConfirmOverwrite;
        path = QFileDialog::getSaveFileName(parent_, QString::fromStdString(request.title), proposed, filter, nullptr, options);
        if (!path.isEmpty() && !request.defaultExt.empty() && !path.contains(u'.', Qt::CaseSensitive))
            path += "." + QString::fromStdString(request.defaultExt);
    } else {
        path = QFileDialog::getOpenFileName(parent_, QString::fromStdString(request.title), proposed, filter);
    }
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

bool QtPlatform::InputText(const std::string& prompt, std::string& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent_, "KALDO", QtCanvas::ToQString(prompt), QLineEdit::Normal,
                                                 QtCanvas::ToQString(text), &ok);
    if (!ok) return false;
    text = Utf8ToCp932(answer.toStdString());
    return true;
}

bool QtPlatform::SetClipboardText(const std::string& text) {
    // Linux programs expect bare line feeds on the clipboard.
    QString q = QtCanvas::ToQString(text);
    q.replace("\r\n", "\n");
    QApplication::clipboard()->setText(q);
    return true;
}

std::optional<std::string> QtPlatform::GetClipboardText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return Utf8ToCp932(data->text().toStdString());
}

void QtPlatform::SetWaitCursor(bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void QtPlatform::Redraw() {
    if (onRedraw) onRedraw();
}

bool QtPlatform::OpenUrl(const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

int QtPlatform::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    return Settings().value(QString::fromStdString(section + "/" + entry), defaultValue).toInt();
}

void QtPlatform::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    Settings().setValue(QString::fromStdString(section + "/" + entry), value);
    Settings().sync();
}

}  // namespace kaldo
