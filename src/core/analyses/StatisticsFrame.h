#pragma once
// The frame every statistics command runs through: the data checks with their messages, the
// missing-value question, the result store's turn, the option dialog, the analysis, the switch
// to the result window and the recorded macro line.
//
// An analysis joins the frame by giving its command's row a Run function; the checks of every
// command are already in the table.
#include <string>
#include <vector>

namespace kaldo {

class CKALDODoc;
class CommandContext;

enum class CheckResult {
    Pass,      // the data fit
    Refused,   // a message was shown; the command ends
    Cancelled  // the user declined the missing-value question; the command ends silently
};

// What the command's own step (dialog and analysis) came to.
enum class RunOutcome {
    Reported,         // the analysis ran and appended its report
    DialogCancelled,  // the option dialog was cancelled
    Refused           // the settings were refused with a message; no report
};

// When the macro line is recorded.
enum class RecordWhen {
    AfterReport,      // only after the analysis has run
    AfterResultStore  // once the result store's step has passed, even if the dialog is cancelled
};

struct StatisticsCommand {
    int id;  // its macro line, menu entry and help page are in the command catalogue
    RecordWhen record;
    CheckResult (*check)(CommandContext& view);
    // Shows the option dialog, if any, and calls the analysis between BeginReport and
    // ShowResultWindow. Null while the analysis is not available.
    RunOutcome (*run)(CommandContext& view);
};

// Every command of the statistics menus that this frame serves, with its checks.
const std::vector<StatisticsCommand>& StatisticsCommandTable();
const StatisticsCommand* FindStatisticsCommand(int id);

// Runs command id through the frame.
void RunStatisticsCommand(CommandContext& view, const StatisticsCommand& command);
// Gives the view every command of the table.
void RegisterStatisticsCommands(CommandContext& view);

// Scrolls the result window so that the report about to be written starts at its top; called by
// a Run function after its dialog was confirmed, right before the analysis.
void BeginReport(CommandContext& view);

// The OK/Cancel missing-value questions; true when the user chose to go on without the
// incomplete rows. Analyses whose question comes after their dialog call these.
bool AskExcludeUnpairedTwoGroup(CommandContext& view);
bool AskExcludeIncompleteOneFactor(CommandContext& view);
// The message of the two-factor repeated-measures design whose cells are not matched.
const std::string& MessageTwoFactorNotMatched();
// Shown in place of a report by the commands whose analysis is not available yet.
const std::string& MessageNotAvailable();

// Disables the rows that hold some but not all of the analysed columns for the length of one
// report. Finish lists the excluded rows at the end of the report and enables them again; the
// destructor enables them again if Finish was not reached.
class CTemporaryExclusion {
public:
    enum class Over { TwoGroup, OneFactor, Regression, Principal };
    CTemporaryExclusion(CKALDODoc& doc, Over over);
    ~CTemporaryExclusion();
    CTemporaryExclusion(const CTemporaryExclusion&) = delete;
    CTemporaryExclusion& operator=(const CTemporaryExclusion&) = delete;

    const std::vector<int>& Rows() const { return rows_; }
    void Finish();

private:
    CKALDODoc& doc_;
    std::vector<int> rows_;
    bool finished_ = false;
};

}  // namespace kaldo
