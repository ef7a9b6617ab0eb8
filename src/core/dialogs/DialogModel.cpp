#include "dialogs/DialogModel.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kaldo {

CDialogModel::CDialogModel(std::string className, int resourceId, std::string caption)
    : className_(std::move(className)), resourceId_(resourceId), caption_(std::move(caption)) {}

DialogControl* CDialogModel::Find(int id) {
    for (auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const DialogControl* CDialogModel::Find(int id) const { return const_cast<CDialogModel*>(this)->Find(id); }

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
    if (!pages_.empty()) control.page = static_cast<int>(pages_.size()) - 1;
    controls_.push_back(std::move(control));
    return controls_.back();
}

int CDialogModel::AddPage(std::string title) {
    pages_.push_back(std::move(title));
    return static_cast<int>(pages_.size()) - 1;
}

namespace {
// An integer field's text: optional blanks, an optional sign and digits, optional blanks.
bool ParseIntegerField(const std::string& text, long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}
}  // namespace

std::optional<std::string> CDialogModel::CheckIntegerFields() {
    for (const auto& c : controls_) {
        if (!c.integer) continue;
        long value = 0;
        if (ParseIntegerField(c.text, value) && value >= c.minValue && value <= c.maxValue) continue;
        activePage_ = c.page;
        return "Enter an integer between " + std::to_string(c.minValue) + " and " + std::to_string(c.maxValue) + ".";
    }
    return std::nullopt;
}

}  // namespace kaldo
