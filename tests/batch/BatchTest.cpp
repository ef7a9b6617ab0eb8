/*
 * These tests drive kaldo-batch in-process through ParseBatchOptions and RunBatch. The Batch
 * fixture gives each test a fresh temporary folder as its working directory and keeps the captured
 * output of the last run in out and err. They cover usage errors, exit statuses, answers files,
 * imports and saves, graphs, analyses, HTML results, failed runs and writes, links and pipes,
 * memory limits and menu commands by id. WellFormedXml checks saved SVGs, and FillTwoGroups builds
 * the macro text that many tests prepend.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "BatchOptions.h"
#include "BatchRun.h"
#include "text/Cp932.h"
#include "text/LineEnds.h"
#include "view/CommandIds.h"
#include "view/ReportHtml.h"

namespace kaldo {
namespace {

namespace fs = std::filesystem;

// Per-test folder and the captured streams of the most recent Run.
class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the test and removed before being made, so files left by an
        // earlier run cannot satisfy a check.
        dir = fs::temp_directory_path() /
              ("kaldo_batch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        previous = fs::current_path();
        // Relative names in answers files, such as "file out.svg", are written into this folder.
        fs::current_path(dir);
    }
    void TearDown() override {
        // The old working folder is restored before the folder is removed, so the process is not
        // left in a deleted directory.
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    // Returns 2 when parsing fails, without running. out and err then still hold the previous
    // run's text.
    int Run(std::vector<std::string> args) {
        BatchOptions options;
        std::string error;
        if (!ParseBatchOptions(args, options, &error)) return 2;
        std::ostringstream o, e;
        int status = RunBatch(options, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
    // Writes the bytes exactly as given, with no newline translation, and returns the full path
    // for use in options.
    std::string Write(const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir, previous;
    std::string out, err;
};

TEST_F(Batch, Usage) {
    // Each of these is a usage error, status 2: no work, a missing or zero row count, an unknown
    // encoding, a macro file given together with -e.
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"--rows"}), 2);
    EXPECT_EQ(Run({"--rows", "0", "-e", "exit();"}), 2);
    EXPECT_EQ(Run({"--encoding", "latin1", "-e", "exit();"}), 2);
    EXPECT_EQ(Run({"a.klm", "-e", "exit();"}), 2);
    // A macro file that does not exist parses fine and fails only when read, so the status is 1.
    EXPECT_EQ(Run({"missing.klm"}), 1);
    // An empty file name would quietly skip what the option asks for.
    for (const char* option : {"-o", "-a", "-s", "-r", "--save="}) {
        SCOPED_TRACE(option);
        const std::string o(option);
        EXPECT_EQ(Run(o.back() == '=' ? std::vector<std::string>{o, "-e", "exit();"}
                                      : std::vector<std::string>{o, "", "-e", "exit();"}),
                  2);
    }
}

TEST_F(Batch, OutputIsTheResultStoreInUtf8AndMessagesGoToStandardError) {
    // By default results go to out as UTF-8, and each message is echoed on err with the answer it
    // got.
    EXPECT_EQ(Run({"-e", "addresult(\"結果\\n\"); message(\"done\");"}), 0);
    EXPECT_EQ(out, "結果\n");
    EXPECT_EQ(err, "KALDO: done -> OK\n");
    // -q drops the message echo, and --encoding cp932 makes out hold CP932 bytes instead of UTF-8.
    EXPECT_EQ(Run({"-q", "--encoding", "cp932", "-e", "addresult(\"結果\"); message(\"done\");"}), 0);
    EXPECT_EQ(out, "\x8c\x8b\x89\xca");
    EXPECT_EQ(err, "");
}

TEST_F(Batch, ExitStatusFollowsHowTheRunEnded) {
    // exit() ends the run with status 0, and the results after it are never added.
    EXPECT_EQ(Run({"-q", "-e", "addresult(\"a\"); exit(); addresult(\"b\");"}), 0);
    EXPECT_EQ(out, "a");
    EXPECT_EQ(Run({"-q", "-e", "foo();"}), 1);
    // The endless loop hits the 100-step limit, and the message names the option so the user knows
    // what to raise.
    EXPECT_EQ(Run({"-q", "--max-steps", "100", "-e", "while (1) { #a = #a + 1; }"}), 1);
    EXPECT_NE(err.find("--max-steps"), std::string::npos);
}

TEST_F(Batch, AnswersAreUsedInOrderAndAMismatchStopsTheRun) {
    // The comment and blank line are skipped. "no" answers question(), so #q is 0 and prints as
    // 0.000000, and "text 山田" answers input().
    std::string answers = Write("answers.txt", "# comment\n\nno\ntext 山田\n");
    EXPECT_EQ(
        Run({"-q", "-a", answers, "-e", "#q = question(\"go?\"); $n = input(\"name\"); addresult($n); addresult(#q);"}),
        0);
    EXPECT_EQ(out, "山田0.000000");
    std::string wrong = Write("wrong.txt", "file /tmp/x\n");
    // A "file" answer where the message expects a different answer stops the run at once, so even
    // "after" is missing from out.
    EXPECT_EQ(Run({"-a", wrong, "-e", "message(\"hi\"); addresult(\"after\");"}), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("does not fit"), std::string::npos);
}

TEST_F(Batch, GraphSheetsTakeTheirProposalsWhenTheAnswersSaveTheGraph) {
    std::string csv = Write("data.csv", "name,before,after\na,3,6\nb,5,8\nc,4,7\nd,6,9\n");
    // The answer names the file that savegraph() asks for.
    std::string answers = Write("answers.txt", "file out.svg\n");
    EXPECT_EQ(Run({"-q", "-o", csv, "-a", answers, "-e", "setxvalue(1); setyvalue(2); oresenxy(); savegraph();"}), 0)
        << err;
    const std::string svg = Read(dir / "out.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The SVG carries the graph's title and the column name "before", so the saved graph is the
    // one that oresenxy() drew.
    EXPECT_NE(svg.find("折れ線グラフ--１因子２群"), std::string::npos);
    EXPECT_NE(svg.find("before"), std::string::npos);
}

TEST_F(Batch, OpensImportsSavesAndWritesResults) {
    std::string csv = Write("data.csv", "name,x\na,10\nb,20\n");
    std::string kld = (dir / "out.kld").string();
    std::string result = (dir / "result.txt").string();
    // cell(1,2) is the 20 in row 2. out ends in "\n" but the -r file in "\r\n", so -r writes CRLF
    // line ends.
    EXPECT_EQ(Run({"-q", "-o", csv, "-s", kld, "-r", result, "-e", "addresult(cell(1,2)); addresult(\"\\n\");"}), 0);
    EXPECT_EQ(out, "20\n");
    EXPECT_EQ(Read(result), "20\r\n");
    // Opening the saved .kld brings back its result store "20\n". The new result "a" is appended
    // after it.
    EXPECT_EQ(Run({"-q", "-o", kld, "-e", "addresult(cell(0,1));"}), 0);
    EXPECT_EQ(out, "20\na");  // the saved result store comes back with the document
    EXPECT_EQ(Run({"-q", "-o", (dir / "none.kld").string(), "-e", "exit();"}), 1);
}

TEST_F(Batch, GraphsAreDrawnAndSavedHeadless) {
    const std::string csv = Write("data.csv", "id,x,y\na,1,2\nb,2,4.5\nc,3,5.5\nd,4,8\n");
    // The dialog answer sets the scatter sheet's title and control 1605. Then two file answers
    // serve the two savegraph() calls in order.
    const std::string answers =
        Write("answers.txt", "dialog CScatterSheet 1101=\"Growth of x\" 1605=1\nfile graph.svg\nfile graph.emf\n");
    EXPECT_EQ(
        Run({"-q", "-o", csv, "-a", answers, "-e", "setxvalue(1); setyvalue(2); scatter(); savegraph(); savegraph();"}),
        0)
        << err;
    const std::string svg = Read(dir / "graph.svg");
    EXPECT_NE(svg.find("Growth of x"), std::string::npos);
    EXPECT_NE(svg.find("ln(x)"), std::string::npos);
    // An EMF file opens with record type 1 as a little-endian 32-bit word.
    EXPECT_EQ(Read(dir / "graph.emf").substr(0, 4), std::string("\x01\0\0\0", 4));
    // A graph that cannot be written, or a format only the desktop program paints, fails the run.
    for (const char* target : {"missing/graph.emf", "graph.png"}) {
        const std::string failing = Write("failing.txt", std::string("file ") + target + "\n");
        EXPECT_EQ(Run({"-q", "-o", csv, "-a", failing, "-e", "setxvalue(1); setyvalue(2); scatter(); savegraph();"}), 1)
            << target;
        EXPECT_NE(err.find("graph."), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / target));
    }
}

// Whether an XML text is well formed: one root element, every element closed in order, nothing
// but blanks after the root.
bool WellFormedXml(const std::string& xml, std::string& why) {
    std::vector<std::string> open;
    bool rootSeen = false;
    // Scans from each '<' to the next. Text between tags is not examined.
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at)) {
        // Any tag after the root element has closed makes a second top-level item.
        if (rootSeen && open.empty()) return why = "text after the root element", false;
        // Comments and declarations are skipped to their terminator, chosen by the character after
        // '<': "-->" or "?>".
        if (xml.compare(at, 4, "<!--") == 0 || xml.compare(at, 2, "<?") == 0) {
            const std::size_t end = xml.find(xml[at + 1] == '!' ? "-->" : "?>", at);
            if (end == std::string::npos) return why = "unclosed comment or declaration", false;
            at = end + 2;
            continue;
        }
        const std::size_t end = xml.find('>', at);
        if (end == std::string::npos) return why = "unclosed tag", false;
        const std::string tag = xml.substr(at + 1, end - at - 1);
        // The name drops a leading '/' and stops at the first blank or '/', so "rect/" gives
        // "rect" and "/g" gives "g".
        const std::string name = tag.substr(tag[0] == '/', tag.find_first_of(" \t\r\n/", 1) - (tag[0] == '/'));
        if (tag.empty() || name.empty()) return why = "empty tag", false;
        if (tag[0] == '/') {
            // A closing tag must match the innermost open element, so "<svg></g></svg>" fails
            // here.
            if (open.empty() || open.back() != name) return why = "</" + name + "> closes nothing open", false;
            open.pop_back();
        } else if (tag.back() != '/') {
            if (open.empty() && rootSeen) return why = "a second root element", false;
            open.push_back(name);
            rootSeen = true;
        } else if (open.empty()) {
            return why = "an empty root element", false;
        }
        at = end + 1;
    }
    // An empty input, or input with only text, has no root. A root still open at the end is named
    // in why.
    if (!rootSeen || !open.empty())
        return why = rootSeen ? "<" + open.back() + "> is not closed" : "no root element", false;
    return true;
}

TEST_F(Batch, TheGraphsExampleDrawsAndSavesEveryGraph) {
    const std::string examples = KALDO_EXAMPLES;
    EXPECT_EQ(
        Run({"-q", "-o", examples + "/graphs.csv", "-a", examples + "/graphs-answers.txt", examples + "/graphs.klm"}),
        0)
        << err;
    EXPECT_EQ(err, "");
    const char* files[] = {
        "scatter",        "scatter-matrix",     "histogram",       "line-two-groups", "line-two-groups-paired",
        "line-groups",    "line-groups-paired", "line-two-factor", "box-two-groups",  "box-groups",
        "bar-two-groups", "bar-groups",         "bar-two-factor"};
    std::set<std::string> pictures;
    for (const char* name : files) {
        const std::string svg = Read(dir / (std::string(name) + ".svg"));
        ASSERT_FALSE(svg.empty()) << name << ".svg was not written";
        std::string why;
        EXPECT_TRUE(WellFormedXml(svg, why)) << name << ".svg: " << why;
        EXPECT_NE(svg.find("<svg"), std::string::npos) << name;
        // Each saved graph is 600 wide.
        EXPECT_NE(svg.find("width=\"600\""), std::string::npos) << name;
        pictures.insert(svg);
    }
    EXPECT_EQ(pictures.size(), std::size(files));  // thirteen different graphs, not one saved again
}

TEST(BatchXml, TheWellFormedCheckFindsBrokenFiles) {
    std::string why;
    EXPECT_TRUE(
        WellFormedXml("<?xml version=\"1.0\"?>\n<!-- c --><svg a=\"1\"><g><rect/></g><text>x</text></svg>\n", why))
        << why;
    // Broken inputs in order: an unclosed inner element, two roots, an unclosed root, no element,
    // a mismatched close, a tag with no '>'.
    for (const char* broken :
         {"<svg><g></svg>", "<svg></svg><svg></svg>", "<svg>", "text", "<svg></g></svg>", "<svg><g"})
        EXPECT_FALSE(WellFormedXml(broken, why)) << broken;
}

TEST_F(Batch, RowsOptionSetsTheSheetSize) {
    // With --rows 100 getmaxsetting() reports 101, and writing to row 101 fails the run with
    // status 1.
    EXPECT_EQ(Run({"-q", "--rows", "100", "-e", "addresult(getmaxsetting()); cell(1,101)=\"1\";"}), 1);
    EXPECT_EQ(out, "101");
}

TEST_F(Batch, Utf8MacroFilesAreConverted) {
    // UTF-8 text with CRLF line ends and a Japanese comment. The result comes out as the same
    // Japanese text.
    std::string macro = Write("m.klm", "// コメント\r\naddresult(\"日本語\");\r\n");
    EXPECT_EQ(Run({"-q", macro}), 0);
    EXPECT_EQ(out, "日本語");
}

}  // namespace
}  // namespace kaldo

namespace kaldo {
namespace {

// Fills columns 1 and 2 with the given values from row 1 and designates them as X and Y.
std::string FillTwoGroups(const std::vector<const char*>& x, const std::vector<const char*>& y) {
    // Row 0 holds the names x and y.
    std::string macro = "cell(1,0)=\"x\"; cell(2,0)=\"y\";";
    for (std::size_t i = 0; i < x.size(); ++i)
        if (*x[i]) macro += "cell(1," + std::to_string(i + 1) + ")=\"" + x[i] + "\";";
    for (std::size_t i = 0; i < y.size(); ++i)
        if (*y[i]) macro += "cell(2," + std::to_string(i + 1) + ")=\"" + y[i] + "\";";
    // Columns 1 and 2 are designated as X and Y, and cell (1,1) is selected.
    return macro + "setxvalue(1); setyvalue(2); selectcell(1,1)::(1,1);";
}

TEST_F(Batch, AnalysesRunEndToEnd) {
    std::string data = FillTwoGroups({"1", "2", "3", "4", "5"}, {"2", "3", "4", "5", "6"});
    // The four analyses run on x = 1..5 and y = 2..6.
    EXPECT_EQ(Run({"-q", "-e", data + "unpairedt(); pairedt(); f(); basic();"}), 0);
    EXPECT_NE(out.find("<<< 対応のないｔ検定 >>>"), std::string::npos);
    // The means are 3 and 4, each variance is 2.5, the pooled standard error is sqrt(2.5 * (1/5 +
    // 1/5)) = 1, so t = 1 with 5 + 5 - 2 = 8 degrees of freedom.
    EXPECT_NE(out.find(" 1.000000\t8\t\tp="), std::string::npos);  // Student's t with 8 df
    EXPECT_NE(out.find("<<< 対応のあるｔ検定 >>>"), std::string::npos);
    EXPECT_NE(out.find("<<< 等分散のＦ検定 >>>"), std::string::npos);
    EXPECT_NE(out.find("<<< 基本統計量 >>>"), std::string::npos);
    // Results on out use "\n" alone. CRLF appears only in files written with -r.
    EXPECT_EQ(out.find("\r"), std::string::npos);
}

// -r and --clipboard with a name ending in .html write the page and the copy's HTML form; the
// text forms stay as they were.
TEST_F(Batch, ResultsAndTheirCopyGoToHtmlFiles) {
    const std::string data = FillTwoGroups({"1", "2", "3", "4", "5"}, {"2", "3", "4", "5", "6"});
    const std::string page = (dir / "result.html").string(), text = (dir / "result.txt").string();
    const std::string copy = (dir / "copy.html").string(), plain = (dir / "copy.txt").string();
    ASSERT_EQ(Run({"-q", "-r", page, "--clipboard", copy, "-e", data + "unpairedt(); copy();"}), 0) << err;
    // out is UTF-8, while the report functions take the CP932 text, so out is converted back
    // before building the expected HTML.
    const std::string report = Utf8ToCp932(out).text;
    const std::string html = Read(page);
    // The page must equal what ReportHtmlDocument gives for the same report, byte for byte.
    EXPECT_EQ(html, ReportHtmlDocument(report));
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n")) << html;
    EXPECT_NE(html.find("<section>\n<h2>対応のないｔ検定</h2>\n"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr class=\"rule-above rule-below\"><td class=\"num\"> 1.000000</td><td class=\"num\">8</td>"
                        "<td>p=0.3466</td><td class=\"num\">0.707107</td><td class=\"num\">0.333333</td></tr>"),
              std::string::npos)
        << html;
    // The HTML clipboard file must likewise equal ReportClipboardHtml of the report.
    EXPECT_EQ(Read(copy), ReportClipboardHtml(report));

    ASSERT_EQ(Run({"-q", "-r", text, "--clipboard", plain, "-e", data + "unpairedt(); copy();"}), 0) << err;
    // With .txt names, the result file is CP932 with CRLF and the clipboard file is UTF-8 with
    // CRLF.
    EXPECT_EQ(Read(text), WithCrLf(Utf8ToCp932(out).text));
    EXPECT_EQ(Read(plain), WithCrLf(out));

    // A copy from the sheet has no HTML form: the file is not written, and the run says why.
    EXPECT_EQ(Run({"-q", "-e", "addresult(\"a\");", "--command", "57634", "--clipboard", copy}), 1);
    // Command 57634 copies from the sheet, which has no HTML form, so the run fails with status 1.
    EXPECT_NE(err.find("the clipboard holds no HTML"), std::string::npos) << err;
    EXPECT_EQ(Read(copy), ReportClipboardHtml(report)) << "the earlier file stays";
}

TEST_F(Batch, RefusalsShowTheirMessagesAndWriteNothing) {
    // Two x values against three y values are too few ("データの個数が足りません。" means the data are too
    // few). The refusal is shown on err, the run still ends with 0, and no result is added.
    EXPECT_EQ(Run({"-e", FillTwoGroups({"1", "2"}, {"1", "2", "3"}) + "unpairedt();"}), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("データの個数が足りません。"), std::string::npos);

    // Selecting column 0, the label column, makes basic() refuse with a message asking for a
    // column other than the label column.
    EXPECT_EQ(Run({"-e", FillTwoGroups({"1", "2", "3"}, {"1", "2", "3"}) + "selectcell(0,1)::(0,1); basic();"}), 0);
    EXPECT_NE(err.find("ラベル列以外を選択して下さい。"), std::string::npos);
    EXPECT_EQ(out, "");

    std::string answers = Write("cancel.txt", "cancel\n");
    // y has an empty fourth value, so pairedt() asks whether to drop rows with missing values. The
    // "cancel" answer ends the analysis with no result.
    EXPECT_EQ(Run({"-a", answers, "-e", FillTwoGroups({"1", "2", "3", "4"}, {"1", "2", "3", ""}) + "pairedt();"}), 0);
    EXPECT_NE(err.find("欠損値のある行を無効にして計算しますか？ -> Cancel"), std::string::npos);
    EXPECT_EQ(out, "");
}

TEST_F(Batch, AnswersChooseDialogValues) {
    // 1005=8 sets the value that the output shows as 8 classes (階級数8), and "no" answers the
    // question that follows.
    std::string answers = Write("dosuu.txt", "dialog CNewDosuuDialog 1005=8\nno\n");
    std::string data = FillTwoGroups({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {});
    EXPECT_EQ(Run({"-q", "-a", answers, "-e", data + "dosuu();"}), 0);
    EXPECT_NE(out.find("階級数8\n"), std::string::npos);
    // A dialog answer for another dialog class stops the run.
    std::string wrong = Write("wrong.txt", "dialog CRandomDialog 1000=3\n");
    // An answer for CRandomDialog where CNewDosuuDialog opens stops the run before "after".
    EXPECT_EQ(Run({"-q", "-a", wrong, "-e", data + "dosuu(); addresult(\"after\");"}), 1);
    EXPECT_EQ(out.find("after"), std::string::npos);
}

// A run that stopped part way must not replace the document or the saved results with what it
// half did; it says so even under -q.
TEST_F(Batch, AFailedRunWritesNothing) {
    const std::string answers = Write("answers.txt", "yes\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"an error", {"-e", "cell(1,1)=\"5\"; foo();"}},
        {"the step limit", {"--max-steps", "20", "-e", "cell(1,1)=\"5\"; while (1) { #a = #a + 1; }"}},
        {"an answer that does not fit", {"-a", answers, "-e", "cell(1,1)=\"5\"; message(\"hi\");"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written fresh in each case, so every case starts from the old contents.
        const std::string kld = Write("keep.kld", "old document"), result = Write("keep.txt", "old result");
        std::vector<std::string> args{"-q", "-s", kld, "-r", result};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), 1);
        EXPECT_EQ(Read(kld), "old document");
        EXPECT_EQ(Read(result), "old result");
        // Both messages name the path that was kept, and they appear even under -q.
        EXPECT_NE(err.find("the document was not written to " + kld), std::string::npos) << err;
        EXPECT_NE(err.find("the result store was not written to " + result), std::string::npos) << err;
    }
}

// Every write that fails, the macro's own or the options', is exit status 1 with a line that
// says which file, even under -q.
TEST_F(Batch, AFailedWriteFailsTheRun) {
    // The parent folder does not exist, so every write to this path fails.
    const std::string missing = (dir / "no-such-folder" / "x.txt").string();
    const std::string answers = Write("answers.txt", "file " + missing + "\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"savedata", {"-a", answers, "-e", "cell(1,1)=\"5\"; savedata(); addresult(\"after\");"}},
        {"saveresult", {"-a", answers, "-e", "addresult(\"r\"); saveresult(); addresult(\"after\");"}},
        {"-s", {"-s", missing, "-e", "addresult(\"after\");"}},
        {"-r", {"-r", missing, "-e", "addresult(\"after\");"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), 1);
        // The write fails, yet the macro continues to its last result. The status is still 1.
        EXPECT_NE(out.find("after"), std::string::npos) << "the macro goes on after the message";
        EXPECT_NE(err.find("kaldo-batch: cannot write " + missing + ": "), std::string::npos) << err;
    }
}

// -s through a symbolic link saves the file it names; -r into a FIFO feeds whoever reads it.
TEST_F(Batch, SavesFollowLinksAndFeedPipes) {
    const std::string kld = Write("data.kld", "old");
    // The link target is relative, so it resolves inside dir.
    fs::create_symlink("data.kld", dir / "link.kld");
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader thread starts
    // before the run.
    std::thread reader([&] { received = Read(fifo); });
    EXPECT_EQ(Run({"-q", "-s", (dir / "link.kld").string(), "-r", fifo, "-e", "cell(1,1)=\"7\"; addresult(\"r\");"}),
              0);
    reader.join();
    EXPECT_EQ(received, "r");
    // The FIFO and the link are both still there, so the saves wrote through them rather than
    // replacing them with new files.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(dir / "link.kld"));
    EXPECT_EQ(Run({"-q", "-o", kld, "-e", "addresult(cell(1,1));"}), 0);
    // The reopened document brings back the result store "r", followed by cell (1,1), which is 7.
    EXPECT_EQ(out, "r7");  // the saved result store comes back with the document
}

// What spreadsheets and R write: UTF-16 with a byte-order mark, numbers in exponent notation.
TEST_F(Batch, ImportsUtf16AndExponentsAndTellsWhatALostField) {
    std::string utf16 = "\xFF\xFE";
    // Little-endian UTF-16: each ASCII byte followed by a zero byte, after the FF FE mark.
    for (char c : std::string("x,y\na,1.5e2\nb,2.5E-05\nc,oops\n")) utf16 += {c, '\0'};
    const std::string csv = Write("unicode.csv", utf16);
    EXPECT_EQ(
        Run({"-o", csv, "-e", "addresult(cell(1,1)); addresult(\"/\"); addresult(cell(1,2)); addresult(cell(0,3));"}),
        0);
    // 1.5e2 reads as 150 and 2.5E-05 as 0.000025. "oops" becomes an empty cell, while cell(0,3) is
    // the label "c".
    EXPECT_EQ(out, "150/0.000025c");
    EXPECT_NE(err.find("1 個あったので空のセルにしました。最初の欄は 4 行目の 2 番目の欄にあります。"),
              std::string::npos)
        << err;
}

// An answer pressing a button billions of times is refused at once instead of spinning.
TEST_F(Batch, ButtonPressesAreBounded) {
    // Two billion presses of control 1005 are refused before any press, against a limit of 1000.
    const std::string answers = Write("answers.txt", "dialog CSortDialog 1005=2000000000\n");
    EXPECT_EQ(Run({"-q", "-a", answers, "-e", "cell(1,1)=\"1\"; sort();"}), 1);
    EXPECT_NE(err.find("pressed at most 1000 times"), std::string::npos) << err;
}

// Out of memory stops the run, not the program: a child process runs under a memory limit.
TEST_F(Batch, OutOfMemoryStopsTheRunWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#else
    // A sparse .kld far larger than the limit, and a macro that grows the result store for ever.
    const std::string big = (dir / "big.kld").string();
    { std::ofstream(big, std::ios::binary) << ""; }
    // A sparse file of 1 GiB, far above the child's limit, costs no disk space.
    fs::resize_file(big, 1u << 30);
    const std::string kept = Write("kept.kld", "old");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"a file too large", {"-o", big, "-e", "exit();"}, "ファイルが大きすぎます。読み込めません。"},
        {"a result store without end",
         {"-s", kept, "-e", "while (1) { addresult(\"" + std::string(4000, 'x') + "\"); }"},
         "not enough memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string log = (dir / "err.txt").string();
        // The memory limit must apply to a separate process, so the test process keeps its own
        // address space.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            std::ifstream statm("/proc/self/statm");
            unsigned long pages = 0;
            statm >> pages;
            // The limit is the current program size plus 256 MiB. For example, 100000 pages of
            // 4096 bytes (about 391 MiB) gives about 647 MiB.
            limit.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + (256u << 20);
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(9);
            BatchOptions options;
            ParseBatchOptions(c.args, options, nullptr);
            std::ostringstream o, e;
            const int status = RunBatch(options, o, e);
            // The child's streams vanish when it exits, so err goes to a file for the parent to
            // read.
            std::ofstream(log) << e.str();
            // _exit leaves at once, without running the exit handlers or destructors of the test
            // process copied by fork.
            _exit(status);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A run that aborted would end by a signal and fail this check.
        ASSERT_TRUE(WIFEXITED(status)) << "the run must not abort";
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(Read(log).find(c.message), std::string::npos) << Read(log);
        EXPECT_EQ(Read(kept), "old");
    }
#endif
}

// Menu commands by id after the macro (or without one), and the clipboard written out: the R menu
// runs headless.
TEST_F(Batch, CommandsRunByIdAndTheClipboardIsWrittenAsUtf8) {
    const std::string csv = Write("data.csv", "id,x,長さ\na,1,2\nb,3,5\nc,4,4\n");
    const std::string answers = Write("answers.txt", "dialog RUnpairedtDialog\n");
    const std::string code = (dir / "code.R").string();
    const std::string unpairedT = std::to_string(cmd::kRUnpairedt);
    // An answer naming the dialog with no values accepts its settings. The clipboard then holds R
    // code, UTF-8 with CRLF, with the Japanese column name in backticks.
    EXPECT_EQ(Run({"-q", "-o", csv, "-a", answers, "--command", unpairedT, "--clipboard", code}), 0) << err;
    EXPECT_EQ(Read(code),
              "\r\nx<-c(1,3,4)\r\n\r\n`長さ`<-c(2,5,4)\r\n\r\nt.test(x,`長さ`,paired=FALSE,var.equal=TRUE)\r\n"
              "\r\nt.test(x,`長さ`,paired=FALSE,var.equal=FALSE)\r\n");

    EXPECT_EQ(Run({"-q", "-e", "addresult(\"a\");", "--command", "57634", "--clipboard", code}), 0) << err;
    EXPECT_EQ(Read(code), "\r\n") << "copy() of one empty cell";
    // Command 1 parses as an id but cannot run, so the status is 1.
    EXPECT_EQ(Run({"-q", "--command", "1", "--clipboard", code}), 1);
    EXPECT_NE(err.find("command 1 cannot run here"), std::string::npos) << err;
    // A non-numeric command id and an empty clipboard file name are usage errors, status 2.
    EXPECT_EQ(Run({"--command", "R"}), 2);
    EXPECT_EQ(Run({"--clipboard", "", "--command", unpairedT}), 2);
}

}  // namespace
}  // namespace kaldo
