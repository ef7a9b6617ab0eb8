#pragma once
// Each family of commands registers its handlers with the view in its own unit.

namespace kaldo {

class CKALDOView;

void RegisterFileCommands(CKALDOView& view);         // New, Open, Save, text import/export
void RegisterEditCommands(CKALDOView& view);         // sheet editing, clipboard, fill, sort
void RegisterDesignationCommands(CKALDOView& view);  // data-setting dialogs
void RegisterStatisticsCommands(CKALDOView& view);   // statistics and correlation menus
void RegisterGraphCommands(CKALDOView& view);
void RegisterMacroCommands(CKALDOView& view);
void RegisterRCommands(CKALDOView& view);     // the R menu
void RegisterUndoCommands(CKALDOView& view);  // undo, redo, whole-row insert and delete

}  // namespace kaldo
