#pragma once
#include <string>
#include <vector>

#include "dialogs/DialogModel.h"

namespace kaldo {

class CKALDODoc;

// Options of the one-way analysis of variance: the design (factorial or repeated measures), the
// multiple comparisons to run after it, and the control group of Dunnett's method.
class COnewayDialog : public CDialogModel {
public:
    static constexpr int kDesignGroup = 1004;
    static constexpr int kFactorial = 1005, kRepeated = 1006;
    static constexpr int kTukey = 1007, kScheffe = 1008, kBonferroni = 1009, kDunnett = 1010, kHolm = 1040;
    static constexpr int kControl = 1014;

    COnewayDialog();
    // One entry "第%2d列：%s" per designated column, in column order, the first one selected.
    void SetColumns(const CKALDODoc& doc, const std::vector<int>& columns);

    bool Repeated() const { return CheckedRadio(1) == kRepeated; }
    bool Checked(int id) const;
    // Index of the chosen control entry; 0 when nothing is selected.
    int ControlIndex() const;
};

}  // namespace kaldo
