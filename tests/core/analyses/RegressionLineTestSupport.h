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

inline std::string RegressionFile(const std::string& name) {
    return ReadFile(std::string(KALDO_TEST_DATA) + "/../analyses/" + name);
}

inline const std::vector<std::string>& RegressionDataSet(const std::string& name) {
    static const std::map<std::string, std::vector<std::string>> sets = [] {
        std::map<std::string, std::vector<std::string>> m;
        std::istringstream in(RegressionFile("regression_datasets.txt"));
        std::string line;
        while (std::getline(in, line)) {
            auto colon = line.find(':');
            if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
            std::istringstream values(line.substr(colon + 1));
            std::vector<std::string> cells;
            for (std::string v; values >> v;) cells.push_back(v == "_" ? "" : v);
            m[line.substr(0, colon)] = cells;
        }
        return m;
    }();
    auto it = sets.find(name);
    if (it == sets.end()) {
        ADD_FAILURE() << "no data set " << name;
        static const std::vector<std::string> none;
        return none;
    }
    return it->second;
}

// Every line R computed for the case appears as a whole line of the report.
inline void ExpectRegressionRLines(const std::string& caseName, const std::string& report) {
    std::istringstream in(RegressionFile("regression_expected.txt"));
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab == std::string::npos || line.substr(0, tab) != caseName) continue;
        ++found;
        const std::string expected = Utf8ToCp932(line.substr(tab + 1));
        EXPECT_NE(("\n" + report).find("\n" + expected + "\n"), std::string::npos)
            << caseName << ": R's line not in the report: " << line.substr(tab + 1) << "\nreport:\n"
            << Cp932ToUtf8(report);
    }
    EXPECT_GT(found, 0) << "R gave no lines for " << caseName;
}

// Columns 1 ("x") and 2 ("y") from the data sets name_x and name_y, designated as X and Y.
inline void FillPairs(Session& s, const std::string& name) {
    s.Fill(1, "x", RegressionDataSet(name + "_x"));
    s.Fill(2, "y", RegressionDataSet(name + "_y"));
    s.doc.SetTwoGroupX(1);
    s.doc.SetTwoGroupY(2);
}

}  // namespace kaldo::testing
