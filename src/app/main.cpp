// kaldo: the desktop program.
#include <QApplication>
#include <QStringList>

#include "MainWindow.h"
#include "QtPlatform.h"
#include "doc/KALDODoc.h"
#include "view/KALDOView.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    kaldo::QtPlatform::PrepareApplication();

    kaldo::QtPlatform platform;
    kaldo::CKALDODoc doc(kaldo::CKALDODoc::RowSettingFromProfile(platform));
    kaldo::CKALDOView view(doc, platform);
    kaldo::MainWindow window(view, platform);
    window.RestoreGeometry();
    window.show();

    const QStringList args = QApplication::arguments();
    // A file that cannot be opened has been reported; the program stays, with an empty sheet.
    if (args.size() > 1) window.OpenFile(args[1]);
    return QApplication::exec();
}
