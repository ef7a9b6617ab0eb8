#pragma once
// Options of the Kruskal-Wallis and Friedman tests: which rank-based multiple comparisons follow
// the test.
#include "dialogs/DialogModel.h"

namespace kaldo {

class CRankComparisonDialog : public CDialogModel {
public:
    static constexpr int kTukey = 1015, kScheffe = 1017, kGroup = 1016;

    bool Tukey() const { return Find(kTukey)->checked != 0; }
    bool Scheffe() const { return Find(kScheffe)->checked != 0; }
    void SetChoices(bool tukey, bool scheffe);

protected:
    CRankComparisonDialog(std::string className, int resourceId, std::string caption);
};

class CKruskalDialog : public CRankComparisonDialog {
public:
    CKruskalDialog();
};

class CFriedmanDialog : public CRankComparisonDialog {
public:
    CFriedmanDialog();
};

}  // namespace kaldo
