// kaldo: the desktop program.
#include <QApplication>
#include <QFont>
#include <QStringList>

#include "AppIcon.h"
#include "MainWindow.h"
#include "QtPlatform.h"
#include "doc/KALDODoc.h"
#include "view/KALDOView.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("KALDO");
    QApplication::setOrganizationName("KALDO");
    QApplication::setWindowIcon(kaldo::AppIcon());
    QApplication::setDesktopFileName("kaldo");
    kaldo::QtPlatform::InstallTranslations();
    // The printed fonts of the program are Japanese Windows faces; use an installed Japanese font.
    const QStringList japanese = {"Noto Sans Mono CJK JP", "Noto Sans CJK JP", "IPAGothic", "IPAexGothic"};
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"), japanese);
    QFont::insertSubstitutions(QString::fromUtf8("MS ゴシック"), japanese);

    kaldo::QtPlatform platform;
    kaldo::CKALDODoc doc(kaldo::CKALDODoc::RowSettingFromProfile(platform));
    kaldo::CKALDOView view(doc, platform);
    kaldo::MainWindow window(view, platform);
    window.RestoreGeometry();
    window.show();

    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && !window.OpenFile(args[1])) return 1;
    return QApplication::exec();
}
