#pragma once
// Basic statistics, the frequency table and the random number table.
#include <vector>

#include "analyses/StatisticsFrame.h"

namespace kaldo {

class CKALDODoc;
class CommandContext;

// Summary statistics of the active cell's column; writes only "\n\n" when the column has fewer
// than 3 values. With several columns selected, one report for each column BasicColumns names.
void BasicStatistics(CKALDODoc& doc);
void BasicStatistics(CKALDODoc& doc, int c);
// The columns basic statistics reports: the active cell's column; with several columns selected,
// every selected data column that has at least 3 values, in column order.
std::vector<int> BasicColumns(const CKALDODoc& doc);
// Frequency table of the active cell's column: classes of the given width from lower on; the
// last class also counts the upper limit itself.
void FrequencyTable(CKALDODoc& doc, double lower, double upper, double width, int classes);
// Random assignments of groups 0..groups-1 over the given number of repetitions, completely
// randomised and in randomised blocks, from the generator seeded with seed.
void RandomTable(CKALDODoc& doc, int groups, int repetitions, unsigned seed);
// The same, seeded with the current time in seconds.
void RandomTable(CKALDODoc& doc, int groups, int repetitions);

// The suggested number of classes for n values: trunc(sqrt(n)) + 1, at most 20, at least 5.
int SuggestedClasses(int n);
struct ClassLimits {
    double lower, upper;
};
// Limits that centre k classes on the data's minimum and maximum.
ClassLimits SuggestedLimits(double minimum, double maximum, int classes);

// The commands' own steps in the frame.
RunOutcome RunBasicStatistics(CommandContext& view);
RunOutcome RunFrequencyTable(CommandContext& view);
RunOutcome RunRandomTable(CommandContext& view);

}  // namespace kaldo
