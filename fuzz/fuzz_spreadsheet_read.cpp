// Any bytes given to the workbook readers, as each format: they must refuse or read, never crash,
// hang or leak, and never hand a text longer than a cell keeps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/SpreadsheetFile.h"

namespace {

class CCheckingSink : public kaldo::ICellSink {
public:
    void Cell(std::uint64_t, std::uint64_t, const kaldo::ForeignValue& value) override {
        if (value.kind != kaldo::ForeignValue::Kind::Number && value.text.empty()) __builtin_trap();
        if (value.text.size() > kaldo::CSpreadsheetFile::kTextBytes) __builtin_trap();
    }
};

}  // namespace

// FreeXL 1.0.6 reads past its buffers and leaks on some crafted files. The reader runs it in a child
// process, where such a fault is a refused file; these keep the sanitizers' reports of FreeXL's own
// faults in the child out of the log.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libfreexl.so\n"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libfreexl.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto format : {kaldo::SpreadsheetFormat::Xlsx, kaldo::SpreadsheetFormat::Ods, kaldo::SpreadsheetFormat::Xls}) {
        std::string why;
        auto file = kaldo::CSpreadsheetFile::Open(format, bytes, &why);
        if (!file) {
            if (why.empty()) __builtin_trap();
            continue;
        }
        for (std::size_t i = 0; i < file->SheetNames().size(); ++i) {
            CCheckingSink sink;
            why.clear();
            if (!file->ReadSheet(i, sink, &why) && why.empty()) __builtin_trap();
        }
    }
    return 0;
}
