#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "BatchOptions.h"
#include "BatchRun.h"

namespace kaldo {
namespace {

namespace fs = std::filesystem;

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kaldo_batch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        previous = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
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
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"--rows"}), 2);
    EXPECT_EQ(Run({"--rows", "0", "-e", "exit();"}), 2);
    EXPECT_EQ(Run({"--encoding", "latin1", "-e", "exit();"}), 2);
    EXPECT_EQ(Run({"a.klm", "-e", "exit();"}), 2);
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
    EXPECT_EQ(Run({"-e", "addresult(\"結果\\n\"); message(\"done\");"}), 0);
    EXPECT_EQ(out, "結果\n");
    EXPECT_EQ(err, "KALDO: done -> OK\n");
    EXPECT_EQ(Run({"-q", "--encoding", "cp932", "-e", "addresult(\"結果\"); message(\"done\");"}), 0);
    EXPECT_EQ(out, "\x8c\x8b\x89\xca");
    EXPECT_EQ(err, "");
}

TEST_F(Batch, ExitStatusFollowsHowTheRunEnded) {
    EXPECT_EQ(Run({"-q", "-e", "addresult(\"a\"); exit(); addresult(\"b\");"}), 0);
    EXPECT_EQ(out, "a");
    EXPECT_EQ(Run({"-q", "-e", "foo();"}), 1);
    EXPECT_EQ(Run({"-q", "--max-steps", "100", "-e", "while (1) { #a = #a + 1; }"}), 1);
    EXPECT_NE(err.find("--max-steps"), std::string::npos);
}

TEST_F(Batch, AnswersAreUsedInOrderAndAMismatchStopsTheRun) {
    std::string answers = Write("answers.txt", "# comment\n\nno\ntext 山田\n");
    EXPECT_EQ(Run({"-q", "-a", answers, "-e", "#q = question(\"go?\"); $n = input(\"name\"); addresult($n); addresult(#q);"}), 0);
    EXPECT_EQ(out, "山田0.000000");
    std::string wrong = Write("wrong.txt", "file /tmp/x\n");
    EXPECT_EQ(Run({"-a", wrong, "-e", "message(\"hi\"); addresult(\"after\");"}), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("does not fit"), std::string::npos);
}

TEST_F(Batch, OpensImportsSavesAndWritesResults) {
    std::string csv = Write("data.csv", "name,x\na,10\nb,20\n");
    std::string kld = (dir / "out.kld").string();
    std::string result = (dir / "result.txt").string();
    EXPECT_EQ(Run({"-q", "-o", csv, "-s", kld, "-r", result, "-e", "addresult(cell(1,2)); addresult(\"\\n\");"}), 0);
    EXPECT_EQ(out, "20\n");
    EXPECT_EQ(Read(result), "20\r\n");
    EXPECT_EQ(Run({"-q", "-o", kld, "-e", "addresult(cell(0,1));"}), 0);
    EXPECT_EQ(out, "20\na");  // the saved result store comes back with the document
    EXPECT_EQ(Run({"-q", "-o", (dir / "none.kld").string(), "-e", "exit();"}), 1);
}

TEST_F(Batch, RowsOptionSetsTheSheetSize) {
    EXPECT_EQ(Run({"-q", "--rows", "100", "-e", "addresult(getmaxsetting()); cell(1,101)=\"1\";"}), 1);
    EXPECT_EQ(out, "101");
}

TEST_F(Batch, Utf8MacroFilesAreConverted) {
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
    std::string macro = "cell(1,0)=\"x\"; cell(2,0)=\"y\";";
    for (std::size_t i = 0; i < x.size(); ++i)
        if (*x[i]) macro += "cell(1," + std::to_string(i + 1) + ")=\"" + x[i] + "\";";
    for (std::size_t i = 0; i < y.size(); ++i)
        if (*y[i]) macro += "cell(2," + std::to_string(i + 1) + ")=\"" + y[i] + "\";";
    return macro + "setxvalue(1); setyvalue(2); selectcell(1,1)::(1,1);";
}

TEST_F(Batch, AnalysesRunEndToEnd) {
    std::string data = FillTwoGroups({"1", "2", "3", "4", "5"}, {"2", "3", "4", "5", "6"});
    EXPECT_EQ(Run({"-q", "-e", data + "unpairedt(); pairedt(); f(); basic();"}), 0);
    EXPECT_NE(out.find("<<< 対応のないｔ検定 >>>"), std::string::npos);
    EXPECT_NE(out.find(" 1.000000\t8\t\tp="), std::string::npos);  // Student's t with 8 df
    EXPECT_NE(out.find("<<< 対応のあるｔ検定 >>>"), std::string::npos);
    EXPECT_NE(out.find("<<< 等分散のＦ検定 >>>"), std::string::npos);
    EXPECT_NE(out.find("<<< 基本統計量 >>>"), std::string::npos);
    EXPECT_EQ(out.find("\r"), std::string::npos);
}

TEST_F(Batch, RefusalsShowTheirMessagesAndWriteNothing) {
    EXPECT_EQ(Run({"-e", FillTwoGroups({"1", "2"}, {"1", "2", "3"}) + "unpairedt();"}), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("データの個数が足りません。"), std::string::npos);

    EXPECT_EQ(Run({"-e", FillTwoGroups({"1", "2", "3"}, {"1", "2", "3"}) + "selectcell(0,1)::(0,1); basic();"}), 0);
    EXPECT_NE(err.find("ラベル列以外を選択して下さい。"), std::string::npos);
    EXPECT_EQ(out, "");

    std::string answers = Write("cancel.txt", "cancel\n");
    EXPECT_EQ(Run({"-a", answers, "-e", FillTwoGroups({"1", "2", "3", "4"}, {"1", "2", "3", ""}) + "pairedt();"}), 0);
    EXPECT_NE(err.find("欠損値のある行を無効にして計算しますか？ -> Cancel"), std::string::npos);
    EXPECT_EQ(out, "");
}

TEST_F(Batch, AnswersChooseDialogValues) {
    std::string answers = Write("dosuu.txt", "dialog CNewDosuuDialog 1005=8\nno\n");
    std::string data = FillTwoGroups({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {});
    EXPECT_EQ(Run({"-q", "-a", answers, "-e", data + "dosuu();"}), 0);
    EXPECT_NE(out.find("階級数8\n"), std::string::npos);
    // A dialog answer for another dialog class stops the run.
    std::string wrong = Write("wrong.txt", "dialog CRandomDialog 1000=3\n");
    EXPECT_EQ(Run({"-q", "-a", wrong, "-e", data + "dosuu(); addresult(\"after\");"}), 1);
    EXPECT_EQ(out.find("after"), std::string::npos);
}

// A run that stopped part way must not replace the document or the saved results with what it
// half did; it says so even under -q.
TEST_F(Batch, AFailedRunWritesNothing) {
    const std::string answers = Write("answers.txt", "yes\n");
    struct Case { const char* what; std::vector<std::string> args; };
    const Case cases[] = {
        {"an error", {"-e", "cell(1,1)=\"5\"; foo();"}},
        {"the step limit", {"--max-steps", "20", "-e", "cell(1,1)=\"5\"; while (1) { #a = #a + 1; }"}},
        {"an answer that does not fit", {"-a", answers, "-e", "cell(1,1)=\"5\"; message(\"hi\");"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kld = Write("keep.kld", "old document"), result = Write("keep.txt", "old result");
        std::vector<std::string> args{"-q", "-s", kld, "-r", result};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), 1);
        EXPECT_EQ(Read(kld), "old document");
        EXPECT_EQ(Read(result), "old result");
        EXPECT_NE(err.find("the document was not written to " + kld), std::string::npos) << err;
        EXPECT_NE(err.find("the result store was not written to " + result), std::string::npos) << err;
    }
}

// Every write that fails, the macro's own or the options', is exit status 1 with a line that
// says which file, even under -q.
TEST_F(Batch, AFailedWriteFailsTheRun) {
    const std::string missing = (dir / "no-such-folder" / "x.txt").string();
    const std::string answers = Write("answers.txt", "file " + missing + "\n");
    struct Case { const char* what; std::vector<std::string> args; };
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
        EXPECT_NE(out.find("after"), std::string::npos) << "the macro goes on after the message";
        EXPECT_NE(err.find("kaldo-batch: cannot write " + missing + ": "), std::string::npos) << err;
    }
}

// -s through a symbolic link saves the file it names; -r into a FIFO feeds whoever reads it.
TEST_F(Batch, SavesFollowLinksAndFeedPipes) {
    const std::string kld = Write("data.kld", "old");
    fs::create_symlink("data.kld", dir / "link.kld");
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Read(fifo); });
    EXPECT_EQ(Run({"-q", "-s", (dir / "link.kld").string(), "-r", fifo, "-e", "cell(1,1)=\"7\"; addresult(\"r\");"}), 0);
    reader.join();
    EXPECT_EQ(received, "r");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(dir / "link.kld"));
    EXPECT_EQ(Run({"-q", "-o", kld, "-e", "addresult(cell(1,1));"}), 0);
    EXPECT_EQ(out, "r7");  // the saved result store comes back with the document
}

// What spreadsheets and R write: UTF-16 with a byte-order mark, numbers in exponent notation.
TEST_F(Batch, ImportsUtf16AndExponentsAndTellsWhatALostField) {
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("x,y\na,1.5e2\nb,2.5E-05\nc,oops\n")) utf16 += {c, '\0'};
    const std::string csv = Write("unicode.csv", utf16);
    EXPECT_EQ(Run({"-o", csv, "-e", "addresult(cell(1,1)); addresult(\"/\"); addresult(cell(1,2)); addresult(cell(0,3));"}), 0);
    EXPECT_EQ(out, "150/0.000025c");
    EXPECT_NE(err.find("1 個あったので空のセルにしました。最初の欄は 4 行目の 2 番目の欄にあります。"), std::string::npos) << err;
}

// An answer pressing a button billions of times is refused at once instead of spinning.
TEST_F(Batch, ButtonPressesAreBounded) {
    const std::string answers = Write("answers.txt", "dialog CSortDialog 1005=2000000000\n");
    EXPECT_EQ(Run({"-q", "-a", answers, "-e", "cell(1,1)=\"1\"; sort();"}), 1);
    EXPECT_NE(err.find("pressed at most 1000 times"), std::string::npos) << err;
}

}  // namespace
}  // namespace kaldo
