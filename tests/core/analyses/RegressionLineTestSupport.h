#pragma once
// The data sets and R's lines of the regression and rank correlation reports:
// tests/analyses/regression_datasets.txt and regression_expected.txt (written by
// check_regression.R), in the formats of datasets.txt and r_expected.txt.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"

namespace kaldo::testing {

inline const std::vector<std::string>& RegressionDataSet(const std::string& name) {
    return DataSetIn("regression_datasets.txt", name);
}

// Every line R computed for the case appears as a whole line of the report.
inline void ExpectRegressionRLines(const std::string& caseName, const std::string& report) {
    ExpectRLinesIn("regression_expected.txt", caseName, report);
}

// Columns 1 ("x") and 2 ("y") from the data sets name_x and name_y, designated as X and Y.
inline void FillPairs(Session& s, const std::string& name) {
    s.Fill(1, "x", RegressionDataSet(name + "_x"));
    s.Fill(2, "y", RegressionDataSet(name + "_y"));
    s.doc.SetTwoGroupX(1);
    s.doc.SetTwoGroupY(2);
}

}  // namespace kaldo::testing
