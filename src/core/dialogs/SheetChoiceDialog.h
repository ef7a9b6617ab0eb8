#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/DialogModel.h"

namespace kaldo {

// Which worksheet of a workbook with several to open: a list of their names (CP932), the first
// chosen.
class CSheetChoiceDialog : public CDialogModel {
public:
    static constexpr int kPrompt = 1000, kSheets = 1001;
    explicit CSheetChoiceDialog(const std::vector<std::string>& names);
    std::optional<std::size_t> Chosen() const;
    std::optional<std::string> Validate() override;
};

}  // namespace kaldo
