// Saving and copying the current graph: EMF and SVG are written by the core, PNG and PDF by the
// face that can paint them. Every file is drawn by the same routine as the window.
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
    const GraphTarget target{kPictureWidth, kPictureHeight, textHeight_, true, true};
    // The four corners fix the picture's frame at 600 x 450 whatever the graph leaves empty.
    picture.draw = [this, target](Canvas& canvas) {
        for (const Point& p :
             {Point{0, 0}, Point{kPictureWidth, 0}, Point{kPictureWidth, kPictureHeight}, Point{0, kPictureHeight}})
            canvas.SetPixel(p.x, p.y, kBlack);
        DrawGraph(canvas, target);
    };
    SvgCanvas svg(kPictureWidth, kPictureHeight);
    picture.draw(svg);
    picture.svg = svg.Document();
    EmfCanvas emf(kPictureWidth, kPictureHeight);
    picture.draw(emf);
    picture.emf = emf.Bytes();
    return picture;
}

void CKALDOView::SaveGraph() {
    FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.defaultName = "graph.emf";
    request.defaultExt = "emf";
    request.filter = KTEXT(
        "拡張メタファイル(*.emf)|*.emf|SVG(*.svg)|*.svg|PNG(*.png)|*.png|PDF(*.pdf)|*.pdf|すべてのファイル(*.*)|*.*||");
    request.overwritePrompt = true;
    const auto path = platform_.FileDialog(request);
    if (!path) return;
    platform_.SetWaitCursor(true);
    const Picture picture = GraphPicture();
    const std::string ext = LowerExtension(*path);
    std::string why;
    if (ext == "png" || ext == "pdf") {
        why = platform_.WritePicture(*path, ext == "png" ? PictureFormat::Png : PictureFormat::Pdf, picture);
        ReportWriteFailure(*path, why);
    } else if (ext == "svg") why = WriteFileAtomically(*path, picture.svg);
    else why = WriteFileAtomically(*path, picture.emf);
    platform_.SetWaitCursor(false);
    if (!why.empty()) {
        Message(Utf8ToCp932(*path).text + KTEXT(" に書き込めません。") + "\n(" + Utf8ToCp932(why).text + ")");
        return;
    }
    Record("savegraph();\r\n");
}

void CKALDOView::CopyGraph() {
    platform_.SetWaitCursor(true);
    const bool placed = platform_.SetClipboardPicture(GraphPicture());
    platform_.SetWaitCursor(false);
    if (placed) Record("copy();\r\n");
}

}  // namespace kaldo
