#pragma once
// A document, a scripted platform and a view for running statistics commands, the shared data
// sets (also read by tests/analyses/check_reports.R) and the golden report files.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../Oracle.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/KALDOView.h"

namespace kaldo::testing {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string AnalysesFile(const std::string& name) {
    return std::string(KALDO_TEST_DATA) + "/../analyses/" + name;
}

// The data sets of a file of tests/analyses/ (also read by the R scripts there): lines
// "name: v1 v2 ..." with "_" for an empty cell, in file order.
using DataSetLines = std::vector<std::pair<std::string, std::vector<std::string>>>;
inline const DataSetLines& DataSetsIn(const std::string& file) {
    static std::map<std::string, DataSetLines> cache;
    auto [it, added] = cache.try_emplace(file);
    if (added) {
        std::istringstream in(ReadFile(AnalysesFile(file)));
        for (std::string line; std::getline(in, line);) {
            auto colon = line.find(':');
            if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
            std::istringstream values(line.substr(colon + 1));
            std::vector<std::string> cells;
            for (std::string v; values >> v;) cells.push_back(v == "_" ? "" : v);
            it->second.emplace_back(line.substr(0, colon), cells);
        }
    }
    return it->second;
}

inline const std::vector<std::string>& DataSetIn(const std::string& file, const std::string& name) {
    for (const auto& [setName, cells] : DataSetsIn(file))
        if (setName == name) return cells;
    ADD_FAILURE() << "no data set " << name << " in " << file;
    static const std::vector<std::string> none;
    return none;
}

inline const std::vector<std::string>& DataSet(const std::string& name) { return DataSetIn("datasets.txt", name); }

// Lines R expects in a report, by case, from a file of tests/analyses/ written by an R script:
// "case<TAB>line" with tabs inside the line written as \t; lines are UTF-8, returned as CP932.
inline std::vector<std::string> ExpectedLinesIn(const std::string& file, const std::string& caseName) {
    std::istringstream in(ReadFile(AnalysesFile(file)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t');
        if (tab == std::string::npos || line.substr(0, tab) != caseName) continue;
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 't') {
                text += '\t';
                ++i;
            } else text += line[i];
        }
        lines.push_back(Utf8ToCp932(text).text);
    }
    return lines;
}

inline std::vector<std::string> ExpectedLines(const std::string& caseName) {
    return ExpectedLinesIn("r_expected.txt", caseName);
}

// Every line R computed for the case appears as a whole line of the report.
inline void ExpectRLinesIn(const std::string& file, const std::string& caseName, const std::string& report) {
    auto lines = ExpectedLinesIn(file, caseName);
    EXPECT_FALSE(lines.empty()) << "R gave no lines for " << caseName;
    for (const auto& l : lines)
        EXPECT_NE(("\n" + report).find("\n" + l + "\n"), std::string::npos)
            << caseName << ": R's line not in the report: " << Cp932ToUtf8(l) << "\nreport:\n"
            << Cp932ToUtf8(report);
}

// The lines R computed for the case appear in the report one after another.
inline void ExpectRBlockIn(const std::string& file, const std::string& caseName, const std::string& report) {
    std::string block;
    for (const auto& l : ExpectedLinesIn(file, caseName)) block += l + "\n";
    ASSERT_FALSE(block.empty()) << "R gave no lines for " << caseName;
    EXPECT_NE(("\n" + report).find("\n" + block), std::string::npos) << caseName << ": R's lines not in the report:\n"
                                                                     << Cp932ToUtf8(block) << "\nreport:\n"
                                                                     << Cp932ToUtf8(report);
}

// Compares a report with tests/data/reports/name.txt byte for byte. With KALDO_WRITE_GOLDEN set
// the file is written instead (check it by hand before committing it).
inline void ExpectGolden(const std::string& name, const std::string& report) {
    const std::string path = std::string(KALDO_TEST_DATA) + "/reports/" + name + ".txt";
    if (::kaldo::testing::RewriteGoldens()) {
        std::ofstream(path, std::ios::binary) << report;
        return;
    }
    EXPECT_EQ(report, ReadFile(path)) << "report differs from " << path << "\nreport (UTF-8):\n" << Cp932ToUtf8(report);
}

inline void ExpectRLines(const std::string& caseName, const std::string& report) {
    ExpectRLinesIn("r_expected.txt", caseName, report);
}

// The texts "from" .. "to".
inline std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
    return v;
}

// One document with its view on a scripted platform.
struct Session {
    explicit Session(int rowSetting = kDefaultRowSetting) : doc(rowSetting) {}

    void Fill(int column, const std::string& name, const std::vector<std::string>& cells) {
        doc.SetCellText(column, 0, name);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            doc.ClearCell(column, static_cast<int>(i) + 1);
            doc.SetCellText(column, static_cast<int>(i) + 1, cells[i]);
        }
    }
    void FillSet(int column, const std::string& name, const std::string& dataSet) {
        Fill(column, name, DataSet(dataSet));
    }
    void Answer(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(platform.LoadAnswers(lines, &error)) << error;
    }
    // Runs a command with its answers, expecting every answer used, and returns the result store.
    std::string RunCommand(int command, const std::string& answers = "") {
        if (!answers.empty()) Answer(answers);
        view.OnCommand(command);
        EXPECT_EQ(platform.PendingAnswers(), 0u);
        EXPECT_FALSE(platform.Failed()) << platform.Failure();
        return doc.GetResult();
    }
    void SelectCell(int column, int row = 1) { doc.SetSelection(SheetSelection::Single(row, column)); }
    // Cells from (c1, r1) on, row by row, and the selection over the given range.
    void SetRange(int c1, int r1, int c2, int r2, const std::vector<std::vector<std::string>>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                doc.SetCellText(c1 + static_cast<int>(j), r1 + static_cast<int>(i), rows[i][j]);
        doc.SetSelection({{r1, c1}, {r2, c2}});
    }
    void MarkGroups(std::initializer_list<int> columns) {
        for (int c : columns) doc.SetOneFactorMark(c, 1);
    }
    std::vector<std::string> MessagesShown() const {
        std::vector<std::string> texts;
        for (const auto& m : platform.Messages()) texts.push_back(m.text);
        return texts;
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

class AnalysisTest : public ::testing::Test, public Session {};

}  // namespace kaldo::testing
