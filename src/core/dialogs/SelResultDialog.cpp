/*
 * Asks what to do with stored results before a new report, and persists the answer in the
 * profile's Result section. AskResultChoice either returns the kept choice or runs the dialog. It
 * writes the answer back only when "次回から表示しない" is checked.
 */
#include "dialogs/SelResultDialog.h"

#include "platform/Platform.h"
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
    Add({.id = kDontAsk, .kind = ControlKind::Check, .label = KTEXT("次回から表示しない")});
}

int CSelResultDialog::Choice() const {
    int id = CheckedRadio(1);
    // Radio ids map to 1 and 2; the append radio, or any other id, gives 0.
    return id == kSaveFirst ? 1 : id == kDeleteFirst ? 2 : 0;
}

void CSelResultDialog::SetChoice(int choice) {
    SelectRadio(choice == 1 ? kSaveFirst : choice == 2 ? kDeleteFirst : kAppend);
}

namespace {

// The settings of the question in the profile (KALDO.conf on the desktop).
constexpr const char* kSection = "Result";
// Read with default 1, so a profile without this key keeps asking.
constexpr const char* kAsk = "Ask";
// Holds 0, 1 or 2 as Choice returns them.
constexpr const char* kChoice = "Choice";

}  // namespace

bool ResultQuestionShown(IPlatform& platform) {
    // A choice the profile cannot mean (edited by hand) brings the question back.
    const int choice = platform.GetProfileInt(kSection, kChoice, 0);
    // Asks when the Ask key is nonzero or the stored choice is out of range. For example, Ask=0
    // with Choice=5 still shows the question.
    return platform.GetProfileInt(kSection, kAsk, 1) != 0 || choice < 0 || choice > 2;
}

void ShowResultQuestion(IPlatform& platform, bool shown) { platform.WriteProfileInt(kSection, kAsk, shown ? 1 : 0); }

std::optional<int> AskResultChoice(IPlatform& platform) {
    // Here the question is off, which by ResultQuestionShown means the stored choice is within
    // 0..2.
    if (!ResultQuestionShown(platform)) return platform.GetProfileInt(kSection, kChoice, 0);
    CSelResultDialog dialog;
    if (!platform.RunDialog(dialog)) return std::nullopt;
    if (dialog.DontAskAgain()) {
        // The choice is written before the question is turned off, so the skip path always finds a
        // kept answer.
        platform.WriteProfileInt(kSection, kChoice, dialog.Choice());
        ShowResultQuestion(platform, false);
    }
    return dialog.Choice();
}

}  // namespace kaldo
