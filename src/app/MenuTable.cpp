#include "MenuTable.h"

#include <algorithm>
#include <iterator>

#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"

namespace kaldo {

using namespace cmd;

namespace {

// The menus in the bar's order, and the R menu's two sub-menus; their entries are the catalogue's
// rows of each place, in the catalogue's order.
struct MenuHead {
    MenuPlace place;
    const char* caption;
    MenuPlace parent;  // None for a menu of the bar
};

// clang-format off
constexpr MenuHead kMenuHeads[] = {
    {MenuPlace::File, "ファイル(&F)", MenuPlace::None},
    {MenuPlace::Edit, "編集(&E)", MenuPlace::None},
    {MenuPlace::View, "表示(&V)", MenuPlace::None},
    {MenuPlace::Statistics, "統計(&S)", MenuPlace::None},
    {MenuPlace::Correlation, "相関(&C)", MenuPlace::None},
    {MenuPlace::Data, "データ設定(&D)", MenuPlace::None},
    {MenuPlace::Graphs, "グラフ(&G)", MenuPlace::None},
    {MenuPlace::Macro, "マクロ(&M)", MenuPlace::None},
    {MenuPlace::R, "R言語(&Z)", MenuPlace::None},
    {MenuPlace::RStatistics, "統計(&S)", MenuPlace::R},
    {MenuPlace::RGraphs, "グラフ(&G)", MenuPlace::R},
    {MenuPlace::Window, "ウィンドウ(&W)", MenuPlace::None},
    {MenuPlace::Help, "ヘルプ(&H)", MenuPlace::None},
};
// clang-format on

const MenuHead& HeadOf(MenuPlace place) {
    return *std::find_if(std::begin(kMenuHeads), std::end(kMenuHeads),
                         [place](const MenuHead& head) { return head.place == place; });
}

// The entries of one menu of the bar: its rows and its sub-menus' rows, a sub-menu opened at its
// first row and closed where a row of another place follows.
std::vector<MenuEntry> EntriesOf(MenuPlace top) {
    std::vector<MenuEntry> entries;
    MenuPlace open = MenuPlace::None;
    for (const CommandRow& row : CommandCatalogue()) {
        if (row.menu == MenuPlace::None) continue;
        const MenuHead& head = HeadOf(row.menu);
        if (row.menu != top && head.parent != top) continue;
        if (open != MenuPlace::None && row.menu != open) {
            entries.push_back({-2, nullptr, nullptr});
            open = MenuPlace::None;
        }
        if (row.separated && !entries.empty()) entries.push_back({0, nullptr, nullptr});
        if (row.menu != top && open == MenuPlace::None) {
            entries.push_back({-1, head.caption, nullptr});
            open = row.menu;
        }
        entries.push_back({row.id, row.caption, row.prompt});
    }
    if (open != MenuPlace::None) entries.push_back({-2, nullptr, nullptr});
    return entries;
}

}  // namespace

const std::vector<Menu>& MenuBar() {
    static const std::vector<Menu> menus = [] {
        std::vector<Menu> bar;
        for (const MenuHead& head : kMenuHeads)
            if (head.parent == MenuPlace::None) bar.push_back({head.caption, EntriesOf(head.place)});
        return bar;
    }();
    return menus;
}

const std::vector<Accelerator>& ExtraAccelerators() {
    static const std::vector<Accelerator> keys = {
        {"Ctrl+Ins", kCopy},      {"Shift+Del", kCut},     {"Shift+Ins", kPaste},
        {"Alt+Backspace", kUndo}, {"Ctrl+Shift+Z", kRedo}, {"F1", kHelp},
    };
    return keys;
}

const std::vector<int>& ToolBarCommands() {
    static const std::vector<int> buttons = {kFileNew, kFileOpen, kFileSave, 0,      kCut,        kCopy,
                                             kPaste,   0,         kPrint,    kAbout, kContextHelp};
    return buttons;
}

}  // namespace kaldo
