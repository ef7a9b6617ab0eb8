/*
 * Keeps a dialog's controls in one vector in the order they were added and looks them up by id
 * with a linear scan, where the first control with that id wins. Radio buttons belong together
 * only through their radioGroup number. Pages work through the index Add stamps on each control
 * after AddPage. On OK or Apply, CheckFields runs the integer checks before the colour checks and
 * stops at the first refusal, turning the active page to that control so the user sees it.
 */
#include "dialogs/DialogModel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "text/Cp932.h"

namespace kaldo {

CDialogModel::CDialogModel(std::string className, int resourceId, std::string caption)
    : className_(std::move(className)), resourceId_(resourceId), caption_(std::move(caption)) {}

// Labels often share id 0, so Find(0) returns only the first of them. The pointer points into
// controls_, and a later Add may move it.
DialogControl* CDialogModel::Find(int id) {
    for (auto& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

// Reuses the non-const scan, which changes nothing.
const DialogControl* CDialogModel::Find(int id) const { return const_cast<CDialogModel*>(this)->Find(id); }

void CDialogModel::SelectRadio(int id) {
    DialogControl* chosen = Find(id);
    // An unknown id, or a control that is not a radio, leaves every button as it was.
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
    // Controls added after the first AddPage go on the newest page; before any page exists, they
    // keep the page they were given.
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
    // errno is cleared first so that ERANGE can only come from this strtol; strtol itself skips
    // leading whitespace.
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
        // value is a long, so text beyond the int range still compares correctly against the int
        // bounds.
        if (ParseIntegerField(c.text, value) && value >= c.minValue && value <= c.maxValue) continue;
        activePage_ = c.page;
        return "Enter an integer between " + std::to_string(c.minValue) + " and " + std::to_string(c.maxValue) + ".";
    }
    return std::nullopt;
}

bool IsHexColorText(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    });
}

std::optional<std::string> CDialogModel::CheckColorFields() {
    for (const auto& c : controls_) {
        if (!c.color || IsHexColorText(c.text)) continue;
        // Any of the control's own entries is accepted as a colour name.
        if (std::find(c.entries.begin(), c.entries.end(), c.text) != c.entries.end()) continue;
        activePage_ = c.page;
        return KTEXT("色は一覧の名前か #RRGGBB の形（例 #808080）で指定してください。");
    }
    return std::nullopt;
}

std::optional<std::string> CDialogModel::CheckFields() {
    if (auto refusal = CheckIntegerFields()) return refusal;
    return CheckColorFields();
}

}  // namespace kaldo
