#pragma once
// The command catalogue: one row per command of the menus, the accelerators and the tool bar,
// holding what the program knows about the command apart from what it does. The menu bar, the
// macro language, the statistics frame, the graph commands, the R menu, command enabling and the
// undo history read these facts here; the unit that handles a command registers its handler with
// the view under the row's id (HandledBy says which unit that is).
//
// The rows are in view/CommandRows.h, which also gives every id its cmd:: constant.
#include <cstdint>
#include <span>
#include <string>

namespace kaldo {

// The menu a command sits in; rows of one menu appear there in the catalogue's order.
enum class MenuPlace : std::uint8_t {
    None,  // reached by an accelerator or the tool bar only
    File,
    Edit,
    View,
    Statistics,
    Correlation,
    Data,
    Graphs,
    Macro,
    R,
    RStatistics,  // the R menu's statistics sub-menu
    RGraphs,      // the R menu's graph sub-menu
    Window,
    Help,
};

// When a command can run; CKALDOView::IsCommandEnabled applies the rule to the window mode, the
// selection, the history and the recording.
enum class EnableRule : std::uint8_t {
    Always,
    NotRecording,  // it would change what a recording cannot replay (files, macros, R)
    Recording,     // the recording's stop
    Printable,     // not over the two-factor screen, not while recording
    NotTwoFactor,  // anywhere but the two-factor screen
    Cut,           // the sheet, or a result window with something in it
    Paste,         // the sheet, with text on the clipboard
    Undo,          // an entry under way, or a step to undo where the edits are shown
    Redo,          // a step to redo where the edits are shown
    WholeRows,     // the sheet, with a selection below the label row
    GraphShown,    // a graph window
    FillRight,     // the fills: a selection reaching that way from its anchor
    FillLeft,
    FillUp,
    FillDown,
    Delete,           // the sheet, the result window or the two-factor screen
    DataWindow,       // the sheet
    SheetOrResult,    // the sheet or the result window
    NotInDataWindow,  // the window commands: anywhere but their own window
    NotInResultWindow,
    GraphWindow,     // a graph was drawn, is not the one shown, and no recording is running
    ResultWithText,  // the result window, with something in it
};

// The unit that registers a command's handler with the view.
enum class HandledBy : std::uint8_t {
    View,        // the view's own units, view/
    Statistics,  // the statistics frame, analyses/StatisticsFrame
    Macro,       // the macro menu, macro/MacroMenu
    R,           // the R menu, rscript/RCommands
    Desktop,     // the desktop program's window; kaldo-batch and the tests have none
};

struct CommandRow {
    int id = 0;
    const char* name = nullptr;  // the name of its cmd:: constant, "kBasic"
    MenuPlace menu = MenuPlace::None;
    bool separated = false;          // a separator goes before it in its menu
    const char* caption = nullptr;   // menu caption with mnemonic and key, "開く(&O)...\tCtrl+O" (UTF-8)
    const char* prompt = nullptr;    // status-bar prompt, then "\n" and the tool tip when it differs (UTF-8)
    const char* macro = nullptr;     // its name in the macro language, where a line runs it as the menu does
    int arity = 0;                   // the arguments that name takes
    const char* recorded = nullptr;  // the line a recording gets, when it is always the same (CR LF ended)
    EnableRule enable = EnableRule::Always;
    const char* step = nullptr;  // the name of its undo step (UTF-8); nullptr: the general "操作"
    const char* help = nullptr;  // its page under resources/help
    HandledBy by = HandledBy::View;
};

// Every row, in menu order.
std::span<const CommandRow> CommandCatalogue();
// The row of a command id; nullptr for an id the catalogue does not have.
const CommandRow* FindCommandRow(int id);
// The line a command records; empty for one whose line is not fixed.
std::string RecordedLine(int id);

}  // namespace kaldo
