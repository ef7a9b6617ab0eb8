#pragma once
// The wording of a two-sided significance judgement for the reports whose verdict lines are not
// the shared "判定：" lines: the rank tests print it after their own prefixes.
#include <string>

namespace kaldo {

// "有意水準１％有意差あり", "有意水準５％有意差あり" or "有意水準５％有意差なし" by p; when
// the statistic or p is not a number, "計算できません（reason）" (reason CP932), so that a test
// that could not be computed is never read as showing no difference. CP932.
std::string SignificanceWords(double statistic, double p, const std::string& reason);

}  // namespace kaldo
