/*
 * Builds the two two-way layout dialogs as control lists. The dialog without repetition holds only
 * the three comparison check boxes. The second dialog goes through the protected constructor,
 * which adds no controls; it then adds a design radio group with the factorial option checked,
 * then the same checks, then two explanatory labels. Comparisons reads the checks back by id.
 */
#include "dialogs/TwowayDialog.h"

#include "text/Cp932.h"

namespace kaldo {

CTwowayDialog1::CTwowayDialog1() : CTwowayDialog1("CTwowayDialog1", 131, KTEXT("二元配置（繰り返しなし）")) {
    AddComparisonChecks();
}

CTwowayDialog1::CTwowayDialog1(std::string className, int resourceId, std::string caption)
    : CDialogModel(std::move(className), resourceId, std::move(caption)) {}

void CTwowayDialog1::AddComparisonChecks() {
    Add({.id = kTukey, .kind = ControlKind::Check, .label = KTEXT("Tukeyの方法")});
    Add({.id = kScheffe, .kind = ControlKind::Check, .label = KTEXT("Scheffeの方法")});
    Add({.id = kBonferroni, .kind = ControlKind::Check, .label = KTEXT("Bonferroniの方法")});
}

// A check that is not in the control list reads as unchecked rather than failing.
TwowayComparisons CTwowayDialog1::Comparisons() const {
    auto checked = [this](int id) {
        const DialogControl* c = Find(id);
        return c && c->checked != 0;
    };
    return {checked(kTukey), checked(kScheffe), checked(kBonferroni)};
}

// The protected base constructor adds no controls, so the radio pair comes before the comparison
// checks in this dialog's control order.
CTwowayDialog2::CTwowayDialog2() : CTwowayDialog1("CTwowayDialog2", 132, KTEXT("二元配置（繰り返しあり）")) {
    Add({.id = kFactorial, .kind = ControlKind::Radio, .label = "Factorial", .checked = 1, .radioGroup = 1});
    Add({.id = kRepeated, .kind = ControlKind::Radio, .label = "Repeated measures", .radioGroup = 1});
    AddComparisonChecks();
    Add({.id = 0, .kind = ControlKind::Label, .label = KTEXT("Repeated measuresでは多重比較を行いません。")});
    Add({.id = 0,
         .kind = ControlKind::Label,
         .label =
             KTEXT("Factor Bの間で反復しているものとします。Factor Aが２水準の場合、HotellingのT2検定も行います。")});
}

}  // namespace kaldo
