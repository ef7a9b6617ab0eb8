// Any bytes as a column name and a text cell given to the R writer: R must read the name as one
// name and the text as one string, whether it reads the CP932 code as it is or the UTF-8 text
// the clipboard carries. A byte that leaves its quotes would let sheet text add code to the script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/KALDODoc.h"
#include "rscript/RScriptWriter.h"
#include "text/Cp932.h"

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Passes one quoted run as R's lexer reads it; false when it does not end in its quote or holds an
// escape R refuses. `pos` is left after the closing quote.
bool SkipQuoted(std::string_view code, std::size_t& pos, char quote, bool cp932) {
    if (pos >= code.size() || code[pos] != quote) return false;
    for (++pos; pos < code.size(); ++pos) {
        const auto b = static_cast<unsigned char>(code[pos]);
        if (b == 0) return false;
        if (cp932 && kaldo::IsCp932LeadByte(b)) {
            // The writer never leaves a lead byte without its trail byte.
            if (pos + 1 >= code.size() || !kaldo::IsCp932TrailByte(static_cast<unsigned char>(code[pos + 1])))
                return false;
            ++pos;
        } else if (b == '\\') {
            if (pos + 1 >= code.size()) return false;
            const char next = code[pos + 1];
            if (next == 'x') {
                if (pos + 3 >= code.size() || !IsHex(code[pos + 2]) || !IsHex(code[pos + 3])) return false;
                pos += 3;
            } else if (next == '\\' || next == quote) {
                ++pos;
            } else {
                return false;
            }
        } else if (b == static_cast<unsigned char>(quote)) {
            ++pos;
            return true;
        }
    }
    return false;
}

bool SkipName(std::string_view code, std::size_t& pos, bool plain, bool cp932) {
    if (!plain) return SkipQuoted(code, pos, '`', cp932);
    const std::size_t start = pos;
    while (pos < code.size()) {
        const char c = code[pos];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
            break;
        ++pos;
    }
    return pos > start;
}

bool Expect(std::string_view code, std::size_t& pos, std::string_view what) {
    if (code.substr(pos, what.size()) != what) return false;
    pos += what.size();
    return true;
}

// "\n" NAME "<-c(" STRING ")\n" and nothing else.
bool IsOneAssignment(std::string_view code, bool plain, bool cp932) {
    std::size_t pos = 0;
    return Expect(code, pos, "\n") && SkipName(code, pos, plain, cp932) && Expect(code, pos, "<-c(") &&
           SkipQuoted(code, pos, '"', cp932) && Expect(code, pos, ")\n") && pos == code.size();
}

void Check(const std::string& code, bool plain) {
    if (!IsOneAssignment(code, plain, true)) __builtin_trap();
    if (!IsOneAssignment(kaldo::Cp932ToUtf8(code), plain, false)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = size == 0 ? 0 : static_cast<std::size_t>(data[0]) % size;
    const std::string_view name = bytes.substr(0, split), text = bytes.substr(split);

    if (!name.empty())
        Check("\n" + kaldo::RName(name) + "<-c(" + kaldo::RString(text) + ")\n", kaldo::IsPlainRName(name));

    // The same through the writer, with the name and cell as the sheet holds them.
    kaldo::CKALDODoc doc(9);
    doc.GetColumn(1).SetKind(kaldo::CSheetColumn::kText);
    doc.SetCellText(1, 0, name);
    doc.SetCellText(1, 1, text);
    const std::string stored(doc.GetColumnName(1));
    if (stored.empty() || doc.GetCellText(1, 1).empty()) return 0;
    kaldo::CRScriptWriter writer(doc);
    writer.Begin();
    writer.TextVector(1);
    Check(doc.rScript, kaldo::IsPlainRName(stored));
    return 0;
}
