#pragma once
// The tests on the two-group designation: unpaired t (Student's or Welch's as an F test at 5 %
// decides), paired t and the F test for equal variances.
#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

void UnpairedTTest(CKALDODoc& doc);
// Leaves out the rows where only one of X and Y holds a value, lists them and enables them again.
void PairedTTest(CKALDODoc& doc);
void FTest(CKALDODoc& doc);

// Welch's degrees of freedom rounded to the nearest integer (halves upward); 0 when they cannot
// be formed (both variances zero).
int WelchDegreesOfFreedom(double varianceX, int nX, double varianceY, int nY);
// True when F = varianceX / varianceY lies within the two-sided 5 % limits of the F distribution.
bool VariancesCountAsEqual(double varianceX, int nX, double varianceY, int nY);

RunOutcome RunUnpairedTTest(CommandContext& view);
RunOutcome RunPairedTTest(CommandContext& view);
RunOutcome RunFTest(CommandContext& view);

}  // namespace kaldo
