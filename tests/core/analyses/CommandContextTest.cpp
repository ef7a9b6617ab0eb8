// The statistics frame, a graph family and the macro guard run against a context that is not the
// view: what they ask of it, in which order, is all they need.
#include "doc/CommandContext.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedPlatform.h"
#include "analyses/StatisticsFrame.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"

namespace kaldo {
namespace {

// Writes down every call; the result store's question is answered by prepareAnswer.
class LoggingContext : public CommandContext {
public:
    CKALDODoc& GetDocument() override { return doc; }
    IPlatform& Platform() override { return platform; }
    void Message(const std::string& text) override { log.push_back("message " + text); }
    bool Confirm(const std::string& text) override {
        log.push_back("confirm " + text);
        return true;
    }
    bool OnCommand(int id) override {
        log.push_back("command " + std::to_string(id));
        return true;
    }
    void RegisterCommand(int id, Handler) override { log.push_back("register " + std::to_string(id)); }
    bool PrepareResultStore() override {
        log.push_back("prepare");
        return prepareAnswer;
    }
    // The store's length where the report begins, so the order of writing and scrolling shows.
    void ScrollResultToEnd() override { log.push_back("scroll " + std::to_string(doc.GetResult().size())); }
    void ShowResultWindow() override { log.push_back("show"); }
    void SetRecording(bool) override {}
    const std::string& RecordedText() const override { return recorded; }
    void ClearRecording() override { recorded.clear(); }
    void SetRecordingName(std::string) override {}
    void Record(const std::string& line) override { log.push_back("record " + line); }
    void RecordPendingEdit() override { log.push_back("pending"); }
    void SetMacroResultOption(int option) override { log.push_back("option " + std::to_string(option)); }

    CKALDODoc doc;
    ScriptedPlatform platform;
    bool prepareAnswer = true;
    std::vector<std::string> log;
    std::string recorded;

protected:
    void BeginMacroRun() override { log.push_back("begin"); }
    void EndMacroRun() override { log.push_back("end"); }
};

void FillColumn(CKALDODoc& doc, int column, int values) {
    doc.SetCellText(column, 0, "x");
    for (int r = 1; r <= values; ++r) doc.SetCellText(column, r, std::to_string(r));
}

TEST(CommandContext, TheStatisticsFrameAsksForTheStoreReportsShowsAndRecordsInThisOrder) {
    const std::string refusal = KTEXT("データが少なすぎます。");
    struct Case {
        const char* name;
        int values;  // in column 1, whose first cell is selected
        bool prepareAnswer;
        std::vector<std::string> log;
        bool reported;
    };
    const Case cases[] = {
        {"a report", 10, true, {"prepare", "scroll 0", "show", "record basic();\r\n"}, true},
        {"the store refused", 10, false, {"prepare"}, false},
        {"no data", 0, true, {"message " + refusal}, false},
    };
    const StatisticsCommand* basic = FindStatisticsCommand(cmd::kBasic);
    ASSERT_NE(basic, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingContext context;
        FillColumn(context.doc, 1, c.values);
        context.doc.SetSelection(SheetSelection::Single(1, 1));
        context.prepareAnswer = c.prepareAnswer;
        RunStatisticsCommand(context, *basic);
        EXPECT_EQ(context.log, c.log);
        EXPECT_EQ(context.doc.GetResult().empty(), !c.reported);
    }
}

TEST(CommandContext, AGraphFamilyRefusesThroughTheContext) {
    LoggingContext context;
    context.doc.SetCellText(1, 1, "1");  // X has a value where Y has none: the pairs do not match
    CGraphSettings settings;
    EXPECT_FALSE(ScatterFamily().Check(context, 0, settings));
    EXPECT_EQ(context.log, std::vector<std::string>{"message " + KTEXT("Ｘ，Ｙが対応したデータになっていません。")});
}

TEST(CommandContext, TheMacroGuardEndsTheRunOnAnException) {
    LoggingContext context;
    try {
        const CommandContext::MacroRun run(context);
        context.log.push_back("step");
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(context.log, (std::vector<std::string>{"begin", "step", "end"}));
}

}  // namespace
}  // namespace kaldo
