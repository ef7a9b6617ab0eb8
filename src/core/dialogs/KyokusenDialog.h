#pragma once
// Which curve the regression-curve command fits: six radio buttons whose index is the kind.
#include "dialogs/DialogModel.h"

namespace kaldo {

class CKyokusenDialog : public CDialogModel {
public:
    static constexpr int kGroup = 1018;
    static constexpr int kFirstKind = 1019;  // kinds 0..5 are ids kFirstKind..kFirstKind + 5
    static constexpr int kKinds = 6;

    CKyokusenDialog();

    int Kind() const;
    void SetKind(int kind);
};

}  // namespace kaldo
