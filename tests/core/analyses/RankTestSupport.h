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
    static const std::map<std::string, std::vector<std::string>> sets = [] {
        std::map<std::string, std::vector<std::string>> m;
        std::istringstream in(ReadFile(std::string(KALDO_TEST_DATA) + "/../analyses/rank_datasets.txt"));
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
inline void ExpectRankRLines(const std::string& caseName, const std::string& report) {
    std::istringstream in(ReadFile(std::string(KALDO_TEST_DATA) + "/../analyses/rank_expected.txt"));
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab == std::string::npos || line.substr(0, tab) != caseName) continue;
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 't') { text += '\t'; ++i; }
            else text += line[i];
        }
        ++found;
        const std::string expected = Utf8ToCp932(text);
        EXPECT_NE(("\n" + report).find("\n" + expected + "\n"), std::string::npos)
            << caseName << ": R's line not in the report: " << text << "\nreport:\n" << Cp932ToUtf8(report);
    }
    EXPECT_GT(found, 0) << "R gave no lines for " << caseName;
}

}  // namespace kaldo::testing
