#pragma once
#include "dialogs/DialogModel.h"

namespace kaldo {

// The multiple comparisons shared by both two-way dialogs.
struct TwowayComparisons {
    bool tukey = false, scheffe = false, bonferroni = false;
    bool Any() const { return tukey || scheffe || bonferroni; }
};

// Options of the two-way layout without repetition: the comparisons of its rows and columns.
class CTwowayDialog1 : public CDialogModel {
public:
    static constexpr int kTukey = 1007, kScheffe = 1008, kBonferroni = 1009;

    CTwowayDialog1();
    TwowayComparisons Comparisons() const;

protected:
    CTwowayDialog1(std::string className, int resourceId, std::string caption);
    void AddComparisonChecks();
};

// Options of the two-factor designation: the design and, for the factorial one, the comparisons.
class CTwowayDialog2 : public CTwowayDialog1 {
public:
    static constexpr int kFactorial = 1005, kRepeated = 1006;

    CTwowayDialog2();
    bool Repeated() const { return CheckedRadio(1) == kRepeated; }
};

}  // namespace kaldo
