#pragma once
// The sort dialog: the columns that move with the rows (kept in the document as the sort key
// marks), the key column among them and the direction.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/DesignationDialogs.h"
#include "dialogs/DialogModel.h"
#include "doc/KALDODoc.h"

namespace kaldo {

class IPlatform;

class CSortDialog : public CDialogModel, public IListActivation {
public:
    static constexpr int kList = 1002, kKey = 1003, kTargets = 1004, kAdd = 1005, kSetKey = 1006, kRemove = 1007;
    static constexpr int kAscending = 1008, kDescending = 1009;
    CSortDialog(const CKALDODoc& doc, IPlatform* platform);

    void OnButton(int id) override;
    int ButtonForDoubleClick(int listId) const override;
    // OK without a key column would sort nothing the user asked for.
    std::optional<std::string> Validate() override;

    // The target columns in the order they were added.
    const std::vector<int>& Targets() const { return targets_; }
    // Marks of the target columns, as the document keeps them.
    std::array<int, kColumns> TargetMarks() const;
    int Key() const { return key_; }  // 0 when none has been chosen
    bool Descending() const { return CheckedRadio(1) == kDescending; }

private:
    void RefreshTargets();
    std::vector<std::string> entries_;  // one per column 0..100
    std::vector<int> targets_;
    int key_ = 0;
    IPlatform* platform_;
};

}  // namespace kaldo
