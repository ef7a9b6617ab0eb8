#pragma once
#include <optional>

#include "dialogs/DialogModel.h"

namespace kaldo {

class IPlatform;

// Choice of what to do with the stored results before a new report: 0 append, 1 save then
// start anew, 2 delete then start anew. The check box keeps the choice for the reports after.
class CSelResultDialog : public CDialogModel {
public:
    static constexpr int kAppend = 1000, kSaveFirst = 1001, kDeleteFirst = 1002, kGroup = 1003, kDontAsk = 1004;
    CSelResultDialog();
    int Choice() const;
    void SetChoice(int choice);
    bool DontAskAgain() const { return Find(kDontAsk)->checked != 0; }
};

// Whether the question comes before each report (the profile's Result/Ask, on unless turned off).
bool ResultQuestionShown(IPlatform& platform);
// Turns the question on or off; off keeps the choice the profile holds (append when none).
void ShowResultQuestion(IPlatform& platform, bool shown);

// The choice for the stored results: the one kept in the profile when the question is off, else
// the user's answer, kept when the user asks not to be asked again. nullopt when cancelled.
std::optional<int> AskResultChoice(IPlatform& platform);

}  // namespace kaldo
