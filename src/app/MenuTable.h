#pragma once
// The menu bar, made from the command catalogue's rows (view/CommandCatalogue.h): each command's
// caption with mnemonic and accelerator text and its status-bar prompt ("prompt\ntool tip"), in
// the menus the rows name. Also the extra accelerators and the tool bar. Texts are UTF-8 for Qt.
#include <vector>

namespace kaldo {

struct MenuEntry {
    int id;               // command id; 0 separator; -1 sub-menu start; -2 sub-menu end
    const char* caption;  // "caption\tkeys" as in the menu
    const char* prompt;   // status-bar prompt, "\n", tool tip; nullptr none
};

struct Menu {
    const char* caption;
    std::vector<MenuEntry> entries;
};

const std::vector<Menu>& MenuBar();

struct Accelerator {
    const char* keys;  // in Qt's portable key-sequence text
    int id;
};
// Keys that run a command besides the one shown in its caption.
const std::vector<Accelerator>& ExtraAccelerators();

// Tool bar buttons in order; 0 is a separator.
const std::vector<int>& ToolBarCommands();

}  // namespace kaldo
