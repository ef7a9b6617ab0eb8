#pragma once
// One-way analysis of variance of the one-factor designation, as a factorial design (independent
// groups) or a repeated-measures design (each row one subject), with the multiple comparisons
// chosen in its dialog; the intraclass correlation of the same columns; Hotelling's T2 test of
// equal column means.
#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

struct OnewayComparisons {
    bool tukey = false, scheffe = false, bonferroni = false, dunnett = false, holm = false;
};

// Dunnett's control is the designation's control column, or the first designated column when
// that is not one of them.
void OnewayFactorial(CKALDODoc& doc, const OnewayComparisons& comparisons);
// Leaves out the rows that hold some but not all of the columns, lists them and enables them again.
void OnewayRepeated(CKALDODoc& doc, const OnewayComparisons& comparisons);
// ICC(2,1) of the designated columns as raters and the complete rows as subjects.
void IntraclassCorrelation(CKALDODoc& doc);
// On the rows as they are enabled: the caller has left out incomplete rows.
void HotellingT2OneFactor(CKALDODoc& doc);

RunOutcome RunOneway(CommandContext& view);
RunOutcome RunIntraclassCorrelation(CommandContext& view);

}  // namespace kaldo
