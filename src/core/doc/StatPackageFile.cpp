/*
 * Reads and writes the files of statistics packages through the ReadStat C library, working wholly
 * in memory. Reading hands the library a MemoryFile through I/O callbacks and a Reading through
 * its data callbacks: metadata, variables and value labels build up a variable list, and each
 * value is passed on to the sink once that list has been announced. Any failure a callback meets
 * is stored in Reading and reported after the parse, so nothing is thrown through the C library.
 * Writing turns a ForeignTable into valid, unique SPSS or Stata names, checks the table against
 * the package's limits, then streams the file into a string.
 */
#include "doc/StatPackageFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <readstat.h>
#include <set>
#include <string>

namespace kaldo {
namespace {

// ---- Reading ---------------------------------------------------------------------------------

// The file image the library reads through its I/O handlers; it never learns a path.
struct MemoryFile {
    // The file image; it must outlive the parse. pos stays within 0..bytes.size(), because only
    // SeekMemory sets it directly and ReadMemory never moves it past the end.
    std::string_view bytes;
    std::size_t pos = 0;
};

// The path is ignored, since Parse passes "". Resetting pos means every open starts at byte 0.
int OpenMemory(const char*, void* io) {
    static_cast<MemoryFile*>(io)->pos = 0;
    return 0;
}

int CloseMemory(void*) { return 0; }

// Resolves whence to a base, then refuses with -1 any target outside 0..size; the end itself is
// allowed. For a 100-byte file, SEEK_END with offset -10 gives base 100 and position 90.
readstat_off_t SeekMemory(readstat_off_t offset, readstat_io_flags_t whence, void* io) {
    auto* file = static_cast<MemoryFile*>(io);
    const auto size = static_cast<readstat_off_t>(file->bytes.size());
    readstat_off_t base = 0;
    if (whence == READSTAT_SEEK_CUR) base = static_cast<readstat_off_t>(file->pos);
    else if (whence == READSTAT_SEEK_END) base = size;
    // Written as offset against -base and size - base, so the test never computes base + offset
    // outside the range first.
    if (offset < -base || offset > size - base) return -1;
    file->pos = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// A short read near the end returns fewer bytes, and 0 at the end. The subtraction cannot wrap
// because pos never exceeds the size.
ssize_t ReadMemory(void* buffer, std::size_t count, void* io) {
    auto* file = static_cast<MemoryFile*>(io);
    const std::size_t n = std::min(count, file->bytes.size() - file->pos);
    if (n > 0) std::memcpy(buffer, file->bytes.data() + file->pos, n);
    file->pos += n;
    return static_cast<ssize_t>(n);
}

// No progress is reported; the read always goes on.
readstat_error_t UpdateMemory(long, readstat_progress_handler, void*, void*) { return READSTAT_OK; }

// A number as its shortest exact text: "1", "2.5", "-3", "1e+300".
std::string NumberText(double x) {
    // std::to_chars without a precision gives the shortest text that reads back to the same
    // double. On an error the result is empty.
    std::array<char, 32> text{};
    auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), x);
    return ec == std::errc() ? std::string(text.data(), end) : std::string();
}

// Widens every numeric storage type to double. A non-numeric type gives NaN, which OnValue treats
// as no value.
double NumberOf(readstat_value_t value) {
    switch (readstat_value_type(value)) {
        case READSTAT_TYPE_INT8: return readstat_int8_value(value);
        case READSTAT_TYPE_INT16: return readstat_int16_value(value);
        case READSTAT_TYPE_INT32: return readstat_int32_value(value);
        case READSTAT_TYPE_FLOAT: return readstat_float_value(value);
        case READSTAT_TYPE_DOUBLE: return readstat_double_value(value);
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

// Makes the code text that a value label is filed under. A tagged missing value becomes "." plus
// its tag, for example ".a". A string code loses its trailing blanks, and a number takes
// NumberText's form, so 1 becomes "1" and 2.5 becomes "2.5".
std::string ValueLabelCode(readstat_value_t value) {
    if (readstat_value_is_tagged_missing(value)) return std::string(1, '.') + readstat_value_tag(value);
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        // SPSS pads string codes to the variable's width; the values come without the blanks.
        std::string code = readstat_string_value(value) ? readstat_string_value(value) : "";
        while (!code.empty() && code.back() == ' ') code.pop_back();
        return code;
    }
    // Numeric codes share NumberText's form, so a code reads the same wherever that function
    // writes the number.
    return NumberText(NumberOf(value));
}

// State that one parse shares across all callbacks. It collects the variables, label-set names and
// label sets, and records the first reason to stop.
struct Reading {
    // Stata starts with a 9-byte label-set field until OnMetadata reads the version. The other
    // formats are not bounded here, because strnlen with the largest size_t stops only at the
    // zero.
    Reading(StatFormat f, IRecordSink& s)
        : format(f), sink(s), labelSetBytes(f == StatFormat::Dta ? 9 : std::numeric_limits<std::size_t>::max()) {}
    StatFormat format;
    IRecordSink& sink;
    std::vector<ForeignVariable> variables;
    std::vector<std::string> labelSetOf;  // per variable, the name of its value-label set
    // Label-set name to (code, label) pairs, kept in the order they arrived, duplicates included.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> labelSets;
    std::size_t labelSetBytes;  // Stata: the field of a label-set name, 9 bytes until the header says more
    // Set once the sink has been given the variable list. After that, a further variable counts as
    // damage.
    bool announced = false;
    long long rowCount = -1;  // what the header says, -1 when it does not say
    // One past the highest row index any value carried, missing values included, so an empty
    // trailing row still counts.
    long long rowsSeen = 0;
    std::string why;         // ours, when a handler stopped the read
    std::string libraryWhy;  // the library's first message

    // Copies each variable's set by name; an unknown or empty name gives no labels. It is called
    // again after the parse, because label sets can arrive after the first value has been
    // announced.
    void AttachLabels() {
        for (std::size_t i = 0; i < variables.size(); ++i) {
            auto set = labelSets.find(labelSetOf[i]);
            variables[i].valueLabels =
                set == labelSets.end() ? std::vector<std::pair<std::string, std::string>>() : set->second;
        }
    }
    // Runs at most once, so the sink receives the variable list exactly one time and before any
    // value.
    void Announce() {
        if (announced) return;
        announced = true;
        AttachLabels();
        sink.Variables(variables);
    }
};

// A handler's body: anything thrown (memory, a sink's failure) must not unwind through the C library.
template <class F>
int Guarded(Reading& reading, F&& body) {
    // A callback must return a ReadStat code, not unwind. The caught exception becomes reading.why
    // and an abort, which ReadStatFile reports first.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        reading.why = "not enough memory for the file";
    } catch (...) {
        reading.why = "the read was stopped";
    }
    return READSTAT_HANDLER_ABORT;
}

// Not wrapped in Guarded, unlike the other data callbacks.
int OnMetadata(readstat_metadata_t* metadata, void* ctx) {
    auto& reading = *static_cast<Reading*>(ctx);
    const long long count = readstat_get_var_count(metadata);
    // Refuses an absurd variable count before any variable storage is sized from it.
    if (count > kMaxStatVariables) {
        reading.why = "the file claims " + std::to_string(count) + " variables, more than " +
                      std::to_string(kMaxStatVariables) + " (damaged?)";
        return READSTAT_HANDLER_ABORT;
    }
    reading.rowCount = readstat_get_row_count(metadata);
    if (reading.format == StatFormat::Dta) {
        // The library hands on a Stata variable's label-set name as it stands in the file, without a
        // terminating zero when the file has none: it is read no further than its field.
        const int version = readstat_get_file_format_version(metadata);
        // The field width follows the format version: below 110 it is 9 bytes, from 110 to 117 it
        // is 33, and from 118 on it is 129.
        reading.labelSetBytes = version < 110 ? 9 : version < 118 ? 33 : 129;
    }
    return READSTAT_HANDLER_OK;
}

int OnVariable(int index, readstat_variable_t* variable, const char* labelSet, void* ctx) {
    auto& reading = *static_cast<Reading*>(ctx);
    return Guarded(reading, [&] {
        // A variable index past the limit, or any variable arriving after values have begun,
        // aborts the read.
        if (index < 0 || index >= kMaxStatVariables || reading.announced) {
            reading.why = "the file's variables are damaged";
            return READSTAT_HANDLER_ABORT;
        }
        const auto at = static_cast<std::size_t>(index);
        // Grows both vectors to index + 1, so variables may arrive out of order. A gap stays a
        // default ForeignVariable with an empty label-set name.
        if (at >= reading.variables.size()) {
            reading.variables.resize(at + 1);
            reading.labelSetOf.resize(at + 1);
        }
        ForeignVariable& v = reading.variables[at];
        const char* name = readstat_variable_get_name(variable);
        const char* label = readstat_variable_get_label(variable);
        const char* format = readstat_variable_get_format(variable);
        v.name = name ? name : "";
        v.label = label ? label : "";
        v.format = format ? format : "";
        v.isString = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
        // strnlen bounds the read to the field width, so a name without a terminating zero is not
        // read past its field.
        reading.labelSetOf[at] = labelSet ? std::string(labelSet, strnlen(labelSet, reading.labelSetBytes)) : "";
        return READSTAT_HANDLER_OK;
    });
}

int OnValueLabel(const char* labelSet, readstat_value_t value, const char* label, void* ctx) {
    auto& reading = *static_cast<Reading*>(ctx);
    return Guarded(reading, [&] {
        // A null set name is filed under "", and a null label becomes an empty label.
        reading.labelSets[labelSet ? labelSet : ""].emplace_back(ValueLabelCode(value), label ? label : "");
        return READSTAT_HANDLER_OK;
    });
}

int OnValue(int row, readstat_variable_t* variable, readstat_value_t value, void* ctx) {
    auto& reading = *static_cast<Reading*>(ctx);
    return Guarded(reading, [&] {
        // The first value triggers the announcement, so the sink sees the variables before any
        // cell.
        reading.Announce();
        const int index = readstat_variable_get_index(variable);
        // A variable index outside what OnVariable recorded is damage, not a new column.
        if (row < 0 || index < 0 || static_cast<std::size_t>(index) >= reading.variables.size()) {
            reading.why = "the file's data are damaged";
            return READSTAT_HANDLER_ABORT;
        }
        // Updated before the missing test, so rows made only of missing values still count toward
        // the row-count check.
        reading.rowsSeen = std::max(reading.rowsSeen, static_cast<long long>(row) + 1);
        // Missing values, empty strings and NaN numbers are dropped. The sink only ever receives
        // values that are present.
        if (readstat_value_is_missing(value, variable)) return READSTAT_HANDLER_OK;
        ForeignValue out;
        if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
            const char* text = readstat_string_value(value);
            if (!text || !*text) return READSTAT_HANDLER_OK;
            out.kind = ForeignValue::Kind::Text;
            out.text = text;
        } else {
            out.number = NumberOf(value);
            if (std::isnan(out.number)) return READSTAT_HANDLER_OK;
        }
        reading.sink.Value(static_cast<std::uint64_t>(row), static_cast<std::size_t>(index), out);
        return READSTAT_HANDLER_OK;
    });
}

// Keeps only the first message the library sends, at most 300 bytes, with trailing newlines and
// blanks removed. LibraryReason appends it in brackets.
void OnError(const char* message, void* ctx) {
    auto& reading = *static_cast<Reading*>(ctx);
    if (reading.libraryWhy.empty() && message) reading.libraryWhy.assign(message, strnlen(message, 300));
    while (!reading.libraryWhy.empty() && (reading.libraryWhy.back() == '\n' || reading.libraryWhy.back() == ' '))
        reading.libraryWhy.pop_back();
}

// The portable file's translation table (256 characters after the 200-character vanity header, in
// 80-character lines) says which byte stands for each character. PSPP repeats the digits at the
// positions of characters it has no byte for (superscripts and the like); the library lets the later
// position win and then reads every '1' as a superscript. A repeated byte is made to stand for the
// character at position 64 ('0'), which the library already resolves in favour of the digit.
std::string WithPorTranslationsUnique(std::string_view bytes) {
    // The table begins at logical position 200, and each line holds 80 logical positions.
    constexpr int kTableAt = 200, kLine = 80;
    // Each table position maps to the index of its byte in copy.
    std::array<std::ptrdiff_t, 256> where{};  // the byte of each table position, -1 when a line end padded it
    where.fill(-1);
    // The rewrite works on a copy; whenever the layout is not as expected, the copy goes back
    // unchanged.
    std::string copy(bytes);
    int logical = 0, column = 0;
    // Walks the bytes while counting logical positions, stopping once all 256 table positions have
    // been seen.
    for (std::size_t i = 0; i < copy.size() && logical < kTableAt + 256; ++i) {
        const char c = copy[i];
        if (c == '\r' || c == '\n') {
            // A line may end in LF or CRLF. A lone CR returns the copy untouched; ++i also skips
            // the LF of a CRLF pair.
            if (c == '\r' && (i + 1 >= copy.size() || copy[++i] != '\n')) return copy;
            // A short line is padded out to 80 positions. Those positions keep -1 in where.
            logical += kLine - column;
            column = 0;
            continue;
        }
        // A line longer than 80 characters is not this layout, so the copy returns unchanged.
        if (column == kLine) return copy;
        if (logical >= kTableAt) where[logical - kTableAt] = static_cast<std::ptrdiff_t>(i);
        ++logical;
        ++column;
    }
    // Nothing changes if the file ends before the table is complete, or if position 64 fell into
    // line padding.
    if (logical < kTableAt + 256 || where[64] < 0) return copy;
    std::array<bool, 256> seen{};
    // The scan starts at position 64, so position 64 claims its byte first. Positions below 64 are
    // never compared.
    for (int p = 64; p < 256; ++p) {
        if (where[p] < 0) continue;
        auto& byte = copy[static_cast<std::size_t>(where[p])];
        const auto b = static_cast<unsigned char>(byte);
        // A repeated byte takes the byte at position 64 instead. If a superscript position holds
        // the same byte as '1' at position 65, it is rewritten to the byte of '0'.
        if (seen[b]) byte = copy[static_cast<std::size_t>(where[64])];
        else seen[b] = true;
    }
    return copy;
}

// Lets unique_ptr free the parser on every return path of ReadStatFile.
struct ParserDeleter {
    void operator()(readstat_parser_t* parser) const { readstat_parser_free(parser); }
};

// The empty path goes to OpenMemory, which ignores it. &reading becomes the ctx that every data
// callback receives.
readstat_error_t Parse(StatFormat format, readstat_parser_t* parser, Reading& reading) {
    switch (format) {
        case StatFormat::Sav: return readstat_parse_sav(parser, "", &reading);
        case StatFormat::Por: return readstat_parse_por(parser, "", &reading);
        case StatFormat::Dta: return readstat_parse_dta(parser, "", &reading);
        case StatFormat::Sas7bdat: return readstat_parse_sas7bdat(parser, "", &reading);
        case StatFormat::Xport: return readstat_parse_xport(parser, "", &reading);
    }
    // Reached only for a format value outside the enum, and treated as a parse error.
    return READSTAT_ERROR_PARSE;
}

// Returns null when the library cannot allocate a parser. The I/O callbacks get the MemoryFile as
// their context, while the data callbacks get the Reading passed to Parse.
std::unique_ptr<readstat_parser_t, ParserDeleter> MakeParser(MemoryFile& file) {
    std::unique_ptr<readstat_parser_t, ParserDeleter> parser(readstat_parser_init());
    if (!parser) return parser;
    readstat_set_open_handler(parser.get(), OpenMemory);
    readstat_set_close_handler(parser.get(), CloseMemory);
    readstat_set_seek_handler(parser.get(), SeekMemory);
    readstat_set_read_handler(parser.get(), ReadMemory);
    readstat_set_update_handler(parser.get(), UpdateMemory);
    readstat_set_io_ctx(parser.get(), &file);
    readstat_set_metadata_handler(parser.get(), OnMetadata);
    readstat_set_variable_handler(parser.get(), OnVariable);
    readstat_set_value_label_handler(parser.get(), OnValueLabel);
    readstat_set_value_handler(parser.get(), OnValue);
    readstat_set_error_handler(parser.get(), OnError);
    return parser;
}

std::string ErrorText(readstat_error_t error) {
    const char* message = readstat_error_message(error);
    // Falls back to "error N" when the library has no text for the code.
    return message ? message : "error " + std::to_string(static_cast<int>(error));
}

// Always returns false, so a caller can return the call directly. A null whyUtf8 simply drops the
// reason.
bool Refuse(std::string* whyUtf8, std::string why) {
    if (whyUtf8) *whyUtf8 = std::move(why);
    return false;
}

// The library reads what is there and stops quietly at the end of some files. A Stata file of
// format 117 and later ends with its closing tag (a cut one loses its value labels); a transport
// file is made of 80-byte records (a cut one loses rows).
bool LooksCut(StatFormat format, std::string_view bytes) {
    // A transport file whose size is not a multiple of 80 counts as cut short.
    if (format == StatFormat::Xport) return bytes.size() % 80 != 0;
    if (format != StatFormat::Dta) return false;
    const std::string_view open = "<stata_dta>", close = "</stata_dta>";
    // Only Stata files that begin with the opening tag are checked, and they must end with the
    // closing tag. Older binary Stata files, and every other format, are never judged cut here.
    return bytes.substr(0, open.size()) == open &&
           (bytes.size() < close.size() || bytes.substr(bytes.size() - close.size()) != close);
}

// The library's status text comes first, then its first message in brackets when there was one.
std::string LibraryReason(readstat_error_t error, const Reading& reading) {
    std::string why = "the file is damaged, cut short or not of this kind: " + ErrorText(error);
    if (!reading.libraryWhy.empty()) why += " (" + reading.libraryWhy + ")";
    return why;
}

// ---- Writing ---------------------------------------------------------------------------------

enum class Package { Spss, Stata };

// Limits on names and labels, each counted both in bytes and in characters.
struct NameRules {
    std::size_t maxBytes;
    std::size_t maxCharacters;
    std::size_t maxLabelBytes;
    std::size_t maxLabelCharacters;
};

NameRules RulesOf(Package package) {
    // SPSS allows 64 bytes and 64 characters for a name and 256 of each for a label. Stata allows
    // 128 bytes but only 32 characters for a name, and 320 bytes and 80 characters for a label.
    if (package == Package::Spss) return {64, 64, 256, 256};
    return {128, 32, 320, 80};
}

// One character of a UTF-8 text: its code point (-1 for a byte that starts no valid sequence) and length.
struct Utf8Char {
    long code;
    std::size_t length;
};

// Decodes one UTF-8 character starting at at. A byte that starts no sequence it accepts, a
// sequence cut off by the end, a bad continuation byte, an overlong form, a value above the last
// code point or a surrogate each give code -1 with length 1. Callers can therefore always step
// forward.
Utf8Char NextChar(std::string_view text, std::size_t at) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    // A byte below 0x80 is ASCII and stands alone.
    if (b0 < 0x80) return {b0, 1};
    std::size_t length = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 0;
    if (length == 0 || at + length > text.size()) return {-1, 1};
    long code = length == 2 ? b0 & 0x1F : length == 3 ? b0 & 0x0F : b0 & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[at + k]);
        if ((b & 0xC0) != 0x80) return {-1, 1};
        code = (code << 6) | (b & 0x3F);
    }
    // The smallest code each length may encode, which rejects overlong forms such as C0 80.
    const long least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {-1, 1};
    return {code, length};
}

bool IsAsciiLetter(long c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(long c) { return c >= '0' && c <= '9'; }

// Non-ASCII characters both packages (and R, and PSPP) take in names: letters of the world's scripts.
// Without a character database this keeps out the blocks of punctuation, spaces, symbols and
// private use, and the full-width forms of ASCII punctuation.
bool IsNonAsciiNameChar(long c) {
    // Only characters from U+00C0 upward qualify, except the multiplication and division signs.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;                       // punctuation, symbols, arrows, shapes
    if (c >= 0x3000 && c <= 0x303F) return c == 0x3005 || c == 0x3006;  // 々 〆
    if (c >= 0xD800 && c <= 0xF8FF) return false;                       // private use
    if (c >= 0xFE10 && c <= 0xFE6F) return false;                       // vertical and small forms
    if (c >= 0xFF00 && c <= 0xFF65) {                                   // full-width ASCII: letters and digits only
        return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
    }
    // Above U+FFEF, only the supplementary ideograph ranges are allowed.
    if (c >= 0xFFF0) return (c >= 0x10000 && c < 0x1F000) || (c >= 0x20000 && c < 0x32400);  // CJK extensions
    return true;
}

// Full-width digits may continue a name but not start one, mirroring ASCII digits.
bool IsNonAsciiDigit(long c) { return c >= 0xFF10 && c <= 0xFF19; }

// A code of -1, from an invalid byte, never continues a name. SPSS also allows . @ # and $ after
// the first character.
bool CanContinue(Package package, long c) {
    if (c < 0) return false;
    if (c >= 0x80) return IsNonAsciiNameChar(c);
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_') return true;
    return package == Package::Spss && (c == '.' || c == '@' || c == '#' || c == '$');
}

// Stata allows a leading underscore; SPSS does not. A -1 code fails both tests.
bool CanStart(Package package, long c) {
    if (c >= 0x80) return IsNonAsciiNameChar(c) && !IsNonAsciiDigit(c);
    return IsAsciiLetter(c) || (package == Package::Stata && c == '_');
}

// Changes only ASCII letters, which is the case folding used to test uniqueness and SPSS reserved
// words.
std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// SPSS words are compared ignoring case. Stata words are matched exactly, and a name is also
// reserved when "str" is followed only by digits, as in "str20".
bool IsReserved(Package package, const std::string& name) {
    if (package == Package::Spss) {
        static const std::set<std::string> words = {"all", "and", "by",  "eq", "ge", "gt",  "le",
                                                    "lt",  "ne",  "not", "or", "to", "with"};
        return words.count(AsciiLower(name)) > 0;
    }
    static const std::set<std::string> words = {"_all",  "_b",  "byte",  "_coef", "_cons", "double", "float",
                                                "if",    "in",  "int",   "long",  "_n",    "_N",     "_pi",
                                                "_pred", "_rc", "_skip", "strL",  "using", "with"};
    if (words.count(name)) return true;
    return name.size() > 3 && name.compare(0, 3, "str") == 0 &&
           std::all_of(name.begin() + 3, name.end(), [](char c) { return IsAsciiDigit(c); });
}

// text cut to at most maxBytes bytes and maxCharacters characters, never inside a character.
std::string CutUtf8(std::string_view text, std::size_t maxBytes, std::size_t maxCharacters) {
    // Stops before a character that would pass maxBytes. For example, "école" cut to 2 bytes keeps
    // "é", because the following "c" would make 3 bytes. An invalid byte counts as one character
    // of one byte.
    std::size_t at = 0, characters = 0;
    while (at < text.size() && characters < maxCharacters) {
        const std::size_t length = NextChar(text, at).length;
        if (at + length > maxBytes) break;
        at += length;
        ++characters;
    }
    return std::string(text.substr(0, at));
}

// Counts in the same way as CutUtf8, so an invalid byte counts as one character.
std::size_t CountChars(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); at += NextChar(text, at).length) ++characters;
    return characters;
}

// A name is valid when it is non-empty and within both limits, starts and continues with allowed
// characters, does not end in "." under SPSS, and is not reserved.
bool IsValidName(Package package, const std::string& name) {
    const NameRules rules = RulesOf(package);
    if (name.empty() || name.size() > rules.maxBytes || CountChars(name) > rules.maxCharacters) return false;
    for (std::size_t at = 0; at < name.size();) {
        const Utf8Char c = NextChar(name, at);
        if (at == 0 ? !CanStart(package, c.code) : !CanContinue(package, c.code)) return false;
        at += c.length;
    }
    if (package == Package::Spss && name.back() == '.') return false;
    return !IsReserved(package, name);
}

// The name made valid, before it is made unique.
std::string ValidName(Package package, const ForeignColumn& column) {
    // An empty name becomes "label" for a text column, or "v" plus sheetColumn for a number
    // column; sheetColumn 3 gives "v3".
    if (column.name.empty()) return column.isText ? "label" : "v" + std::to_string(column.sheetColumn);
    std::string name;
    for (std::size_t at = 0; at < column.name.size();) {
        const Utf8Char c = NextChar(column.name, at);
        // Each character that may not continue a name becomes '_', so "2nd score" becomes
        // "2nd_score".
        if (CanContinue(package, c.code)) name.append(column.name, at, c.length);
        else name += '_';
        at += c.length;
    }
    // A name whose first character may not start one gets a leading "v", so "2nd_score" becomes
    // "v2nd_score".
    if (!CanStart(package, NextChar(name, 0).code)) name.insert(0, "v");
    const NameRules rules = RulesOf(package);
    name = CutUtf8(name, rules.maxBytes, rules.maxCharacters);
    while (package == Package::Spss && name.back() == '.') name.back() = '_';
    // A reserved word gets a trailing '_', so "with" becomes "with_".
    if (IsReserved(package, name)) name += '_';
    return name;
}

// Leaves room for "_n" within both limits. Under SPSS with n = 2, the name is first cut to 62
// bytes and 62 characters.
std::string WithSuffix(Package package, const std::string& name, int n) {
    const std::string suffix = "_" + std::to_string(n);
    const NameRules rules = RulesOf(package);
    return CutUtf8(name, rules.maxBytes - suffix.size(), rules.maxCharacters - suffix.size()) + suffix;
}

// Valid names first keep what they are (the first of names equal but for case); the others take
// a free name with a number.
std::vector<std::string> VariableNames(Package package, const ForeignTable& table) {
    // Two passes run in order: original names that are valid claim their spelling first, then
    // every other column is fitted around them. taken holds the ASCII-lowercase form of each name,
    // so names that differ only in case collide.
    std::vector<std::string> names(table.columns.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const std::string& original = table.columns[i].name;
        // For the columns "age", "Age" and a nameless number column at sheetColumn 3, "age" is
        // kept here. "Age" is valid, but its lowercase form is already taken.
        if (IsValidName(package, original) && taken.insert(AsciiLower(original)).second) names[i] = original;
    }
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!names[i].empty()) continue;
        std::string name = ValidName(package, table.columns[i]);
        // Counts up from 2 until a free form appears. Continuing the example, "Age" becomes
        // "Age_2" and the nameless column becomes "v3".
        for (int n = 2; !taken.insert(AsciiLower(name)).second; ++n)
            name = WithSuffix(package, ValidName(package, table.columns[i]), n);
        names[i] = name;
    }
    return names;
}

// Lets unique_ptr free the writer on every path of WriteStatFile, including the exception path.
struct WriterDeleter {
    void operator()(readstat_writer_t* writer) const { readstat_writer_free(writer); }
};

// The written file builds up in bytes. failed records an append that threw, because the callback
// cannot throw through the library.
struct Output {
    std::string bytes;
    bool failed = false;
};

// Returns -1 to the library when the append fails, and otherwise the full length.
ssize_t AppendBytes(const void* data, std::size_t length, void* ctx) {
    auto* out = static_cast<Output*>(ctx);
    try {
        out->bytes.append(static_cast<const char*>(data), length);
    } catch (...) {
        out->failed = true;
        return -1;
    }
    return static_cast<ssize_t>(length);
}

// The sheetColumn number is printed as stored. A row is shown counting from 1, and npos leaves the
// row out.
std::string ColumnText(const ForeignColumn& column, std::size_t i, const std::string& name) {
    return "column " + std::to_string(column.sheetColumn) + " (" + name + ")" +
           (i == std::string::npos ? std::string() : ", row " + std::to_string(i + 1));
}

// The table's shape and contents against what the package can hold; empty when it fits.
std::string CheckTable(Package package, const ForeignTable& table, const std::vector<std::string>& names) {
    // Limits checked here: rows up to the largest int, text of at most 32767 bytes under SPSS or
    // 2045 under Stata, and columns up to 32767 under Stata or kMaxStatVariables under SPSS. The
    // first problem found is returned.
    const std::size_t maxRows = static_cast<std::size_t>(std::numeric_limits<int>::max());
    const std::size_t maxText = package == Package::Spss ? 32767 : 2045;
    if (table.rows > maxRows) return "too many rows for the file";
    const std::size_t maxColumns = package == Package::Stata ? 32767 : static_cast<std::size_t>(kMaxStatVariables);
    if (table.columns.size() > maxColumns) return "too many columns for the file";
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const ForeignColumn& column = table.columns[c];
        // Each column must hold exactly table.rows entries in the vector of its kind; the indexing
        // below depends on this.
        if (column.isText ? column.texts.size() != table.rows : column.numbers.size() != table.rows)
            return ColumnText(column, std::string::npos, names[c]) + " does not have one entry per row";
        for (std::size_t r = 0; r < table.rows; ++r) {
            if (column.isText && column.texts[r].size() > maxText)
                return ColumnText(column, r, names[c]) + ": the text is longer than " + std::to_string(maxText) +
                       " bytes";
            if (!column.isText && column.numbers[r] && !std::isfinite(*column.numbers[r]))
                return ColumnText(column, r, names[c]) + ": the number is not finite";
            // Finite numbers above this magnitude are refused for Stata only.
            if (!column.isText && column.numbers[r] && package == Package::Stata &&
                std::fabs(*column.numbers[r]) > 8.9884656743115795e307)
                return ColumnText(column, r, names[c]) + ": the number is too large for Stata";
        }
    }
    return {};
}

// The string width in bytes, at least 1. strlen stops at an embedded zero, matching the c_str text
// that WriteRows inserts.
std::size_t TextWidth(const ForeignColumn& column) {
    std::size_t width = 1;
    for (const std::string& text : column.texts) width = std::max(width, std::strlen(text.c_str()));
    return width;
}

// Text columns become string variables sized by TextWidth, and number columns become doubles.
std::vector<readstat_variable_t*> AddVariables(Package package, readstat_writer_t* writer, const ForeignTable& table,
                                               const std::vector<std::string>& names) {
    const NameRules rules = RulesOf(package);
    std::vector<readstat_variable_t*> variables;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const ForeignColumn& column = table.columns[c];
        readstat_variable_t* variable =
            column.isText ? readstat_add_variable(writer, names[c].c_str(), READSTAT_TYPE_STRING, TextWidth(column))
                          : readstat_add_variable(writer, names[c].c_str(), READSTAT_TYPE_DOUBLE, 0);
        // A renamed column keeps its original name as the variable label, cut to the package's
        // label limits.
        if (names[c] != column.name) {
            const std::string label = CutUtf8(column.name, rules.maxLabelBytes, rules.maxLabelCharacters);
            readstat_variable_set_label(variable, label.c_str());
        }
        variables.push_back(variable);
    }
    return variables;
}

// Before each row begins, failedRow is set to that row, so on error it names the row that failed.
// Each cell is text, a double, or missing when a number entry is empty.
readstat_error_t WriteRows(readstat_writer_t* writer, const ForeignTable& table,
                           const std::vector<readstat_variable_t*>& variables, std::size_t* failedRow) {
    for (std::size_t r = 0; r < table.rows; ++r) {
        *failedRow = r;
        readstat_error_t error = readstat_begin_row(writer);
        for (std::size_t c = 0; c < table.columns.size() && error == READSTAT_OK; ++c) {
            const ForeignColumn& column = table.columns[c];
            if (column.isText) error = readstat_insert_string_value(writer, variables[c], column.texts[r].c_str());
            else if (column.numbers[r]) error = readstat_insert_double_value(writer, variables[c], *column.numbers[r]);
            else error = readstat_insert_missing_value(writer, variables[c]);
        }
        if (error == READSTAT_OK) error = readstat_end_row(writer);
        if (error != READSTAT_OK) return error;
    }
    return READSTAT_OK;
}

// Names are fixed first, and the table is then checked using those names for its messages, so
// nothing is written for a table that would be refused.
std::optional<std::string> WriteStatFile(Package package, const ForeignTable& table, std::vector<StatRenaming>* renamed,
                                         std::string* whyUtf8) {
    try {
        const std::vector<std::string> names = VariableNames(package, table);
        if (std::string why = CheckTable(package, table, names); !why.empty()) {
            Refuse(whyUtf8, why);
            return std::nullopt;
        }
        Output out;
        std::unique_ptr<readstat_writer_t, WriterDeleter> writer(readstat_writer_init());
        if (!writer) throw std::bad_alloc();
        readstat_set_data_writer(writer.get(), AppendBytes);
        // Stata files are written in format version 118; SPSS files use row compression.
        if (package == Package::Stata) readstat_writer_set_file_format_version(writer.get(), 118);
        else readstat_writer_set_compression(writer.get(), READSTAT_COMPRESS_ROWS);
        const auto variables = AddVariables(package, writer.get(), table, names);
        // Cannot overflow, because CheckTable has capped rows at the largest int.
        const long rows = static_cast<long>(table.rows);
        readstat_error_t error = package == Package::Stata ? readstat_begin_writing_dta(writer.get(), &out, rows)
                                                           : readstat_begin_writing_sav(writer.get(), &out, rows);
        // Stops at the first variable the library refuses and names it.
        for (std::size_t c = 0; c < variables.size() && error == READSTAT_OK; ++c)
            if ((error = readstat_validate_variable(writer.get(), variables[c])) != READSTAT_OK)
                Refuse(whyUtf8, "the name " + names[c] + " was refused: " + ErrorText(error));
        std::size_t failedRow = 0;
        if (error == READSTAT_OK && (error = WriteRows(writer.get(), table, variables, &failedRow)) != READSTAT_OK)
            Refuse(whyUtf8, "row " + std::to_string(failedRow + 1) + " could not be written: " + ErrorText(error));
        if (error == READSTAT_OK && (error = readstat_end_writing(writer.get())) != READSTAT_OK)
            Refuse(whyUtf8, "the file could not be finished: " + ErrorText(error));
        // Checked before the error return, so a failed append is reported as a memory shortage and
        // replaces any earlier reason.
        if (out.failed) throw std::bad_alloc();
        if (error != READSTAT_OK) return std::nullopt;
        // Filled only on success: cleared, then given an (original, new) pair for each column
        // whose name changed.
        if (renamed) {
            renamed->clear();
            for (std::size_t c = 0; c < names.size(); ++c)
                if (names[c] != table.columns[c].name) renamed->emplace_back(table.columns[c].name, names[c]);
        }
        return std::move(out.bytes);
    } catch (const std::bad_alloc&) {
        Refuse(whyUtf8, "not enough memory for the file");
        return std::nullopt;
    }
}

}  // namespace

// Refusals are checked in order: a cut file before parsing, then a callback's reason, then the
// library's error, then a row count that does not match the header. On any refusal the sink may
// already have received values.
bool ReadStatFile(StatFormat format, std::string_view bytes, IRecordSink& sink, std::vector<ForeignVariable>* variables,
                  std::string* whyUtf8) {
    if (LooksCut(format, bytes)) return Refuse(whyUtf8, "the file is cut short");
    try {
        // Only portable files are rewritten. patched lives until the function returns, so the view
        // in file stays valid for the whole parse.
        const std::string patched = format == StatFormat::Por ? WithPorTranslationsUnique(bytes) : std::string();
        MemoryFile file{format == StatFormat::Por ? std::string_view(patched) : bytes};
        Reading reading(format, sink);
        auto parser = MakeParser(file);
        if (!parser) return Refuse(whyUtf8, "not enough memory for the file");
        const readstat_error_t error = Parse(format, parser.get(), reading);
        if (!reading.why.empty()) return Refuse(whyUtf8, reading.why);
        if (error != READSTAT_OK) return Refuse(whyUtf8, LibraryReason(error, reading));
        // Checked only when the header gave a row count and there are variables. A file announcing
        // 10 rows whose last value is in row 7 reports 8 of 10.
        if (reading.rowCount >= 0 && !reading.variables.empty() && reading.rowsSeen != reading.rowCount)
            return Refuse(whyUtf8, "the file holds " + std::to_string(reading.rowsSeen) + " of the " +
                                       std::to_string(reading.rowCount) + " rows it announces (cut short?)");
        // Attaches labels again, because sets that arrived after the first value were missing from
        // what the sink was given. This call makes the returned list complete.
        reading.AttachLabels();
        // A file with variables but no values still hands its variable list to the sink.
        if (!reading.announced) reading.Announce();
        if (variables) *variables = std::move(reading.variables);
        return true;
    } catch (const std::bad_alloc&) {
        return Refuse(whyUtf8, "not enough memory for the file");
    }
}

std::optional<std::string> WriteSavFile(const ForeignTable& table, std::vector<StatRenaming>* renamed,
                                        std::string* whyUtf8) {
    return WriteStatFile(Package::Spss, table, renamed, whyUtf8);
}

std::optional<std::string> WriteDtaFile(const ForeignTable& table, std::vector<StatRenaming>* renamed,
                                        std::string* whyUtf8) {
    return WriteStatFile(Package::Stata, table, renamed, whyUtf8);
}

// Returns the same names the writers would use, so a caller can show the renaming before writing.
std::vector<std::string> SavVariableNames(const ForeignTable& table) { return VariableNames(Package::Spss, table); }
std::vector<std::string> DtaVariableNames(const ForeignTable& table) { return VariableNames(Package::Stata, table); }

}  // namespace kaldo
