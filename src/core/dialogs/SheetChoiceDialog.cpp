/*
 * Lets the user pick one worksheet from a list of names, with the first selected when there are
 * any. Chosen turns the selection into an index, and Validate refuses to close without one.
 */
#include "dialogs/SheetChoiceDialog.h"

#include "text/Cp932.h"

namespace kaldo {

CSheetChoiceDialog::CSheetChoiceDialog(const std::vector<std::string>& names)
    : CDialogModel("CSheetChoiceDialog", 0, KTEXT("ワークシートの選択")) {
    Add({.id = kPrompt,
         .kind = ControlKind::Label,
         .label = KTEXT("このブックには複数のワークシートがあります。開くワークシートを選んでください。")});
    Add({.id = kSheets, .kind = ControlKind::List, .entries = names, .selected = names.empty() ? -1 : 0});
}

std::optional<std::size_t> CSheetChoiceDialog::Chosen() const {
    const DialogControl* list = Find(kSheets);
    // An empty list (selection -1) or a selection past the end gives nullopt. With no names,
    // Validate therefore always refuses.
    if (!list || list->selected < 0 || static_cast<std::size_t>(list->selected) >= list->entries.size())
        return std::nullopt;
    return static_cast<std::size_t>(list->selected);
}

std::optional<std::string> CSheetChoiceDialog::Validate() {
    if (!Chosen()) return KTEXT("ワークシートを選んでください。");
    return std::nullopt;
}

}  // namespace kaldo
