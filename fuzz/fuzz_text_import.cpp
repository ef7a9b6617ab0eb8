// Any bytes given to the text importer: it must refuse or import, never crash, hang or leak, and
// the export of what it imported must import again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/KALDODoc.h"
#include "doc/SheetText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kaldo::CKALDODoc doc(99);
    kaldo::TextImportReport report;
    if (!kaldo::ImportSheetText(bytes, doc, &report)) {
        if (!report.tooBig) __builtin_trap();
        return 0;
    }
    for (int c = 0; c <= kaldo::kLastColumn; ++c)
        for (int r = 0; r <= doc.GetLastUsedRow(); ++r)
            if (doc.GetCellTextLength(c, r) > kaldo::CSheetColumn::kCellBytes) __builtin_trap();
    kaldo::CKALDODoc again(99);
    if (!kaldo::ImportSheetText(kaldo::ExportSheetText(doc), again)) __builtin_trap();
    return 0;
}
