/*
 * Holds the batch program's usage text and parses its arguments into BatchOptions in one pass from
 * left to right. Long options take a value either inline after '=' or from the next argument,
 * while short ones always take the next argument. Repeating an option overwrites the earlier
 * value, except --command, which appends. Checks across options run after the pass, and --help or
 * --version skips them.
 */
#include "BatchOptions.h"

#include <cstdlib>

namespace kaldo {

const char* BatchUsage() {
    return "usage: kaldo-batch [options] MACRO.klm\n"
           "       kaldo-batch [options] -e 'MACRO TEXT'\n"
           "  -o, --open FILE     open FILE first: a .kld file as a document; an Excel (.xlsx, .xlsm,\n"
           "                      .xls), OpenDocument (.ods), SPSS (.sav, .zsav, .por), Stata (.dta)\n"
           "                      or SAS (.sas7bdat, .xpt) file as a new document; any other file is\n"
           "                      imported as tab- or comma-separated text\n"
           "      --sheet SHEET   the worksheet of the workbook to open: its name or its number from 1\n"
           "                      (default: the first)\n"
           "  -a, --answers FILE  answers for the dialogs, questions and file dialogs of the run\n"
           "  -s, --save FILE     save the document after the run: as .xlsx, .sav, .dta or UTF-8 .csv\n"
           "                      when FILE has that extension, as .kld otherwise (-s - writes the\n"
           "                      .kld document to standard output)\n"
           "  -r, --result FILE   write the result store to FILE after the run (CP932, CR LF), or as\n"
           "                      an HTML page (UTF-8) when FILE ends in .html (-r - writes the text\n"
           "                      to standard output)\n"
           "      --rows N        number of data rows of the sheet (default: the profile setting, 499)\n"
           "      --encoding ENC  encoding of standard output: utf-8 (default) or cp932\n"
           "      --max-steps N   stop a run after N instructions (default: no limit)\n"
           "      --command ID    run the menu command ID after the macro (or without one), its\n"
           "                      dialogs answered from the answers file; may be repeated\n"
           "      --clipboard FILE  write what the run left on the clipboard to FILE (UTF-8): its text,\n"
           "                      or its HTML form (tables of a result-window copy) when FILE ends\n"
           "                      in .html (--clipboard - writes the text to standard output)\n"
           "                      Only one of -s, -r and --clipboard may be - (./- is a file named\n"
           "                      -); the results otherwise printed on standard output then go to\n"
           "                      standard error\n"
           "      --dpi N         resolution of graphs saved as PNG: 96, 150, 300 or 600 dots per inch\n"
           "                      (default: the file type chosen in the answers file, else 96)\n"
           "  -q, --quiet         do not echo message boxes on standard error\n"
           "  -h, --help          show this help\n"
           "      --version       show the version\n"
           "\n"
           "Answers file: one answer per line, used in order; blank lines and lines starting\n"
           "with '#' are skipped:\n"
           "  ok | cancel | yes | no          a message box or question\n"
           "  text TEXT                       the input dialog of input()\n"
           "  file PATH | file                a file dialog: the chosen path, or cancel\n"
           "  dialog NAME [ID=VALUE ...]      confirm dialog class NAME after setting controls\n"
           "  dialog NAME cancel              cancel that dialog\n";
}

namespace {

// Reads the whole text as base 10 within low..high and leaves value unchanged on failure. The
// empty check is needed because strtoll on "" leaves end at the terminator, which would otherwise
// pass as 0. Overflow also fails: strtoll returns LLONG_MAX, which is above each high used here,
// including 1<<62.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace

// The fail lambda writes the message only when error is non-null, and always returns false.
bool ParseBatchOptions(const std::vector<std::string>& args, BatchOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only arguments starting with "--" are split at the first '=': "--rows=10" becomes
        // "--rows" with the value "10". "-o=x" is not split, so it is rejected as an unknown
        // option. "--open=" gives an empty inline value, which needsFile rejects.
        if (arg.rfind("--", 0) == 0) {
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // An inline value wins. Otherwise the next argument is consumed and i advances, so that
        // argument is not parsed again. It is taken even if it starts with '-', so "-e -x" gives
        // the macro text "-x".
        auto take = [&](std::string& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // The message names the option as written, without any inline value.
        auto needs = [&](std::string& out) {
            if (!take(out)) return fail("option " + arg + " needs a value");
            return true;
        };
        // An empty file name would quietly skip the open or the save the caller asked for.
        auto needsFile = [&](std::string& out) {
            if (!needs(out)) return false;
            if (out.empty()) return fail("option " + arg + " needs a file name, not an empty one");
            return true;
        };
        // The flags only set their field; an option that needs a value returns false at once when
        // it cannot get one.
        if (arg == "-h" || arg == "--help") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "-q" || arg == "--quiet") o.quiet = true;
        else if (arg == "-o" || arg == "--open") {
            if (!needsFile(o.openFile)) return false;
        } else if (arg == "-a" || arg == "--answers") {
            if (!needsFile(o.answersFile)) return false;
        } else if (arg == "-s" || arg == "--save") {
            if (!needsFile(o.saveFile)) return false;
        } else if (arg == "-r" || arg == "--result") {
            if (!needsFile(o.resultFile)) return false;
        } else if (arg == "--sheet") {
            std::string text;
            if (!needs(text)) return false;
            // An empty name, such as from "--sheet=", would select no worksheet, so it is
            // rejected.
            if (text.empty()) return fail("--sheet needs a worksheet name or number");
            o.sheet = text;
        } else if (arg == "--clipboard") {
            if (!needsFile(o.clipboardFile)) return false;
        } else if (arg == "--command") {
            std::string text;
            long long id = 0;
            if (!needs(text)) return false;
            // Only ids from 1 to 65535 are accepted; each one is appended in command-line order.
            if (!ParseNumber(text, 1, 65535, id)) return fail("--command needs a command id from 1 to 65535");
            o.commands.push_back(static_cast<int>(id));
        } else if (arg == "-e") {
            std::string text;
            if (!needs(text)) return false;
            o.macroText = text;
        } else if (arg == "--rows") {
            std::string text;
            long long n = 0;
            if (!needs(text)) return false;
            if (!ParseNumber(text, 1, 1000000, n)) return fail("--rows needs a number from 1 to 1000000");
            o.rows = static_cast<int>(n);
        } else if (arg == "--encoding") {
            std::string text;
            if (!needs(text)) return false;
            // Three spellings select UTF-8 and two select CP932; any other spelling is an error.
            if (text == "utf-8" || text == "UTF-8" || text == "utf8") o.cp932Output = false;
            else if (text == "cp932" || text == "CP932") o.cp932Output = true;
            else return fail("--encoding is utf-8 or cp932");
        } else if (arg == "--max-steps") {
            std::string text;
            if (!needs(text)) return false;
            // The number is written straight into o.maxSteps; a failure stops the parse anyway.
            if (!ParseNumber(text, 1, 1LL << 62, o.maxSteps)) return fail("--max-steps needs a positive number");
        } else if (arg == "--dpi") {
            std::string text;
            long long dpi = 0;
            if (!needs(text)) return false;
            // The range check rejects non-numbers and out-of-range values first. The set check
            // then rejects values inside the range, such as 200.
            if (!ParseNumber(text, 96, 600, dpi) || (dpi != 96 && dpi != 150 && dpi != 300 && dpi != 600))
                return fail("--dpi is 96, 150, 300 or 600");
            o.dpi = static_cast<int>(dpi);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    // Help or version ends the parse here, so no macro is required with them.
    if (o.help || o.version) return true;
    // --sheet only selects a worksheet of the file opened with -o, so it needs one.
    if (o.sheet && o.openFile.empty()) return fail("--sheet needs a workbook to open with -o");
    if (o.macroText && !positional.empty()) return fail("give either a macro file or -e, not both");
    // With no macro text, no positional argument and at least one --command, the run is commands
    // only and macroFile stays empty.
    if (!o.macroText && positional.empty() && !o.commands.empty()) return true;  // commands alone
    if (!o.macroText) {
        // Without -e, exactly one positional argument must be given; it becomes the macro file.
        if (positional.size() != 1)
            return fail(positional.empty() ? "no macro given" : "more than one macro file given");
        o.macroFile = positional[0];
    }
    return true;
}

}  // namespace kaldo
