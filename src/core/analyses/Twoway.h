#pragma once
// Two-way analyses of variance: the selected range as a layout with one value per cell, and the
// two-factor designation as a factorial design (unweighted means, a non-significant interaction
// pooled into the error before the comparisons of the main effects) or as a split-plot
// repeated-measures design (subjects within the levels of A measured at every level of B), the
// latter with Hotelling's profile analysis when A has two levels.
#include "analyses/StatisticsFrame.h"
#include "dialogs/TwowayDialog.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

// The selected range, every cell of which the caller has found valid.
void TwowayNoRepetition(CKALDODoc& doc, const TwowayComparisons& comparisons);
// The two-factor designation, which the caller has found complete.
void TwowayFactorial(CKALDODoc& doc, const TwowayComparisons& comparisons);
// The two-factor designation, whose cells of one A level the caller has found valid in the same rows.
void TwowayRepeated(CKALDODoc& doc);

RunOutcome RunTwoway(CommandContext& view);
RunOutcome RunTwowayRepeat(CommandContext& view);

}  // namespace kaldo
