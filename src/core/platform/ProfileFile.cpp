/*
 * Keeps the per-user INI profile in memory as a map of sections to entry/value maps, read once by
 * the constructor. Reads go only to the maps, and each WriteInt rewrites the whole file at once
 * through WriteFileAtomically.
 */
#include "platform/ProfileFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/SafeFile.h"

namespace kaldo {

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) { Load(); }

std::string ProfileFile::DefaultPath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
    else base = ".";
    return base + "/KALDO/KALDO.conf";
}

void ProfileFile::Load() {
    std::ifstream in(path_);
    std::string line, section;
    while (std::getline(in, line)) {
        // Drops the carriage return of a CRLF line, so the header test and values match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Entries before any header fall under section "". A repeated key keeps its last value,
        // and spaces are kept: "a = 1" stores key "a " with value " 1".
        sections_[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
}

int ProfileFile::GetInt(const std::string& section, const std::string& entry, int defaultValue) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return defaultValue;
    auto e = s->second.find(entry);
    if (e == s->second.end()) return defaultValue;
    char* end = nullptr;
    long v = std::strtol(e->second.c_str(), &end, 10);
    // Text with no leading digits, or outside int range, gives the default; trailing text is
    // ignored, so "12px" reads as 12.
    if (end == e->second.c_str() || v < -2147483647L - 1 || v > 2147483647L) return defaultValue;
    return static_cast<int>(v);
}

bool ProfileFile::WriteInt(const std::string& section, const std::string& entry, int value) {
    sections_[section][entry] = std::to_string(value);
    return Store();
}

bool ProfileFile::Store() const {
    std::ostringstream out;
    // Sections and keys come out in the maps' sorted order; comments and the file's own order are
    // not kept.
    for (const auto& [name, entries] : sections_) {
        out << '[' << name << "]\n";
        for (const auto& [key, value] : entries) out << key << '=' << value << '\n';
        out << '\n';
    }
    std::error_code ec;
    // A failure here is left to the write below to report.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    return WriteFileAtomically(path_, out.str()).empty();
}

}  // namespace kaldo
