/*
 * Reads the cells of .xlsx, .ods and .xls workbooks and hands them to an ICellSink, and writes a
 * table as an .xlsx workbook. Both zip formats stream each XML part out of CZip, which holds
 * unpacked sizes to their headers and to fixed limits, through expat subclasses of CXmlReader. An
 * .xlsx finds its workbook, sheets and shared strings through relationship parts and loads the
 * shared strings once, before the first sheet is read; an .ods parses content.xml once for the
 * sheet names and again for each sheet, handing repeated rows and cells only within kRepeatRows
 * and kRepeatColumns. An .xls is read by FreeXL in a forked child from a temp copy of the bytes,
 * and the results come down a pipe in a fixed binary layout. A file must be opened through
 * CSpreadsheetFile::Open before SheetNames or ReadSheet is used, and the bytes given to it must
 * outlive it, because sheets are read from them later. WriteXlsx has libxlsxwriter write the
 * package with an empty sheet, then swaps in a sheet part written here.
 */
#include "doc/SpreadsheetFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <filesystem>
#include <freexl.h>
#include <functional>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <xlsxwriter.h>
#include <zip.h>

namespace kaldo {
namespace {

// A zip entry may unpack to at most this, whatever its header says; above kRatioCheckedAbove it
// may be at most kRatio times its packed size. Real workbooks pack 5 to 20 times; a zip bomb packs
// thousands of times.
constexpr std::uint64_t kEntryBytes = std::uint64_t(1) << 30;
// Example: an entry of 100 MiB packed into 400 KiB unpacks to 256 times its packed size and is
// refused. An entry of 10 MiB passes at any ratio, because it is under this threshold.
constexpr std::uint64_t kRatioCheckedAbove = std::uint64_t(16) << 20;
constexpr std::uint64_t kRatio = 200;
// The shared string table of an .xlsx is held whole while its sheets are read.
constexpr std::size_t kSharedStrings = std::size_t(1) << 25;
// Caps the bytes of all shared strings together. CSharedStrings checks this before appending, so
// its 32-bit end offsets can always hold every position.
constexpr std::size_t kSharedStringBytes = std::size_t(512) << 20;
// Caps the sheets an .xlsx or .ods may list; an .xlsx relationship part may hold four times as
// many entries.
constexpr std::size_t kSheets = 65536;
// Workbook XML nests a dozen levels; expat keeps every open element, so a file of nothing but
// open tags would otherwise fill memory.
constexpr int kXmlDepth = 256;
// An .ods row or cell may stand for up to kRepeatCap copies of itself. Copies of a non-empty cell
// are handed for rows below kRepeatRows (every row a spreadsheet can have) and columns below
// kRepeatColumns (the old .xls width, well past any sheet that receives them), and past those once
// more at the first copy outside, so that the receiver learns something lay outside. The work of a
// repeat is thus never more than that of a written-out sheet of that size.
constexpr std::uint64_t kRepeatRows = std::uint64_t(1) << 20;
constexpr std::uint64_t kRepeatColumns = 256;
// ReadRepeat takes any larger repeat count as this one, so positions built up by adding repeats
// stay far from 64-bit overflow.
constexpr std::uint64_t kRepeatCap = std::uint64_t(1) << 31;
// Both the doctype handler and the entity-declaration handler of CXmlReader stop the parse with
// this reason.
constexpr const char* kDoctypeReason = "the workbook holds an XML document type declaration, which workbooks never do";

// Stores reason only when the caller asked for one, and always yields false. Callers therefore
// write both "return Fail(...)" and "return ok || Fail(why, ...)".
bool Fail(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

// ---- dates ---------------------------------------------------------------------------------

// Days from 1899-12-30 to y-m-d in the proleptic Gregorian calendar.
std::int64_t DaysFrom18991230(std::int64_t y, unsigned m, unsigned d) {
    // Works in a year that starts in March: January and February count as months 10 and 11 of the
    // year before, so the leap day falls at the year's end. Worked for 1970-01-01: y becomes 1969,
    // era 4, yoe 369, doy 306, doe 135080; 4 * 146097 + 135080 - 719468 = 0, plus 25569.
    y -= m <= 2;
    // Floor division by 400 also for negative years, so yoe always lies in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // doy counts days from March 1: month 3 gives 0, and month 1 gives (153 * 10 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;  // 25569: 1899-12-30 to 1970-01-01
}

// With hasDate false the value is a time alone; year, month and day are then unset, and
// dayFraction is the whole value.
struct DateTime {
    bool hasDate = false;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    double dayFraction = 0;
};

// Reads exactly digits characters as a number. s is consumed only when all of them form the
// number; a shorter s or a stray character leaves s untouched and yields false.
template <class T>
bool TakeNumber(std::string_view& s, std::size_t digits, T* out) {
    if (s.size() < digits) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + digits, *out);
    if (ec != std::errc() || end != s.data() + digits) return false;
    s.remove_prefix(digits);
    return true;
}

// Consumes c only when it comes next.
bool TakeChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// hh:mm[:ss[.fff]] as a fraction of a day; hours may reach 24 (FreeXL writes 24:00:00).
bool TakeTime(std::string_view& s, double* fraction) {
    // Hours above 24 and minutes above 59 fail. Worked: "12:30" gives (43200 + 1800) / 86400 =
    // 0.5208333.
    unsigned h = 0, m = 0;
    if (!TakeNumber(s, 2, &h) || !TakeChar(s, ':') || !TakeNumber(s, 2, &m) || h > 24 || m > 59) return false;
    double seconds = 0;
    if (TakeChar(s, ':')) {
        const char* end = s.data() + s.size();
        auto [stop, ec] = std::from_chars(s.data(), end, seconds, std::chars_format::fixed);
        // Seconds need at least two characters ("05", "5.5") and must be under 61, which leaves
        // room for a leap second. The fixed format reads no exponent, so "5e1" stops after one
        // character and fails.
        if (ec != std::errc() || stop - s.data() < 2 || seconds < 0 || seconds >= 61) return false;
        s.remove_prefix(static_cast<std::size_t>(stop - s.data()));
    }
    *fraction = (h * 3600.0 + m * 60.0 + seconds) / 86400.0;
    return true;
}

// [-]YYYY-MM-DD[(T| )hh:mm[:ss[.fff]]][Z|+hh:mm|-hh:mm], or hh:mm[:ss[.fff]] alone. The zone is
// ignored: a spreadsheet day number has none.
std::optional<DateTime> ParseDateTime(std::string_view s) {
    DateTime out;
    // A ':' as the third character marks a time alone, as in "08:15:00". Any text after the time
    // makes the whole value fail.
    if (s.size() >= 3 && s[2] == ':') {
        if (!TakeTime(s, &out.dayFraction) || !s.empty()) return std::nullopt;
        return out;
    }
    // A leading '-' marks a year before year 0; the digits are read as they are and then negated.
    const bool negative = TakeChar(s, '-');
    // The year runs up to the next '-' and must have 4 to 6 digits. "2024-05-01" has 4; text with
    // no further '-' gives npos and fails.
    std::size_t yearDigits = s.find('-');
    if (yearDigits < 4 || yearDigits > 6 || !TakeNumber(s, yearDigits, &out.year)) return std::nullopt;
    if (negative) out.year = -out.year;
    if (!TakeChar(s, '-') || !TakeNumber(s, 2, &out.month) || !TakeChar(s, '-') || !TakeNumber(s, 2, &out.day))
        return std::nullopt;
    if (out.month < 1 || out.month > 12 || out.day < 1 || out.day > 31) return std::nullopt;
    out.hasDate = true;
    // A date may be followed by a time after 'T' or a space, as in "2024-05-01T13:45:00".
    if (!s.empty() && (s.front() == 'T' || s.front() == ' ')) {
        s.remove_prefix(1);
        if (!TakeTime(s, &out.dayFraction)) return std::nullopt;
    }
    // A zone, either 'Z' or ±hh:mm, is read only to be skipped, and nothing may follow it.
    if (TakeChar(s, 'Z')) return s.empty() ? std::optional(out) : std::nullopt;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        s.remove_prefix(1);
        unsigned h = 0, m = 0;
        if (!TakeNumber(s, 2, &h) || !TakeChar(s, ':') || !TakeNumber(s, 2, &m)) return std::nullopt;
    }
    // Anything left over fails the whole value, for instance a zone written "+0900" without its
    // colon.
    return s.empty() ? std::optional(out) : std::nullopt;
}

// The day number of the 1900 date system, which counts the 29th of February 1900 that never was:
// dates before March 1900 are one less than their distance from 1899-12-30. 1904 workbooks count
// from 1904-01-01.
double SpreadsheetDay(const DateTime& when, bool date1904) {
    // A time alone stays a fraction of a day, the same in both date systems.
    if (!when.hasDate) return when.dayFraction;
    std::int64_t days = DaysFrom18991230(when.year, when.month, when.day);
    // 1462 days lie from 1899-12-30 to 1904-01-01 (four years of 365 days plus 2), so 1904-01-01
    // becomes day 0.
    if (date1904) days -= 1462;
    else if (when.year == 1900 && when.month == 2 && when.day == 29) days = 60;
    else if (days > 0 && days <= 60) --days;
    return static_cast<double>(days) + when.dayFraction;
}

// ---- texts ---------------------------------------------------------------------------------

// Collects a cell's text up to kTextBytes; the rest is dropped, and so is a character cut at the
// end.
class CCellText {
public:
    void Clear() { text_.clear(); }
    // Keeps what fits in the room left under kTextBytes and silently drops the rest. The cut may
    // fall inside a UTF-8 character, which View mends.
    void Append(const char* s, std::size_t n) {
        const std::size_t room = CSpreadsheetFile::kTextBytes - text_.size();
        text_.append(s, std::min(n, room));
    }
    // Appends count copies of c. A count far above the room, such as a text:s with a huge c, costs
    // no more than the room.
    void Append(char c, std::uint64_t count) {
        const std::size_t room = CSpreadsheetFile::kTextBytes - text_.size();
        text_.append(static_cast<std::size_t>(std::min<std::uint64_t>(count, room)), c);
    }
    bool Empty() const { return text_.empty(); }
    // Only a text that filled the whole room can end in a cut character, so only such a text is
    // checked. The view lasts until the next Append or Clear.
    std::string_view View() {
        if (text_.size() == CSpreadsheetFile::kTextBytes) DropCutCharacter();
        return text_;
    }

private:
    void DropCutCharacter() {
        // Steps back over at most three continuation bytes, to the byte that should lead the last
        // character. Worked: a text ending E3 81 steps back once; E3 announces 3 bytes but only 2
        // are there, so both go. A text that ends in a whole character is kept as it is.
        std::size_t lead = text_.size();
        while (lead > 0 && text_.size() - lead < 4 && (static_cast<unsigned char>(text_[lead - 1]) & 0xC0) == 0x80)
            --lead;
        // Every byte back to the start was a continuation byte, so no lead byte is found and
        // nothing is cut.
        if (lead == 0) return;
        const auto first = static_cast<unsigned char>(text_[lead - 1]);
        const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (lead - 1 + length > text_.size()) text_.resize(lead - 1);
    }

    std::string text_;
};

// Strips only spaces, tabs, CR and LF from both ends; other whitespace stays.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Reads a decimal or exponent form with an optional sign; spaces may surround it. An empty text,
// text after the number, or a value outside the range of double yields nullopt.
std::optional<double> ParseNumber(std::string_view s) {
    s = Trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Reads digits only, with spaces allowed around them. A sign, a fraction or a value above 2^64 - 1
// yields nullopt.
std::optional<std::uint64_t> ParseCount(std::string_view s) {
    s = Trimmed(s);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// ---- zip -----------------------------------------------------------------------------------

class CZip {
public:
    CZip() = default;
    CZip(const CZip&) = delete;
    CZip& operator=(const CZip&) = delete;
    // The archive was opened read-only, so it is discarded without writing anything.
    ~CZip() {
        if (zip_) zip_discard(zip_);
    }

    // The buffer source is made with freep 0 and so does not own the bytes; they must outlive this
    // object. ZIP_CHECKCONS asks libzip for its stricter consistency checks when opening.
    bool Open(std::string_view bytes, std::string* why) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_) {
            // The source is freed here only because opening failed. Once the archive is open, it
            // owns the source.
            if (source) zip_source_free(source);
            std::string reason = std::string("the file is not a zip archive, as workbooks are, or it is damaged (") +
                                 zip_error_strerror(&error) + ")";
            zip_error_fini(&error);
            return Fail(why, std::move(reason));
        }
        zip_error_fini(&error);
        return true;
    }

    // Matches names without regard to case, as Read does.
    bool Has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) >= 0; }

    using Consumer = std::function<bool(const char*, std::size_t)>;

    // Streams entry name to consume, which returns false to stop early (not a failure).
    bool Read(const std::string& name, const Consumer& consume, std::string* why) {
        // The lookup ignores case, so a part named "XL/Workbook.xml" still matches
        // "xl/workbook.xml".
        const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return Fail(why, "the workbook has no part " + name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Both sizes from the archive's directory are needed. The limits below judge them before
        // any byte is unpacked, and CEntry then holds the real unpacking to them.
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            !(stat.valid & ZIP_STAT_COMP_SIZE))
            return Fail(why, "the workbook's part " + name + " is damaged");
        if (stat.size > kEntryBytes || Bomb(stat.size, stat.comp_size))
            return Fail(why, "the workbook's part " + name + " unpacks too large (a zip bomb or not a workbook)");
        // zip_fclose closes the entry on every return.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip_, index, 0), zip_fclose);
        if (!file) return Fail(why, "the workbook's part " + name + " cannot be read (" + zip_strerror(zip_) + ")");
        CEntry entry(file.get(), stat, name);
        // One 256 KiB buffer is reused for every chunk, so the consumer must copy whatever it
        // keeps.
        std::vector<char> buffer(kChunk);
        for (;;) {
            const zip_int64_t n = entry.Next(buffer.data(), buffer.size());
            if (n < 0) return Fail(why, entry.Failure());
            // A consumer's false ends the read with success. CXmlReader::Parse relies on this to
            // stop feeding expat, and then looks at the parser to tell a stop from an error.
            if (n == 0 || !consume(buffer.data(), static_cast<std::size_t>(n))) return true;
        }
    }

private:
    static constexpr std::size_t kChunk = std::size_t(1) << 18;

    // Entries up to kRatioCheckedAbove pass at any ratio. A packed size of 0 counts as 1, so the
    // division is always defined.
    static bool Bomb(std::uint64_t unpacked, std::uint64_t packed) {
        return unpacked > kRatioCheckedAbove && unpacked / std::max<std::uint64_t>(packed, 1) >= kRatio;
    }

    // One entry being unpacked, its size counted against what its header says and the limits.
    class CEntry {
    public:
        // name_ refers to the caller's string, which lives through Read and so through this entry.
        CEntry(zip_file_t* file, const zip_stat_t& stat, const std::string& name)
            : file_(file), size_(stat.size), packed_(stat.comp_size), name_(name) {}
        // The bytes unpacked into buffer, 0 at the end, -1 when the entry is damaged or too large.
        zip_int64_t Next(char* buffer, std::size_t size) {
            // A read of zero bytes is the end only when exactly the header's size has come out;
            // fewer bytes mean the entry was cut. Each chunk is counted before it is returned, so
            // bytes beyond the header's size, kEntryBytes or the allowed ratio never reach the
            // consumer.
            const zip_int64_t n = zip_fread(file_, buffer, size);
            if (n < 0) return Failed("is damaged (" + std::string(zip_file_strerror(file_)) + ")");
            if (n == 0) return total_ == size_ ? 0 : Failed("is cut short");
            total_ += static_cast<std::uint64_t>(n);
            if (total_ > size_ || total_ > kEntryBytes || Bomb(total_, packed_))
                return Failed("unpacks larger than it says (a zip bomb)");
            return n;
        }
        const std::string& Failure() const { return failure_; }

    private:
        zip_int64_t Failed(const std::string& what) {
            failure_ = "the workbook's part " + name_ + " " + what;
            return -1;
        }
        zip_file_t* file_;
        const std::uint64_t size_, packed_;
        const std::string& name_;
        std::uint64_t total_ = 0;
        std::string failure_;
    };

    zip_t* zip_ = nullptr;
};

// ---- xml -----------------------------------------------------------------------------------

// The part after the prefix ("x:row") or the namespace ("uri|row").
std::string_view LocalName(const char* name) {
    // Example: "x:row" and "urn:a|row" both give "row"; when several separators appear, the last
    // one counts.
    const char* local = name;
    for (const char* p = name; *p; ++p)
        if (*p == ':' || *p == '|') local = p + 1;
    return local;
}

// attributes is expat's null-ended list of name and value pairs. The first attribute whose local
// name matches wins, whatever its prefix.
const char* Attribute(const char** attributes, std::string_view local) {
    for (; *attributes; attributes += 2)
        if (LocalName(attributes[0]) == local) return attributes[1];
    return nullptr;
}

// With namespaces, names come as "uri|local".
bool IsName(const char* name, std::string_view ns, std::string_view local) {
    // Example: with ns "urn:t" and local "table", only "urn:t|table" matches.
    const std::string_view n(name);
    return n.size() == ns.size() + 1 + local.size() && n.starts_with(ns) && n[ns.size()] == '|' && n.ends_with(local);
}

// Works like the two-argument Attribute, but the namespace must match exactly as well.
const char* Attribute(const char** attributes, std::string_view ns, std::string_view local) {
    for (; *attributes; attributes += 2)
        if (IsName(attributes[0], ns, local)) return attributes[1];
    return nullptr;
}

// A streaming XML reader of one part; the subclass sees elements and text. namespaces: names
// come as "uri|local" (the .ods readers check the namespace; the .xlsx readers match local
// names, which writers prefix as they like).
class CXmlReader {
public:
    // With namespaces, expat joins the URI and the local name with '|', which is the separator
    // LocalName and IsName look for.
    explicit CXmlReader(bool namespaces)
        : parser_(namespaces ? XML_ParserCreateNS(nullptr, '|') : XML_ParserCreate(nullptr)) {
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser_, OnText);
        // A document type declaration or an entity declaration anywhere in the part stops the
        // parse with kDoctypeReason.
        XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
        XML_SetEntityDeclHandler(parser_, OnEntity);
    }
    virtual ~CXmlReader() { XML_ParserFree(parser_); }
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    // Streams the part through this reader.
    bool Parse(CZip& zip, const std::string& part, std::string* why) {
        // Each chunk goes to expat as it is unpacked. feed returns false once expat reports
        // anything but OK, including a stop from Stop or Done, and that ends the read early.
        if (!parser_) return Fail(why, "out of memory");
        auto feed = [&](const char* data, std::size_t size) {
            return XML_Parse(parser_, data, static_cast<int>(size), XML_FALSE) == XML_STATUS_OK;
        };
        if (!zip.Read(part, feed, why)) return false;
        // The order of these checks matters. A Stop reason outranks everything else, and Done
        // means everything wanted was read, even though expat now reports the stop as an error.
        if (!failure_.empty()) return Fail(why, failure_);
        if (done_) return true;
        // Only a parse that is neither damaged nor stopped gets the final empty call, which makes
        // expat report a document cut off before its root closed. Handlers run by that call may
        // still Stop.
        if (XML_GetErrorCode(parser_) == XML_ERROR_NONE && XML_Parse(parser_, "", 0, XML_TRUE) == XML_STATUS_OK)
            return failure_.empty() || Fail(why, failure_);
        if (!failure_.empty()) return Fail(why, failure_);
        // Otherwise expat's own error and line number describe the damage.
        return Fail(why, "the workbook's part " + part + " is damaged: " + XML_ErrorString(XML_GetErrorCode(parser_)) +
                             " at line " + std::to_string(XML_GetCurrentLineNumber(parser_)));
    }

protected:
    // Start, End and Text reach the subclass only while the parse is live.
    virtual void Start(const char* name, const char** attributes) = 0;
    virtual void End(const char* name) = 0;
    virtual void Text(const char*, int) {}
    // The first reason is kept; later ones, from handlers that still run, are dropped.
    void Stop(std::string reason) {
        if (failure_.empty()) failure_ = std::move(reason);
        XML_StopParser(parser_, XML_FALSE);
    }
    // Everything wanted is read: the rest of the part is not.
    void Done() {
        // done_ makes Parse report success even though expat sees an aborted parse.
        done_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }
    // Inside Start the depth counts the element itself, so the root is at depth 1. Inside End it
    // is still the closing element's depth, because OnEnd lowers it only afterwards.
    int Depth() const { return depth_; }

private:
    // Once the parse has failed or is done, no handler reaches the subclass, even for events expat
    // delivers before the stop takes effect.
    bool Live() const { return failure_.empty() && !done_; }
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<CXmlReader*>(data);
        if (!self->Live()) return;
        // The depth is raised before the check, so the 257th nested element stops the parse.
        if (++self->depth_ > kXmlDepth) return self->Stop("the workbook's XML is nested too deeply");
        self->Start(name, attributes);
    }
    static void XMLCALL OnEnd(void* data, const XML_Char* name) {
        auto* self = static_cast<CXmlReader*>(data);
        if (!self->Live()) return;
        self->End(name);
        --self->depth_;
    }
    static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<CXmlReader*>(data);
        if (self->Live()) self->Text(text, length);
    }
    static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<CXmlReader*>(data)->Stop(kDoctypeReason);
    }
    static void XMLCALL OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<CXmlReader*>(data)->Stop(kDoctypeReason);
    }

    XML_Parser parser_;
    std::string failure_;
    bool done_ = false;
    int depth_ = 0;
};

// ---- xlsx ----------------------------------------------------------------------------------

struct Relationship {
    // target is kept as written: relative to the folder of the naming part, or absolute. An
    // external target is never a part of the package.
    std::string id, type, target;
    bool external = false;
};

// Collects every Relationship element of a .rels part in document order, whatever its prefix. A
// missing attribute leaves its field empty.
class CRelationshipsReader : public CXmlReader {
public:
    CRelationshipsReader() : CXmlReader(false) {}
    std::vector<Relationship> relationships;

private:
    void Start(const char* name, const char** attributes) override {
        if (LocalName(name) != "Relationship") return;
        Relationship r;
        if (const char* id = Attribute(attributes, "Id")) r.id = id;
        if (const char* type = Attribute(attributes, "Type")) r.type = type;
        if (const char* target = Attribute(attributes, "Target")) r.target = target;
        const char* mode = Attribute(attributes, "TargetMode");
        r.external = mode && std::string_view(mode) == "External";
        // At most four times kSheets relationships are taken, which bounds the memory a .rels part
        // of endless entries can use.
        if (relationships.size() >= kSheets * 4) return Stop("the workbook lists too many parts");
        relationships.push_back(std::move(r));
    }
    void End(const char*) override {}
};

// Matches by the end of the type URI, so any URI ending in ".../officeDocument" counts. The first
// internal match wins.
const Relationship* FindType(const std::vector<Relationship>& relationships, std::string_view typeEnd) {
    for (const Relationship& r : relationships)
        if (!r.external && r.type.ends_with(typeEnd)) return &r;
    return nullptr;
}

// A part's name from a relationship's target: relative to the folder of the part that names it,
// or absolute from the package root.
std::string ResolvePart(std::string_view folder, std::string_view target) {
    // Examples: folder "xl/" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml";
    // "/xl/styles.xml" gives "xl/styles.xml"; "../docProps/app.xml" from "xl/" gives
    // "docProps/app.xml".
    std::string joined =
        target.starts_with('/') ? std::string(target.substr(1)) : std::string(folder) + std::string(target);
    std::vector<std::string_view> kept;
    std::string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty and "." segments vanish, so doubled slashes change nothing.
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            // A ".." above the root is dropped, so a resolved name never climbs out of the
            // package.
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(segment);
    }
    std::string part;
    for (std::string_view segment : kept) {
        if (!part.empty()) part += '/';
        part += segment;
    }
    return part;
}

// Keeps the trailing slash, as ResolvePart expects: "xl/workbook.xml" gives "xl/", and a name
// without a slash gives "".
std::string FolderOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Reads the sheet list and the date system from the workbook part. Each sheet keeps its name and
// relationship id, which AddSheet later matches against the workbook's .rels.
class CWorkbookReader : public CXmlReader {
public:
    CWorkbookReader() : CXmlReader(false) {}
    struct Sheet {
        std::string name, relationship;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;

private:
    void Start(const char* name, const char** attributes) override {
        const std::string_view local = LocalName(name);
        if (local == "workbookPr") {
            const char* flag = Attribute(attributes, "date1904");
            // Only "1" and "true" select the 1904 system; any other value, or no attribute, means
            // 1900.
            date1904 = flag && (std::string_view(flag) == "1" || std::string_view(flag) == "true");
        } else if (local == "sheet") {
            if (sheets.size() >= kSheets) return Stop("the workbook lists too many sheets");
            const char* sheetName = Attribute(attributes, "name");
            // Matched by local name, so the r:id attribute is found whatever prefix the writer
            // chose. sheetId has a different local name and is not taken.
            const char* id = Attribute(attributes, "id");
            sheets.push_back({sheetName ? sheetName : "", id ? id : ""});
        }
    }
    void End(const char*) override {}
};

// Returns -1 for any character that is not a hex digit; DecodeEscapes checks each digit for this.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Spreadsheet programs write characters that XML cannot hold (control characters) as _xHHHH_, and
// a literal "_x0041_" as "_x005F_x0041_". Returns text itself when there is nothing to decode.
std::string_view DecodeEscapes(std::string_view text, std::string& scratch) {
    // Worked: "_x000D_" becomes a CR byte. "_x005F_x0041_" decodes its first seven characters to
    // '_' and then copies "x0041_" as it stands, giving "_x0041_". The returned view lives in text
    // or in scratch, so it lasts until scratch is next used.
    if (text.find("_x") == std::string_view::npos) return text;
    scratch.clear();
    for (std::size_t i = 0; i < text.size();) {
        int code = 0;
        // An escape is exactly '_', 'x', four hex digits and '_'. If any digit fails, escape stays
        // false and the '_' is copied as it is.
        bool escape = text.size() - i >= 7 && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_';
        for (std::size_t k = 2; escape && k < 6; ++k) {
            const int digit = HexValue(text[i + k]);
            escape = digit >= 0;
            code = code * 16 + digit;
        }
        // Surrogate codes cannot stand alone in UTF-8, so their escapes stay as literal text.
        if (!escape || (code >= 0xD800 && code < 0xE000)) {
            scratch += text[i++];
            continue;
        }
        // Four hex digits reach at most 0xFFFF, so three UTF-8 bytes are always enough.
        if (code < 0x80) {
            scratch += static_cast<char>(code);
        } else if (code < 0x800) {
            scratch += static_cast<char>(0xC0 | (code >> 6));
            scratch += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            scratch += static_cast<char>(0xE0 | (code >> 12));
            scratch += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            scratch += static_cast<char>(0x80 | (code & 0x3F));
        }
        i += 7;
    }
    return scratch;
}

// Shared strings are kept end to end in one block; ends_[i] is where string i stops.
class CSharedStrings : public CXmlReader {
public:
    CSharedStrings() : CXmlReader(false) {}
    std::size_t Count() const { return ends_.size(); }
    // Requires i < Count(), which CXlsxSheetReader checks. Example: the strings "ab" and "c" give
    // bytes "abc" and ends 2 and 3, so Get(1) is bytes 2..3.
    std::string_view Get(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }

private:
    // Text counts only inside a <t> within an <si> and outside any phonetic run. Rich-text runs
    // (<r><t>) are joined, because every <t> appends to the same current_.
    void Start(const char* name, const char**) override {
        const std::string_view local = LocalName(name);
        if (local == "si") {
            inItem_ = true;
            current_.Clear();
        } else if (local == "rPh") {
            // A counter rather than a flag, so nested rPh elements keep the capture off until the
            // outermost one ends.
            ++phonetic_;
        } else if (local == "t") {
            capture_ = inItem_ && phonetic_ == 0;
        }
    }
    void End(const char* name) override {
        const std::string_view local = LocalName(name);
        if (local == "t") {
            capture_ = false;
        } else if (local == "rPh") {
            --phonetic_;
        } else if (local == "si") {
            // Each <si> adds exactly one string, even an empty one, so indices follow their order
            // in the part.
            inItem_ = false;
            const std::string_view text = DecodeEscapes(current_.View(), scratch_);
            // Either limit stops the whole parse. The check comes before appending, so bytes_
            // never passes kSharedStringBytes.
            if (ends_.size() >= kSharedStrings || bytes_.size() + text.size() > kSharedStringBytes)
                return Stop("the workbook's shared string table is too large");
            bytes_.append(text);
            ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        }
    }
    void Text(const char* text, int length) override {
        if (capture_) current_.Append(text, static_cast<std::size_t>(length));
    }

    std::string bytes_;
    std::vector<std::uint32_t> ends_;
    CCellText current_;
    std::string scratch_;
    bool inItem_ = false, capture_ = false;
    int phonetic_ = 0;
};

// "AB12": column 27 (0-based), row 11 (0-based).
bool ParseCellReference(std::string_view ref, std::uint64_t* column, std::uint64_t* row) {
    // Letters fold in base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28, so column 27. At most seven
    // letters are read, which keeps the value far inside 64 bits; lower case counts as upper case.
    std::size_t i = 0;
    std::uint64_t c = 0;
    for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')); ++i) {
        if (i == 7) return false;
        c = c * 26 + static_cast<std::uint64_t>((ref[i] | 0x20) - 'a' + 1);
    }
    std::uint64_t r = 0;
    auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    // No letters, no digits, trailing text or row 0 all make the reference fail.
    if (i == 0 || ec != std::errc() || end != ref.data() + ref.size() || r == 0) return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

// Streams one worksheet part. Row and cell positions come from their r attributes or, when those
// are absent, follow the row or cell before. Each cell that holds a value goes to the sink when
// its </c> is seen.
class CXlsxSheetReader : public CXmlReader {
public:
    CXlsxSheetReader(const CSharedStrings& strings, bool date1904, ICellSink& sink)
        : CXmlReader(false), strings_(strings), date1904_(date1904), sink_(sink) {}

private:
    enum class Type { Number, Shared, String, Inline, Boolean, Error, Date };

    void Start(const char* name, const char** attributes) override {
        const std::string_view local = LocalName(name);
        // Outside a cell, only elements under sheetData matter, so a c or row element elsewhere in
        // the part is ignored.
        if (!inCell_) {
            if (local == "sheetData") inData_ = true;
            if (!inData_) return;
            if (local == "c") StartCell(attributes);
            else if (local == "row") StartRow(attributes);
            return;
        }
        // A <v> or an inline <t> marks the cell as holding a value. A cell with neither, such as
        // one that carries only a style, is skipped at its end.
        if (local == "v") {
            capture_ = hasValue_ = true;
        } else if (local == "is") {
            inInline_ = true;
        } else if (local == "rPh") {
            ++phonetic_;
        } else if (local == "t" && inInline_ && phonetic_ == 0) {
            capture_ = hasValue_ = true;
        }
    }

    void End(const char* name) override {
        const std::string_view local = LocalName(name);
        if (!inCell_) {
            if (local == "sheetData") inData_ = false;
            return;
        }
        if (local == "v" || local == "t") {
            capture_ = false;
        } else if (local == "rPh") {
            --phonetic_;
        } else if (local == "is") {
            inInline_ = false;
        } else if (local == "c") {
            inCell_ = false;
            if (hasValue_) EndCell();
        }
    }

    void Text(const char* text, int length) override {
        if (capture_) text_.Append(text, static_cast<std::size_t>(length));
    }

    void StartRow(const char** attributes) {
        // A row without r follows the last one: rows "3" and then one without r give 0-based rows
        // 2 and 3.
        row_ = nextRow_;
        if (const char* r = Attribute(attributes, "r")) {
            const std::optional<std::uint64_t> number = ParseCount(r);
            // Row numbers must lie in 1..2^40. Anything else, including "0" or a non-number, stops
            // the read.
            if (!number || *number == 0 || *number > (std::uint64_t(1) << 40))
                return Stop(std::string("the sheet names a row \"") + r + "\" that cannot be");
            row_ = *number - 1;
        }
        nextRow_ = row_ + 1;
        // Implicit columns start again at A in each row.
        nextColumn_ = 0;
    }

    void StartCell(const char** attributes) {
        inCell_ = true;
        hasValue_ = capture_ = inInline_ = false;
        phonetic_ = 0;
        text_.Clear();
        type_ = Type::Number;
        // The defaults come first, so a cell without r lands to the right of the previous cell in
        // the current row. An r attribute overrides both row and column.
        cellRow_ = row_;
        cellColumn_ = nextColumn_;
        for (; *attributes; attributes += 2) {
            const std::string_view local = LocalName(attributes[0]);
            if (local == "r") {
                if (!ParseCellReference(attributes[1], &cellColumn_, &cellRow_))
                    return Stop(std::string("the sheet names a cell \"") + attributes[1] + "\" that cannot be");
            } else if (local == "t") {
                type_ = TypeOf(attributes[1]);
            }
        }
        // Example: a cell "B2" followed by a cell without r gives columns 1 and 2.
        nextColumn_ = cellColumn_ + 1;
    }

    // Any other or absent t, including "n", is a number.
    static Type TypeOf(std::string_view t) {
        if (t == "s") return Type::Shared;
        if (t == "str") return Type::String;
        if (t == "inlineStr") return Type::Inline;
        if (t == "b") return Type::Boolean;
        if (t == "e") return Type::Error;
        if (t == "d") return Type::Date;
        return Type::Number;
    }

    void EndCell() {
        ForeignValue value;
        std::string_view text = text_.View();
        switch (type_) {
            case Type::Number: {
                // A number cell holding only spaces is empty, not damaged.
                if (Trimmed(text).empty()) return;
                const std::optional<double> number = ParseNumber(text);
                if (!number) return Stop("the sheet holds \"" + std::string(text) + "\" where a number belongs");
                value.number = *number;
                break;
            }
            case Type::Shared: {
                // The value is an index into the shared strings, which were loaded whole before
                // this sheet. An index past their end stops the read.
                const std::optional<std::uint64_t> index = ParseCount(text);
                if (!index || *index >= strings_.Count())
                    return Stop("the sheet refers to a shared string the workbook does not have");
                text = strings_.Get(static_cast<std::size_t>(*index));
                [[fallthrough]];
            }
            case Type::String:
            case Type::Inline:
                if (text.empty()) return;
                // Shared strings were decoded when loaded, so only direct and inline texts are
                // decoded here.
                if (type_ != Type::Shared) text = DecodeEscapes(text, scratch_);
                value.kind = ForeignValue::Kind::Text;
                value.text = text;
                break;
            case Type::Boolean: {
                text = Trimmed(text);
                // A boolean is handed as 1 or 0; any other text stops the read.
                if (text != "0" && text != "1" && text != "true" && text != "false")
                    return Stop("the sheet holds \"" + std::string(text) + "\" where a boolean belongs");
                value.number = text == "1" || text == "true" ? 1 : 0;
                break;
            }
            case Type::Error:
                if (text.empty()) return;
                value.kind = ForeignValue::Kind::Error;
                value.text = text;
                break;
            case Type::Date:
                // A t="d" cell holds ISO 8601 text. When that text cannot be read as a date or
                // time, it goes on as text.
                if (const std::optional<DateTime> when = ParseDateTime(Trimmed(text))) {
                    value.number = SpreadsheetDay(*when, date1904_);
                } else {
                    if (text.empty()) return;
                    value.kind = ForeignValue::Kind::Text;
                    value.text = text;
                }
                break;
        }
        // value's text views text_, scratch_ or the shared strings, and none of these changes
        // before the sink returns.
        sink_.Cell(cellRow_, cellColumn_, value);
    }

    const CSharedStrings& strings_;
    const bool date1904_;
    ICellSink& sink_;
    CCellText text_;
    std::string scratch_;
    Type type_ = Type::Number;
    std::uint64_t row_ = 0, nextRow_ = 0, nextColumn_ = 0, cellRow_ = 0, cellColumn_ = 0;
    bool inData_ = false, inCell_ = false, hasValue_ = false, capture_ = false, inInline_ = false;
    int phonetic_ = 0;
};

class CXlsxFile final : public CSpreadsheetFile {
public:
    // The order of steps: the root .rels names the workbook part (xl/workbook.xml when there is no
    // .rels), the workbook gives the sheets and the date system, and the workbook's own .rels maps
    // sheets and shared strings to parts. Shared strings are not read here but on the first
    // ReadSheet.
    bool Open(std::string_view bytes, std::string* why) {
        if (!zip_.Open(bytes, why)) return false;
        std::string workbookPart = "xl/workbook.xml";
        if (zip_.Has("_rels/.rels")) {
            CRelationshipsReader root;
            if (!root.Parse(zip_, "_rels/.rels", why)) return false;
            if (const Relationship* main = FindType(root.relationships, "/officeDocument"))
                workbookPart = ResolvePart("", main->target);
        }
        if (!zip_.Has(workbookPart)) return Fail(why, "the file is not an .xlsx workbook: it has no workbook part");
        CWorkbookReader workbook;
        if (!workbook.Parse(zip_, workbookPart, why)) return false;
        date1904_ = workbook.date1904;
        const std::string folder = FolderOf(workbookPart);
        // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". That part must exist,
        // because Read fails for a missing part.
        const std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";
        CRelationshipsReader rels;
        if (!rels.Parse(zip_, relsPart, why)) return false;
        for (const CWorkbookReader::Sheet& sheet : workbook.sheets)
            if (!AddSheet(sheet, rels.relationships, folder, why)) return false;
        if (const Relationship* strings = FindType(rels.relationships, "/sharedStrings"))
            sharedStringsPart_ = ResolvePart(folder, strings->target);
        return true;
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    // index counts the worksheets AddSheet kept, in the order the workbook lists them.
    bool ReadSheet(std::size_t index, ICellSink& sink, std::string* why) override {
        if (index >= parts_.size()) return Fail(why, "the workbook has no such sheet");
        if (!LoadSharedStrings(why)) return false;
        CXlsxSheetReader reader(strings_, date1904_, sink);
        return reader.Parse(zip_, parts_[index], why);
    }

private:
    bool AddSheet(const CWorkbookReader::Sheet& sheet, const std::vector<Relationship>& relationships,
                  const std::string& folder, std::string* why) {
        auto found = std::find_if(relationships.begin(), relationships.end(),
                                  [&](const Relationship& r) { return r.id == sheet.relationship; });
        if (found == relationships.end()) return Fail(why, "the workbook's sheet \"" + sheet.name + "\" has no part");
        // Returning true lets the open go on while this sheet stays out of names_ and parts_.
        if (!found->type.ends_with("/worksheet") || found->external) return true;  // chart and dialog sheets
        std::string part = ResolvePart(folder, found->target);
        if (!zip_.Has(part)) return Fail(why, "the workbook's sheet \"" + sheet.name + "\" is missing (" + part + ")");
        names_.push_back(sheet.name);
        parts_.push_back(std::move(part));
        return true;
    }

    // Runs the parse at most once per file and remembers the result, failure included, so a
    // damaged table fails every later ReadSheet with the same reason. A workbook without a shared
    // strings part leaves the table empty, and any shared cell then stops its sheet.
    bool LoadSharedStrings(std::string* why) {
        if (stringsLoaded_) return stringsFailure_.empty() || Fail(why, stringsFailure_);
        stringsLoaded_ = true;
        if (sharedStringsPart_.empty() || strings_.Parse(zip_, sharedStringsPart_, &stringsFailure_)) return true;
        // A fallback so that the remembered failure is never empty, since an empty one would read
        // as success next time.
        if (stringsFailure_.empty()) stringsFailure_ = "the workbook's shared strings are damaged";
        return Fail(why, stringsFailure_);
    }

    CZip zip_;
    std::vector<std::string> names_, parts_;
    std::string sharedStringsPart_;
    bool date1904_ = false;
    CSharedStrings strings_;
    bool stringsLoaded_ = false;
    std::string stringsFailure_;
};

// ---- ods -----------------------------------------------------------------------------------

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
// This namespace carries an extra value-type that StartCell reads to recognise error cells.
constexpr std::string_view kCalcExt = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// A repeat count: 1 when absent, at most kRepeatCap.
bool ReadRepeat(const char** attributes, std::string_view local, std::uint64_t* count) {
    *count = 1;
    // Examples: an absent attribute gives 1, "3" gives 3, "0" or "x" fails, and a count of 2^40 is
    // taken as 2^31.
    const char* text = Attribute(attributes, kTable, local);
    if (!text) return true;
    const std::optional<std::uint64_t> n = ParseCount(text);
    if (!n || *n == 0) return false;
    *count = std::min(*n, kRepeatCap);
    return true;
}

// Lists the names of the top-level tables of content.xml in order. An unnamed table gets an empty
// name, so indices still match the counting in COdsSheetReader.
class COdsNamesReader : public CXmlReader {
public:
    COdsNamesReader() : CXmlReader(true) {}
    std::vector<std::string> names;

private:
    void Start(const char* name, const char** attributes) override {
        // tables_ rises for every table, nested or not, so only tables met at nesting 0 are named.
        if (!IsName(name, kTable, "table") || tables_++ != 0) return;
        if (names.size() >= kSheets) return Stop("the workbook has too many sheets");
        const char* tableName = Attribute(attributes, kTable, "name");
        names.emplace_back(tableName ? tableName : "");
    }
    void End(const char* name) override {
        if (IsName(name, kTable, "table")) --tables_;
    }
    int tables_ = 0;  // a table inside a cell is part of that cell
};

// PnDTnHnMn.nS (the time of an .ods time cell) as a fraction of a day.
std::optional<double> ParseDuration(std::string_view s) {
    // Worked: "PT12H30M" gives 12/24 + 30/1440 = 0.5208333, and "P1DT6H" gives 1.25; a leading '-'
    // negates the result. Years and months fail, as does a number without a unit or a time unit
    // before the 'T'.
    const bool negative = TakeChar(s, '-');
    if (!TakeChar(s, 'P')) return std::nullopt;
    double days = 0;
    bool inTime = false, any = false;
    while (!s.empty()) {
        if (!inTime && TakeChar(s, 'T')) {
            inTime = true;
            continue;
        }
        double n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, std::chars_format::fixed);
        // The fixed format stops the number at its unit letter. A number that runs to the end of
        // the text has no unit and fails.
        if (ec != std::errc() || end == s.data() + s.size() || n < 0) return std::nullopt;
        const char unit = *end;
        s.remove_prefix(static_cast<std::size_t>(end - s.data()) + 1);
        if (!inTime && unit == 'D') days += n;
        else if (inTime && unit == 'H') days += n / 24;
        else if (inTime && unit == 'M') days += n / 1440;
        else if (inTime && unit == 'S') days += n / 86400;
        else return std::nullopt;
        any = true;
    }
    // A bare "P" or "PT" holds no amount and fails.
    if (!any) return std::nullopt;
    return negative ? -days : days;
}

// An exact, case-sensitive match against the error names, such as "#DIV/0!".
bool IsErrorName(std::string_view text) {
    static constexpr std::array<std::string_view, 8> kNames = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                               "#NAME?", "#NUM!",   "#N/A",    "#GETTING_DATA"};
    return std::find(kNames.begin(), kNames.end(), text) != kNames.end();
}

class COdsSheetReader : public CXmlReader {
public:
    // index picks one top-level table, counted from 0 in the same way COdsNamesReader lists them.
    COdsSheetReader(std::size_t index, ICellSink& sink) : CXmlReader(true), index_(index), sink_(sink) {}

private:
    // TextOrError: a formula cell without a value type, an error when its text looks like one.
    // TextOrErrorName: a formula's text result, an error when it is an error's name (as gnumeric
    // writes errors).
    enum class Kind { Empty, Number, Text, Error, TextOrError, TextOrErrorName };
    // A non-empty cell of a repeated row, kept to hand again for the row's copies.
    struct Kept {
        // column and repeat are the cell's own; textBegin and textSize locate its text in
        // keptText_.
        std::uint64_t column, repeat;
        ForeignValue::Kind kind;
        double number;
        std::size_t textBegin, textSize;
    };

    void Start(const char* name, const char** attributes) override {
        if (IsName(name, kTable, "table")) {
            // seen_ counts top-level tables. The table whose count equals index_ becomes active,
            // and only its rows and cells are read.
            if (tables_++ == 0 && seen_++ == index_) active_ = true;
            return;
        }
        // Tables nested inside a cell raise tables_ past 1, so their rows and cells are ignored.
        if (!active_ || tables_ != 1) return;
        // Once inside a cell, every element belongs to that cell until it ends.
        if (inCell_) return StartInCell(name, attributes);
        if (IsName(name, kTable, "table-row")) {
            if (!ReadRepeat(attributes, "number-rows-repeated", &rowRepeat_))
                return Stop("the sheet repeats a row a number of times that cannot be");
            // A row starts at column 0 and forgets the kept cells of the row before.
            column_ = 0;
            kept_.clear();
            keptText_.clear();
            keptOutside_ = false;
        } else if (IsName(name, kTable, "table-cell") || IsName(name, kTable, "covered-table-cell")) {
            StartCell(attributes);
        }
    }

    void End(const char* name) override {
        if (IsName(name, kTable, "table")) {
            // The end of the active table ends the work. Done stops the parse with success, so
            // later tables are never parsed.
            if (--tables_ == 0 && active_) Done();
            return;
        }
        if (!active_ || tables_ != 1) return;
        if (inCell_) {
            // In End, Depth() equals the depth the cell's Start saw, which tells the cell's own
            // end from the end of an element inside it.
            if (Depth() == cellDepth_) return EndCell();
            // Capture stops only at a paragraph directly inside the cell, so spans nested in that
            // paragraph keep their text captured.
            if (Depth() == cellDepth_ + 1 && IsName(name, kTextNs, "p")) capture_ = false;
            return;
        }
        // The row's copies are handed at its end, once all its cells are known.
        if (IsName(name, kTable, "table-row")) EndRow();
    }

    void Text(const char* text, int length) override {
        if (capture_) text_.Append(text, static_cast<std::size_t>(length));
    }

    void StartCell(const char** attributes) {
        inCell_ = true;
        // This depth marks the cell, so StartInCell and End can tell its direct paragraphs from
        // deeper ones, such as those of an annotation.
        cellDepth_ = Depth();
        capture_ = false;
        paragraphs_ = 0;
        text_.Clear();
        kind_ = Kind::Empty;
        // The column repeat is read first, so column_ advances by it even for an empty cell.
        if (!ReadRepeat(attributes, "number-columns-repeated", &columnRepeat_))
            return Stop("the sheet repeats a cell a number of times that cannot be");
        const char* extType = Attribute(attributes, kCalcExt, "value-type");
        // An error value-type overrides office:value-type, and the cell's shown text becomes the
        // error's value.
        if (extType && std::string_view(extType) == "error") {
            kind_ = Kind::Error;
            return;
        }
        const char* type = Attribute(attributes, kOffice, "value-type");
        const bool formula = Attribute(attributes, kTable, "formula") != nullptr;
        if (!type) {
            // Without a value type, a formula's shown text may be an error; any other cell is
            // plain text.
            kind_ = formula ? Kind::TextOrError : Kind::Text;
            return;
        }
        ReadTypedValue(type, attributes);
        // A typed formula with a text result counts as an error only when its text is one of the
        // error names.
        if (formula && kind_ == Kind::Text) kind_ = Kind::TextOrErrorName;
    }

    // Where a cell's value cannot be read from its attribute, its shown text is handed instead.
    void ReadTypedValue(std::string_view type, const char** attributes) {
        auto attribute = [&](std::string_view local) {
            const char* value = Attribute(attributes, kOffice, local);
            return std::string_view(value ? value : "");
        };
        std::optional<double> number;
        // All three types keep their number in office:value.
        if (type == "float" || type == "percentage" || type == "currency") {
            number = ParseNumber(attribute("value"));
        } else if (type == "date") {
            // Unlike SpreadsheetDay, this counts straight from 1899-12-30, with no 1900 leap-day
            // or 1904 step. A time alone is not taken as a date and falls back to the shown text.
            const std::optional<DateTime> when = ParseDateTime(attribute("date-value"));
            if (when && when->hasDate)
                number = static_cast<double>(DaysFrom18991230(when->year, when->month, when->day)) + when->dayFraction;
        } else if (type == "time") {
            number = ParseDuration(attribute("time-value"));
        } else if (type == "boolean") {
            const std::string_view b = attribute("boolean-value");
            if (b == "true" || b == "1") number = 1;
            else if (b == "false" || b == "0") number = 0;
        } else if (type == "string") {
            // A string-value attribute, when present, stands in for the paragraphs as the cell's
            // text; stringValue_ stops their capture.
            const char* value = Attribute(attributes, kOffice, "string-value");
            if (value) {
                text_.Append(value, std::strlen(value));
                stringValue_ = true;
            }
        } else if (type == "void") {
            return;
        }
        // Any type not handled above, or a value that does not parse, falls back to the shown
        // text.
        kind_ = number ? Kind::Number : Kind::Text;
        number_ = number.value_or(0);
    }

    void StartInCell(const char* name, const char** attributes) {
        // Only paragraphs directly inside the cell hold its shown text. The second and later ones
        // are joined with a line break, so two paragraphs give "a\nb".
        if (Depth() == cellDepth_ + 1 && IsName(name, kTextNs, "p")) {
            capture_ = !stringValue_;
            if (capture_ && paragraphs_++ > 0) text_.Append('\n', 1);
            return;
        }
        // Spaces, tabs and breaks count only inside a paragraph being captured.
        if (!capture_) return;
        if (IsName(name, kTextNs, "s")) {
            const char* count = Attribute(attributes, kTextNs, "c");
            // text:s stands for c spaces, or one when c is absent or unreadable; CCellText caps
            // how many are added.
            text_.Append(' ', count ? ParseCount(count).value_or(1) : 1);
        } else if (IsName(name, kTextNs, "tab")) {
            text_.Append('\t', 1);
        } else if (IsName(name, kTextNs, "line-break")) {
            text_.Append('\n', 1);
        }
    }

    void EndCell() {
        // Reset here, so the next cell starts with stringValue_ false.
        inCell_ = capture_ = stringValue_ = false;
        ForeignValue value;
        const std::string_view text = text_.View();
        switch (kind_) {
            case Kind::Empty: break;
            case Kind::Number: value.number = number_; break;
            case Kind::TextOrError:
                // Example: "#DIV/0!" and "Err:502" are errors, while "12" is text.
                value.kind = text.starts_with("#") || text.starts_with("Err:") ? ForeignValue::Kind::Error
                                                                               : ForeignValue::Kind::Text;
                value.text = text;
                break;
            case Kind::TextOrErrorName:
                value.kind = IsErrorName(text) ? ForeignValue::Kind::Error : ForeignValue::Kind::Text;
                value.text = text;
                break;
            case Kind::Text: value.kind = ForeignValue::Kind::Text, value.text = text; break;
            case Kind::Error: value.kind = ForeignValue::Kind::Error, value.text = text; break;
        }
        // A number counts even when its shown text is empty; other kinds need text. An empty cell
        // is not handed, but it still takes its columns.
        const bool empty = kind_ == Kind::Empty || (kind_ != Kind::Number && text.empty());
        if (!empty) {
            HandRun(row_, column_, columnRepeat_, value);
            // Only cells of a repeated row are kept, for the copies EndRow hands out.
            if (rowRepeat_ > 1) Keep(value);
        }
        // Worked: a cell at column 2 with number-columns-repeated 3 fills columns 2, 3 and 4, and
        // the next cell starts at 5.
        column_ += columnRepeat_;
    }

    // Copies of a cell along its row: see kRepeatColumns.
    void HandRun(std::uint64_t row, std::uint64_t column, std::uint64_t repeat, const ForeignValue& value) {
        // Worked: column 250 repeated 10 times hands columns 250 to 255, then one copy at 256.
        // Column 300 repeated 5 times hands only column 300.
        const std::uint64_t end = column + repeat;
        for (std::uint64_t c = column; c < end && c < kRepeatColumns; ++c) sink_.Cell(row, c, value);
        if (end > kRepeatColumns) sink_.Cell(row, std::max(column, kRepeatColumns), value);
    }

    void Keep(const ForeignValue& value) {
        // Of the cells at or beyond kRepeatColumns, only the first is kept; one is enough for each
        // copy of the row to show that something lay outside.
        if (column_ >= kRepeatColumns) {
            if (keptOutside_) return;
            keptOutside_ = true;
        }
        // Texts go end to end into keptText_ and are found again by offset, because later appends
        // may move that buffer and spoil any view into it.
        kept_.push_back({column_, columnRepeat_, value.kind, value.number, keptText_.size(), value.text.size()});
        keptText_.append(value.text);
    }

    // The copies of a repeated row after its first: see kRepeatRows.
    void EndRow() {
        // Worked: row 10 repeated 3 times hands its kept cells again at rows 11 and 12, and the
        // next row is 13. A row repeated past kRepeatRows gets copies up to row 2^20 - 1 and one
        // more at the first row outside, and row_ still advances by the full count.
        const std::uint64_t end = row_ + rowRepeat_;
        for (std::uint64_t r = row_ + 1; r < end && r < kRepeatRows; ++r) HandKept(r);
        const std::uint64_t outside = std::max(row_ + 1, kRepeatRows);
        // outside < end holds only when some copy lies at or beyond kRepeatRows.
        if (end > kRepeatRows && outside < end) HandKept(outside);
        row_ = end;
    }

    void HandKept(std::uint64_t row) {
        for (const Kept& k : kept_) {
            ForeignValue value;
            value.kind = k.kind;
            value.number = k.number;
            // keptText_ does not change during this loop, so each view stays valid while its cells
            // are handed.
            value.text = std::string_view(keptText_).substr(k.textBegin, k.textSize);
            HandRun(row, k.column, k.repeat, value);
        }
    }

    const std::size_t index_;
    ICellSink& sink_;
    int tables_ = 0;
    std::size_t seen_ = 0;
    bool active_ = false;
    // row_ is the current row, advanced at each row's end by its repeat; column_ is the column of
    // the next cell in the row.
    std::uint64_t row_ = 0, rowRepeat_ = 1, column_ = 0, columnRepeat_ = 1;
    bool inCell_ = false, capture_ = false, stringValue_ = false;
    int cellDepth_ = 0, paragraphs_ = 0;
    Kind kind_ = Kind::Empty;
    double number_ = 0;
    CCellText text_;
    std::vector<Kept> kept_;
    std::string keptText_;
    bool keptOutside_ = false;
};

class COdsFile final : public CSpreadsheetFile {
public:
    // The mimetype entry is optional, but when present it must name an OpenDocument spreadsheet.
    // content.xml is parsed here once for the sheet names, and again from its start for every
    // ReadSheet.
    bool Open(std::string_view bytes, std::string* why) {
        if (!zip_.Open(bytes, why)) return false;
        if (zip_.Has("mimetype")) {
            std::string mimetype;
            auto keep = [&](const char* data, std::size_t size) {
                // At most 256 bytes are kept. Returning false once they are reached ends the read,
                // so a huge mimetype entry is never unpacked whole.
                mimetype.append(data, std::min<std::size_t>(size, 256 - std::min<std::size_t>(mimetype.size(), 256)));
                return mimetype.size() < 256;
            };
            if (!zip_.Read("mimetype", keep, why)) return false;
            // Spaces and line ends around the type are allowed.
            if (Trimmed(mimetype) != "application/vnd.oasis.opendocument.spreadsheet")
                return Fail(why, "the file is an OpenDocument file but not a spreadsheet");
        }
        if (!zip_.Has("content.xml")) return Fail(why, "the file is not an .ods workbook: it has no content part");
        COdsNamesReader reader;
        if (!reader.Parse(zip_, "content.xml", why)) return false;
        names_ = std::move(reader.names);
        return true;
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    bool ReadSheet(std::size_t index, ICellSink& sink, std::string* why) override {
        if (index >= names_.size()) return Fail(why, "the workbook has no such sheet");
        COdsSheetReader reader(index, sink);
        return reader.Parse(zip_, "content.xml", why);
    }

private:
    CZip zip_;
    std::vector<std::string> names_;
};

// ---- xls -----------------------------------------------------------------------------------

// A private file in the temp folder, removed when done with (FreeXL and libxlsxwriter take paths).
// Writes all of out to fd (however many calls that takes) and empties it; false on a failed write.
bool WriteAllAndClear(int fd, std::string& out) {
    // A write interrupted by a signal is retried, and a short write goes on from where it stopped.
    // A write of 0 bytes counts as failure, so the loop cannot spin. On failure out keeps its
    // bytes.
    std::string_view rest = out;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    out.clear();
    return true;
}

// Owns one file made by mkstemp in the system temp folder. Create opens it, Write fills and closes
// it, ReadAll reopens it by path, and the destructor closes any open descriptor and unlinks the
// file.
class CTempFile {
public:
    CTempFile() = default;
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    ~CTempFile() { Remove(); }

    bool Create(std::string* why) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error) return Fail(why, "there is no temp folder: " + error.message());
        std::string pattern = (folder / "kaldo-sheet-XXXXXX").string();
        // mkstemp replaces the six X characters in place, so pattern becomes the file's path. The
        // new file can be read only by the user who made it.
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0) return Fail(why, "a temp file cannot be made: " + std::string(std::strerror(errno)));
        path_ = std::move(pattern);
        return true;
    }

    // Closes the descriptor after the last byte, so Write can be called once. The file stays on
    // disk under its path.
    bool Write(std::string_view bytes, std::string* why) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Fail(why, "the temp file cannot be written: " + std::string(std::strerror(errno)));
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return CloseFd(why);
    }

    // Reads the file back by path, which works after its descriptor is closed. On a read error it
    // returns nullopt with why set.
    std::optional<std::string> ReadAll(std::string* why) {
        std::string bytes;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Fail(why, "the written workbook cannot be read back");
            return std::nullopt;
        }
        std::array<char, 1 << 16> buffer;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ::close(fd);
                Fail(why, "the written workbook cannot be read back");
                return std::nullopt;
            }
            if (n == 0) break;
            bytes.append(buffer.data(), static_cast<std::size_t>(n));
        }
        ::close(fd);
        return bytes;
    }

    // fd_ becomes -1 whether or not close succeeds, so the destructor never closes it a second
    // time.
    bool CloseFd(std::string* why) {
        if (fd_ >= 0 && ::close(fd_) != 0) {
            fd_ = -1;
            return Fail(why, "the temp file cannot be written: " + std::string(std::strerror(errno)));
        }
        fd_ = -1;
        return true;
    }

    // The destructor runs this on every path, so the file is removed even when an earlier step
    // failed.
    void Remove() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
    }

    const std::string& Path() const { return path_; }
    // Returns -1 once the descriptor is closed.
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    std::string path_;
};

// FreeXL 1.0.6 is not safe against crafted files: fuzzing found files that make it read past its
// buffers and free pointers it never allocated. It therefore runs in a child process, which sends
// what it read down a pipe; a child that dies or goes quiet is a damaged file, not a crash.
constexpr int kChildQuietMs = 60000;

// Values go into the pipe as their raw bytes, and the parent reads them with CPipeReader in the
// same order and types. The child is a fork of the parent, so both sides share one layout.
class CPipeWriter {
public:
    explicit CPipeWriter(int fd) : fd_(fd) {}
    template <class T>
    void Put(const T& value) {
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // Writes a 32-bit length, then the bytes.
    void PutText(std::string_view text) {
        Put(static_cast<std::uint32_t>(text.size()));
        out_.append(text);
    }
    // With always false, bytes wait until 64 KiB have gathered, so a sheet of many small cells
    // takes few writes.
    bool Flush(bool always = true) {
        if (!always && out_.size() < (std::size_t(1) << 16)) return true;
        return WriteAllAndClear(fd_, out_);
    }

private:
    int fd_;
    std::string out_;
};

class CPipeReader {
public:
    explicit CPipeReader(int fd) : fd_(fd) {}
    template <class T>
    bool Get(T* value) {
        return Bytes(reinterpret_cast<char*>(value), sizeof *value);
    }
    // The length is checked against limit before any memory is taken, so a misbehaving child
    // cannot make the parent allocate more than limit.
    bool GetText(std::string* text, std::size_t limit) {
        std::uint32_t size = 0;
        if (!Get(&size) || size > limit) return false;
        text->resize(size);
        return Bytes(text->data(), size);
    }

private:
    // Copies from the buffer and refills it as it empties, so one value may span two reads.
    bool Bytes(char* out, std::size_t size) {
        while (size > 0) {
            if (begin_ == end_ && !Fill()) return false;
            const std::size_t n = std::min(size, end_ - begin_);
            std::memcpy(out, buffer_.data() + begin_, n);
            begin_ += n;
            out += n;
            size -= n;
        }
        return true;
    }
    // Waits at most kChildQuietMs for data. A timeout, a poll error, end of file or a read error
    // all count as failure; EINTR restarts the wait with the full timeout.
    bool Fill() {
        pollfd ready = {fd_, POLLIN, 0};
        int polled = 0;
        while ((polled = ::poll(&ready, 1, kChildQuietMs)) < 0 && errno == EINTR) {
        }
        if (polled <= 0) return false;
        ssize_t n = 0;
        while ((n = ::read(fd_, buffer_.data(), buffer_.size())) < 0 && errno == EINTR) {
        }
        if (n <= 0) return false;
        begin_ = 0;
        end_ = static_cast<std::size_t>(n);
        return true;
    }

    int fd_;
    std::array<char, 1 << 16> buffer_;
    std::size_t begin_ = 0, end_ = 0;
};

// Runs work in a child process and read on what it sends. False when either fails or the child
// does not end well.
bool InChild(const std::function<bool(CPipeWriter&)>& work, const std::function<bool(CPipeReader&)>& read) {
    // O_CLOEXEC keeps both pipe ends out of any program started later by exec.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    // In the child, the read end is closed and work writes into the pipe. _exit then ends the
    // process without running destructors or exit handlers, so the child's copies of the parent's
    // objects, such as a CTempFile, never unlink or flush anything.
    if (child == 0) {
        ::close(fds[0]);
        CPipeWriter writer(fds[1]);
        _exit(work(writer) && writer.Flush() ? 0 : 1);
    }
    ::close(fds[1]);
    CPipeReader reader(fds[0]);
    const bool received = read(reader);
    // A child that sent bad or too little data, or went quiet, is killed, so the wait below cannot
    // hang.
    if (!received) ::kill(child, SIGKILL);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Success needs both the full message and a normal exit with status 0; a child killed by a
    // signal fails here.
    return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// FreeXL, given a crafted string length, lets iconv read up to 64 KiB past a buffer on its stack,
// into the frames above it. The pad keeps that read inside the stack whatever the depth of the
// call.
[[gnu::noinline]] int OpenWithRoomAbove(const char* path, const void** handle) {
    // volatile and the writes to both ends keep the compiler from dropping or shrinking the 128
    // KiB array. noinline keeps the array in a frame of its own, below FreeXL's.
    volatile char pad[std::size_t(1) << 17];
    pad[0] = 0;
    const int opened = freexl_open(path, handle);
    pad[sizeof pad - 1] = 0;
    return opened;
}

// Marks the end of a sheet's cells where a type byte would stand; HandCells stops at it.
constexpr std::uint8_t kEndOfCells = 0xFF;

// What the child sends for Open: FreeXL's result, then the workbook's facts and sheet names.
bool SendWorkbook(const void* handle, int opened, CPipeWriter& out) {
    // Message layout: an int32 result and, on FREEXL_OK, a uint8 protected flag, a uint8 1904
    // flag, a uint32 count, and count names as texts. The read lambda in CXlsFile::Open takes them
    // in this order.
    out.Put(static_cast<std::int32_t>(opened));
    // A failed open still sends its code and counts as success, so the parent can name FreeXL's
    // error.
    if (opened != FREEXL_OK) return true;
    unsigned int password = 0, dateMode = 0, count = 0;
    freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password);
    freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &dateMode);
    // If the count cannot be read, no names are sent, and the child does not fail.
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
    out.Put(static_cast<std::uint8_t>(password == FREEXL_BIFF_OBFUSCATED));
    out.Put(static_cast<std::uint8_t>(dateMode == FREEXL_BIFF_DATEMODE_1904));
    // At most 65535 names are sent, since sheet indices are unsigned short. Each name is cut to
    // 1024 bytes, the limit the parent's GetText enforces.
    out.Put(static_cast<std::uint32_t>(std::min(count, 65535u)));
    for (unsigned short i = 0; i < std::min(count, 65535u); ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK) return false;
        out.PutText(name ? std::string_view(name).substr(0, 1024) : std::string_view());
    }
    return true;
}

// Cuts text to at most kTextBytes, backing off to the start of a character so that none is split.
// Example: if the byte at kTextBytes continues a 3-byte character that began two bytes earlier,
// the cut falls before that character.
std::string_view TextPrefix(std::string_view text) {
    if (text.size() <= CSpreadsheetFile::kTextBytes) return text;
    std::size_t size = CSpreadsheetFile::kTextBytes;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return text.substr(0, size);
}

// What the child sends for a sheet: each non-empty cell as its FreeXL type, row, column and value,
// then kEndOfCells.
bool SendSheet(const void* handle, std::size_t index, CPipeWriter& out) {
    // Walks every position within the sheet's dimensions, so a sparse sheet is scanned in full but
    // only its non-empty cells are sent. Each cell goes as a type byte, a uint32 row, a uint16
    // column, then a double or a text.
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return false;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) return false;
            if (cell.type == FREEXL_CELL_NULL) continue;
            // The type goes as its offset from FREEXL_CELL_NULL so that it fits one byte;
            // HandCells adds the offset back.
            out.Put(static_cast<std::uint8_t>(cell.type - FREEXL_CELL_NULL));
            out.Put(static_cast<std::uint32_t>(r));
            out.Put(static_cast<std::uint16_t>(c));
            // Integer cells go as doubles, so the parent reads only one kind of number.
            if (cell.type == FREEXL_CELL_INT) out.Put(static_cast<double>(cell.value.int_value));
            else if (cell.type == FREEXL_CELL_DOUBLE) out.Put(cell.value.double_value);
            else out.PutText(TextPrefix(cell.value.text_value ? cell.value.text_value : ""));
            // Sends in batches of 64 KiB while reading, which keeps the child's buffer bounded for
            // big sheets.
            if (!out.Flush(false)) return false;
        }
    }
    out.Put(kEndOfCells);
    return true;
}

// FreeXL hands cells of a date, date-time or time format as text, and that text is all it gives of
// them: a date cell loses its time of day, a time cell its date, and seconds are rounded. The day
// number is rebuilt from what is left. FreeXL gives booleans as the numbers 1 and 0, and error
// cells as the number 1 as well (it does not tell them apart); formula cells come back empty.
class CXlsFile final : public CSpreadsheetFile {
public:
    // bytes_ keeps only a view, so the caller's bytes must outlive the file; every ReadSheet
    // writes them to a new temp file for a new child.
    bool Open(std::string_view bytes, std::string* why) {
        bytes_ = bytes;
        int opened = FREEXL_OK;
        bool isProtected = false;
        // Reads what SendWorkbook sends, in its order. names_ is sized from the count sent before
        // any name is read.
        auto read = [&](CPipeReader& in) {
            std::int32_t result = 0;
            if (!in.Get(&result)) return false;
            opened = result;
            if (opened != FREEXL_OK) return true;
            std::uint8_t password = 0, dates = 0;
            std::uint32_t count = 0;
            if (!in.Get(&password) || !in.Get(&dates) || !in.Get(&count)) return false;
            isProtected = password != 0;
            date1904_ = dates != 0;
            names_.resize(count);
            for (std::string& name : names_)
                if (!in.GetText(&name, 1024)) return false;
            return true;
        };
        if (!RunFreeXL(
                [](const void* handle, int result, CPipeWriter& out) { return SendWorkbook(handle, result, out); },
                read, why))
            return false;
        if (opened != FREEXL_OK)
            return Fail(
                why, "the file is not an .xls workbook or it is damaged (FreeXL error " + std::to_string(opened) + ")");
        // A workbook protected by a password is refused; FreeXL reports this through its password
        // info.
        return !isProtected || Fail(why, "the workbook is protected by a password");
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    // Each call runs FreeXL afresh, in a new child on a new temp copy of the workbook. Cells reach
    // the sink as they come down the pipe, so a failure partway leaves the cells already handed.
    bool ReadSheet(std::size_t index, ICellSink& sink, std::string* why) override {
        if (index >= names_.size()) return Fail(why, "the workbook has no such sheet");
        std::string failure;
        auto send = [index](const void* handle, int result, CPipeWriter& out) {
            return result == FREEXL_OK && SendSheet(handle, index, out);
        };
        auto read = [&](CPipeReader& in) { return HandCells(in, sink, &failure); };
        // A bad date found while reading is a more precise reason than FreeXL failing, so it
        // replaces why.
        if (!RunFreeXL(send, read, why)) return failure.empty() || Fail(why, failure);
        return true;
    }

private:
    using Sender = std::function<bool(const void*, int, CPipeWriter&)>;

    // Opens the workbook with FreeXL in a child process, which sends what send writes to read.
    bool RunFreeXL(const Sender& send, const std::function<bool(CPipeReader&)>& read, std::string* why) {
        // The temp file lives until this returns, which is after the child has ended. The child
        // opens it by path, because FreeXL takes a path.
        CTempFile file;
        if (!file.Create(why) || !file.Write(bytes_, why)) return false;
        auto work = [&](CPipeWriter& out) {
            const void* handle = nullptr;
            const int opened = OpenWithRoomAbove(file.Path().c_str(), &handle);
            return send(handle, opened, out);
        };
        // Any failure of the child or of read becomes this one message; callers may replace it
        // with a more precise one.
        return InChild(work, read) || Fail(why, "the file is not an .xls workbook or it is damaged (FreeXL failed)");
    }

    // Reads cells until kEndOfCells. A short or malformed message ends with false, which makes
    // InChild kill the child; text is reused for every cell.
    bool HandCells(CPipeReader& in, ICellSink& sink, std::string* failure) {
        std::string text;
        for (;;) {
            std::uint8_t type = 0;
            if (!in.Get(&type)) return false;
            if (type == kEndOfCells) return true;
            std::uint32_t row = 0;
            std::uint16_t column = 0;
            if (!in.Get(&row) || !in.Get(&column)) return false;
            ForeignValue value;
            // Undoes the offset SendSheet applied.
            const int freexlType = type + FREEXL_CELL_NULL;
            if (freexlType == FREEXL_CELL_INT || freexlType == FREEXL_CELL_DOUBLE) {
                if (!in.Get(&value.number)) return false;
            } else {
                if (!in.GetText(&text, kTextBytes)) return false;
                if (!Value(freexlType, text, &value, failure)) return false;
                // An empty text holds no value and is skipped; date texts always give numbers.
                if (value.kind == ForeignValue::Kind::Text && text.empty()) continue;
            }
            sink.Cell(row, column, value);
        }
    }

    // Text types stay text. Every other type that comes as text is a date, date-time or time, and
    // is parsed back to a day number in the workbook's date system.
    bool Value(int type, const std::string& text, ForeignValue* value, std::string* failure) const {
        if (type == FREEXL_CELL_TEXT || type == FREEXL_CELL_SST_TEXT) {
            value->kind = ForeignValue::Kind::Text;
            value->text = text;
            return true;
        }
        const std::optional<DateTime> when = ParseDateTime(text);
        if (!when) {
            *failure = "the workbook holds a date that cannot be: " + text;
            return false;
        }
        value->number = SpreadsheetDay(*when, date1904_);
        return true;
    }

    std::string_view bytes_;
    std::vector<std::string> names_;
    bool date1904_ = false;
};

// ---- xlsx writing --------------------------------------------------------------------------

// libxlsxwriter prints with the C library's printf, which follows the thread's locale: under a
// comma-decimal locale it would write "0,7" into the file.
class CCLocaleScope {
public:
    // Switches only this thread to the C locale, through uselocale, and switches back when the
    // scope ends; if newlocale fails, nothing is switched. old_ is initialized from c_, which
    // works because c_ is declared first.
    CCLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", nullptr)), old_(c_ ? uselocale(c_) : nullptr) {}
    ~CCLocaleScope() {
        if (!c_) return;
        uselocale(old_);
        freelocale(c_);
    }
    CCLocaleScope(const CCLocaleScope&) = delete;
    CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
    locale_t c_;
    locale_t old_;
};

// The length of the valid UTF-8 character at text[i] that XML may hold, 0 when there is none.
std::size_t XmlCharacterLength(std::string_view text, std::size_t i) {
    // Worked: 0xC0 and 0xC1 would lead overlong forms and give 0, as do 0x80 to 0xBF (continuation
    // bytes met where a character should start) and every byte from 0xF5 up.
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80                ? 1
                               : b >= 0xC2 && b < 0xE0 ? 2
                               : b >= 0xE0 && b < 0xF0 ? 3
                               : b >= 0xF0 && b < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    // b1 is the second byte when there is one. For a one-byte character the first byte stands in,
    // and every check below applies only to longer lengths.
    const auto b1 = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
    // EF BF BE and EF BF BF would be the characters U+FFFE and U+FFFF, which XML does not allow.
    if (length == 3 && ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0))) return 0;  // overlong, surrogates
    if (length == 3 && b == 0xEF && b1 == 0xBF && static_cast<unsigned char>(text[i + 2]) >= 0xBE) return 0;
    // F0 followed by a byte below 90 is overlong, and F4 followed by 90 or above lies past
    // U+10FFFF.
    if (length == 4 && ((b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 >= 0x90))) return 0;
    return length;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A cell's text as the content of <t>: markup escaped, a control character as _xHHHH_ (the form
// spreadsheet programs read), a literal "_xHHHH_" kept literal, a byte that does not begin a
// valid character as U+FFFD, and at most the characters a cell may hold.
void AppendCellText(std::string& out, std::string_view text) {
    // 32767 is the most characters a cell may hold. They are counted in UTF-16 units, so a 4-byte
    // character counts as two.
    constexpr std::size_t kCellCharacters = 32767;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < kCellCharacters; ++characters) {
        const char c = text[i];
        const std::size_t length = XmlCharacterLength(text, i);
        if (length == 0) {
            // A byte that starts no valid character becomes U+FFFD and counts as one character;
            // the next byte is then tried afresh.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            characters += length == 4;  // counted in UTF-16 units
            i += length;
            continue;
        }
        ++i;
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if ((c >= 0 && c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
            out.append("_x00").append(1, kHex[(c >> 4) & 0xF]).append(1, kHex[c & 0xF]).append(1, '_');
        else if (c == '_' && text.size() - i >= 6 && text[i] == 'x' && IsHex(text[i + 1]) && IsHex(text[i + 2]) &&
                 IsHex(text[i + 3]) && IsHex(text[i + 4]) && text[i + 5] == '_')
            out += "_x005F_";
        else out += c;
    }
}

// Letters are built in bijective base 26 from the last one: column 0 gives "A", 25 gives "Z", 26
// gives "AA", and 16383 gives "XFD". The array holds up to four letters. row is 0-based and is
// written 1-based.
void AppendCellReference(std::string& out, int column, std::size_t row) {
    char letters[4];
    int n = 0;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0) out += letters[--n];
    out += std::to_string(row + 1);
}

// Writes the worksheet part itself, a row at a time: libxlsxwriter as Debian builds it prints
// numbers with "%.16G", which loses the last digit of some doubles (0.1 + 0.2 comes back as 0.3),
// while std::to_chars writes the shortest text that reads back as the same double.
class CSheetPartWriter {
public:
    explicit CSheetPartWriter(int fd) : fd_(fd) {}

    // Rows run from 0 to rows inclusive: row 0 holds the names, followed by rows data rows.
    // columns come sorted by sheetColumn with no duplicates (ColumnsInPlace sees to it), so the
    // cells of each row are written left to right.
    bool Write(const std::vector<const ForeignColumn*>& columns, std::size_t rows) {
        out_ =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetViews><sheetView "
            "tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
        for (std::size_t r = 0; r <= rows; ++r)
            if (!Row(columns, r)) return false;
        out_ +=
            "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/></worksheet>";
        return Flush();
    }

private:
    // Row 0 holds the names; data row r is the file's row r + 1.
    bool Row(const std::vector<const ForeignColumn*>& columns, std::size_t r) {
        const std::size_t rowStart = out_.size();
        out_ += "<row r=\"" + std::to_string(r + 1) + "\">";
        const std::size_t cellsStart = out_.size();
        for (const ForeignColumn* column : columns) {
            // A text column holds texts in every row; a number column holds its name in row 0 and
            // numbers below it.
            if (r == 0 || column->isText) {
                const std::size_t d = r - 1;
                const std::string_view text = r == 0                     ? std::string_view(column->name)
                                              : d < column->texts.size() ? std::string_view(column->texts[d])
                                                                         : std::string_view();
                // Empty texts are left out, and a column shorter than the table leaves its lower
                // cells empty.
                if (!text.empty()) Text(column->sheetColumn, r, text);
            } else if (r - 1 < column->numbers.size() && column->numbers[r - 1] &&
                       std::isfinite(*column->numbers[r - 1])) {
                Number(column->sheetColumn, r, *column->numbers[r - 1]);  // NaN and infinities: empty
            }
        }
        // A row with no cells is taken back out, so the part lists only rows that hold something.
        if (out_.size() == cellsStart) out_.resize(rowStart);
        else out_ += "</row>";
        // Flushing happens only between rows, so out_ may pass 64 KiB by up to one row.
        return out_.size() < (std::size_t(1) << 16) || Flush();
    }

    void Text(int column, std::size_t row, std::string_view text) {
        out_ += "<c r=\"";
        AppendCellReference(out_, column, row);
        // Inline strings need no shared string table, and xml:space="preserve" keeps spaces at the
        // ends of the text.
        out_ += "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        AppendCellText(out_, text);
        out_ += "</t></is></c>";
    }

    // Example: 0.1 + 0.2 is written as 0.30000000000000004. 32 bytes hold the shortest form of any
    // double.
    void Number(int column, std::size_t row, double number) {
        out_ += "<c r=\"";
        AppendCellReference(out_, column, row);
        out_ += "\"><v>";
        char digits[32];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
        out_.append(digits, ec == std::errc() ? end : digits);
        out_ += "</v></c>";
    }

    bool Flush() { return WriteAllAndClear(fd_, out_); }

    int fd_;
    std::string out_;
};

// The package around the sheet (content types, workbook, styles, properties) from libxlsxwriter,
// with an empty worksheet that the sheet part then replaces.
bool WritePackage(const std::string& path, const std::string& folder, std::string* why) {
    // constant_memory makes libxlsxwriter stream through temp files, which go into folder beside
    // the package. The worksheet it writes is empty and is replaced afterwards.
    CCLocaleScope cLocale;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.c_str());
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (!workbook) return Fail(why, "the workbook cannot be made");
    // A worksheet must be added so that the package has a sheet part for ReplaceSheetPart to find.
    if (!workbook_add_worksheet(workbook, nullptr)) {
        workbook_close(workbook);
        return Fail(why, "the workbook cannot be made");
    }
    // workbook_close writes the file and frees the workbook; only its result is looked at
    // afterwards.
    const lxw_error error = workbook_close(workbook);
    return error == LXW_NO_ERROR || Fail(why, std::string("the workbook cannot be written: ") + lxw_strerror(error));
}

bool ReplaceSheetPart(const std::string& path, const std::string& sheetPath, std::string* why) {
    int error = 0;
    // Opens the finished package for changes; zip_close below writes the new archive in place of
    // the old one.
    zip_t* zip = zip_open(path.c_str(), 0, &error);
    if (!zip) return Fail(why, "the written workbook cannot be opened again");
    const zip_int64_t index = zip_name_locate(zip, "xl/worksheets/sheet1.xml", 0);
    // The file source reads all of sheetPath (offset 0, length -1) when the archive is written.
    zip_source_t* source = index < 0 ? nullptr : zip_source_file(zip, sheetPath.c_str(), 0, -1);
    if (!source || zip_file_replace(zip, static_cast<zip_uint64_t>(index), source, 0) != 0) {
        // The source is freed here only when the archive has not taken it.
        if (source) zip_source_free(source);
        zip_discard(zip);
        return Fail(why, "the written workbook has no sheet to fill");
    }
    if (zip_close(zip) == 0) return true;
    // The message is taken before zip_discard, because zip_strerror's text belongs to the archive.
    std::string reason = std::string("the workbook cannot be written: ") + zip_strerror(zip);
    zip_discard(zip);
    return Fail(why, std::move(reason));
}

// Orders the columns by their place in the sheet. It then checks that each place lies in
// 0..LXW_COL_MAX - 1, that no two columns share a place, and that the data rows plus the name row
// stay within LXW_ROW_MAX.
std::optional<std::vector<const ForeignColumn*>> ColumnsInPlace(const ForeignTable& table, std::string* why) {
    std::vector<const ForeignColumn*> columns;
    for (const ForeignColumn& column : table.columns) columns.push_back(&column);
    std::stable_sort(columns.begin(), columns.end(),
                     [](const ForeignColumn* a, const ForeignColumn* b) { return a->sheetColumn < b->sheetColumn; });
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->sheetColumn < 0 || columns[i]->sheetColumn >= LXW_COL_MAX) {
            Fail(why, "a column stands where a workbook has none");
            return std::nullopt;
        }
        // After sorting, equal places sit side by side, so comparing each column with the one
        // before finds any duplicate.
        if (i > 0 && columns[i]->sheetColumn == columns[i - 1]->sheetColumn) {
            Fail(why, "two columns stand in the same place");
            return std::nullopt;
        }
    }
    if (table.rows >= LXW_ROW_MAX) {
        Fail(why, "the table has more rows than a workbook can hold");
        return std::nullopt;
    }
    return columns;
}

}  // namespace

// Builds the reader for format and opens it. On failure whyUtf8 holds the reason and nullptr comes
// back; on success SheetNames and ReadSheet may be used, and ReadSheet may be called for any
// listed sheet in any order.
std::unique_ptr<CSpreadsheetFile> CSpreadsheetFile::Open(SpreadsheetFormat format, std::string_view bytes,
                                                         std::string* whyUtf8) {
    // A generic lambda, so each concrete type's own Open runs before the object is turned into a
    // base pointer.
    auto open = [&](auto file) -> std::unique_ptr<CSpreadsheetFile> {
        if (!file->Open(bytes, whyUtf8)) return nullptr;
        return file;
    };
    switch (format) {
        case SpreadsheetFormat::Xlsx: return open(std::make_unique<CXlsxFile>());
        case SpreadsheetFormat::Ods: return open(std::make_unique<COdsFile>());
        case SpreadsheetFormat::Xls: return open(std::make_unique<CXlsFile>());
    }
    Fail(whyUtf8, "unknown workbook format");
    return nullptr;
}

// Steps: check the columns, make two temp files in one folder, write the sheet part into one, let
// libxlsxwriter write the package into the other, swap the part in, and read the package back as
// the result. Both temp files are unlinked when this returns, on every path.
std::optional<std::string> WriteXlsx(const ForeignTable& table, std::string* whyUtf8) {
    const std::optional<std::vector<const ForeignColumn*>> columns = ColumnsInPlace(table, whyUtf8);
    if (!columns) return std::nullopt;
    CTempFile package, sheet;
    // The package file's descriptor is closed at once, because only its path is used, by
    // libxlsxwriter and by libzip.
    if (!package.Create(whyUtf8) || !package.CloseFd(whyUtf8) || !sheet.Create(whyUtf8)) return std::nullopt;
    if (!CSheetPartWriter(sheet.Fd()).Write(*columns, table.rows) || !sheet.CloseFd(whyUtf8)) {
        Fail(whyUtf8, "the workbook cannot be written to the temp folder");
        return std::nullopt;
    }
    // The package's folder is the temp folder, which is handed to libxlsxwriter for its own temp
    // files.
    const std::string folder = std::filesystem::path(package.Path()).parent_path().string();
    if (!WritePackage(package.Path(), folder, whyUtf8) || !ReplaceSheetPart(package.Path(), sheet.Path(), whyUtf8))
        return std::nullopt;
    return package.ReadAll(whyUtf8);
}

}  // namespace kaldo
