/*
 * Builds the pages of the graph property sheets as dialog controls filled from a CGraphSettings,
 * and reads the same controls back into the settings. The graphlist functions supply the combo
 * entries. Each fixed list is a function-local static, built on first call and then returned by
 * reference, while Numbers builds a new list on each call. The Add helpers build a DialogControl,
 * hand it to the inherited Add and return its reference so callers can set more flags. Each
 * AddXPage has a ReadXPage that looks up the same graphid ids, so a read finds only controls that
 * an Add put on this sheet.
 */
#include "graphs/GraphSheet.h"

#include <algorithm>

#include "graphs/GraphFrame.h"
#include "text/Cp932.h"

namespace kaldo {

namespace graphlist {
const std::vector<std::string>& AxisColors() {
    static const std::vector<std::string> list{KTEXT("黒"), KTEXT("赤"), KTEXT("緑"), KTEXT("青")};
    return list;
}
const std::vector<std::string>& Widths() {
    static const std::vector<std::string> list{"1", "2", "3"};
    return list;
}
const std::vector<std::string>& FontNames() {
    static const std::vector<std::string> list{KTEXT("ＭＳ ゴシック"), KTEXT("ＭＳ 明朝")};
    return list;
}
// Inclusive at both ends: Numbers(10, 20) gives the eleven texts "10" to "20", and from > to gives
// an empty list.
std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> list;
    for (int n = from; n <= to; ++n) list.push_back(std::to_string(n));
    return list;
}
const std::vector<std::string>& MarkerColors() {
    static const std::vector<std::string> list{KTEXT("黒"), KTEXT("白"), KTEXT("赤"), KTEXT("緑"), KTEXT("青")};
    return list;
}
const std::vector<std::string>& AreaColors() {
    static const std::vector<std::string> list{KTEXT("なし"), KTEXT("黒"), KTEXT("赤"),
                                               KTEXT("緑"),   KTEXT("青"), KTEXT("自動")};
    return list;
}
const std::vector<std::string>& FillColors() {
    static const std::vector<std::string> list{KTEXT("白"), KTEXT("黒"), KTEXT("赤"), KTEXT("緑"), KTEXT("青")};
    return list;
}
const std::vector<std::string>& MarkerStyles() {
    static const std::vector<std::string> list{KTEXT("□"), KTEXT("○")};
    return list;
}
}  // namespace graphlist

std::string IntText(int value) { return std::to_string(value); }

CGraphSheet::CGraphSheet(std::string className, std::string caption)
    : CDialogModel(std::move(className), 0, std::move(caption)) {}

// A missing id yields an empty string rather than failing, so reading a page that was never added
// leaves empty texts in the settings.
std::string CGraphSheet::Text(int id) const {
    const DialogControl* c = Find(id);
    return c ? c->text : std::string();
}

// Both parse through the Text of the control, so they see the same empty string for a missing id.
int CGraphSheet::Int(int id) const { return LeadingInt(Text(id)); }
double CGraphSheet::Double(int id) const { return LeadingDouble(Text(id)); }

// Scans firstId .. firstId + count - 1 and returns the first checked offset. For example, with
// firstId 2207, count 2 and 2208 checked, it returns 1. When none is checked, or none exists, it
// returns 0, which cannot be told apart from the first button.
int CGraphSheet::RadioIndex(int firstId, int count) const {
    for (int i = 0; i < count; ++i) {
        const DialogControl* c = Find(firstId + i);
        if (c && c->checked) return i;
    }
    return 0;
}

DialogControl& CGraphSheet::AddCombo(int id, const std::string& label, std::vector<std::string> entries,
                                     const std::string& text, int group, bool sorted) {
    // Designated initializers leave every field not named at its default, so group and sorting are
    // set afterwards.
    DialogControl c{.id = id, .kind = ControlKind::Combo, .label = label, .text = text, .entries = std::move(entries)};
    c.inGroup = group;
    c.sorted = sorted;
    // The reference from Add is passed back so callers can change the stored control after
    // creation, as AddColorCombo does with color.
    return Add(std::move(c));
}

DialogControl& CGraphSheet::AddColorCombo(int id, const std::string& label, std::vector<std::string> entries,
                                          const std::string& text, int group) {
    // A held name the list lacks (black, the fourth level's default of the two-factor bars) stays
    // acceptable: the list offers it too, so reopening a sheet never refuses what it was given.
    if (!text.empty() && !IsHexColorText(text) && std::find(entries.begin(), entries.end(), text) == entries.end())
        entries.push_back(text);
    // The combo keeps AddCombo's default sorting, so an appended name is not necessarily shown
    // last.
    DialogControl& c = AddCombo(id, label, std::move(entries), text, group);
    c.color = true;
    return c;
}

DialogControl& CGraphSheet::AddEdit(int id, const std::string& label, const std::string& text, int group) {
    DialogControl c{.id = id, .kind = ControlKind::Edit, .label = label, .text = text};
    c.inGroup = group;
    return Add(std::move(c));
}

// The value is shown as decimal text. The bounds are stored on the control alongside the integer
// flag, and nothing here compares the value against them.
DialogControl& CGraphSheet::AddIntEdit(int id, const std::string& label, int value, int min, int max, int group) {
    DialogControl& c = AddEdit(id, label, IntText(value), group);
    c.integer = true;
    c.minValue = min;
    c.maxValue = max;
    return c;
}

void CGraphSheet::AddGroup(int id, const std::string& label) {
    Add({.id = id, .kind = ControlKind::Group, .label = label});
}

// Ids run from firstId upward and every button carries firstId as its radioGroup. A chosen index
// outside the labels leaves every button unchecked, which RadioIndex later reads as 0.
void CGraphSheet::AddRadios(int firstId, const std::vector<std::string>& labels, int chosen, int group) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        DialogControl c{.id = firstId + static_cast<int>(i), .kind = ControlKind::Radio, .label = labels[i]};
        c.checked = static_cast<int>(i) == chosen;
        c.radioGroup = firstId;
        c.inGroup = group;
        Add(std::move(c));
    }
}

// Title text, font and size, read back by ReadTitlePage under the same ids. The size is stored as
// text and turned back with Int.
void CGraphSheet::AddTitlePage(const CGraphSettings& s) {
    using namespace graphid;
    AddPage(KTEXT("タイトル"));
    AddEdit(kTitle, KTEXT("タイトル"), s.title);
    AddCombo(kTitleFont, KTEXT("フォント名"), graphlist::FontNames(), s.titleFont);
    AddCombo(kTitleSize, KTEXT("フォントサイズ"), graphlist::Numbers(10, 20), IntText(s.titleSize));
}

void CGraphSheet::ReadTitlePage(CGraphSettings& s) const {
    using namespace graphid;
    s.title = Text(kTitle);
    s.titleFont = Text(kTitleFont);
    s.titleSize = Int(kTitleSize);
}

// Both colour combos take the same AreaColors list, each inside its own group box.
void CGraphSheet::AddAreaPage(const CGraphSettings& s) {
    using namespace graphid;
    AddPage(KTEXT("プロットエリア"));
    AddGroup(kOutlineGroup, KTEXT("輪郭"));
    AddColorCombo(kOutlineColor, KTEXT("色"), graphlist::AreaColors(), s.areaOutlineColor, kOutlineGroup);
    AddCombo(kOutlineWidth, KTEXT("太さ"), graphlist::Widths(), IntText(s.areaOutlineWidth), kOutlineGroup);
    AddGroup(kFillGroup, KTEXT("領域"));
    AddColorCombo(kFillColor, KTEXT("色"), graphlist::AreaColors(), s.areaFillColor, kFillGroup);
}

void CGraphSheet::ReadAreaPage(CGraphSettings& s) const {
    using namespace graphid;
    s.areaOutlineColor = Text(kOutlineColor);
    s.areaOutlineWidth = Int(kOutlineWidth);
    s.areaFillColor = Text(kFillColor);
}

// The category axis carries only colour, width and font, and has no limits or title.
void CGraphSheet::AddCategoryAxisPage(const CGraphSettings& s) {
    using namespace graphid;
    AddPage(KTEXT("Ｘ軸"));
    AddColorCombo(kCategoryColor, KTEXT("色"), graphlist::AxisColors(), s.x.color);
    AddCombo(kCategoryWidth, KTEXT("太さ"), graphlist::Widths(), IntText(s.x.width));
    AddCombo(kCategoryFont, KTEXT("フォント名"), graphlist::FontNames(), s.x.fontName);
    AddCombo(kCategorySize, KTEXT("フォントサイズ"), graphlist::Numbers(10, 20), IntText(s.x.fontSize));
}

void CGraphSheet::ReadCategoryAxisPage(CGraphSettings& s) const {
    using namespace graphid;
    s.x.color = Text(kCategoryColor);
    s.x.width = Int(kCategoryWidth);
    s.x.fontName = Text(kCategoryFont);
    s.x.fontSize = Int(kCategorySize);
}

// Any stored side other than 1 is shown as the first button. The limits go through FormatLimit as
// free edit text.
void CGraphSheet::AddValueAxisPage(const CGraphSettings& s) {
    using namespace graphid;
    AddPage(KTEXT("Ｙ軸"));
    AddColorCombo(kValueColor, KTEXT("色"), graphlist::AxisColors(), s.y.color);
    AddCombo(kValueWidth, KTEXT("太さ"), graphlist::Widths(), IntText(s.y.width));
    AddEdit(kValueMax, KTEXT("最大設定"), FormatLimit(s.value.max));
    AddEdit(kValueMin, KTEXT("最小設定"), FormatLimit(s.value.min));
    AddEdit(kValueTick, KTEXT("目盛り設定"), FormatLimit(s.value.tick));
    AddGroup(kValueSideGroup, KTEXT("位置"));
    AddRadios(kValueSideFirst, {KTEXT("左側"), KTEXT("右側")}, s.value.side == 1 ? 1 : 0, kValueSideGroup);
    AddCombo(kValueFont, KTEXT("フォント名"), graphlist::FontNames(), s.y.fontName);
    AddCombo(kValueSize, KTEXT("フォントサイズ"), graphlist::Numbers(10, 20), IntText(s.y.fontSize));
    AddEdit(kValueTitle, KTEXT("軸タイトル"), s.y.title);
}

// The side read back is 0 or 1, because RadioIndex looks at only two buttons. The limits pass
// through Double.
void CGraphSheet::ReadValueAxisPage(CGraphSettings& s) const {
    using namespace graphid;
    s.y.color = Text(kValueColor);
    s.y.width = Int(kValueWidth);
    s.value.max = Double(kValueMax);
    s.value.min = Double(kValueMin);
    s.value.tick = Double(kValueTick);
    s.value.side = RadioIndex(kValueSideFirst, 2);
    s.y.fontName = Text(kValueFont);
    s.y.fontSize = Int(kValueSize);
    s.y.title = Text(kValueTitle);
}

void CGraphSheet::AddErrorBarPage(const CGraphSettings& s) {
    AddPage(KTEXT("誤差範囲"));
    AddErrorBarButtons(s, 0);
}

// The clamp keeps a stored value outside 0..2 selecting a real button: 5 selects the third and -1
// the first. Group 0 places the buttons outside any group box, as on their own page.
void CGraphSheet::AddErrorBarButtons(const CGraphSettings& s, int group) {
    AddRadios(graphid::kErrorBarFirst, {KTEXT("標準偏差"), KTEXT("標準誤差"), KTEXT("なし")},
              std::clamp(s.errorBars, 0, 2), group);
}

// Stores 0, 1 or 2, the offset of the checked button among three.
void CGraphSheet::ReadErrorBars(CGraphSettings& s) const { s.errorBars = RadioIndex(graphid::kErrorBarFirst, 3); }

}  // namespace kaldo
