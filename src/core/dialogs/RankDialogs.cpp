/*
 * Builds the rank-test forms. One base lays out a "多重比較" group with unchecked Tukey and Scheffe
 * check boxes. The Kruskal-Wallis and Friedman forms differ only in class name, numeric id and
 * caption.
 */
#include "dialogs/RankDialogs.h"

#include <utility>

#include "text/Cp932.h"

namespace kaldo {

CRankComparisonDialog::CRankComparisonDialog(std::string className, int resourceId, std::string caption)
    : CDialogModel(std::move(className), resourceId, std::move(caption)) {
    Add({.id = kGroup, .kind = ControlKind::Group, .label = KTEXT("多重比較")});
    Add({.id = kTukey, .kind = ControlKind::Check, .label = KTEXT("Tukeyの方法")});
    Add({.id = kScheffe, .kind = ControlKind::Check, .label = KTEXT("Scheffeの方法")});
}

void CRankComparisonDialog::SetChoices(bool tukey, bool scheffe) {
    // Stores true as 1 and false as 0, the values the Tukey and Scheffe readers compare with 0.
    Find(kTukey)->checked = tukey ? 1 : 0;
    Find(kScheffe)->checked = scheffe ? 1 : 0;
}

CKruskalDialog::CKruskalDialog() : CRankComparisonDialog("CKruskalDialog", 159, KTEXT("Kruskal Wallis検定")) {}

CFriedmanDialog::CFriedmanDialog() : CRankComparisonDialog("CFriedmanDialog", 160, KTEXT("Friedman検定")) {}

}  // namespace kaldo
