#pragma once
// The tests on counts and on spreads: the chi-square test of independence on the selected range,
// Fisher's exact test on a selected 2x2 range, the chi-square goodness of fit of X (observed) to
// Y (expected), Bartlett's test of equal variances over the one-factor designation, and the
// Thompson and Grubbs-Smirnov tests for an outlying maximum or minimum of the active column.
#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

void ChiSquareTest(CKALDODoc& doc);
void FisherExactTest(CKALDODoc& doc);
void GoodnessOfFitTest(CKALDODoc& doc);
void BartlettTest(CKALDODoc& doc);
void ThompsonTest(CKALDODoc& doc);
void GrubbsSmirnovTest(CKALDODoc& doc);

// Fisher's exact probabilities of the table (a b / c d) under its margins: two-sided, the tables
// no more probable than the observed one; one-sided, the observed table and those beyond it on
// its side of the distribution. Cells must be 0 or more with a total of at most 2000.
struct FisherProbabilities {
    double table, twoSided, oneSided;
};
FisherProbabilities FisherExact(int a, int b, int c, int d);

RunOutcome RunChiSquareTest(CommandContext& view);
RunOutcome RunFisherTest(CommandContext& view);
RunOutcome RunGoodnessOfFitTest(CommandContext& view);
RunOutcome RunBartlettTest(CommandContext& view);
RunOutcome RunThompsonTest(CommandContext& view);
RunOutcome RunGrubbsSmirnovTest(CommandContext& view);

}  // namespace kaldo
