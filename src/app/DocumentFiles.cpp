/*
 * Keeps the view's document and its .kld files in step. New, Open and Save first go through
 * SaveModified, which asks whether to keep unsaved changes. They then use the platform's file
 * dialog and the core's reader and writer. When the core's archive header is absent at compile
 * time, KALDO_HAS_KLD is 0, and opening and saving only show a message and return false. All state
 * lives in the view's document; DocumentFiles holds nothing but the view reference.
 */
#include "DocumentFiles.h"

#include <filesystem>

#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/KALDOView.h"

// The .kld reader and writer come with the document-file unit of the core; until that unit is
// in the build, the window says so instead of opening files.
#if __has_include("doc/KldArchive.h")
#include "doc/KldArchive.h"
#define KALDO_HAS_KLD 1
#else
#define KALDO_HAS_KLD 0
#endif

namespace kaldo {

namespace {

// The dialog spec for both directions: a save prompts before overwriting, kld is added when no
// extension is typed, and the filter lists .kld first, then all files.
FileDialogSpec KldSpec(bool save, const std::string& name) {
    FileDialogSpec spec;
    spec.save = save;
    spec.title = save ? "Save As" : "Open";
    spec.defaultName = name;
    spec.defaultExt = "kld";
    spec.filter = "KALDO Files (*.kld)|*.kld|" + KTEXT("すべてのファイル(*.*)|*.*||");
    spec.overwritePrompt = true;
    return spec;
}

}  // namespace

// Fixed when the program is compiled; it cannot change while the program runs.
bool DocumentFiles::HasKldSupport() { return KALDO_HAS_KLD != 0; }

std::string DocumentFiles::Title() const {
    const std::string& path = view_.GetDocument().GetPathName();
    if (path.empty()) return "無題";
    // Only the last path component is shown, e.g. "/data/x.kld" gives "x.kld".
    return std::filesystem::path(path).filename().string();
}

bool DocumentFiles::SaveModified() {
    if (!view_.GetDocument().IsModified()) return true;
    // Yes returns Save's result, so a failed or cancelled save stops the caller too. No drops the
    // changes. Any other answer counts as cancel.
    switch (view_.Platform().AskSaveChanges(Title())) {
        case MsgAnswer::Yes: return Save();
        case MsgAnswer::No: return true;
        default: return false;
    }
}

bool DocumentFiles::New() {
    if (!SaveModified()) return false;
    CKALDODoc& doc = view_.GetDocument();
    doc.ResetContents();
    // An empty path makes the next Save go through SaveAs.
    doc.SetPathName(std::string());
    doc.SetModifiedFlag(false);
    doc.SetWindowMode(kModeData);
    view_.Platform().Redraw();
    return true;
}

bool DocumentFiles::Open() {
    if (!SaveModified()) return false;
    auto path = view_.Platform().FileDialog(KldSpec(false, std::string()));
    // A cancelled dialog returns no path, and then the open document is left untouched.
    return path && OpenPath(*path);
}

bool DocumentFiles::OpenPath(const std::string& path) {
#if KALDO_HAS_KLD
    const bool opened = OpenDocumentFile(view_.GetDocument(), path, view_.Platform());
    // Redraws even when the open failed, since the reader may already have changed the document.
    view_.Platform().Redraw();
    return opened;
#else
    view_.Message(Utf8ToCp932(path) + KTEXT(" を開けません。このビルドには .kld の読み込みがありません。"));
    return false;
#endif
}

bool DocumentFiles::Save() {
    const std::string& path = view_.GetDocument().GetPathName();
    // SaveAs is used when the document has never been saved or its saveAsked flag is set.
    if (path.empty() || view_.GetDocument().saveAsked) return SaveAs();
#if KALDO_HAS_KLD
    return SaveDocumentFile(view_.GetDocument(), path, view_.Platform());
#else
    view_.Message(KTEXT("このビルドには .kld の書き込みがありません。"));
    return false;
#endif
}

bool DocumentFiles::SaveAs() {
    const std::string& current = view_.GetDocument().GetPathName();
    auto path = view_.Platform().FileDialog(KldSpec(true, current.empty() ? "KALDO.kld" : current));
    if (!path) return false;
#if KALDO_HAS_KLD
    const bool saved = SaveDocumentFile(view_.GetDocument(), *path, view_.Platform());
    // Once a path has been chosen, later Saves write straight to the document's path without
    // asking.
    view_.GetDocument().saveAsked = false;
    view_.Platform().Redraw();
    return saved;
#else
    view_.Message(KTEXT("このビルドには .kld の書き込みがありません。"));
    return false;
#endif
}

}  // namespace kaldo
