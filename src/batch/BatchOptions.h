#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kaldo {

struct BatchOptions {
    std::string macroFile;  // empty when the macro text comes from -e
    std::optional<std::string> macroText;
    std::string openFile, answersFile, saveFile, resultFile;
    std::vector<int> commands;         // menu commands run by id after the macro, in order
    std::string clipboardFile;         // where the clipboard goes at the end (UTF-8)
    std::optional<std::string> sheet;  // the worksheet of a workbook to open: a name or a 1-based number
    std::optional<int> rows;
    std::optional<int> dpi;  // PNG resolution of saved graphs, overriding the file type chosen
    bool cp932Output = false;
    long long maxSteps = 0;  // 0: no limit
    bool quiet = false;
    bool help = false, version = false;
};

// Parses the command line; false with a message in *error on bad usage.
bool ParseBatchOptions(const std::vector<std::string>& args, BatchOptions& options, std::string* error);
const char* BatchUsage();

}  // namespace kaldo
