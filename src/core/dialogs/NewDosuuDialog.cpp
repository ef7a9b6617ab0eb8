/*
 * Models the frequency-table settings. Three disabled edits show the data's maximum, minimum and
 * count, and three editable ones take the upper and lower limits and the number of classes. The
 * setters write numbers with four decimals, and the getters read them back through ParseDecimal
 * and ParseInteger, which return 0 for bad text. Validate runs on OK and refuses limits that are
 * too long, infinite or NaN, and a class count that is not an integer in range.
 */
#include "dialogs/NewDosuuDialog.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "text/Cp932.h"
#include "text/Numbers.h"

namespace kaldo {

namespace {

// The number at the start of text; from_chars also reads "inf" and "nan", which no field means.
std::optional<double> ReadDecimal(const std::string& text) {
    // Leading whitespace and a plus sign are skipped here because from_chars accepts neither. The
    // fixed format reads no exponent and stops at the first character it cannot use, so "3.5kg"
    // gives 3.5.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

double ParseDecimal(const std::string& text) {
    const auto value = ReadDecimal(text);
    // Unreadable text, inf and nan all read as 0.0.
    return value && std::isfinite(*value) ? *value : 0.0;
}

bool IsNonFiniteDecimal(const std::string& text) {
    const auto value = ReadDecimal(text);
    // True only for text that reads as inf or nan; text with no number at all is not caught here.
    return value && !std::isfinite(*value);
}

bool ParseInteger(const std::string& text, int& value) {
    // Blanks and tabs are trimmed at both ends, and the rest must be an integer entirely: " +7 "
    // gives 7, "7x" fails, and a value beyond the int range fails because from_chars reports it.
    std::size_t b = text.find_first_not_of(" \t");
    std::size_t e = text.find_last_not_of(" \t");
    // Empty or all-blank text is never an integer.
    if (b == std::string::npos) return false;
    if (text[b] == '+') ++b;
    auto result = std::from_chars(text.data() + b, text.data() + e + 1, value);
    return result.ec == std::errc() && result.ptr == text.data() + e + 1;
}

CNewDosuuDialog::CNewDosuuDialog() : CDialogModel("CNewDosuuDialog", 142, KTEXT("度数分布表の設定")) {
    Add({.id = kMaximum, .kind = ControlKind::Edit, .label = KTEXT("最大値"), .enabled = false});
    Add({.id = kMinimum, .kind = ControlKind::Edit, .label = KTEXT("最小値"), .enabled = false});
    Add({.id = kCount, .kind = ControlKind::Edit, .label = KTEXT("ﾃﾞｰﾀ数"), .enabled = false});
    Add({.id = kUpper, .kind = ControlKind::Edit, .label = KTEXT("最大設定")});
    Add({.id = kLower, .kind = ControlKind::Edit, .label = KTEXT("最小設定")});
    Add({.id = kClasses, .kind = ControlKind::Edit, .label = KTEXT("階級数(５から２０)")});
}

void CNewDosuuDialog::SetData(double maximum, double minimum, int count) {
    Find(kMaximum)->text = Format("%.4f", maximum);
    Find(kMinimum)->text = Format("%.4f", minimum);
    Find(kCount)->text = Format("%d", count);
}

void CNewDosuuDialog::SetLimits(double upper, double lower) {
    Find(kUpper)->text = Format("%.4f", upper);
    Find(kLower)->text = Format("%.4f", lower);
}

void CNewDosuuDialog::SetClasses(int classes) { Find(kClasses)->text = Format("%d", classes); }

double CNewDosuuDialog::Upper() const { return ParseDecimal(Find(kUpper)->text); }
double CNewDosuuDialog::Lower() const { return ParseDecimal(Find(kLower)->text); }

int CNewDosuuDialog::Classes() const {
    int k = 0;
    // Text that does not parse gives 0 classes.
    return ParseInteger(Find(kClasses)->text, k) ? k : 0;
}

std::optional<std::string> CNewDosuuDialog::Validate() {
    // The edit fields limit typing to 20 characters; text that arrives longer is refused.
    for (int id : {kUpper, kLower})
        if (Find(id)->text.size() > kMaxLimitChars) return KTEXT("20 文字以内で入力してください。");
    // Only inf and nan are refused here; limits with no number pass, and Upper() and Lower() read
    // them as 0.
    for (int id : {kUpper, kLower})
        if (IsNonFiniteDecimal(Find(id)->text)) return KTEXT("数値を入力してください。");
    int k = 0;
    // The class count is checked for being an integer before its range, so "abc" gets the integer
    // message rather than the range message.
    if (!ParseInteger(Find(kClasses)->text, k)) return KTEXT("整数を入力してください。");
    if (k < kMinClasses || k > kMaxClasses) return KTEXT("5 から 20 までの整数を入力してください。");
    return std::nullopt;
}

}  // namespace kaldo
