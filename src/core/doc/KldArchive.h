#pragma once
// The .kld document file: the sheet's texts, the result store, the designations, the designation
// option and the column widths. The writer produces the current version (2210); the reader takes
// every earlier version too, whose tables were smaller.
#include <cstddef>
#include <string>
#include <string_view>

namespace kaldo {

class CKALDODoc;
class IPlatform;

inline constexpr int kKldVersion = 2210;

// Things a successful read changed on the way in, for the user to be told about.
struct KldReadNotes {
    std::size_t cutCells = 0;       // cell texts longer than a cell holds, cut to 19 bytes
    std::size_t replacedChars = 0;  // characters of UTF-16 strings with no CP932 form, now '?'
};

// The file image of doc.
std::string WriteKld(const CKALDODoc& doc);

// Reads a file image into fresh, which is reset first and should be a document no one is looking
// at: on failure it holds a partial read. False with the reason (UTF-8, without the file name)
// in *whyUtf8 when the bytes are not a document this sheet can hold.
bool ReadKld(std::string_view bytes, CKALDODoc& fresh, std::string* whyUtf8, KldReadNotes* notes = nullptr);

// Moves fresh's contents into doc, keeping what belongs to the run rather than to the file (the
// R menu's text and marks).
void AdoptDocument(CKALDODoc& doc, CKALDODoc& fresh);

// Opens path (UTF-8) into doc. On any failure a message names the file and the fault and doc is
// left exactly as it was. On success doc takes path as its name, is unmodified and shows the sheet.
bool OpenDocumentFile(CKALDODoc& doc, const std::string& path, IPlatform& platform);

// Saves doc to path without ever leaving a half-written file: a failed save keeps the old file
// and says why. On success doc takes path as its name and is unmodified.
bool SaveDocumentFile(CKALDODoc& doc, const std::string& path, IPlatform& platform);

// A path (UTF-8) as CP932 text for a message.
std::string PathForMessage(const std::string& path);

}  // namespace kaldo
