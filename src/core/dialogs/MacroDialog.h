#pragma once
// Asks for a description of the macro about to be recorded.
#include <string>

#include "dialogs/DialogModel.h"

namespace kaldo {

class CMacroDialog : public CDialogModel {
public:
    static constexpr int kEdit = 1000;
    static constexpr std::size_t kMaxBytes = 100;
    CMacroDialog();
    // The description as typed, cut to its byte limit without splitting a character.
    std::string Description() const;
};

}  // namespace kaldo
