// The running state of a macro ends with the run, however the run ends.
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

// Runs out of memory at the first message box, as a macro that grows the result store without end
// does somewhere in the middle of its run.
class ExhaustedPlatform : public ScriptedPlatform {
public:
    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons) override {
        if (!thrown_) {
            thrown_ = true;
            throw std::bad_alloc();
        }
        return ScriptedPlatform::MessageBox(text, buttons);
    }

private:
    bool thrown_ = false;
};

TEST(MacroRun, AMenuRunStoppedByAnExceptionLeavesTheRunningState) {
    testing::TempFolder folder;
    const std::string macro = folder / "stops.klm";
    testing::WriteFile(macro, "resultoption(5);\r\nmessage(\"x\");\r\n");
    ExhaustedPlatform platform;
    std::string error;
    ASSERT_TRUE(platform.LoadAnswers("file " + macro + "\n", &error)) << error;
    CKALDODoc doc;
    AssembledView view{doc, platform};

    EXPECT_TRUE(view.OnCommand(cmd::kMacroOpen));
    EXPECT_FALSE(view.IsRunningMacro());
    EXPECT_EQ(view.MacroResultOption(), 0);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, KTEXT("メモリが足りないため、コマンドを中止しました。"));
}

TEST(MacroRun, TheGuardEndsTheRunOnAnyException) {
    ScriptedPlatform platform;
    CKALDODoc doc;
    CKALDOView view{doc, platform};
    try {
        const CKALDOView::MacroRun run(view);
        view.SetMacroResultOption(3);
        EXPECT_TRUE(view.IsRunningMacro());
        throw std::runtime_error("the interpreter gave up");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(view.IsRunningMacro());
    EXPECT_EQ(view.MacroResultOption(), 0);
}

}  // namespace
}  // namespace kaldo
