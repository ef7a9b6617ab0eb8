#pragma once
// Opening and saving .kld documents for the window: the save-modified question and the file
// dialogs around the core's reader and writer.
#include <string>

namespace kaldo {

class CKALDOView;

class DocumentFiles {
public:
    explicit DocumentFiles(CKALDOView& view) : view_(view) {}

    // The document's title: the file name, or the untitled name.
    std::string Title() const;
    // Asks to save a modified document; false when the user cancels (or the save fails).
    bool SaveModified();
    bool New();
    // Asks for a name, then opens it. The path is UTF-8.
    bool Open();
    bool OpenPath(const std::string& path);
    bool Save();
    bool SaveAs();
    // Whether the core's .kld reader and writer are part of this build.
    static bool HasKldSupport();

private:
    CKALDOView& view_;
};

}  // namespace kaldo
