/*
 * Checks the reading and writing of statistics-package files end to end: fixture files of each
 * StatFormat go through ReadStatFile into a Recorder sink, and the results are compared with
 * hand-written variable lists and rows of shortest-form texts. Recorder also checks the calling
 * order the reader keeps (Variables before any Value, each cell once) and collects any breach as a
 * fault instead of failing at once. The writing tests build ForeignTable values, check the names
 * SavVariableNames and DtaVariableNames derive, and feed the output of WriteSavFile and
 * WriteDtaFile back through the reader. The oracle tests, guarded by KALDO_REQUIRE_ORACLE, have
 * PSPP and R's haven read the written files too.
 */
#include "doc/StatPackageFile.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../Oracle.h"
#include "../TempFolder.h"

namespace kaldo {

// Compares field by field and is declared in kaldo, so EXPECT_EQ on ForeignVariable and on vectors
// of them finds it by argument-dependent lookup; valueLabels must match as whole containers.
bool operator==(const ForeignVariable& a, const ForeignVariable& b) {
    return a.name == b.name && a.label == b.label && a.isString == b.isString && a.format == b.format &&
           a.valueLabels == b.valueLabels;
}

// gtest finds PrintTo the same way and uses it to show a variable in failure messages as {name |
// label | kind | format | code=label ...} instead of raw bytes.
void PrintTo(const ForeignVariable& v, std::ostream* os) {
    *os << "{" << v.name << " | " << v.label << " | " << (v.isString ? "string" : "number") << " | " << v.format
        << " |";
    for (const auto& [code, label] : v.valueLabels) *os << " " << code << "=" << label;
    *os << "}";
}

namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
using Rows = std::vector<std::vector<std::string>>;

// Formats a double as the shortest text that reads back to the same value, e.g. 0.1 gives "0.1"
// and 2.5 gives "2.5"; comparing these texts therefore compares the doubles exactly, and
// std::to_chars ignores the locale.
std::string Shortest(double x) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, x);
    return std::string(text, end);
}

// Parses with std::from_chars, which also ignores the locale; on text that does not parse, x is
// left untouched, so the result is NaN.
double FromText(const std::string& text) {
    double x = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), x);
    return x;
}

// What a reader hands on, as rows of texts ("" where nothing came; numbers in their shortest form),
// with the order of the calls checked.
class Recorder : public IRecordSink {
public:
    // Counts the calls so the tests can require exactly one, and keeps the list as announced,
    // which may lack what the reader only learns later, such as the .dta value labels.
    void Variables(const std::vector<ForeignVariable>& variables) override {
        ++variablesCalls;
        announced = variables;
    }
    // Checks each value against the announced list before storing it: the kind must match
    // isString, a text may not be empty, and a cell may come only once. Because empty texts are
    // flagged, an empty cell always means that nothing came.
    void Value(std::uint64_t row, std::size_t variable, const ForeignValue& value) override {
        if (variablesCalls == 0) faults.push_back("a value before the variables");
        // A variable index past the list is recorded and the value is dropped, so it cannot index
        // out of range below.
        if (variable >= announced.size()) return faults.push_back("a value of no variable");
        const bool text = value.kind == ForeignValue::Kind::Text;
        if (text != announced[variable].isString) faults.push_back("a value of the wrong kind");
        if (text && value.text.empty()) faults.push_back("an empty text");
        // Rows grow on demand up to the highest row seen, each new row as wide as the announced
        // list: a first value for row 3 with two rows stored adds rows 2 and 3 of empty cells.
        // Rows after the last one given a value never appear, which is why expectations go through
        // Trimmed.
        if (rows.size() <= row) rows.resize(row + 1, std::vector<std::string>(announced.size()));
        std::string& cell = rows[row][variable];
        if (!cell.empty()) faults.push_back("a cell given twice");
        // Numbers are stored in shortest form and texts as copies of their bytes.
        cell = text ? std::string(value.text) : Shortest(value.number);
    }

    int variablesCalls = 0;
    std::vector<ForeignVariable> announced;
    Rows rows;
    // Breaches of the calling order or of the values, as readable phrases; every test expects this
    // to be empty.
    std::vector<std::string> faults;
};

std::string Fixture(const std::string& name) { return ReadFile(std::string(KALDO_TEST_DATA) + "/files/" + name); }

// One fixture and what reading it must give: the final variable list and the rows of texts as
// Recorder stores them.
struct Expected {
    const char* file;
    StatFormat format;
    std::vector<ForeignVariable> variables;
    Rows rows;  // trailing rows with nothing in them are left out
};

// The rows as a reader hands them on: rows where every value is missing do not show.
Rows Trimmed(Rows rows) {
    // Drops trailing rows whose every cell is empty, e.g. {{"1"}, {""}, {""}} becomes {{"1"}};
    // empty rows inside the table stay, and an all-empty table becomes {}.
    while (!rows.empty() && std::all_of(rows.back().begin(), rows.back().end(), [](auto& c) { return c.empty(); }))
        rows.pop_back();
    return rows;
}

// These are shared by the .sav and .zsav fixtures, which must read identically; labels and text
// values keep their UTF-8 bytes.
const ForeignVariable kId{"id", "番号", false, "F4.0", {}};
const ForeignVariable kScore{"score", "得点 (点)", false, "F9.2", {}};
// Value-label codes are the values' texts, including a negative one and a non-integral one.
const ForeignVariable kGrade{
    "grade", "評価", false, "F2.0", {{"-3", "minus three"}, {"1", "低い"}, {"2", "普通"}, {"2.5", "half"}}};
const ForeignVariable kBorn{"born", "Birth date", false, "DATE11", {}};
const ForeignVariable kName{"name", "", true, "A16", {}};
const ForeignVariable kCity{"city", "都市", true, "A9", {{"tk", "東京"}, {"os", "大阪"}}};
// Missing: score -99 and -98 (values), grade 90 thru 99 (a range), name "NA" (a string), and "." (system).
// Dates are seconds since 1582-10-14.
const Rows kSpssRows = {{"1", "12.5", "1", "13166064000", "Alice", "tk"},
                        {"2", "", "2", "13140835200", "山田 花子", "os"},
                        {"3", "", "", "", "", "tk"},
                        {"4", "7.25", "-3", "13928544000", "", "ky"},
                        {"5", "", "2.5", "12219292800", "Bob", ""}};

// The .dta grade variable; its value labels include one for the missing code .a.
const ForeignVariable kStataGrade{"grade", "評価", false, "%10.0g", {{"1", "低い"}, {"2", "高い"}, {".a", "無回答"}}};
// .a and .b are missing; dates are days since 1960-01-01.
const Rows kStataRows = {{"1", "1", "14610", "山田", "x", "1000000.0000000002"},
                         {"2", "", "", "", "yy", ""},
                         {"3", "2", "0", "Bob", "", "-2.5"},
                         {"4", "", "23435", "李", "zzz", "1e-300"}};

// Lists every fixture with its format and expected reading; the .por, sas7bdat and xpt entries
// differ from the shared constants where those formats keep less.
std::vector<Expected> Fixtures() {
    const std::string kSix(6, ' ');  // two Japanese characters in UTF-8, as the portable file gives them
    return {
        {"stat-spss.sav", StatFormat::Sav, {kId, kScore, kGrade, kBorn, kName, kCity}, kSpssRows},
        {"stat-spss.zsav", StatFormat::Sav, {kId, kScore, kGrade, kBorn, kName, kCity}, kSpssRows},
        // PSPP puts the UTF-8 bytes of Japanese text into the portable file, which has no characters for
        // them: they come as blanks. The portable file keeps no string missing values, so "NA" comes.
        {"stat-spss.por",
         StatFormat::Por,
         {{"ID", "", false, "F4.0", {}},
          {"SCORE", "       (   )", false, "F9.2", {}},
          {"GRADE", "", false, "F2.0", {{"-3", "minus three"}, {"1", kSix}, {"2", kSix}, {"2.5", "half"}}},
          {"BORN", "Birth date", false, "DATE11", {}},
          {"NAME", "", true, "A16", {}},
          {"CITY", "", true, "A9", {{"os", kSix}, {"tk", kSix}}}},
         {{"1", "12.5", "1", "13166064000", "Alice", "tk"},
          {"2", "", "2", "13140835200", "", "os"},
          {"3", "", "", "", "NA", "tk"},
          {"4", "7.25", "-3", "13928544000", "", "ky"},
          {"5", "", "2.5", "12219292800", "Bob", ""}}},
        {"stat-spss-empty.sav", StatFormat::Sav, {{"a", "first", false, "F9.2", {}}, {"b", "", false, "F8.0", {}}}, {}},
        {"stat-stata.dta",
         StatFormat::Dta,
         {{"id", "", false, "%10.0g", {}},
          kStataGrade,
          {"born", "", false, "%td", {}},
          {"name", "", true, "%-9s", {}},
          {"note", "", true, "%-9s", {}},
          {"x", "値 x", false, "%10.0g", {}}},
         kStataRows},
        {"stat-stata-old.dta",
         StatFormat::Dta,
         {{"id", "", false, "%10.0g", {}}, {"value", "a value", false, "%10.0g", {}}},
         {{"1", "0.5"}, {"2", ""}, {"3", "3"}}},
        // ReadStat's converter keeps no value labels and no formats in a SAS file.
        {"stat-sas.sas7bdat",
         StatFormat::Sas7bdat,
         {{"id", "", false, "", {}},
          {"grade", "評価", false, "grade", {}},
          {"born", "", false, "", {}},
          {"name", "", true, "", {}},
          {"note", "", true, "", {}},
          {"x", "値 x", false, "", {}}},
         kStataRows},
        {"stat-sas.xpt",
         StatFormat::Xport,
         {{"ID", "Identifier", false, "", {}}, {"DAY", "", false, "DATE", {}}, {"NAME", "", true, "", {}}},
         {{"1", "0", "ab"}, {"2", "22096", ""}, {"3", "", "c"}}},
    };
}

// Holds everything one read produces: the return value, the reason given on failure, the sink with
// what was announced and given, and the final variable list from the output parameter.
struct Outcome {
    bool ok = false;
    std::string why;
    Recorder sink;
    std::vector<ForeignVariable> variables;
};

// Runs ReadStatFile with fresh outputs each time, so no state carries from one read to the next.
Outcome Read(StatFormat format, std::string_view bytes) {
    Outcome out;
    out.ok = ReadStatFile(format, bytes, out.sink, &out.variables, &out.why);
    return out;
}

TEST(StatPackageRead, EveryFixtureGivesItsVariablesAndEveryValue) {
    for (const Expected& expected : Fixtures()) {
        SCOPED_TRACE(expected.file);
        const std::string bytes = Fixture(expected.file);
        // An empty fixture would make every later check meaningless, so the case stops here.
        ASSERT_FALSE(bytes.empty());
        Outcome read = Read(expected.format, bytes);
        ASSERT_TRUE(read.ok) << read.why;
        // The final list, labels included, must match exactly; the sink must have seen exactly one
        // Variables call and no faults.
        EXPECT_EQ(read.variables, expected.variables);
        EXPECT_EQ(read.sink.variablesCalls, 1);
        EXPECT_EQ(read.sink.faults, std::vector<std::string>());
        EXPECT_EQ(read.sink.rows, Trimmed(expected.rows));
        // The variables come before the values with what the header says.
        ASSERT_EQ(read.sink.announced.size(), expected.variables.size());
        // Only names are compared with what the sink was told, since labels learned after the data
        // may be missing there.
        for (std::size_t i = 0; i < expected.variables.size(); ++i)
            EXPECT_EQ(read.sink.announced[i].name, expected.variables[i].name);
    }
}

TEST(StatPackageRead, ValueLabelsAfterTheDataReachTheFinalList) {
    // Stata keeps its value labels after the data: the sink saw none, the final list has them.
    Outcome read = Read(StatFormat::Dta, Fixture("stat-stata.dta"));
    ASSERT_TRUE(read.ok) << read.why;
    // Index 1 is grade, the only variable with value labels in this fixture.
    EXPECT_TRUE(read.sink.announced[1].valueLabels.empty());
    EXPECT_EQ(read.variables[1].valueLabels, kStataGrade.valueLabels);
}

// Every cut of every fixture is refused, or (where the cut takes nothing the reader needs: a
// portable file's end marker, a transport file's last record of padding) gives exactly the whole.
TEST(StatPackageRead, CutFilesAreRefusedOrWhole) {
    for (const Expected& expected : Fixtures()) {
        SCOPED_TRACE(expected.file);
        const std::string bytes = Fixture(expected.file);
        const Outcome whole = Read(expected.format, bytes);
        int accepted = 0;
        // Tries every proper prefix, from zero bytes to all but the last, so each fixture is read
        // once per byte of its length.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            Outcome cut = Read(expected.format, std::string_view(bytes).substr(0, n));
            if (!cut.ok) {
                // A refusal must always come with a reason.
                ASSERT_FALSE(cut.why.empty()) << n;
                continue;
            }
            ++accepted;
            // An xpt prefix ending on an 80-byte boundary may be accepted with fewer rows, so such
            // a prefix is only counted, not compared.
            if (expected.format == StatFormat::Xport && n % 80 == 0) continue;  // records hold no row count
            ASSERT_EQ(cut.sink.rows, whole.sink.rows) << "cut at " << n;
            ASSERT_EQ(cut.variables, whole.variables) << "cut at " << n;
        }
        // Only .por and xpt files may accept a prefix at all; for the other formats any accepted
        // cut fails the case.
        if (expected.format != StatFormat::Por && expected.format != StatFormat::Xport) {
            EXPECT_EQ(accepted, 0);
        }
    }
}

TEST(StatPackageRead, BytesOfAnotherKindAreRefused) {
    // Pairs each fixture with its own format. make-statfiles.sh is a text file listed under Sav,
    // so it is tried against every format, its own label included.
    const std::vector<std::pair<StatFormat, std::string>> own = {
        {StatFormat::Sav, "stat-spss.sav"},      {StatFormat::Sav, "stat-spss.zsav"},
        {StatFormat::Por, "stat-spss.por"},      {StatFormat::Dta, "stat-stata.dta"},
        {StatFormat::Dta, "stat-stata-old.dta"}, {StatFormat::Sas7bdat, "stat-sas.sas7bdat"},
        {StatFormat::Xport, "stat-sas.xpt"},     {StatFormat::Sav, "make-statfiles.sh"}};
    // Arbitrary bytes: nothing, a zeroed 80-byte block, 4096 letters, a comma-separated text and
    // an eight-byte signature of another kind of file.
    const std::vector<std::string> others = {"", std::string(80, '\0'), std::string(4096, 'x'), "id,score\n1,2\n",
                                             "\x89PNG\r\n\x1a\n"};
    for (StatFormat format :
         {StatFormat::Sav, StatFormat::Por, StatFormat::Dta, StatFormat::Sas7bdat, StatFormat::Xport}) {
        for (const auto& [fileFormat, file] : own) {
            // A fixture is skipped only when read as its own format; the script is never skipped.
            if (fileFormat == format && file != "make-statfiles.sh") continue;
            Outcome read = Read(format, Fixture(file));
            EXPECT_FALSE(read.ok) << file << " read as format " << static_cast<int>(format);
            EXPECT_FALSE(read.why.empty());
        }
        for (const std::string& bytes : others) {
            Outcome read = Read(format, bytes);
            EXPECT_FALSE(read.ok) << static_cast<int>(format) << " " << bytes.size();
            EXPECT_FALSE(read.why.empty());
        }
    }
}

// A Stata 119 header may claim up to 2^32 variables; the library must not be made to allocate for them.
TEST(StatPackageRead, AHeaderClaimingHugeCountsIsRefused) {
    const std::string dta = Fixture("stat-stata.dta");
    // The variable count sits between <K> and </K>; everything between them is replaced by the
    // four raw bytes of count in host byte order.
    const auto k = dta.find("<K>"), kEnd = dta.find("</K>");
    ASSERT_NE(k, std::string::npos);
    // Counts range from near 2^31 down to just above 100000; each one must be refused with a
    // reason.
    for (std::uint32_t count : {0x7fffffffu, 200000u, 100001u}) {
        std::string hostile =
            dta.substr(0, k) + "<K>" + std::string(reinterpret_cast<const char*>(&count), 4) + dta.substr(kEnd);
        // The first "118" in the bytes becomes "119", so the forged count is read under a 119
        // header.
        hostile.replace(hostile.find("118"), 3, "119");
        Outcome read = Read(StatFormat::Dta, hostile);
        EXPECT_FALSE(read.ok) << count;
        EXPECT_FALSE(read.why.empty());
    }
    // An SPSS header claiming 2^31 rows in a file holding five.
    std::string sav = Fixture("stat-spss.sav");
    const std::int32_t rows = 0x7fffffff;
    // Overwrites four header bytes of the .sav fixture with the claimed row count, in host byte
    // order.
    sav.replace(80, 4, reinterpret_cast<const char*>(&rows), 4);
    Outcome read = Read(StatFormat::Sav, sav);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.why.empty());
}

TEST(StatPackageRead, TheLocaleChangesNothing) {
    const std::string bytes = Fixture("stat-spss.sav");
    const Outcome before = Read(StatFormat::Sav, bytes);
    // Copies the current locale name, because the pointer setlocale returns may be overwritten by
    // later calls.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // Tries two spellings of a comma-decimal locale; if neither exists, the test is skipped with
    // the locale untouched.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no comma-decimal locale here";
    const Outcome during = Read(StatFormat::Sav, bytes);
    ForeignTable table;
    table.rows = 1;
    table.columns.push_back({"x", false, {2.5}, {}, 1});
    const auto written = WriteSavFile(table, nullptr, nullptr);
    // The locale is restored before any assertion, so a failing assertion cannot leave the rest of
    // the run under the comma-decimal locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(during.sink.rows, before.sink.rows);
    EXPECT_EQ(during.variables, before.variables);
    ASSERT_TRUE(written);
    // The file written under the comma locale must read back as 2.5.
    EXPECT_EQ(Read(StatFormat::Sav, *written).sink.rows, Rows{{"2.5"}});
}

// ---- Writing ---------------------------------------------------------------------------------

ForeignColumn Numbers(std::string name, int sheetColumn, std::vector<std::optional<double>> numbers) {
    // Follows the aggregate order of ForeignColumn: name, isText, numbers, texts, sheet column;
    // numeric columns leave texts empty.
    return {std::move(name), false, std::move(numbers), {}, sheetColumn};
}

// Text columns get sheet column 0; as NamesEqualButForCase shows, an empty name there becomes
// "label".
ForeignColumn Texts(std::string name, std::vector<std::string> texts) {
    return {std::move(name), true, {}, std::move(texts), 0};
}

// Builds numeric columns with no values and sheet columns numbered from 1, for tests that only
// look at names; an empty name becomes v plus that number, so "" at position 18 gives v18.
ForeignTable NamesOnly(const std::vector<std::string>& names) {
    ForeignTable table;
    for (std::size_t i = 0; i < names.size(); ++i)
        table.columns.push_back(Numbers(names[i], static_cast<int>(i + 1), {}));
    return table;
}

TEST(StatPackageWrite, NamesAreMadeValidAndUniqueForEachPackage) {
    const std::string long70(70, 'a');
    std::string japanese30, japanese40;
    for (int i = 0; i < 30; ++i) japanese30 += "値";
    for (int i = 0; i < 40; ++i) japanese40 += "値";
    // The first 63 bytes are the first 21 characters, since each 値 takes three bytes in UTF-8.
    const std::string japanese21 = japanese30.substr(0, 63);
    struct Case {
        std::string name, spss, stata;
    };
    // Each case is a name with what SavVariableNames and DtaVariableNames must make of it; a case
    // can depend on the ones before it, as "a.b" gets a_b_2 for .dta because "a b" already took
    // a_b. The long cases show the .sav cut at 64 bytes and the .dta cut at 32 characters: 30
    // Japanese characters stay whole for .dta but are cut to 21 for .sav.
    const std::vector<Case> cases = {
        {"score", "score", "score"},
        {"a b", "a_b", "a_b"},
        {"1st", "v1st", "v1st"},
        {"身長", "身長", "身長"},
        {"データ（値）", "データ_値_", "データ_値_"},
        {"AND", "AND_", "AND"},
        {"with", "with_", "with_"},
        {"in", "in", "in_"},
        {"_n", "v_n", "_n_"},
        {"str5", "str5", "str5_"},
        {"a.b", "a.b", "a_b_2"},
        {"x.", "x_", "x_"},
        {"@x", "v@x", "_x"},
        {long70, long70.substr(0, 64), long70.substr(0, 32)},
        {japanese30, japanese21, japanese30},
        {japanese40, japanese30.substr(0, 60) + "_2", japanese40.substr(0, 96)},  // 62 bytes with the suffix
        {"ab\xff", "ab_", "ab_"},
        {"", "v18", "v18"},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.name);
    const ForeignTable table = NamesOnly(names);
    // Both lists come from the same table, so their positions line up with the cases.
    const auto spss = SavVariableNames(table), stata = DtaVariableNames(table);
    ASSERT_EQ(spss.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(spss[i], cases[i].spss) << cases[i].name;
        EXPECT_EQ(stata[i], cases[i].stata) << cases[i].name;
    }
}

TEST(StatPackageWrite, NamesEqualButForCaseGetNumbersAndValidNamesKeepTheirs) {
    ForeignTable table = NamesOnly({"x", "X", "x_2", "", "v4"});
    table.columns.push_back(Texts("", {}));
    // Both writers give the same names here. x keeps its own. X clashes with x but for case and
    // takes _3, because x_2 is a valid name used later. The empty fourth name would be v4, which
    // is also used later, so it gets v4_2. The empty text column becomes label.
    for (const auto& names : {SavVariableNames(table), DtaVariableNames(table)})
        EXPECT_EQ(names, (std::vector<std::string>{"x", "X_3", "x_2", "v4_2", "v4", "label"}));
}

// A table with what goes wrong most: Japanese, a space, a leading digit, names equal but for case,
// an empty name, empty cells, numbers that need all 17 digits, Japanese text.
ForeignTable AwkwardTable() {
    ForeignTable table;
    table.rows = 4;
    // Seven columns of four rows; nextafter(1e6, 2e6) is the next double above 1e6, whose shortest
    // text needs 17 significant digits.
    table.columns = {
        Texts("", {"東京", "", "大阪府大阪市", "x"}),
        Numbers("身長", 1, {std::nextafter(1e6, 2e6), std::nullopt, -0.1, 1e6 + 0.3}),
        Numbers("a b", 2, {1, 2, 3, std::nullopt}),
        Numbers("1st", 3, {123456.78901234567, 5, std::nullopt, -7}),
        Numbers("Score", 4, {1, 2, 3, 4}),
        Numbers("score", 5, {4, 5, 6, 0.1}),
        Numbers("", 6, {std::nullopt, std::nullopt, 7, std::nullopt}),
    };
    return table;
}

// These are the names every writer must give AwkwardTable's columns, in order; Score keeps its own
// name and score becomes score_2.
const std::vector<std::string> kWrittenNames = {"label", "身長", "a_b", "v1st", "Score", "score_2", "v6"};
// A renamed column keeps its original name as its label; columns whose names stayed the same or
// were empty get no label.
const std::vector<std::string> kWrittenLabels = {"", "", "a b", "1st", "", "score", ""};
// The renamings reported through the out-parameter, original then new, only for names that
// changed.
const std::vector<StatRenaming> kRenamed = {
    {"", "label"}, {"a b", "a_b"}, {"1st", "v1st"}, {"score", "score_2"}, {"", "v6"}};

// The table's cells as a reader gives them.
Rows CellsOf(const ForeignTable& table) {
    // Builds the expected rows straight from the table in the same text form Recorder uses; a
    // missing number and an empty text both give "".
    Rows rows(table.rows, std::vector<std::string>(table.columns.size()));
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        for (std::size_t r = 0; r < table.rows; ++r) {
            const ForeignColumn& column = table.columns[c];
            rows[r][c] = column.isText ? column.texts[r] : column.numbers[r] ? Shortest(*column.numbers[r]) : "";
        }
    return rows;
}

// Pairs a writer with the format used to read its output back; the renaming and reason
// out-parameters may be nullptr, as the other tests pass them.
struct Writer {
    const char* what;
    StatFormat format;
    std::optional<std::string> (*write)(const ForeignTable&, std::vector<StatRenaming>*, std::string*);
};

const std::vector<Writer> kWriters = {{"sav", StatFormat::Sav, WriteSavFile}, {"dta", StatFormat::Dta, WriteDtaFile}};

TEST(StatPackageWrite, WhatIsWrittenReadsBackExactly) {
    const ForeignTable table = AwkwardTable();
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        std::vector<StatRenaming> renamed;
        std::string why;
        const auto bytes = writer.write(table, &renamed, &why);
        ASSERT_TRUE(bytes) << why;
        EXPECT_EQ(renamed, kRenamed);
        Outcome read = Read(writer.format, *bytes);
        ASSERT_TRUE(read.ok) << read.why;
        ASSERT_EQ(read.variables.size(), kWrittenNames.size());
        for (std::size_t i = 0; i < kWrittenNames.size(); ++i) {
            EXPECT_EQ(read.variables[i].name, kWrittenNames[i]);
            EXPECT_EQ(read.variables[i].label, kWrittenLabels[i]);
            // Only the first column, the text one, may come back as a string.
            EXPECT_EQ(read.variables[i].isString, i == 0);
        }
        // Equal shortest texts mean equal doubles, so every number must survive the file as the
        // same double, and missing cells must stay missing.
        EXPECT_EQ(read.sink.rows, CellsOf(table));
    }
}

TEST(StatPackageWrite, EdgeTablesAreWrittenOrRefusedWithAReason) {
    ForeignTable empty;  // no rows: the text column still gets a width
    empty.columns = {Texts("name", {}), Numbers("x", 1, {})};
    ForeignTable longLabel = NamesOnly({std::string(100, 'a') + " " + std::string(300, 'b')});
    std::string japaneseLabel = "a ";
    for (int i = 0; i < 100; ++i) japaneseLabel += "値";  // 302 bytes, 102 characters
    ForeignTable cutJapanese = NamesOnly({japaneseLabel});
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        // With no rows the file must still read, with both variables and no rows at all.
        const auto bytes = writer.write(empty, nullptr, nullptr);
        ASSERT_TRUE(bytes);
        Outcome read = Read(writer.format, *bytes);
        ASSERT_TRUE(read.ok) << read.why;
        EXPECT_EQ(read.variables.size(), 2u);
        EXPECT_TRUE(read.sink.rows.empty());

        const bool spss = writer.format == StatFormat::Sav;
        Outcome labels = Read(writer.format, *writer.write(longLabel, nullptr, nullptr));
        // The invalid name becomes the label, cut to 256 bytes for .sav and 80 for .dta; the
        // 401-character name shows both cuts.
        EXPECT_EQ(labels.variables.at(0).label, longLabel.columns[0].name.substr(0, spss ? 256 : 80));
        labels = Read(writer.format, *writer.write(cutJapanese, nullptr, nullptr));
        // SPSS: 256 bytes cut to a whole character (2 + 84 * 3 = 254); Stata: 80 characters.
        EXPECT_EQ(labels.variables.at(0).label, japaneseLabel.substr(0, spss ? 254 : 2 + 78 * 3));
    }
    // Three tables both writers must refuse with a reason: an infinite value, a column with fewer
    // values than table.rows, and a 40000-byte text.
    ForeignTable notFinite = NamesOnly({"x"});
    notFinite.rows = 1;
    notFinite.columns[0].numbers = {INFINITY};
    ForeignTable ragged = NamesOnly({"x"});
    ragged.rows = 2;
    ragged.columns[0].numbers = {1};
    ForeignTable longText;
    longText.rows = 1;
    longText.columns = {Texts("t", {std::string(40000, 'a')})};
    for (const Writer& writer : kWriters)
        for (const ForeignTable* table : {&notFinite, &ragged, &longText}) {
            std::string why;
            EXPECT_FALSE(writer.write(*table, nullptr, &why)) << writer.what;
            EXPECT_FALSE(why.empty());
        }
}

// ---- Other programs read what is written ------------------------------------------------------

// Splits a line of comma-separated values as PSPP writes them (quotes around fields that need them).
std::vector<std::string> CsvFields(const std::string& line) {
    // Starts with one empty field, so an empty line gives {""}. Inside quotes a doubled quote adds
    // one quote, so a,"b,""c""" gives a and b,"c". Carriage returns are dropped, so CRLF lines
    // split the same way.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) fields.emplace_back();
        else if (c != '\r') fields.back() += c;
    }
    return fields;
}

// Splits on newlines; a final newline adds no empty line, so a CSV with a header and four rows
// gives five lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A numeric cell of another program's text against the table's number: the same double.
std::string Canonical(const std::string& text, bool isText) {
    // Texts pass unchanged. Numeric cells are trimmed of spaces, "" or "NA" becomes missing, and
    // anything else is printed again in shortest form, e.g. " 12.50" gives "12.5", matching
    // CellsOf; text that does not parse gives the text of NaN.
    if (isText) return text;
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
    if (trimmed.empty() || trimmed == "NA") return "";
    return Shortest(FromText(trimmed));
}

TEST(StatPackageOracle, PsppReadsTheSavFile) {
    KALDO_REQUIRE_ORACLE("/usr/bin/pspp", "PSPP");
    KALDO_REQUIRE_ORACLE("/usr/bin/pspp-convert", "PSPP");
    TempFolder folder;
    const ForeignTable table = AwkwardTable();
    // Writes the awkward table, then a syntax file that reopens it and displays the labels of its
    // variables.
    WriteFile(folder / "t.sav", *WriteSavFile(table, nullptr, nullptr));
    WriteFile(folder / "labels.sps", "GET FILE='" + folder / "t.sav" + "'.\nDISPLAY LABELS.\n");
    const std::string quiet = " >/dev/null 2>&1";
    // Converts to CSV, then runs the syntax from inside the folder so the relative output name
    // labels.csv lands there; output is silenced and only the exit status is checked.
    ASSERT_EQ(std::system(("/usr/bin/pspp-convert '" + folder / "t.sav" + "' '" + folder / "t.csv'" + quiet).c_str()),
              0);
    ASSERT_EQ(
        std::system(("cd '" + folder.Path().string() + "' && /usr/bin/pspp -o labels.csv labels.sps" + quiet).c_str()),
        0);

    const auto data = Lines(ReadFile(folder / "t.csv"));
    // One header line of names plus one line per row.
    ASSERT_EQ(data.size(), table.rows + 1);
    EXPECT_EQ(CsvFields(data[0]), kWrittenNames);
    Rows rows;
    for (std::size_t r = 1; r < data.size(); ++r) {
        auto fields = CsvFields(data[r]);
        ASSERT_EQ(fields.size(), table.columns.size());
        for (std::size_t c = 0; c < fields.size(); ++c) fields[c] = Canonical(fields[c], table.columns[c].isText);
        rows.push_back(fields);
    }
    EXPECT_EQ(rows, CellsOf(table));

    // "Name,Position,Label" and a line for each variable.
    const auto labels = Lines(ReadFile(folder / "labels.csv"));
    std::vector<std::string> names, texts;
    for (const std::string& line : labels) {
        const auto fields = CsvFields(line);
        // Keeps the lines of exactly three fields other than the header; lines with another number
        // of fields are ignored.
        if (fields.size() == 3 && fields[0] != "Name") names.push_back(fields[0]), texts.push_back(fields[2]);
    }
    EXPECT_EQ(names, kWrittenNames);
    EXPECT_EQ(texts, kWrittenLabels);
}

TEST(StatPackageOracle, HavenReadsTheSavAndDtaFiles) {
    KALDO_REQUIRE_ORACLE("/usr/bin/Rscript", "R");
    TempFolder folder;
    const ForeignTable table = AwkwardTable();
    WriteFile(folder / "t.sav", *WriteSavFile(table, nullptr, nullptr));
    WriteFile(folder / "t.dta", *WriteDtaFile(table, nullptr, nullptr));
    // One line per variable: name, label, then its values, tab-separated; numbers with 17 digits.
    WriteFile(folder / "dump.R", R"(
library(haven)
args <- commandArgs(TRUE)
d <- if (grepl("dta$", args[1])) read_dta(args[1]) else read_sav(args[1])
out <- character()
for (n in names(d)) {
  x <- d[[n]]
  label <- attr(x, "label")
  if (is.null(label)) label <- ""
  v <- if (is.character(x)) x else ifelse(is.na(x), "NA", sprintf("%.17g", as.double(x)))
  out <- c(out, paste(c(n, label, v), collapse = "\t"))
}
con <- file(args[2], "wb")
writeLines(enc2utf8(out), con, useBytes = TRUE)
close(con)
)");
    // The script writes each file's dump to the same out.txt, overwriting it on each pass.
    for (const char* file : {"t.sav", "t.dta"}) {
        SCOPED_TRACE(file);
        const std::string command = "/usr/bin/Rscript '" + folder / "dump.R" + "' '" + folder / file + "' '" +
                                    folder / "out.txt' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const auto lines = Lines(ReadFile(folder / "out.txt"));
        ASSERT_EQ(lines.size(), table.columns.size());
        Rows rows(table.rows, std::vector<std::string>(table.columns.size()));
        for (std::size_t c = 0; c < lines.size(); ++c) {
            std::vector<std::string> fields;
            // The appended tab makes getline also return a last field that is empty; without it a
            // final empty text would be lost, and the count would fall one short of rows + 2.
            std::istringstream in(lines[c] + "\t");
            for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
            ASSERT_EQ(fields.size(), table.rows + 2) << lines[c];
            EXPECT_EQ(fields[0], kWrittenNames[c]);
            EXPECT_EQ(fields[1], kWrittenLabels[c]);
            // Fields 0 and 1 are the name and the label, so row r sits at r + 2, made canonical
            // according to its column's kind.
            for (std::size_t r = 0; r < table.rows; ++r) rows[r][c] = Canonical(fields[r + 2], table.columns[c].isText);
        }
        EXPECT_EQ(rows, CellsOf(table));
    }
}

}  // namespace
}  // namespace kaldo
