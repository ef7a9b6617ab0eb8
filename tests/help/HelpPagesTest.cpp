// The installed help pages: every command of the analysis, graph, data, macro and R menus has
// exactly one page, and no link or picture of a page leads nowhere.

// GCC 12 reports std::function members inside <regex> as maybe uninitialised when it optimises
// with the sanitizers on; the warning is about the library's code, not this test's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuTable.h"
#include "view/CommandCatalogue.h"

namespace fs = std::filesystem;

namespace {

// Root of the installed help pages; the macro KALDO_HELP_DIR must be defined as a path string when
// this file is compiled.
const fs::path kHelp = KALDO_HELP_DIR;

// Reads the file as raw bytes with no newline translation, so a page that cannot be opened reads
// as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects .html files at any depth below kHelp in unspecified order; the iterator throws if kHelp
// is missing, which fails the calling test.
std::vector<fs::path> Pages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(kHelp))
        if (entry.is_regular_file() && entry.path().extension() == ".html") pages.push_back(entry.path());
    return pages;
}

// The menus whose every command needs a page, by the start of their captions.
const char* const kDocumentedMenus[] = {"統計(", "相関(", "グラフ(", "データ設定(", "マクロ(", "R言語("};

// Command id -> caption, for the documented menus of the real menu table.
std::map<int, std::string> DocumentedCommands() {
    std::map<int, std::string> commands;
    int menus = 0;
    for (const kaldo::Menu& menu : kaldo::MenuBar()) {
        bool documented = false;
        // rfind(start, 0) can match only at position 0, so a caption counts only when it begins
        // with a listed prefix, not when it merely contains one.
        for (const char* start : kDocumentedMenus) documented |= std::string(menu.caption).rfind(start, 0) == 0;
        if (!documented) continue;
        ++menus;
        // Entries with an id of 0 or below are skipped; if two documented menus share an id, the
        // later caption replaces the earlier.
        for (const kaldo::MenuEntry& e : menu.entries)
            if (e.id > 0) commands[e.id] = std::string(menu.caption) + " " + e.caption;
    }
    // Each prefix should match exactly one menu: a renamed menu lowers the count, and a prefix
    // matching two menus raises it.
    EXPECT_EQ(menus, static_cast<int>(std::size(kDocumentedMenus))) << "a documented menu was renamed";
    return commands;
}

TEST(HelpPages, EveryCommandOfTheDocumentedMenusHasExactlyOnePage) {
    // The tag must give name before content, in double quotes; group 1 is the content text.
    static const std::regex meta(R"re(<meta\s+name="kaldo-commands"\s+content="([^"]*)")re");
    std::set<int> known;
    // Every positive id of every menu is known, so a page may also name commands outside the
    // documented menus.
    for (const kaldo::Menu& menu : kaldo::MenuBar())
        for (const kaldo::MenuEntry& e : menu.entries)
            if (e.id > 0) known.insert(e.id);
    std::map<int, std::vector<std::string>> pagesOf;
    for (const fs::path& page : Pages()) {
        const std::string html = Read(page);
        // A page may carry several such tags. The ids are read as whitespace-separated integers,
        // and reading stops at the first token that is not one, so "12 30 x 7" yields only 12 and
        // 30.
        for (auto m = std::sregex_iterator(html.begin(), html.end(), meta); m != std::sregex_iterator(); ++m) {
            std::istringstream ids((*m)[1].str());
            int id = 0;
            while (ids >> id) {
                EXPECT_TRUE(known.count(id)) << page.filename() << " names " << id << ", which no menu has";
                // A page that names an id twice is pushed twice, so it counts as two pages.
                pagesOf[id].push_back(page.filename().string());
            }
        }
    }
    const auto commands = DocumentedCommands();
    // Keeps a menu table that lost most of its entries from passing with almost nothing to check.
    EXPECT_GT(commands.size(), 80u);
    for (const auto& [id, caption] : commands) {
        // operator[] inserts an empty list for an id no page names, which then reports 0 pages.
        const auto& pages = pagesOf[id];
        EXPECT_EQ(pages.size(), 1u) << id << " (" << caption << ") is documented by " << pages.size() << " pages"
                                    << (pages.empty() ? "" : ", first " + pages[0]);
    }
}

// The page a catalogue row names is there and is the page its meta line gives the command.
TEST(HelpPages, EveryCatalogueRowsPageExistsAndNamesItsCommand) {
    static const std::regex meta(R"re(<meta\s+name="kaldo-commands"\s+content="([^"]*)")re");
    int pages = 0;
    for (const kaldo::CommandRow& row : kaldo::CommandCatalogue()) {
        // Rows with a null help entry have no page and are not counted.
        if (!row.help) continue;
        ++pages;
        const fs::path page = kHelp / row.help;
        ASSERT_TRUE(fs::is_regular_file(page)) << row.name << ": " << row.help;
        const std::string html = Read(page);
        std::smatch m;
        // Only the page's first kaldo-commands tag is read here, whereas the test above reads all
        // of them.
        ASSERT_TRUE(std::regex_search(html, m, meta)) << row.help;
        std::istringstream ids(m[1].str());
        std::set<int> named;
        for (int id = 0; ids >> id;) named.insert(id);
        EXPECT_EQ(named.count(row.id), 1u) << row.help << " does not name " << row.name;
    }
    EXPECT_GT(pages, 80);
}

TEST(HelpPages, EveryLinkAndPictureResolves) {
    // icase lets HREF and SRC match as well; group 1 is the quoted target.
    static const std::regex reference(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    // A leading scheme such as "http:" or "mailto:" marks a target outside the pages.
    static const std::regex scheme("^[a-zA-Z][a-zA-Z0-9+.-]*:");
    const auto pages = Pages();
    ASSERT_FALSE(pages.empty());
    for (const fs::path& page : pages) {
        const std::string html = Read(page);
        for (auto m = std::sregex_iterator(html.begin(), html.end(), reference); m != std::sregex_iterator(); ++m) {
            const std::string target = (*m)[1].str();
            if (std::regex_search(target, scheme)) continue;  // web and mail addresses: not part of the pages
            const auto hash = target.find('#');
            const std::string file = target.substr(0, hash);
            // "#top" leaves file empty, so the anchor is looked for in the page itself;
            // "a/b.html#x" resolves against the page's own folder.
            const fs::path resolved = file.empty() ? page : page.parent_path() / file;
            if (!fs::is_regular_file(resolved)) {
                ADD_FAILURE() << page.filename() << " refers to missing " << target;
                continue;
            }
            // No '#', or a trailing '#', leaves no anchor to check.
            if (hash == std::string::npos || hash + 1 == target.size()) continue;
            const std::string anchor = target.substr(hash + 1), text = Read(resolved);
            // Anchors are found by literal text, so only a double-quoted id or name attribute
            // counts.
            EXPECT_TRUE(text.find("id=\"" + anchor + "\"") != std::string::npos ||
                        text.find("name=\"" + anchor + "\"") != std::string::npos)
                << page.filename() << " refers to missing anchor " << target;
        }
    }
}

TEST(HelpPages, EveryPageIsUtf8WithTheSharedStyleAndAWayBackToTheContents) {
    for (const fs::path& page : Pages()) {
        const std::string html = Read(page);
        // These are exact substring checks, so case, quoting and spacing must match.
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos) << page.filename();
        EXPECT_NE(html.find("href=\"style.css\""), std::string::npos) << page.filename();
        // Every page named index.html is exempt, at any depth.
        if (page.filename() != "index.html") {
            EXPECT_NE(html.find("href=\"index.html\""), std::string::npos) << page.filename();
        }
    }
}

}  // namespace
