// kaldo-batch with other programs' data files: the worksheet to open, and saves by extension read
// back by the programs the files are for.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "BatchOptions.h"
#include "BatchRun.h"
#include "Oracle.h"
#include "TempFolder.h"

namespace kaldo {
namespace {

// Result of one run: the exit status and what the run wrote to standard output and standard error.
// Status 2 with an empty out also stands for options that did not parse.
struct Outcome {
    int status = 0;
    std::string out, err;
};

// Parses args first. If parsing fails, RunBatch is never called and the parser's message comes
// back as err with status 2. Otherwise both streams are captured in strings, so nothing reaches
// the test's own terminal.
Outcome RunBatchWith(const std::vector<std::string>& args) {
    BatchOptions options;
    std::string error;
    if (!ParseBatchOptions(args, options, &error)) return {2, "", error};
    std::ostringstream out, err;
    const int status = RunBatch(options, out, err);
    return {status, out.str(), err.str()};
}

// Paths are relative to the files folder of the test data, so "../reports/..." reaches a sibling
// folder.
std::string Fixture(const std::string& name) { return std::string(KALDO_TEST_DATA) + "/files/" + name; }

// Each case adds its sheet options to the same open-and-save run. The expected line starts with
// the UTF-8 byte-order mark that the saved CSV carries. The first and second worksheets differ
// already in their first row, so the check shows which worksheet was opened.
TEST(BatchDataFiles, SheetChoosesTheWorksheetByNameOrNumber) {
    testing::TempFolder folder;
    const std::string csv = folder / "out.csv";
    // The sheet options as separate arguments ("--sheet", "2") or joined ("--sheet=計算"). An empty
    // list means no option, so the first worksheet is used.
    struct Case {
        std::vector<std::string> sheet;
        std::string firstLine;
    } cases[] = {
        {{},
         "\xEF\xBB\xBF"
         "2,5.25,"},  // the first worksheet: A1 = 2, B1 = A1 + A2
        {{"--sheet", "2"},
         "\xEF\xBB\xBF"
         "-1.5\r\n"},
        {{"--sheet", "二枚目"},
         "\xEF\xBB\xBF"
         "-1.5\r\n"},
        {{"--sheet=計算"},
         "\xEF\xBB\xBF"
         "2,5.25,"},
    };
    for (const Case& c : cases) {
        // The empty -e macro makes the run only open the workbook and save it as CSV. -q keeps
        // messages off err, so a failure shows only the run's error.
        std::vector<std::string> args{"-q", "-o", Fixture("sheet-gnumeric.xlsx"), "-e", "", "-s", csv};
        args.insert(args.end(), c.sheet.begin(), c.sheet.end());
        const Outcome run = RunBatchWith(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Only a prefix as long as the expected line is compared, so the rest of the sheet is
        // ignored. The failure message names the last sheet argument.
        EXPECT_EQ(testing::ReadFile(csv).substr(0, c.firstLine.size()), c.firstLine)
            << (c.sheet.empty() ? "" : c.sheet.back());
    }
    std::filesystem::remove(csv);
    // The workbook has two worksheets, so number 3 is out of range. The message lists every
    // worksheet by number and name so the user can pick one.
    const Outcome missing = RunBatchWith({"-o", Fixture("sheet-gnumeric.xlsx"), "--sheet", "3", "-e", "", "-s", csv});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("has no worksheet 3; it has: 1 計算, 2 二枚目"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists(csv));

    // A worksheet named for a file that is no workbook, or for no file at all.
    const Outcome text = RunBatchWith({"-o", Fixture("../reports/basic_heights.txt"), "--sheet", "1", "-e", ""});
    // Text read as a table is no workbook, so --sheet has nothing to choose from and the run
    // fails.
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.err.find("is not a workbook"), std::string::npos) << text.err;
    // --sheet with no file to open ends with status 2, the same status RunBatchWith gives to
    // options that fail to parse.
    EXPECT_EQ(RunBatchWith({"--sheet", "1", "-e", ""}).status, 2);
}

// A sheet from a text file saved by extension, and read by the programs each file is for.
TEST(BatchDataFiles, SavesByExtensionAreReadByTheirPrograms) {
    // The three readers checked here are the programs that read back the xlsx, dta and sav files
    // below.
    KALDO_REQUIRE_ORACLE("/usr/bin/python3", "Python 3 with openpyxl");
    KALDO_REQUIRE_ORACLE("/usr/bin/Rscript", "R with haven");
    KALDO_REQUIRE_ORACLE("/usr/bin/pspp-convert", "PSPP");
    testing::TempFolder folder;
    const std::string in = folder / "in.csv";
    // The header mixes a Japanese name with a name that contains a space. Row b has an empty cell,
    // and its weight has six decimals, so each reader shows how names, missing values and
    // precision survive.
    std::ofstream(in) << "id,身長,weight kg\na,170.5,60\nb,,1000000.123456\n";

    const std::string xlsx = folder / "out.xlsx";
    // No -q here, so the warning that data settings, statistics results and column widths are not
    // carried into the xlsx can be seen on err.
    Outcome run = RunBatchWith({"-o", in, "-e", "", "-s", xlsx});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("データ設定、統計結果、列幅は入りません"), std::string::npos) << run.err;
    // openpyxl prints each row of the active sheet as a tuple. The empty cell comes back as None,
    // and 60 stays an integer while 170.5 is a float.
    EXPECT_EQ(
        testing::RunCommand("/usr/bin/python3 -c 'import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                            "for r in ws.iter_rows(values_only=True): print(r)' " +
                            xlsx),
        "('id', '身長', 'weight kg')\n('a', 170.5, 60)\n('b', None, 1000000.123456)\n");

    const std::string sav = folder / "out.sav";
    run = RunBatchWith({"-q", "-o", in, "-e", "", "-s", sav});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string converted = folder / "pspp.csv";
    // pspp-convert writes the sav back out as CSV under a UTF-8 locale. The variable name "weight
    // kg" comes back as weight_kg, because a space cannot stand in a variable name there.
    testing::RunCommand("LC_ALL=C.UTF-8 /usr/bin/pspp-convert " + sav + " -O csv " + converted + " 2>&1");
    EXPECT_EQ(testing::ReadFile(converted), "id,身長,weight_kg\na,170.5,60\nb, ,1000000.123456\n")
        << "PSPP shows missing as a space";

    const std::string dta = folder / "out.dta";
    run = RunBatchWith({"-q", "-o", in, "-e", "", "-s", dta});
    ASSERT_EQ(run.status, 0) << run.err;
    // R prints the column names, the label attribute of column 3, that column's values to six
    // decimals and then column 1, all joined by "|". The original header "weight kg" survives as
    // the label of weight_kg.
    EXPECT_EQ(
        testing::RunCommand("/usr/bin/Rscript -e 'd <- haven::read_dta(commandArgs(TRUE)[1]); "
                            "cat(names(d), attr(d[[3]], \"label\"), sprintf(\"%.6f\", d[[3]]), d[[1]], sep = \"|\")' " +
                            dta + " 2>&1"),
        "id|身長|weight_kg|weight kg|60.000000|1000000.123456|a|b");
}

// A save question with no answer writes no file: the data file beside an imported text, the
// opened document, or an unnamed document in the current folder.
TEST(BatchDataFiles, AnUnansweredSaveQuestionWritesNothing) {
    testing::TempFolder folder;
    // data.kld sits beside the imported data.csv with the same stem, where a save of the imported
    // text would land.
    const std::string csv = folder / "data.csv", kld = folder / "data.kld", doc = folder / "doc.kld";
    std::ofstream(csv) << "x\n1\n";
    std::ofstream(kld) << "keep";
    // A real document is made first by importing and saving, so the second run has a named .kld to
    // open and edit.
    ASSERT_EQ(RunBatchWith({"-q", "-o", csv, "-s", doc, "-e", ""}).status, 0);
    const std::string saved = testing::ReadFile(doc);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // None of the three runs has -a, so the question that command 57600 raises gets no answer. The
    // expected err line shows that no answer counts as No.
    const Outcome imported = RunBatchWith({"-o", csv, "--command", "57600"});
    const Outcome edited = RunBatchWith({"-o", doc, "-e", "cell(1,1)=5;", "--command", "57600"});
    const Outcome unnamed = RunBatchWith({"-e", "cell(1,1)=5;", "--command", "57600"});
    std::filesystem::current_path(here);
    // The three runs end the same way: success, with the No answer reported on err.
    for (const Outcome* run : {&imported, &edited, &unnamed}) {
        EXPECT_EQ(run->status, 0) << run->err;
        EXPECT_NE(run->err.find("answered No; the document was not saved"), std::string::npos) << run->err;
    }
    EXPECT_EQ(testing::ReadFile(kld), "keep");
    EXPECT_EQ(testing::ReadFile(doc), saved);
    EXPECT_FALSE(std::filesystem::exists(folder / "無題.kld"));
}

}  // namespace
}  // namespace kaldo
