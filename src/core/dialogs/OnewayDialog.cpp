/*
 * Builds the options form for the one-way analysis of variance. The constructor lays out the
 * design radios in radio group 1 with factorial checked, one check box per multiple comparison,
 * and the Dunnett control drop-down. The drop-down stays empty until SetColumns fills it from the
 * document's column names.
 */
#include "dialogs/OnewayDialog.h"

#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

COnewayDialog::COnewayDialog() : CDialogModel("COnewayDialog", 130, KTEXT("一元配置")) {
    Add({.id = kDesignGroup, .kind = ControlKind::Group, .label = KTEXT("ﾃﾞｰﾀの対応")});
    Add({.id = kFactorial, .kind = ControlKind::Radio, .label = "Factorial", .checked = 1, .radioGroup = 1});
    Add({.id = kRepeated, .kind = ControlKind::Radio, .label = "Repeated measures", .radioGroup = 1});
    Add({.id = kTukey, .kind = ControlKind::Check, .label = KTEXT("Tukeyの方法")});
    Add({.id = kScheffe, .kind = ControlKind::Check, .label = KTEXT("Scheffeの方法")});
    Add({.id = kBonferroni, .kind = ControlKind::Check, .label = KTEXT("Bonferroniの方法")});
    Add({.id = kDunnett, .kind = ControlKind::Check, .label = KTEXT("Dunnettの方法")});
    Add({.id = kHolm, .kind = ControlKind::Check, .label = KTEXT("Holmの方法")});
    Add({.id = kControl, .kind = ControlKind::DropDown, .label = KTEXT("Dunnettのコントロール群")});
    Add({.id = 0,
         .kind = ControlKind::Label,
         .label = KTEXT("(Repeated measuresでは、交互作用が存在しないと仮定して多重比較を行ないます。"
                        "10列以下のデータの場合にはHotellingのT2検定も行います。)")});
}

void COnewayDialog::SetColumns(const CKALDODoc& doc, const std::vector<int>& columns) {
    DialogControl& list = *Find(kControl);
    list.entries.clear();
    // Each entry pads the column number to two places, so column 3 gives "第 3列：" followed by its
    // name. Entry i stands for columns[i], so ControlIndex is an index into the vector that was
    // passed.
    for (int c : columns) list.entries.push_back(Format("第%2d列：%s", c, doc.GetColumnName(c)));
    // An empty column list leaves no selection (-1).
    list.selected = list.entries.empty() ? -1 : 0;
}

bool COnewayDialog::Checked(int id) const {
    const DialogControl* c = Find(id);
    // An id with no control reads as unchecked rather than failing.
    return c && c->checked != 0;
}

int COnewayDialog::ControlIndex() const {
    const DialogControl& list = *Find(kControl);
    // An out-of-range selection, including -1, falls back to the first entry.
    return list.selected >= 0 && list.selected < static_cast<int>(list.entries.size()) ? list.selected : 0;
}

}  // namespace kaldo
