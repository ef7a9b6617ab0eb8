#pragma once
#include "dialogs/DialogModel.h"

namespace kaldo {

// Settings of the frequency table: the data's maximum, minimum and count (read only), the
// table's upper and lower limits and the number of classes (5 to 20).
class CNewDosuuDialog : public CDialogModel {
public:
    static constexpr int kMaximum = 1000, kMinimum = 1001, kCount = 1002;
    static constexpr int kUpper = 1003, kLower = 1004, kClasses = 1005;
    static constexpr int kMinClasses = 5, kMaxClasses = 20;
    static constexpr std::size_t kMaxLimitChars = 20;

    CNewDosuuDialog();
    void SetData(double maximum, double minimum, int count);
    void SetLimits(double upper, double lower);
    void SetClasses(int classes);
    double Upper() const;
    double Lower() const;
    int Classes() const;

    std::optional<std::string> Validate() override;
};

// The leading decimal number of a text (blanks and a sign allowed before it), 0 when there is
// none or it is not finite; the same reading whatever the process locale.
double ParseDecimal(const std::string& text);
// True for text that reads as infinity or not-a-number ("inf", "-nan"), which a numeric field
// refuses.
bool IsNonFiniteDecimal(const std::string& text);
// An integer field's value: true and the number when the whole text (blanks aside) is one.
bool ParseInteger(const std::string& text, int& value);

}  // namespace kaldo
