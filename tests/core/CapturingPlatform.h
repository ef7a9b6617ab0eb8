#pragma once
// A scripted platform that keeps each dialog as it was when it opened, before the answers are
// applied: what the program proposes to the user.
#include <string>
#include <vector>

#include "ScriptedPlatform.h"
#include "dialogs/DialogModel.h"

namespace kaldo::testing {

class CapturingPlatform : public ScriptedPlatform {
public:
    struct Opened {
        std::string className;
        std::vector<DialogControl> controls;
    };

    bool RunDialog(CDialogModel& dialog) override {
        opened.push_back({dialog.ClassName(), dialog.Controls()});
        return ScriptedPlatform::RunDialog(dialog);
    }

    std::vector<Opened> opened;
};

}  // namespace kaldo::testing
