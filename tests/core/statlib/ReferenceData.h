#pragma once
// Reads the reference tables that tests/statlib/make_reference.R writes with R.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kaldo::test {

struct ReferenceRow {
    std::string kind;
    std::vector<double> values;  // the numeric fields after the kind, the expected value last
    std::string text;            // the line, for failure messages

    double Expected() const { return values.back(); }
    int Int(std::size_t i) const { return static_cast<int>(values[i]); }
};

// Rows of tests/data/statlib/<name>, optionally only those of one kind. Empty if the file is
// missing, which the callers turn into a failure.
inline std::vector<ReferenceRow> ReadReference(const std::string& name, const std::string& kind = "") {
    std::vector<ReferenceRow> rows;
    std::ifstream in(std::string(KALDO_TEST_DATA) + "/statlib/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ReferenceRow row;
        row.text = line;
        std::getline(fields, row.kind, ',');
        if (!kind.empty() && row.kind != kind) continue;
        for (std::string field; std::getline(fields, field, ',');)
            row.values.push_back(std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

// |got - expected| <= rel |expected| + abs, with infinities equal to themselves.
inline bool Close(double got, double expected, double rel, double abs = 0.0) {
    if (got == expected) return true;
    return std::abs(got - expected) <= rel * std::abs(expected) + abs;
}

}  // namespace kaldo::test
