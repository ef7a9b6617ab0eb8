#pragma once
// The data sets and R's lines of the rank, contingency, goodness-of-fit, Bartlett and outlier
// reports: tests/analyses/rank_datasets.txt and rank_expected.txt (written by check_rank.R), in
// the formats of datasets.txt and r_expected.txt.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"

namespace kaldo::testing {

inline const std::vector<std::string>& RankDataSet(const std::string& name) {
    return DataSetIn("rank_datasets.txt", name);
}

// Every line R computed for the case appears as a whole line of the report.
inline void ExpectRankRLines(const std::string& caseName, const std::string& report) {
    ExpectRLinesIn("rank_expected.txt", caseName, report);
}

}  // namespace kaldo::testing
