// Saving and copying the current graph: EMF and SVG are written by the core, PNG and PDF painted
// by the face. Every file is drawn by the same routine as the window.
#include "view/GraphExport.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "doc/KALDODoc.h"
#include "graphs/EmfCanvas.h"
#include "graphs/GraphSettings.h"
#include "graphs/SvgCanvas.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {

namespace {

constexpr int kPictureWidth = 600, kPictureHeight = 450;

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

Picture CKALDOView::GraphPicture() {
    Picture picture;
    picture.width = kPictureWidth;
    picture.height = kPictureHeight;
    const GraphTarget target{kPictureWidth, kPictureHeight, textHeight_, GraphDevice::kFile};
    picture.draw = [this, target](Canvas& canvas) { DrawGraph(canvas, target); };
    SvgCanvas svg(kPictureWidth, kPictureHeight);
    picture.draw(svg);
    picture.svg = svg.Document();
    // A metafile's frame is the extent of what it draws: the four corners fix it at 600 x 450
    // whatever the graph leaves empty. Other formats have a size of their own and no stray dots.
    EmfCanvas emf(kPictureWidth, kPictureHeight);
    for (const Point& p :
         {Point{0, 0}, Point{kPictureWidth, 0}, Point{kPictureWidth, kPictureHeight}, Point{0, kPictureHeight}})
        emf.SetPixel(p.x, p.y, kBlack);
    picture.draw(emf);
    picture.emf = emf.Bytes();
    return picture;
}

namespace {

// The types of the save dialog, in its order; the last entry, all files, follows the extension.
struct GraphFileType {
    const char* ext;
    int dotsPerInch;  // for PNG
};
constexpr GraphFileType kGraphFileTypes[] = {{"emf", 0},   {"svg", 0},   {"png", 96}, {"png", 150},
                                             {"png", 300}, {"png", 600}, {"pdf", 0}};
constexpr int kGraphFileTypeCount = static_cast<int>(std::size(kGraphFileTypes));

int KnownResolution(int dotsPerInch) {
    for (int dpi : kPictureResolutions)
        if (dpi == dotsPerInch) return dpi;
    return 96;
}

}  // namespace

std::string WritePictureFile(IPlatform& platform, const std::string& path, PictureFormat format, const Picture& picture,
                             int dotsPerInch) {
    std::string why;
    const std::optional<std::string> bytes = platform.EncodePicture(format, picture, dotsPerInch, &why);
    if (!bytes) {
        if (why.empty()) why = "the picture could not be drawn";
        ReportWriteFailure(path, why);
        return why;
    }
    return WriteFileAtomically(path, *bytes);
}

void CKALDOView::SaveGraph() {
    // The type chosen last is offered again, and a PNG keeps the resolution it was last saved at.
    int remembered = platform_.GetProfileInt("Graph", "FileType", 0);
    if (remembered < 0 || remembered >= kGraphFileTypeCount) remembered = 0;
    const int pngDpi = KnownResolution(platform_.GetProfileInt("Graph", "PngResolution", 96));
    FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.defaultName = std::string("graph.") + kGraphFileTypes[remembered].ext;
    request.defaultExt = kGraphFileTypes[remembered].ext;
    request.filter = KTEXT(
        "拡張メタファイル(*.emf)|*.emf|SVG(*.svg)|*.svg|PNG 96 dpi(*.png)|*.png|PNG 150 dpi(*.png)|*.png|"
        "PNG 300 dpi(*.png)|*.png|PNG 600 dpi(*.png)|*.png|PDF(*.pdf)|*.pdf|すべてのファイル(*.*)|*.*||");
    request.overwritePrompt = true;
    request.initialFilter = remembered;
    int chosen = remembered;
    const auto path = platform_.FileDialog(request, &chosen);
    if (!path) return;
    const bool typed = chosen >= 0 && chosen < kGraphFileTypeCount;
    if (typed) platform_.WriteProfileInt("Graph", "FileType", chosen);
    const std::string ext = LowerExtension(*path);
    int dotsPerInch = pngDpi;
    if (typed && kGraphFileTypes[chosen].dotsPerInch > 0) {
        dotsPerInch = kGraphFileTypes[chosen].dotsPerInch;
        platform_.WriteProfileInt("Graph", "PngResolution", dotsPerInch);
    }
    platform_.SetWaitCursor(true);
    const Picture picture = GraphPicture();
    std::string why;
    if (ext == "png" || ext == "pdf") {
        why = WritePictureFile(platform_, *path, ext == "png" ? PictureFormat::Png : PictureFormat::Pdf, picture,
                               dotsPerInch);
    } else if (ext == "svg") why = WriteFileAtomically(*path, picture.svg);
    else why = WriteFileAtomically(*path, picture.emf);
    platform_.SetWaitCursor(false);
    if (!why.empty()) {
        Message(Utf8ToCp932(*path).text + KTEXT(" に書き込めません。") + "\n(" + Utf8ToCp932(why).text + ")");
        return;
    }
    graphSaved_ = true;
    Record(RecordedLine(cmd::kSaveGraph));
}

void CKALDOView::CopyGraph() {
    platform_.SetWaitCursor(true);
    const bool placed = platform_.SetClipboardPicture(GraphPicture());
    platform_.SetWaitCursor(false);
    if (!placed) return;
    graphSaved_ = true;
    Record(RecordedLine(cmd::kCopy));
}

}  // namespace kaldo
