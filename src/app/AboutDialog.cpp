/*
 * Builds the version box: the program icon beside the version line, three link buttons and an OK
 * button. The home page and mail addresses are read from the program's settings each time a button
 * is pressed, through the static HomePage and MailAddress. When a setting is empty, a message
 * names the settings file and the key to write instead of opening anything. OpenHomePage is static
 * so that other windows can open the home page without building this dialog.
 */
#include "AboutDialog.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "QtPlatform.h"

namespace kaldo {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("CAboutDlg");
    setWindowTitle(QString::fromUtf8("バージョン情報 KALDO"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    // The icon holds several sizes; asking for 48 x 48 picks the 48-pixel picture that AppIcon
    // draws.
    icon->setPixmap(AppIcon().pixmap(48, 48));
    top->addWidget(icon);
    top->addWidget(new QLabel("KALDO Version 22.1J"));
    top->addStretch();
    layout->addLayout(top);
    auto* home = new QPushButton(QString::fromUtf8("KALDO：ホームページを開く"));
    auto* download = new QPushButton(QString::fromUtf8("KALDO：最新版のダウンロード"));
    auto* mail = new QPushButton(QString::fromUtf8("作者にメールを送信"));
    for (auto* b : {home, download, mail}) layout->addWidget(b);
    // The home-page and download buttons both go through OpenHomePage, so both open the same
    // HomePage address.
    connect(home, &QPushButton::clicked, this, [this] { OpenHomePage(this); });
    connect(download, &QPushButton::clicked, this, [this] { OpenHomePage(this); });
    connect(mail, &QPushButton::clicked, this, [this] {
        // With no address set, the box names the settings file and its [Links] Mail key, and no
        // mail program is started.
        if (MailAddress().isEmpty()) {
            QMessageBox::information(
                this, "KALDO",
                QString::fromUtf8(
                    "メールアドレスが設定されていません。\n設定ファイル %1 の [Links] に Mail=... を書いてください。")
                    .arg(QtPlatform::Settings().fileName()));
            return;
        }
        // The address is prefixed with "mailto:" so that the desktop hands it to its mail program.
        QDesktopServices::openUrl(QUrl("mailto:" + MailAddress()));
    });
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

QString AboutDialog::HomePage() { return QtPlatform::Settings().value("Links/HomePage").toString(); }

QString AboutDialog::MailAddress() { return QtPlatform::Settings().value("Links/Mail").toString(); }

void AboutDialog::OpenHomePage(QWidget* parent) {
    if (HomePage().isEmpty()) {
        // A local box run with exec() is parented to the caller's widget, so the static method can
        // be used from any window.
        QMessageBox box(QMessageBox::NoIcon, "KALDO",
                        QString::fromUtf8("ホームページのアドレスが設定されていません。\n設定ファイル %1 の [Links] に "
                                          "HomePage=... を書いてください。")
                            .arg(QtPlatform::Settings().fileName()),
                        QMessageBox::Ok, parent);
        box.exec();
        return;
    }
    QDesktopServices::openUrl(QUrl(HomePage()));
}

}  // namespace kaldo
