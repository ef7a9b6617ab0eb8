#include "dialogs/DialogModel.h"

namespace kaldo {

CDialogModel::CDialogModel(std::string className, int resourceId, std::string caption)
    : className_(std::move(className)), resourceId_(resourceId), caption_(std::move(caption)) {}

DialogControl* CDialogModel::Find(int id) {
    for (auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const DialogControl* CDialogModel::Find(int id) const {
    return const_cast<CDialogModel*>(this)->Find(id);
}

void CDialogModel::SelectRadio(int id) {
    DialogControl* chosen = Find(id);
    if (!chosen || chosen->kind != ControlKind::Radio) return;
    for (auto& c : controls_)
        if (c.kind == ControlKind::Radio && c.radioGroup == chosen->radioGroup) c.checked = 0;
    chosen->checked = 1;
}

int CDialogModel::CheckedRadio(int group) const {
    for (const auto& c : controls_)
        if (c.kind == ControlKind::Radio && c.radioGroup == group && c.checked) return c.id;
    return 0;
}

DialogControl& CDialogModel::Add(DialogControl control) {
    controls_.push_back(std::move(control));
    return controls_.back();
}

}  // namespace kaldo
