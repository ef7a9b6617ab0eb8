#include "dialogs/SelResultDialog.h"

#include "text/Cp932.h"

namespace kaldo {

CSelResultDialog::CSelResultDialog() : CDialogModel("CSelResultDialog", 141, KTEXT("統計結果処理を選択")) {
    Add({.id = kGroup, .kind = ControlKind::Group, .label = KTEXT("選択ﾘｽﾄ")});
    Add({.id = kAppend,
         .kind = ControlKind::Radio,
         .label = KTEXT("前回の統計結果の最後に新しい統計結果を追加"),
         .checked = 1,
         .radioGroup = 1});
    Add({.id = kSaveFirst,
         .kind = ControlKind::Radio,
         .label = KTEXT("前回の統計結果をﾃｷｽﾄ保存した後、新しく統計結果を作成"),
         .radioGroup = 1});
    Add({.id = kDeleteFirst,
         .kind = ControlKind::Radio,
         .label = KTEXT("前回の統計結果を削除した後、新しく統計結果を作成"),
         .radioGroup = 1});
}

int CSelResultDialog::Choice() const {
    int id = CheckedRadio(1);
    return id == kSaveFirst ? 1 : id == kDeleteFirst ? 2 : 0;
}

void CSelResultDialog::SetChoice(int choice) {
    SelectRadio(choice == 1 ? kSaveFirst : choice == 2 ? kDeleteFirst : kAppend);
}

}  // namespace kaldo
