/*
 * Words a two-sided verdict by p at 0.01 and 0.05. A statistic or p that is not a number gets the
 * cannot-compute words with reason.
 */
#include "analyses/Significance.h"

#include "analyses/Report.h"
#include "text/Cp932.h"

namespace kaldo {

std::string SignificanceWords(double statistic, double p, const std::string& reason) {
    if (!IsJudgeable(statistic, p)) return KTEXT("計算できません（") + reason + KTEXT("）");
    if (p < 0.01) return KTEXT("有意水準１％有意差あり");
    if (p < 0.05) return KTEXT("有意水準５％有意差あり");
    return KTEXT("有意水準５％有意差なし");
}

}  // namespace kaldo
