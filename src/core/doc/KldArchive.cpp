/*
 * Serializes a document to and from the .kld byte image and wraps that in the open and save
 * commands that talk to the user. KldWriter appends little-endian integers, raw double bits and
 * length-prefixed strings. KldReader consumes them in the same order, and each read checks the
 * bytes left, recording one reason on failure. WriteKld and ReadKld must list the fields in the
 * same sequence. The reader sizes the designation tables from version numbers in the file, so
 * older, shorter files still load. OpenDocumentFile builds the whole new document aside and swaps
 * it in only after a full read.
 */
#include "doc/KldArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>

#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

// ---------------------------------------------------------------- writing

class KldWriter {
public:
    // The caller's estimate only avoids regrowth; the buffer still grows past it if needed.
    explicit KldWriter(std::size_t expected) { out_.reserve(expected); }

    // A negative int is written as its 32-bit two's complement, so -1 becomes FF FF FF FF.
    void Int(int v) { Unsigned(static_cast<std::uint32_t>(v), 4); }

    // The double's bit pattern goes out unchanged as 8 little-endian bytes, so a value reads back
    // bit for bit.
    void Double(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        Unsigned(bits, 8);
    }

    // The archive's string: a one-byte length, or 0xFF and a two-byte length, or 0xFF, 0xFFFF and
    // a four-byte length. 0xFFFE never appears as a two-byte length: it marks a UTF-16 string.
    void String(std::string_view s) {
        std::size_t n = s.size();
        // Example: a 300-byte text gives FF, then 2C 01, then the bytes; a text of 0xFFFE or more
        // bytes takes the four-byte form.
        if (n < 0xFF) {
            out_.push_back(static_cast<char>(n));
        } else if (n < 0xFFFE) {
            out_.push_back('\xFF');
            Unsigned(n, 2);
        } else {
            out_.push_back('\xFF');
            Unsigned(0xFFFF, 2);
            Unsigned(n, 4);
        }
        out_.append(s);
    }

    // Moves the buffer out, so the writer is empty afterwards; take it once, after the last field.
    std::string Take() { return std::move(out_); }

private:
    // Low byte first: Unsigned(0x0102, 2) appends 02 then 01.
    void Unsigned(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }

    std::string out_;
};

// ---------------------------------------------------------------- reading

constexpr std::string_view kTruncated = "ファイルが途中で終わっています。";

// Reads fields in order from a byte view that must outlive it. The first failure stores a reason,
// and each caller stops and passes false up.
class KldReader {
public:
    explicit KldReader(std::string_view bytes) : bytes_(bytes) {}

    // Every advance of pos_ is checked against this first, so pos_ never passes the end and the
    // subtraction cannot wrap.
    std::size_t Left() const { return bytes_.size() - pos_; }
    const std::string& Error() const { return error_; }
    std::size_t Replaced() const { return replaced_; }

    // Returns false so a caller can write return in.Fail(...) in one step.
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // Goes through uint32 so FF FF FF FF reads back as -1, mirroring the writer.
    bool Int(int& v) {
        std::uint64_t u;
        if (!Unsigned(u, 4)) return false;
        v = static_cast<int>(static_cast<std::uint32_t>(u));
        return true;
    }

    bool Double(double& d) {
        std::uint64_t u;
        if (!Unsigned(u, 8)) return false;
        std::memcpy(&d, &u, sizeof d);
        return true;
    }

    // A string of the file. Single-byte text is returned in place; UTF-16 text is converted to
    // CP932 into a buffer that the next call reuses.
    bool String(std::string_view& s) {
        std::uint64_t n;
        bool wide = false;
        if (!Length(n, wide)) return false;
        // For UTF-16 text the prefix counts 16-bit units, so a length of 5 needs 10 bytes.
        std::uint64_t bytes = wide ? n * 2 : n;
        if (bytes > Left()) {
            return Fail("文字列の長さ (" + std::to_string(n) + ") がファイルの終わりを越えています。");
        }
        std::string_view raw = bytes_.substr(pos_, static_cast<std::size_t>(bytes));
        pos_ += static_cast<std::size_t>(bytes);
        if (!wide) {
            // A view into the caller's bytes, valid as long as they are.
            s = raw;
            return true;
        }
        // Each UTF-16 string passes through UTF-8 on its way to CP932, and the replacement count
        // is summed over the whole read.
        Cp932Conversion converted = Utf8ToCp932(Utf16LeToUtf8(raw));
        wideText_ = std::move(converted.text);
        replaced_ += converted.report.replaced;
        s = wideText_;
        return true;
    }

private:
    bool Unsigned(std::uint64_t& v, int bytes) {
        // A short read is reported as a truncated file.
        if (Left() < static_cast<std::size_t>(bytes)) return Fail(std::string(kTruncated));
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + static_cast<std::size_t>(i)]))
                 << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return true;
    }

    // The length prefix. 0xFF 0xFFFE announces UTF-16 text, whose own length prefix follows; in
    // that second prefix 0xFFFE is an ordinary length.
    bool Length(std::uint64_t& n, bool& wide) {
        // Trace: FF FE FF 05 gives wide with 5 units; FF FF FF followed by four bytes gives that
        // four-byte length; 10 gives 16.
        if (!Unsigned(n, 1)) return false;
        if (n < 0xFF) return true;
        if (!Unsigned(n, 2)) return false;
        if (n == 0xFFFE) {
            wide = true;
            if (!Unsigned(n, 1)) return false;
            if (n < 0xFF) return true;
            if (!Unsigned(n, 2)) return false;
        }
        if (n < 0xFFFF) return true;
        return Unsigned(n, 4);
    }

    // Example: U+00E9 becomes C3 A9, from 0xC0|(0xE9>>6) and 0x80|(0xE9&0x3F).
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // A lone surrogate becomes U+FFFD, which has no CP932 form and so is counted as replaced.
    static std::string Utf16LeToUtf8(std::string_view raw) {
        std::string out;
        // A UTF-16 unit yields at most three UTF-8 bytes, and a surrogate pair four bytes for
        // four, so 1.5 bytes per input byte is always enough.
        out.reserve(raw.size() * 3 / 2);
        auto unit = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(raw[2 * i])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(raw[2 * i + 1])) << 8;
        };
        // An odd trailing byte forms no unit and is dropped.
        std::size_t units = raw.size() / 2;
        for (std::size_t i = 0; i < units; ++i) {
            std::uint32_t u = unit(i);
            // A high surrogate counts as part of a pair only when a low surrogate follows it;
            // otherwise it falls to the lone-surrogate branch.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the loop
                // skips the low unit.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
                ++i;
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                AppendUtf8(out, 0xFFFD);
            } else {
                AppendUtf8(out, u);
            }
        }
        return out;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string error_;
    std::string wideText_;
    std::size_t replaced_ = 0;
};

// Tables grew with the versions of the program; these give their sizes for a version.
int MarkCount(int version) { return version < 400 ? 31 : version < 1250 ? 51 : kColumns; }
int FactorALevels(int version) { return version < 1250 ? 5 : kFactorALevels; }
int FactorBLevels(int version) { return version < 560 ? 5 : version < 1200 ? 10 : kFactorBLevels; }
// Example: a version of 450 gives 9 discriminant pairs, and one below 310 gives none.
int DiscriminantPairs(int version) {
    return version < 310 ? 0 : version < 440 ? 4 : version < 510 ? 9 : version < 1250 ? 10 : kDiscriminantSlots;
}

// Turns an int index into the size_t the std::array subscripts take.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Reads the sheet block: the last column and row numbers, then every cell column by column, each
// column from row 0 down.
bool ReadSheet(KldReader& in, CKALDODoc& doc, KldReadNotes& notes) {
    int lastColumn, lastRow;
    if (!in.Int(lastColumn) || !in.Int(lastRow)) return false;
    if (lastColumn < 0 || lastRow < 0)
        return in.Fail("最後の列と行の番号 (" + std::to_string(lastColumn) + ", " + std::to_string(lastRow) +
                       ") が正しくありません。");
    if (lastColumn > kLastColumn)
        return in.Fail("列番号 " + std::to_string(lastColumn) + " は最後の列 100 を超えています。");
    // Every cell takes at least one byte: a count beyond the bytes left is a cut-off file, and
    // saying so now spares a long walk through it.
    std::uint64_t cells = static_cast<std::uint64_t>(lastColumn + 1) * (static_cast<std::uint64_t>(lastRow) + 1);
    // Example: a file claiming column 100 and row 9999 needs at least 1,010,000 bytes; fewer bytes
    // left fails at once.
    if (cells > in.Left()) return in.Fail(std::string(kTruncated));

    // The sheet holds rows 0..rows-1; longer files are read to the end so that the highest filled
    // row can be named.
    int rows = doc.GetRowCount();
    int needed = 0;
    for (int c = 0; c <= lastColumn; ++c) {
        CSheetColumn& column = doc.GetColumn(c);
        for (int r = 0; r <= lastRow; ++r) {
            std::string_view text;
            if (!in.String(text)) return false;
            // Empty cells past the sheet are harmless; only a filled one makes the file too tall.
            if (r >= rows) {
                if (!text.empty()) needed = std::max(needed, r);
                continue;
            }
            if (text.empty()) {
                // An empty cell still counts towards the sheet's last row, as a written one does.
                if (r > column.GetLastRow()) column.SetLastRow(r);
                continue;
            }
            // Counted here only for the notice OpenDocumentFile shows.
            if (text.size() > static_cast<std::size_t>(CSheetColumn::kCellBytes)) ++notes.cutCells;
            doc.SetCellText(c, r, text);
        }
    }
    // Example: a sheet of 500 rows and text in file row 600 fails, asking for a setting of at
    // least 600 and quoting 499.
    if (needed > 0)
        return in.Fail("このファイルには " + std::to_string(needed) + " 行目までデータがあります。行数の設定を " +
                       std::to_string(needed) + " 以上にしてから開いてください（今の設定は " +
                       std::to_string(rows - 1) + "）。");
    return true;
}

// Table sizes before the second version number follow the file's leading version; those after it
// follow the second number.
bool ReadDesignations(KldReader& in, CKALDODoc& doc, int version) {
    int v;
    if (!in.Int(v)) return false;
    doc.SetTwoGroupX(v);
    if (!in.Int(v)) return false;
    doc.SetTwoGroupY(v);

    int marks = MarkCount(version);
    for (int i = 0; i < marks; ++i) {
        if (!in.Int(v)) return false;
        // Slot 0 of the file repeats column 1, so it is stored into column 1 and then overwritten
        // when i reaches 1.
        doc.SetOneFactorMark(std::max(i, 1), v);
    }
    int levelsA = FactorALevels(version), levelsB = FactorBLevels(version);
    for (int a = 1; a <= levelsA; ++a)
        for (int b = 1; b <= levelsB; ++b) {
            if (!in.Int(v)) return false;
            doc.SetTwoFactorCell(a, b, v);
        }
    std::string_view label;
    for (int a = 1; a <= levelsA; ++a) {
        if (!in.String(label)) return false;
        doc.SetTwoFactorLabelA(a, label);
    }
    for (int b = 1; b <= levelsB; ++b) {
        if (!in.String(label)) return false;
        doc.SetTwoFactorLabelB(b, label);
    }
    // Widths run from column 0, so there are marks of them; regression marks below start at column
    // 1, one fewer.
    for (int c = 0; c < marks; ++c) {
        if (!in.Int(v)) return false;
        doc.SetColumnWidth(c, v);
    }
    for (int c = 1; c < marks; ++c) {
        if (!in.Int(v)) return false;
        doc.SetRegressionX(c, v);
    }
    if (!in.Int(v)) return false;
    doc.SetRegressionY(v);
    int method;
    if (!in.Int(method)) return false;

    // A second version number sits after the selection method; it must also be no newer than this
    // reader.
    int second;
    if (!in.Int(second)) return false;
    if (second > kKldVersion)
        return in.Fail("ファイルの版の番号 (" + std::to_string(second) + ") が正しくありません。");
    if (second < 300) {
        // These files stored the selection method one lower.
        long long shifted = static_cast<long long>(method) + 1;
        // Example: a stored 1 becomes 2 and a stored -1 becomes 0; anything outside 0..2 after the
        // shift falls back to 2. These files end here.
        doc.SetRegressionMethod(shifted >= 0 && shifted <= 2 ? static_cast<int>(shifted) : 2);
        return true;
    }
    doc.SetRegressionMethod(method);

    double d;
    if (!in.Double(d)) return false;
    doc.SetFIn(d);
    if (!in.Double(d)) return false;
    doc.SetFOut(d);
    // Example: a second version of 350 gives slot 0 and columns 1..30.
    int principal = MarkCount(second);
    for (int i = 0; i < principal; ++i) {
        if (!in.Int(v)) return false;
        doc.SetPrincipalMark(std::max(i, 1), v);
    }
    // The file interleaves groups per slot: group 1 then group 2 for slot 1, then for slot 2, and
    // so on.
    for (int k = 1; k <= DiscriminantPairs(second); ++k)
        for (int group = 1; group <= 2; ++group) {
            if (!in.Int(v)) return false;
            // The slot setter keeps any value; a file must not name a column outside the sheet.
            doc.SetDiscriminantSlot(group, k, v >= 0 && v <= kLastColumn ? v : 0);
        }
    // Each later field is present only from its version on, so older files stop early with
    // success.
    if (second < 430) return true;
    if (!in.Int(v)) return false;
    doc.SetOutputDataToResult(v);
    if (second < 1250) return true;
    if (!in.Double(d)) return false;
    doc.SetPIn(d);
    if (!in.Double(d)) return false;
    doc.SetPOut(d);
    return true;
}

// Always writes 101 ints, matching MarkCount for the current version.
void WriteMarks(KldWriter& out, const std::array<int, kColumns>& marks) {
    out.Int(marks[1]);  // the table's slot 0 has always repeated column 1
    for (int c = 1; c <= kLastColumn; ++c) out.Int(marks[At(c)]);
}

// The fixed text closes the quoted file name, and a reason, when there is one, goes on its own
// line.
void TellUser(IPlatform& platform, const std::string& path, std::string_view fixedUtf8, const std::string& why) {
    std::string text = KTEXT("ファイル「") + PathForMessage(path) + Utf8ToCp932(fixedUtf8).text;
    if (!why.empty()) text += "\n" + Utf8ToCp932(why).text;
    platform.MessageBox(text, MsgButtons::Ok);
}

}  // namespace

std::string PathForMessage(const std::string& path) { return Utf8ToCp932(path).text; }

// Writes fields in exactly the order ReadKld and ReadDesignations consume them, always at full
// table sizes.
std::string WriteKld(const CKALDODoc& doc) {
    int lastColumn = doc.GetLastDataColumn();
    int lastRow = doc.GetLastUsedRow();
    std::size_t cells = static_cast<std::size_t>(lastColumn + 1) * static_cast<std::size_t>(lastRow + 1);
    // Guesses 8 bytes per cell plus 4096 for the fixed tables.
    KldWriter out(doc.GetResult().size() + cells * 8 + 4096);
    const Designations& des = doc.Designation();

    out.Int(kKldVersion);
    out.String(doc.GetResult());
    out.Int(lastColumn);
    out.Int(lastRow);
    for (int c = 0; c <= lastColumn; ++c)
        for (int r = 0; r <= lastRow; ++r) out.String(doc.GetCellText(c, r));
    out.Int(des.x);
    out.Int(des.y);
    WriteMarks(out, des.oneFactor);
    for (int a = 1; a <= kFactorALevels; ++a)
        for (int b = 1; b <= kFactorBLevels; ++b) out.Int(des.twoFactor[At(a)][At(b)]);
    for (int a = 1; a <= kFactorALevels; ++a) out.String(des.labelsA[At(a)]);
    for (int b = 1; b <= kFactorBLevels; ++b) out.String(des.labelsB[At(b)]);
    for (int c = 0; c <= kLastColumn; ++c) out.Int(doc.GetColumnWidth(c));
    for (int c = 1; c <= kLastColumn; ++c) out.Int(des.regressionX[At(c)]);
    out.Int(des.regressionY);
    out.Int(des.regressionMethod);
    // The second version number, which ReadDesignations checks and uses for the tables after it.
    out.Int(kKldVersion);
    out.Double(des.fIn);
    out.Double(des.fOut);
    WriteMarks(out, des.principal);
    for (int k = 1; k <= kDiscriminantSlots; ++k) {
        out.Int(des.discriminant[1][At(k)]);
        out.Int(des.discriminant[2][At(k)]);
    }
    out.Int(des.outputDataToResult);
    out.Double(des.pIn);
    out.Double(des.pOut);
    return out.Take();
}

bool ReadKld(std::string_view bytes, CKALDODoc& fresh, std::string* whyUtf8, KldReadNotes* notes) {
    // Reset first so nothing of a previous document survives a read of an older, shorter file.
    fresh.ResetContents();
    KldReader in(bytes);
    KldReadNotes found;
    auto fail = [&]() {
        if (whyUtf8) *whyUtf8 = in.Error();
        return false;
    };

    if (bytes.empty()) {
        // Not a cut-off document but no document at all (a file made empty, /dev/null).
        in.Fail("ファイルが空です。");
        return fail();
    }
    int version;
    if (!in.Int(version)) return fail();
    if (version > kKldVersion) {
        in.Fail("KALDO の文書ではないか、新しい版の KALDO で保存された文書です（版の番号 " + std::to_string(version) +
                "）。");
        return fail();
    }
    std::string_view result;
    if (!in.String(result)) return fail();
    // Copied at once: the view may point into the reader's UTF-16 buffer, which the next String
    // call reuses.
    fresh.SetResult(std::string(result));
    if (!ReadSheet(in, fresh, found)) return fail();
    if (!ReadDesignations(in, fresh, version)) return fail();

    // A read always shows the data view and starts unmodified; the notes are passed out only on
    // success.
    fresh.SetWindowMode(WindowMode::kData);
    fresh.SetModifiedFlag(false);
    found.replacedChars = in.Replaced();
    if (notes) *notes = found;
    return true;
}

void AdoptDocument(CKALDODoc& doc, CKALDODoc& fresh) {
    // doc's R script and flags are moved into fresh before the swap so that doc gets them back;
    // fresh then holds doc's old contents and is discarded by its owner.
    fresh.rScript = std::move(doc.rScript);
    fresh.rFlags = doc.rFlags;
    doc.Swap(fresh);
}

bool OpenDocumentFile(CKALDODoc& doc, const std::string& path, IPlatform& platform) {
    // A one-row placeholder that only receives the finished read through Swap.
    CKALDODoc fresh(1);
    KldReadNotes notes;
    // A file too large for the memory at hand is refused like one too large for the sheet; the
    // open document is untouched until the new one is whole.
    try {
        std::string bytes, error;
        if (!ReadWholeFile(path, bytes, &error)) {
            TellUser(platform, path, "」を開けません。", error);
            return false;
        }
        // Sized to doc's current row count (the constructor adds one row for the labels), so the
        // too-many-rows check matches the open sheet.
        CKALDODoc read(doc.GetRowCount() - 1);
        if (!ReadKld(bytes, read, &error, &notes)) {
            TellUser(platform, path, "」を読み込めません。", error);
            return false;
        }
        fresh.Swap(read);
    } catch (const std::bad_alloc&) {
        platform.MessageBox(KTEXT("ファイルが大きすぎます。読み込めません。"), MsgButtons::Ok);
        return false;
    }
    {
        // An opened document starts a new history.
        CUndoHistory::Pause pause(doc.History());
        // The history is paused so the swap is not recorded as an undoable change, and it is
        // cleared afterwards.
        AdoptDocument(doc, fresh);
    }
    doc.History().Clear();
    doc.SetPathName(path);
    doc.SetModifiedFlag(false);
    doc.SetWindowMode(WindowMode::kData);

    std::string told;
    // A success message is shown only when cells were cut or characters replaced.
    if (notes.cutCells > 0)
        told +=
            "19 バイトを超えていた " + std::to_string(notes.cutCells) + " 個のセルを 19 バイトまでに切り詰めました。";
    if (notes.replacedChars > 0)
        told += "Shift-JIS で表せない " + std::to_string(notes.replacedChars) + " 個の文字を「?」に置き換えました。";
    if (!told.empty()) TellUser(platform, path, "」を読み込みました。", told);
    return true;
}

bool SaveDocumentFile(CKALDODoc& doc, const std::string& path, IPlatform& platform) {
    std::error_code ec;
    // Checked before writing, so a failure can say an earlier file was left as it was; an error
    // while checking counts as not existing.
    bool existed = std::filesystem::exists(path, ec);
    std::string error = WriteFileAtomically(path, WriteKld(doc));
    if (!error.empty()) {
        if (existed) error += "\n以前のファイルは変更されていません。";
        TellUser(platform, path, "」に保存できません。", error);
        return false;
    }
    doc.SetPathName(path);
    doc.SetModifiedFlag(false);
    // Once saved under a name, the next Save no longer asks for one.
    doc.saveAsked = false;
    return true;
}

}  // namespace kaldo
