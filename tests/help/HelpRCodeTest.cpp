// The R code of the help pages: a page's <pre class="r"> blocks, run in order as one script, must
// run without error, and where the page names in data-prints="A|B|..." the numbers of its report,
// R must print each of them: a reader who runs the code gets the report's numbers.

// GCC 12 reports std::function members inside <regex> as maybe uninitialised when it optimises
// with the sanitizers on; the warning is about the library's code, not this test's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHelp = KALDO_HELP_DIR;
const char* const kRscript = "/usr/bin/Rscript";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DecodeEntities(std::string text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    return text;
}

struct PageCode {
    std::string script;                // the blocks in order
    std::vector<std::string> printed;  // what R must print
};

PageCode CodeOf(const std::string& html) {
    static const std::regex block(R"re(<pre class="r"([^>]*)>([\s\S]*?)</pre>)re");
    static const std::regex prints(R"re(data-prints="([^"]*)")re");
    PageCode code;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), block); m != std::sregex_iterator(); ++m) {
        code.script += DecodeEntities((*m)[2].str()) + "\n";
        const std::string attributes = (*m)[1].str();
        std::smatch named;
        if (!std::regex_search(attributes, named, prints)) continue;
        std::istringstream list(DecodeEntities(named[1].str()));
        for (std::string item; std::getline(list, item, '|');)
            if (!item.empty()) code.printed.push_back(item);
    }
    return code;
}

TEST(HelpRCode, EveryPageRunsInRAndPrintsItsReportsNumbers) {
    KALDO_REQUIRE_ORACLE(kRscript, "R");
    int pages = 0, checked = 0;
    for (const auto& entry : fs::directory_iterator(kHelp)) {
        if (entry.path().extension() != ".html") continue;
        const PageCode code = CodeOf(Read(entry.path()));
        if (code.script.empty()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++pages;
        kaldo::testing::TempFolder folder;
        kaldo::testing::WriteFile(folder / "page.R", code.script);
        // The pages name columns in Japanese: R reads such source only in a UTF-8 locale.
        const std::string output = kaldo::testing::RunCommand("cd '" + folder.Path().string() + "' && LC_ALL=C.UTF-8 " +
                                                              kRscript + " --vanilla page.R 2>&1; echo \"[exit $?]\"");
        EXPECT_NE(output.find("[exit 0]"), std::string::npos) << output;
        for (const std::string& number : code.printed) {
            ++checked;
            EXPECT_NE(output.find(number), std::string::npos) << "R did not print " << number << "\n" << output;
        }
    }
    // Guards against a change of markup that would leave nothing to run.
    EXPECT_GE(pages, 25);
    EXPECT_GE(checked, 100);
}

}  // namespace
