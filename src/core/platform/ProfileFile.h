#pragma once
// The per-user profile as an INI file, the same file the desktop program keeps through its
// settings: $XDG_CONFIG_HOME/KALDO/KALDO.conf (default ~/.config/KALDO/KALDO.conf).
#include <map>
#include <string>

namespace kaldo {

class ProfileFile {
public:
    explicit ProfileFile(std::string path = DefaultPath());
    static std::string DefaultPath();

    int GetInt(const std::string& section, const std::string& entry, int defaultValue) const;
    // Writes through to the file (temporary file, then rename); false when it cannot be written.
    bool WriteInt(const std::string& section, const std::string& entry, int value);
    const std::string& Path() const { return path_; }

private:
    void Load();
    bool Store() const;
    std::string path_;
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

}  // namespace kaldo
