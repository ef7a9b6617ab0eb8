#pragma once
// Each family of commands registers its handlers with the view in its own unit. The families
// whose units sit above the view (statistics, macro, R) are given to it by commands/AllCommands.h.

namespace kaldo {

class CKALDOView;

void RegisterFileCommands(CKALDOView& view);         // New, Open, Save, text import/export
void RegisterEditCommands(CKALDOView& view);         // sheet editing, clipboard, fill, sort
void RegisterDesignationCommands(CKALDOView& view);  // data-setting dialogs
void RegisterGraphCommands(CKALDOView& view);

}  // namespace kaldo
