// The command catalogue against the units that read it and the units that handle its commands.
#include "view/CommandCatalogue.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "analyses/StatisticsFrame.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "macro/MacroCommands.h"
#include "macro/MacroCompiler.h"
#include "macro/MacroInterpreter.h"
#include "macro/MacroProgram.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

TEST(CommandCatalogue, IdsNamesAndMacroNamesAreEachUsedOnce) {
    std::set<int> ids;
    std::set<std::string> names, macros;
    for (const CommandRow& row : CommandCatalogue()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_TRUE(!row.macro || macros.insert(row.macro).second) << row.macro;
        EXPECT_EQ(FindCommandRow(row.id), &row);
    }
    EXPECT_EQ(FindCommandRow(0), nullptr);
    EXPECT_EQ(FindCommandRow(cmd::kBasic)->macro, std::string("basic"));
    // The language as the compiler sees it: the catalogue's names and the macro unit's own.
    std::map<std::string, int> language;
    for (const MacroCommand& command : MacroCommands()) ++language[std::string(command.name)];
    for (const auto& [name, count] : language) EXPECT_EQ(count, 1) << name;
}

// A macro name runs its own command, and the line a command records replays that command: the
// recording of a session plays back through the same handlers.
TEST(CommandCatalogue, MacroNamesAndRecordedLinesRunTheirOwnCommand) {
    int recordedLines = 0;
    for (const CommandRow& row : CommandCatalogue()) {
        SCOPED_TRACE(row.name);
        if (row.macro) {
            EXPECT_EQ(MacroMenuCommand(row.macro), row.id);
            const MacroCommand* command = FindMacroCommand(row.macro);
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->arity, row.arity);
        }
        if (!row.recorded) continue;
        ++recordedLines;
        EXPECT_EQ(RecordedLine(row.id), row.recorded);
        MacroProgram program;
        CompileMacro(row.recorded, program);
        ASSERT_EQ(program.size(), 1u);
        EXPECT_EQ(MacroMenuCommand(program[0].opcode), row.id);
    }
    EXPECT_GT(recordedLines, 50);
    EXPECT_EQ(RecordedLine(cmd::kFileOpen), "");
    EXPECT_EQ(MacroMenuCommand("setxvalue"), 0) << "a designation function, not a menu command";
    EXPECT_EQ(MacroMenuCommand("nosuchname"), 0);
}

// Every command the programs can run without the desktop window has its handler once the view
// is assembled, registered by the unit its row names; the view knows no command outside the
// catalogue.
TEST(CommandCatalogue, EveryCommandHasAHandlerFromTheUnitItsRowNames) {
    CKALDODoc doc;
    ScriptedPlatform platform;
    CKALDOView bare(doc, platform);
    AssembledView assembled(doc, platform);
    for (const CommandRow& row : CommandCatalogue()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(assembled.HasHandler(row.id), row.by != HandledBy::Desktop);
        EXPECT_EQ(bare.HasHandler(row.id), row.by == HandledBy::View);
        EXPECT_EQ(FindStatisticsCommand(row.id) != nullptr, row.by == HandledBy::Statistics);
    }
    for (int id = 1; id <= 0xFFFF; ++id) EXPECT_TRUE(!assembled.HasHandler(id) || FindCommandRow(id)) << id;
    // The frame and the graph commands record the catalogue's line.
    for (const StatisticsCommand& command : StatisticsCommandTable()) EXPECT_NE(RecordedLine(command.id), "");
    for (const GraphKind& kind : GraphKinds()) {
        EXPECT_NE(RecordedLine(kind.commandId), "") << kind.commandId;
        EXPECT_EQ(FindCommandRow(kind.commandId)->by, HandledBy::View);
    }
}

// A command of a menu shows a caption there; an undo step's name is program text; a command of
// the analysis, graph, data, macro and R menus has its help page (HelpPagesTest opens them).
TEST(CommandCatalogue, MenuRowsHaveCaptionsStepNamesAndHelpPages) {
    const std::set<MenuPlace> documented = {MenuPlace::Statistics,  MenuPlace::Correlation, MenuPlace::Data,
                                            MenuPlace::Graphs,      MenuPlace::Macro,       MenuPlace::R,
                                            MenuPlace::RStatistics, MenuPlace::RGraphs};
    for (const CommandRow& row : CommandCatalogue()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.caption != nullptr, row.menu != MenuPlace::None);
        EXPECT_TRUE(row.help || !documented.count(row.menu));
        EXPECT_FALSE(row.separated && row.menu == MenuPlace::None);
        EXPECT_NO_THROW(CKALDOView::StepName(row.id));
    }
    EXPECT_EQ(CKALDOView::StepName(cmd::kBasic), CKALDOView::StepName(cmd::kFileNew)) << "the general name";
    EXPECT_NE(CKALDOView::StepName(cmd::kSort), CKALDOView::StepName(cmd::kFileNew));
}

}  // namespace
}  // namespace kaldo
