// The picture module kaldo-batch loads when a run saves a graph as PNG or PDF: the desktop
// program's painter on Qt's offscreen platform, so a run without a display draws exactly what
// the window shows. Loading Qt only then keeps every other run as quick to start as before.
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "PictureFiles.h"
#include "platform/PictureModuleAbi.h"

namespace {

// Qt's notes (a missing runtime folder, font fallbacks) are not the run's business; only its
// fatal errors would reach standard error.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) fprintf(stderr, "kaldo-batch: %s\n", qPrintable(text));
}

bool EnsureApplication() {
    if (QGuiApplication::instance()) return qobject_cast<QGuiApplication*>(QGuiApplication::instance()) != nullptr;
    qInstallMessageHandler(QuietMessages);
    static int argc = 3;
    static char name[] = "kaldo-batch", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    // Kept for the life of the process, as fonts and the platform outlive every picture drawn, and
    // closed at its exit so that the font library's caches are given back too.
    static QGuiApplication* application = nullptr;
    application = new QGuiApplication(argc, argv);
    std::atexit([] {
        delete application;
        application = nullptr;
    });
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kaldo_encode_picture(int abi, int format,
                                                                           const kaldo::Picture* picture,
                                                                           int dotsPerInch, std::string* bytes,
                                                                           std::string* why) {
    if (abi != KALDO_PICTURE_MODULE_ABI) {
        *why = "the picture module belongs to another build of the program";
        return 0;
    }
    if (!EnsureApplication()) {
        *why = "the offscreen painter could not be started";
        return 0;
    }
    auto encoded = kaldo::EncodePictureBytes(format == 0 ? kaldo::PictureFormat::Png : kaldo::PictureFormat::Pdf,
                                             *picture, dotsPerInch, why);
    if (!encoded) return 0;
    *bytes = std::move(*encoded);
    return 1;
}
