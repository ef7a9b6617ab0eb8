#pragma once
// Two-group discriminant analysis of the discriminant designation: Box's M test, the linear and
// the quadratic discriminant functions and their misclassification rates.
#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

void DiscriminantAnalysis(CKALDODoc& doc);

CheckResult CheckDiscriminant(CommandContext& view);
RunOutcome RunDiscriminant(CommandContext& view);

}  // namespace kaldo
