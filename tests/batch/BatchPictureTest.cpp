// Graphs saved as PNG and PDF by kaldo-batch with no display: the real program and its picture
// module, run as a user runs them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "TempFolder.h"

namespace kaldo {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The width and height in a PNG's header.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
    auto word = [&png](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    return {word(16), word(20)};
}

// Runs kaldo-batch (the one given, or the build's) without any display, in folder; returns its
// exit status and puts its standard error in *err.
int RunHeadless(const fs::path& folder, const std::string& args, std::string* err,
                const std::string& program = KALDO_BATCH_BINARY) {
    const std::string command = "cd '" + folder.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program + "' " + args +
                                " 2>stderr.txt; echo $?";
    const std::string status = testing::RunCommand(command);
    *err = Slurp(folder / "stderr.txt");
    return std::stoi(status);
}

const std::string kScatter = "-o '" KALDO_EXAMPLES
                             "/graphs.csv' -e 'setxvalue(1);setyvalue(2);scatter();"
                             "savegraph();savegraph();savegraph();savegraph();'";

TEST(BatchPictures, PngAtEachResolutionAndPdfWithoutADisplay) {
    KALDO_REQUIRE_ORACLE(fs::path(KALDO_BATCH_BINARY).parent_path() / "kaldo-picture.so", "the picture module");
    testing::TempFolder folder;
    // file:N picks the save dialog's type: 2 to 5 are PNG at 96, 150, 300 and 600 dots per inch.
    // A PNG saved without a type takes the resolution chosen last, 96 at first.
    std::ofstream(folder / "answers.txt") << "file plain.png\nfile:4 fine.png\nfile again.png\nfile graph.pdf\n";
    std::string err;
    ASSERT_EQ(RunHeadless(folder.Path(), "-q -a answers.txt " + kScatter, &err), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(PngSize(Slurp(folder / "fine.png")), std::make_pair(1875u, 1406u));
    EXPECT_EQ(PngSize(Slurp(folder / "plain.png")), std::make_pair(600u, 450u));
    EXPECT_EQ(PngSize(Slurp(folder / "again.png")), std::make_pair(1875u, 1406u));
    EXPECT_EQ(Slurp(folder / "graph.pdf").substr(0, 5), "%PDF-");

    // --dpi overrides whatever type the answers chose.
    ASSERT_EQ(RunHeadless(folder.Path(), "-q --dpi 150 -a answers.txt " + kScatter, &err), 0) << err;
    EXPECT_EQ(PngSize(Slurp(folder / "fine.png")), std::make_pair(938u, 703u));
    EXPECT_EQ(PngSize(Slurp(folder / "plain.png")), std::make_pair(938u, 703u));
    EXPECT_EQ(RunHeadless(folder.Path(), "--dpi 72 -e ''", &err), 2);
    EXPECT_NE(err.find("--dpi is 96, 150, 300 or 600"), std::string::npos) << err;
}

TEST(BatchPictures, AProgramWithoutItsModuleSaysSoAndFails) {
    testing::TempFolder folder;
    // A copy of the program away from its module; a module in the working folder is never loaded.
    fs::copy_file(KALDO_BATCH_BINARY, folder / "kaldo-batch");
    fs::create_directory(folder.Path() / "work");
    std::ofstream(folder.Path() / "work" / "kaldo-picture.so") << "not a library";
    std::ofstream(folder.Path() / "work" / "answers.txt") << "file graph.png\n";
    std::string err;
    EXPECT_EQ(RunHeadless(folder.Path() / "work", "-a answers.txt " + kScatter, &err, folder / "kaldo-batch"), 1);
    EXPECT_NE(err.find("kaldo-picture.so, which is not installed with this kaldo-batch"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(folder.Path() / "work" / "graph.png"));
}

}  // namespace
}  // namespace kaldo
