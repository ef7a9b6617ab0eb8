#pragma once
#include "dialogs/DialogModel.h"

namespace kaldo {

// Size of a random number table: number of groups (2 to 10) and of repetitions (1 to 30).
class CRandomDialog : public CDialogModel {
public:
    static constexpr int kGroups = 1000, kRepetitions = 1001;
    static constexpr int kMinGroups = 2, kMaxGroups = 10, kMinRepetitions = 1, kMaxRepetitions = 30;

    CRandomDialog();
    void SetValues(int groups, int repetitions);
    int Groups() const;
    int Repetitions() const;

    std::optional<std::string> Validate() override;
};

}  // namespace kaldo
