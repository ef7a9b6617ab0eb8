/*
 * Asks for a description of the macro about to be recorded and returns it cut by CutCp932 to
 * kMaxBytes bytes.
 */
#include "dialogs/MacroDialog.h"

#include "text/Cp932.h"

namespace kaldo {

CMacroDialog::CMacroDialog() : CDialogModel("CMacroDialog", 0, KTEXT("レコードマクロの説明")) {
    Add({.id = 0, .kind = ControlKind::Label, .label = KTEXT("これから記録するマクロに説明をつけられます。")});
    Add({.id = kEdit, .kind = ControlKind::Edit});
}

std::string CMacroDialog::Description() const { return std::string(CutCp932(Find(kEdit)->text, kMaxBytes)); }

}  // namespace kaldo
