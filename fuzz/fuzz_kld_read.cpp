// Any bytes given to the .kld reader: it must refuse or read, never crash, hang or leak, and
// what it reads must save and read back to the same file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A small sheet, so that files with more rows than it holds are met often.
    kaldo::CKALDODoc doc(99);
    std::string why;
    if (!kaldo::ReadKld(bytes, doc, &why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    std::string saved = kaldo::WriteKld(doc);
    kaldo::CKALDODoc again(99);
    if (!kaldo::ReadKld(saved, again, &why) || kaldo::WriteKld(again) != saved) __builtin_trap();
    return 0;
}
