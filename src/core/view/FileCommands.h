#pragma once
// Document file commands that the desktop program also needs outside the menus (exit, a file
// dropped on the window, a file named on the command line).
#include <string>

namespace kaldo {

class CKALDOView;
class CKALDODoc;

// The standard question for a modified document; false when the user cancels (or the save fails).
bool SaveModifiedDocument(CKALDOView& view);
// Opens a .kld, a text file or another program's data file after the save question (a workbook
// with several worksheets asks which); false when cancelled or the file was refused.
bool OpenDocumentCommand(CKALDOView& view, const std::string& path);
// The document's title: its file name, or "無題" (CP932) when it has none.
std::string DocumentTitle(const CKALDODoc& doc);

}  // namespace kaldo
