#include "doc/SheetText.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>

#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A file larger than this cannot fit the sheet even with long fields, which are cut to 19 bytes
// anyway; refusing it before reading keeps a stray multi-gigabyte file from being loaded.
constexpr std::uintmax_t kBytesPerField = 256;

bool IsSeparator(char c) { return c == '\t' || c == ','; }

// CR LF, LF and a lone CR (old Macintosh files) all end a line.
bool IsLineEnd(std::string_view text, std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
}

void Locate(std::string_view text, std::size_t offset, int& line, int& field) {
    line = 1;
    field = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (IsLineEnd(text, i)) {
            ++line;
            field = 1;
        } else if (IsSeparator(text[i])) {
            ++field;
        }
    }
}

std::string_view TrimSpaces(std::string_view f) {
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    return f;
}

// Spreadsheets and scripts put text fields in double quotes; a field wholly enclosed in them
// loses the quotes, and a doubled quote inside stands for one. A separator inside quotes still
// separates: fields cannot hold tabs or commas.
std::string_view Unquote(std::string_view f, std::string& buffer) {
    if (f.size() < 2 || f.front() != '"' || f.back() != '"') return f;
    f = f.substr(1, f.size() - 2);
    if (f.find('"') == std::string_view::npos) return f;
    buffer.clear();
    for (std::size_t i = 0; i < f.size(); ++i) {
        buffer.push_back(f[i]);
        if (f[i] == '"' && i + 1 < f.size() && f[i + 1] == '"') ++i;
    }
    return buffer;
}

Stored StoreField(CKALDODoc& doc, int c, int r, std::string_view raw, std::string& buffer) {
    return PlaceSheetField(doc, c, r, Unquote(TrimSpaces(raw), buffer));
}

// UTF-16 with a byte-order mark (what spreadsheets save as Unicode text) as UTF-8; a lone
// surrogate or odd last byte becomes U+FFFD, which has no CP932 form and so is counted.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? static_cast<unsigned>(a << 8 | b) : static_cast<unsigned>(b << 8 | a);
    };
    auto append = [](std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    std::string out;
    out.reserve(bytes.size() / 2 * 3);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        unsigned cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
            const unsigned low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        append(out, cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp);
    }
    if (i < bytes.size()) append(out, 0xFFFD);
    return out;
}

// The text as CP932: a byte-order mark (UTF-8 or UTF-16), or valid UTF-8 holding non-ASCII
// bytes, makes it Unicode text to convert.
// A NUL byte would end a cell's text where it stands and take the rest of the field with it;
// it becomes '?', told like a character with no CP932 form.
std::string_view ReplaceNuls(std::string_view text, std::string& converted, TextImportReport& report) {
    const std::size_t first = text.find('\0');
    if (first == std::string_view::npos) return text;
    if (text.data() != converted.data()) converted.assign(text);
    int line = 0, field = 0;
    Locate(converted, first, line, field);
    if (report.replaced == 0 ||
        std::pair(line, field) < std::pair(report.firstReplacedLine, report.firstReplacedField)) {
        report.firstReplacedLine = line;
        report.firstReplacedField = field;
    }
    for (char& ch : converted)
        if (ch == '\0') ch = '?', ++report.replaced;
    return converted;
}

std::string_view DecodeText(std::string_view bytes, std::string& converted, TextImportReport& report) {
    std::optional<std::string> utf16 = Utf16TextAsUtf8(bytes);
    if (utf16) {
        bytes = *utf16;
        report.fromUtf16 = true;
    }
    const bool bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (bom) bytes.remove_prefix(kUtf8Bom.size());
    if (!report.fromUtf16 && (!HasNonAscii(bytes) || (!bom && !IsValidUtf8(bytes)))) return bytes;
    Cp932Conversion result = Utf8ToCp932(bytes);
    converted = std::move(result.text);
    const ConversionReport& conversion = result.report;
    report.fromUtf8 = !report.fromUtf16;
    report.replaced = conversion.replaced;
    if (conversion.replaced > 0)
        Locate(bytes, conversion.firstReplaced, report.firstReplacedLine, report.firstReplacedField);
    return converted;
}

enum class ByteOrder { None, Little, Big };

// UTF-16 without a byte-order mark shows itself by its NUL bytes: every ASCII character (digits,
// separators, line ends) has one, on the second byte of a pair in little-endian order and on the
// first in big-endian. Text of one byte per character holds none.
ByteOrder GuessUtf16Order(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 1024);
    std::size_t first = 0, second = 0;
    for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
        first += head[i] == '\0';
        second += head[i + 1] == '\0';
    }
    const std::size_t pairs = head.size() / 2;
    if (pairs < 2) return ByteOrder::None;
    if (second * 2 >= pairs && first * 4 < second) return ByteOrder::Little;
    if (first * 2 >= pairs && second * 4 < first) return ByteOrder::Big;
    return ByteOrder::None;
}

}  // namespace

std::optional<std::string> Utf16TextAsUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return Utf16ToUtf8(bytes.substr(2), true);
    const ByteOrder order = GuessUtf16Order(bytes);
    if (order == ByteOrder::None) return std::nullopt;
    return Utf16ToUtf8(bytes, order == ByteOrder::Big);
}

Stored PlaceSheetField(CKALDODoc& doc, int c, int r, std::string_view field) {
    field = TrimSpaces(field);
    CSheetColumn& column = doc.GetColumn(c);
    if (field.empty()) {
        // An empty field still counts towards the sheet's last row, as a written one does.
        if (r > column.GetLastRow()) column.SetLastRow(r);
        return Stored::Whole;
    }
    const std::size_t limit = CSheetColumn::kCellBytes;
    if (column.GetKind() != CSheetColumn::kNumeric || r == 0) {
        doc.SetCellText(c, r, field);
        return field.size() > limit ? Stored::Cut : Stored::Whole;
    }
    const bool numericForm = CSheetColumn::IsNumericForm(field);
    if (numericForm && field.size() <= limit && column.GetText(r).empty()) {
        column.PutNumberText(r, field);
        return Stored::Whole;
    }
    bool cut = false;
    std::optional<std::string> plain;
    if (numericForm) {
        // Cutting digits before the point would store another number.
        if (std::min(field.find('.'), field.size()) > limit) plain.reset();
        else plain = std::string(field), cut = field.size() > limit;
    } else {
        plain = CSheetColumn::PlainDecimal(field, &cut);
    }
    if (!plain) {
        if (r > column.GetLastRow()) column.SetLastRow(r);
        return Stored::Dropped;
    }
    doc.SetCellText(c, r, *plain);
    return cut ? Stored::Cut : Stored::Whole;
}

bool ImportSheetText(std::string_view bytes, CKALDODoc& fresh, TextImportReport* report) {
    TextImportReport local;
    TextImportReport& out = report ? *report : local;
    out = TextImportReport{};
    fresh.ResetContents();

    std::string converted;
    std::string_view text = ReplaceNuls(DecodeText(bytes, converted, out), converted, out);
    // Blank lines at the end hold nothing; they must not make a full sheet's file too long.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return true;

    const int rows = fresh.GetRowCount();
    // Every column of the first line gets room for every line at once.
    const auto lines = static_cast<int>(
        std::min<std::size_t>(std::count(text.begin(), text.end(), '\n') + 1, static_cast<std::size_t>(rows)));
    const std::size_t firstLineEnd = text.find_first_of("\r\n");
    const std::string_view firstLine = text.substr(0, firstLineEnd);
    const auto columns =
        std::min<std::ptrdiff_t>(std::count_if(firstLine.begin(), firstLine.end(), IsSeparator) + 1, kLastColumn + 1);
    for (int c = 0; c < columns; ++c) fresh.GetColumn(c).Reserve(lines);
    std::string buffer;
    std::size_t pos = 0;
    for (int r = 0;; ++r) {
        if (r >= rows) {
            out.tooBig = true;
            return false;
        }
        for (int c = 0;; ++c) {
            if (c > kLastColumn) {
                out.tooBig = true;
                return false;
            }
            std::size_t start = pos;
            while (pos < text.size() && !IsSeparator(text[pos]) && text[pos] != '\n' && text[pos] != '\r') ++pos;
            // A spreadsheet quotes a field that holds a comma ("1,234"); the comma still separates
            // here, and every later field of the line lands one column further right.
            const std::string_view trimmed = TrimSpaces(text.substr(start, pos - start));
            if (!trimmed.empty() && trimmed.front() == '"' && (trimmed.size() == 1 || trimmed.back() != '"') &&
                out.openQuotes++ == 0) {
                out.firstOpenQuoteLine = r + 1;
                out.firstOpenQuoteField = c + 1;
            }
            const Stored stored = StoreField(fresh, c, r, text.substr(start, pos - start), buffer);
            if (stored != Stored::Whole) {
                if (out.dropped + out.cut == 0) {
                    out.firstLostLine = r + 1;
                    out.firstLostField = c + 1;
                }
                ++(stored == Stored::Cut ? out.cut : out.dropped);
            }
            if (pos < text.size() && IsSeparator(text[pos])) {
                ++pos;
                continue;
            }
            break;
        }
        if (pos >= text.size()) return true;
        pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    }
}

std::string KldPathForTextFile(const std::string& textPath) {
    std::filesystem::path path(textPath);
    path.replace_extension(".kld");
    return path.string();
}

bool ImportTextFile(CKALDODoc& doc, const std::string& path, IPlatform& platform) {
    const std::string& tooBig = KTEXT("ファイルが大きすぎます。読み込めません。");
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::uintmax_t limit = static_cast<std::uintmax_t>(doc.GetRowCount()) * kColumns * kBytesPerField + (1u << 20);
    if (!ec && size > limit) {
        platform.MessageBox(tooBig, MsgButtons::Ok);
        return false;
    }
    CKALDODoc fresh(1);
    TextImportReport report;
    bool fits = false;
    try {
        std::string bytes, error;
        if (!ReadWholeFile(path, bytes, &error, static_cast<std::size_t>(limit))) {
            platform.MessageBox(
                KTEXT("ファイル「") + PathForMessage(path) + KTEXT("」を開けません。") + "\n" + Utf8ToCp932(error).text,
                MsgButtons::Ok);
            return false;
        }
        platform.SetWaitCursor(true);
        CKALDODoc read(doc.GetRowCount() - 1);
        fits = ImportSheetText(bytes, read, &report);
        fresh.Swap(read);
    } catch (const std::bad_alloc&) {
        // Too large for the memory at hand: refused like a file too large for the sheet.
        fits = false;
    }
    platform.SetWaitCursor(false);
    if (!fits) {
        platform.MessageBox(tooBig, MsgButtons::Ok);
        return false;
    }

    // Undoing the import gives back the document's name with its data.
    doc.History().NoteName();
    AdoptDocument(doc, fresh);
    std::string kldPath = KldPathForTextFile(path);
    doc.SetPathName(kldPath);
    // The data is not in any .kld yet: closing should offer to save it.
    doc.SetModifiedFlag(true);
    // Saving silently over a document that happens to carry the same name would lose it.
    doc.saveAsked = std::filesystem::exists(kldPath, ec);
    doc.SetWindowMode(WindowMode::kData);

    if (report.replaced > 0) {
        std::string text = "Shift-JIS で表せない文字が " + std::to_string(report.replaced) +
                           " 個あったので「?」に置き換えました。最初の文字は " +
                           std::to_string(report.firstReplacedLine) + " 行目の " +
                           std::to_string(report.firstReplacedField) + " 番目の欄にあります。";
        platform.MessageBox(Utf8ToCp932(text).text, MsgButtons::Ok);
    }
    if (report.dropped + report.cut > 0) platform.MessageBox(LostFieldsMessage(report), MsgButtons::Ok);
    if (report.openQuotes > 0) platform.MessageBox(OpenQuotesMessage(report), MsgButtons::Ok);
    return true;
}

std::string OpenQuotesMessage(const TextImportReport& report) {
    return Utf8ToCp932("引用符の中のカンマ、タブ、改行も欄の区切りになるので、引用符で始まる " +
                       std::to_string(report.openQuotes) +
                       " 個の欄が分かれ、同じ行の後の欄が右にずれました。最初の欄は " +
                       std::to_string(report.firstOpenQuoteLine) + " 行目の " +
                       std::to_string(report.firstOpenQuoteField) + " 番目の欄にあります。")
        .text;
}

namespace {

// What was lost, in UTF-8, without saying where.
std::string LostFieldsCounts(const TextImportReport& report) {
    std::string text;
    if (report.dropped > 0)
        text += "セルに入らない欄（データ列の文字、19 バイトに収まらない数値）が " + std::to_string(report.dropped) +
                " 個あったので空のセルにしました。";
    if (report.cut > 0)
        text += "19 バイトを超えていた " + std::to_string(report.cut) + " 個の欄を 19 バイトまでに切り詰めました。";
    return text;
}

}  // namespace

std::string LostFieldsMessage(const TextImportReport& report) {
    return Utf8ToCp932(LostFieldsCounts(report) + "最初の欄は " + std::to_string(report.firstLostLine) + " 行目の " +
                       std::to_string(report.firstLostField) + " 番目の欄にあります。")
        .text;
}

std::string SheetCellName(int col, int row) {
    return (col == 0 ? std::string("label") : std::to_string(col)) + KTEXT("列 ") +
           (row == 0 ? std::string("label") : std::to_string(row)) + KTEXT("行");
}

std::string LostPastedFieldsMessage(const TextImportReport& report, int col, int row) {
    return Utf8ToCp932(LostFieldsCounts(report)).text + KTEXT("最初のセルは ") + SheetCellName(col, row) +
           KTEXT(" です。");
}

std::string ExportSheetText(const CKALDODoc& doc) {
    int lastColumn = doc.GetLastDataColumn();
    int lastRow = doc.GetLastUsedRow();
    std::string out;
    out.reserve(static_cast<std::size_t>(lastRow + 1) * static_cast<std::size_t>(lastColumn + 1) * 8);
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            if (c > 0) out.push_back('\t');
            // A tab or line end inside a cell (only a macro or an old file can put one there)
            // would shift every later field of the file.
            for (char ch : doc.GetCellText(c, r)) out.push_back(ch == '\t' || ch == '\r' || ch == '\n' ? ' ' : ch);
        }
        out.append("\r\n");
    }
    return out;
}

bool ExportTextFile(const CKALDODoc& doc, const std::string& path, IPlatform& platform) {
    std::error_code ec;
    bool existed = std::filesystem::exists(path, ec);
    std::string error = WriteFileAtomically(path, ExportSheetText(doc));
    if (error.empty()) return true;
    std::string text =
        KTEXT("ファイル「") + PathForMessage(path) + KTEXT("」に保存できません。") + "\n" + Utf8ToCp932(error).text;
    if (existed) text += KTEXT("\n以前のファイルは変更されていません。");
    platform.MessageBox(text, MsgButtons::Ok);
    return false;
}

}  // namespace kaldo
