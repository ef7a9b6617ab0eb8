/*
 * Models the form for the size of a random number table: two text fields whose values are read
 * back as integers. Groups and Repetitions answer 0 for text that is not an integer. Validate is
 * the check that holds each value to its range.
 */
#include "dialogs/RandomDialog.h"

#include "dialogs/NewDosuuDialog.h"
#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

CRandomDialog::CRandomDialog() : CDialogModel("CRandomDialog", 143, KTEXT("乱数表の作成")) {
    Add({.id = kGroups, .kind = ControlKind::Edit, .label = KTEXT("Group数（2から10まで）")});
    Add({.id = kRepetitions, .kind = ControlKind::Edit, .label = KTEXT("繰り返し数（1から30まで）")});
    // Starts with 2 groups and 10 repetitions.
    SetValues(2, 10);
}

void CRandomDialog::SetValues(int groups, int repetitions) {
    Find(kGroups)->text = Format("%d", groups);
    Find(kRepetitions)->text = Format("%d", repetitions);
}

int CRandomDialog::Groups() const {
    int v = 0;
    // 0 lies outside both ranges, so a 0 here always matches text that Validate would refuse.
    return ParseInteger(Find(kGroups)->text, v) ? v : 0;
}

int CRandomDialog::Repetitions() const {
    int v = 0;
    return ParseInteger(Find(kRepetitions)->text, v) ? v : 0;
}

std::optional<std::string> CRandomDialog::Validate() {
    struct Field {
        int id, low, high;
        const std::string& message;
    };
    const Field fields[] = {
        {kGroups, kMinGroups, kMaxGroups, KTEXT("2 から 10 までの整数を入力してください。")},
        {kRepetitions, kMinRepetitions, kMaxRepetitions, KTEXT("1 から 30 までの整数を入力してください。")},
    };
    for (const auto& f : fields) {
        int v = 0;
        // Fields are checked in order, and the first failure decides the message. "abc" in groups
        // gives the integer message, while groups "11" gives the 2-to-10 message.
        if (!ParseInteger(Find(f.id)->text, v)) return KTEXT("整数を入力してください。");
        if (v < f.low || v > f.high) return f.message;
    }
    return std::nullopt;
}

}  // namespace kaldo
