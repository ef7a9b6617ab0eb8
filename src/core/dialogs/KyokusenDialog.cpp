/*
 * Offers six curve formulas as radio buttons in one group. Their ids run on from kFirstKind, so
 * the checked id minus kFirstKind is the kind index.
 */
#include "dialogs/KyokusenDialog.h"

#include "text/Cp932.h"

namespace kaldo {

namespace {
constexpr int kRadioGroup = 1;
}

CKyokusenDialog::CKyokusenDialog() : CDialogModel("CKyokusenDialog", 161, KTEXT("回帰曲線")) {
    Add({.id = kGroup, .kind = ControlKind::Group, .label = KTEXT("回帰曲線")});
    static const char* const labels[kKinds] = {"y=a*log(x)+b", "y=a*ln(x)+b", "y=a*x^b",
                                               "y=a*10^(bx)",  "y=a*exp(bx)", "y=a*(1/x)+b"};
    // The first formula starts checked, so exactly one kind is chosen before any change.
    for (int k = 0; k < kKinds; ++k)
        Add({.id = kFirstKind + k,
             .kind = ControlKind::Radio,
             .label = labels[k],
             .checked = k == 0 ? 1 : 0,
             .radioGroup = kRadioGroup});
}

// No checked radio, or one outside the range, reads as kind 0, the first formula.
int CKyokusenDialog::Kind() const {
    const int id = CheckedRadio(kRadioGroup);
    return id >= kFirstKind && id < kFirstKind + kKinds ? id - kFirstKind : 0;
}

void CKyokusenDialog::SetKind(int kind) {
    // An out-of-range kind falls back to 0 instead of leaving nothing selected.
    if (kind < 0 || kind >= kKinds) kind = 0;
    SelectRadio(kFirstKind + kind);
}

}  // namespace kaldo
