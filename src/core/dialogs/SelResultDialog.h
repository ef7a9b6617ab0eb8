#pragma once
#include "dialogs/DialogModel.h"

namespace kaldo {

// Choice of what to do with the stored results before a new report: 0 append, 1 save then
// start anew, 2 delete then start anew.
class CSelResultDialog : public CDialogModel {
public:
    static constexpr int kAppend = 1000, kSaveFirst = 1001, kDeleteFirst = 1002, kGroup = 1003;
    CSelResultDialog();
    int Choice() const;
    void SetChoice(int choice);
};

}  // namespace kaldo
