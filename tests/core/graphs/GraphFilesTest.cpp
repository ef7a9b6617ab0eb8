// The graph files: golden SVG pictures of each graph (proposed settings and a changed sheet),
// and the same graphs as EMF read back by another program's reader.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../Oracle.h"
#include "../TempFolder.h"
#include "ScriptedPlatform.h"
#include "SlotGraphTestSupport.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

using test::SlotGraphTest;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class GraphFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const char* names[] = {"身長", "体重", "年齢", "握力"};
        const char* rows[][4] = {
            {"171.2", "64.5", "21", "42.1"}, {"165.0", "58.2", "23", "35.4"}, {"180.4", "75.9", "22", "48.0"},
            {"158.7", "50.1", "20", "28.3"}, {"176.3", "70.2", "24", "45.6"}, {"169.9", "62.8", "21", "39.9"},
            {"162.5", "55.4", "25", "31.2"}, {"174.8", "68.0", "22", "44.3"}, {"167.1", "60.7", "23", "37.5"},
            {"183.0", "80.3", "26", "51.2"}, {"160.2", "52.9", "20", "30.1"}, {"172.6", "66.4", "22", "41.8"}};
        for (int c = 0; c < 4; ++c) doc.SetCellText(c + 1, 0, Utf8ToCp932(names[c]).text);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 4; ++c) doc.SetCellText(c + 1, r + 1, rows[r][c]);
    }
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }
    // Compares the drawn graph's SVG with its golden file; KALDO_UPDATE_GOLDEN=1 rewrites it.
    void ExpectGolden(const std::string& name) {
        const std::filesystem::path golden = std::filesystem::path(KALDO_TEST_DATA) / "graphs" / (name + ".svg");
        const std::string svg = view.GraphPicture().svg;
        if (::kaldo::testing::RewriteGoldens()) {
            std::ofstream(golden, std::ios::binary) << svg;
            return;
        }
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        EXPECT_EQ(svg, ReadText(golden)) << "the picture of " << name << " changed; compare with " << golden;
    }
    void Scatter() {
        doc.SetTwoGroupX(1);
        doc.SetTwoGroupY(2);
        view.OnCommand(cmd::kScatter);
        ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
    }
    void Matrix() {
        doc.SetRegressionY(3);
        for (int c : {1, 2, 4}) doc.SetRegressionX(c, 1);
        view.OnCommand(cmd::kScatterMatrix);
        ASSERT_EQ(doc.GetWindowMode(), WindowMode::kScatterMatrix);
    }

    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(GraphFiles, ScatterPlotAsProposed) {
    Scatter();
    ExpectGolden("scatter");
}

TEST_F(GraphFiles, ScatterPlotWithAChangedSheet) {
    // A natural-log curve in red, circles, limits that leave the origin out, a Mincho title.
    const std::string u = "dialog CScatterSheet 1307=190 1308=150 1309=10 1407=90 1408=40 1409=10 1605=1 1611=" +
                          Cp932ToUtf8(KTEXT("赤")) + " 1612=2 1502=" + Cp932ToUtf8(KTEXT("○")) +
                          " 1503=3 1101=\"Height and weight\" 1102=\"" + Cp932ToUtf8(KTEXT("ＭＳ 明朝")) +
                          "\" 1205=" + Cp932ToUtf8(KTEXT("なし"));
    Answer(u);
    Scatter();
    ExpectGolden("scatter-changed");
}

TEST_F(GraphFiles, ScatterMatrixAsProposed) {
    Matrix();
    ExpectGolden("scatter-matrix");
}

TEST_F(GraphFiles, ScatterMatrixWithAChangedSheet) {
    Answer("dialog CScatterMSheet 1702=12 1703=" + Cp932ToUtf8(KTEXT("赤")) + " 1704=" + Cp932ToUtf8(KTEXT("緑")) +
           " 1101=Matrix");
    Matrix();
    ExpectGolden("scatter-matrix-changed");
}

TEST_F(GraphFiles, SavedGraphsTakeTheFormatOfTheirExtension) {
    kaldo::testing::TempFolder folder;
    Scatter();
    view.SetRecording(true);
    for (const char* name : {"g.emf", "g.svg", "g.EMF"}) {
        const std::string path = folder / name;
        platform.Push({ScriptedAnswer::Kind::File, path});
        view.OnCommand(cmd::kSaveGraph);
        const std::string bytes = ReadText(path);
        ASSERT_GT(bytes.size(), 100u) << name;
        if (std::string(name) == "g.svg") EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
        else EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4)) << name;  // EMR_HEADER
    }
    EXPECT_EQ(view.RecordedText(), "savegraph();\r\nsavegraph();\r\nsavegraph();\r\n");
    // PNG and PDF need a painter: the batch face refuses them, records nothing, writes nothing.
    view.ClearRecording();
    platform.Push({ScriptedAnswer::Kind::File, (folder / "g.png")});
    view.OnCommand(cmd::kSaveGraph);
    EXPECT_FALSE(std::filesystem::exists((folder / "g.png")));
    EXPECT_EQ(view.RecordedText(), "");
    // A folder that is not there: a message, nothing recorded.
    platform.Push({ScriptedAnswer::Kind::File, (folder / "missing/g.emf")});
    const std::size_t messages = platform.Messages().size();
    view.OnCommand(cmd::kSaveGraph);
    EXPECT_EQ(platform.Messages().size(), messages + 1);
    EXPECT_EQ(view.RecordedText(), "");
}

// The graph drawn last stays in the window menu: shown again as it was, asked about on leaving
// only when it is not saved, and refused once the data it was drawn from has changed.
TEST_F(GraphFiles, TheWindowMenuShowsTheLastGraphAgain) {
    auto Put = [this](int c, int r, const char* text) {
        doc.ClearCell(c, r);
        doc.SetCellText(c, r, text);
    };
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kGraphWindow));
    Scatter();
    const std::string drawn = view.GraphPicture().svg;
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kGraphWindow));  // it is the window shown
    platform.Push({ScriptedAnswer::Kind::No});
    view.OnCommand(cmd::kDataWindow);
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0].text, KTEXT("現在のグラフを拡張メタファイルとして保存しますか？"));
    EXPECT_EQ(view.LastGraphCommand(), cmd::kScatter);
    ASSERT_TRUE(view.IsCommandEnabled(cmd::kGraphWindow));
    view.OnCommand(cmd::kGraphWindow);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
    EXPECT_EQ(view.GraphPicture().svg, drawn);

    // Saved, it is left without the question; the result window can return to it as well.
    kaldo::testing::TempFolder folder;
    platform.Push({ScriptedAnswer::Kind::File, folder / "g.svg"});
    view.OnCommand(cmd::kSaveGraph);
    view.OnCommand(cmd::kResultWindow);
    EXPECT_EQ(platform.Messages().size(), 1u);
    view.OnCommand(cmd::kGraphWindow);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
    view.OnCommand(cmd::kDataWindow);

    // Showing it has no macro line, so a recording keeps it out of reach.
    view.SetRecording(true);
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kGraphWindow));
    view.SetRecording(false);

    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    } changes[] = {
        {"a cell", [&] { Put(1, 3, "170.0"); }, [&] { Put(1, 3, "180.4"); }},
        {"a new row", [&] { Put(2, 13, "61.0"); }, [&] { Put(2, 13, ""); }},
        {"the designation", [&] { doc.SetTwoGroupY(3); }, [&] { doc.SetTwoGroupY(2); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const std::size_t before = platform.Messages().size();
        view.OnCommand(cmd::kGraphWindow);
        EXPECT_EQ(doc.GetWindowMode(), WindowMode::kData);
        ASSERT_EQ(platform.Messages().size(), before + 1);
        EXPECT_NE(platform.Messages().back().text.find(KTEXT("データが変更された")), std::string::npos);
        change.undo();
    }
    // The same data again (a new row emptied leaves the sheet as it was) shows it again.
    view.OnCommand(cmd::kGraphWindow);
    EXPECT_EQ(doc.GetWindowMode(), WindowMode::kScatter);
}

// Another program's reader opens our metafiles: Debian's emf2svg converter.
const char* const kConverter = "/usr/bin/emf2svg-conv";

// The metafile as the other reader's SVG, or "" when it refuses it.
std::string ReadBack(const std::string& emfBytes, const kaldo::testing::TempFolder& folder) {
    const std::string emf = (folder / "g.emf"), svg = (folder / "g.svg");
    std::filesystem::remove(svg);
    std::ofstream(emf, std::ios::binary) << emfBytes;
    const std::string command = std::string(kConverter) + " -i '" + emf + "' -o '" + svg + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    return ReadText(svg);
}

void ExpectFrame(const std::string& out) {
    EXPECT_NE(out.find("width=\"600"), std::string::npos) << out.substr(0, 300);
    EXPECT_NE(out.find("height=\"450"), std::string::npos) << out.substr(0, 300);
}

TEST_F(GraphFiles, MetafilesOpenInAnotherReaderWithTheirFrame) {
    KALDO_REQUIRE_ORACLE(kConverter, "emf2svg-conv (package emf2svg)");
    kaldo::testing::TempFolder folder;
    for (int graph = 0; graph < 2; ++graph) {
        if (graph == 0) Scatter();
        else Matrix();
        const std::string out = ReadBack(view.GraphPicture().emf, folder);
        ASSERT_FALSE(out.empty()) << "the reader refused graph " << graph;
        ExpectFrame(out);
        EXPECT_NE(out.find(graph == 0 ? "散布図" : "散布図行列"), std::string::npos);
        EXPECT_NE(out.find("<rect"), std::string::npos);
        if (graph == 0) {
            EXPECT_NE(out.find("有意水準５％相関関係あり"), std::string::npos);
        }
    }
}

// The histogram, line, box and bar graphs as metafiles, read back by the same reader: each
// converts, keeps the 600 x 450 frame and its title, and carries the shapes its kind draws.
TEST_F(SlotGraphTest, EveryGraphKindOpensInAnotherReader) {
    KALDO_REQUIRE_ORACLE(kConverter, "emf2svg-conv (package emf2svg)");
    GroupData();
    TwoFactorData();
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    doc.SetSelection(SheetSelection::Single(1, 1));
    // Bars and boxes are rectangles; means, whiskers and error bars are lines; the paired graphs
    // join rows with polylines; the two-factor graphs name the levels of B under their slots.
    struct Case {
        int command;
        std::vector<std::string> shapes;
    };
    const Case cases[] = {
        {cmd::kHistogram, {"<rect"}},
        {cmd::kLine2, {"<rect", "<path"}},
        {cmd::kLine3, {"<rect", "<path"}},
        {cmd::kLine2Paired, {"<path"}},
        {cmd::kLine3Paired, {"<path"}},
        {cmd::kLineTwoFactor, {"<path", "Day1", "Day2"}},
        {cmd::kBox2, {"<rect", "<path"}},
        {cmd::kBox3, {"<rect", "<path"}},
        {cmd::kBar2, {"<rect"}},
        {cmd::kBar3, {"<rect"}},
        {cmd::kBarTwoFactor, {"<rect", "Day1", "Day2"}},
    };
    kaldo::testing::TempFolder folder;
    for (const Case& c : cases) {
        doc.SetWindowMode(WindowMode::kData);
        view.OnCommand(c.command);
        ASSERT_TRUE(IsGraphMode(doc.GetWindowMode())) << c.command << ": " << LastMessage();
        const std::string out = ReadBack(view.GraphPicture().emf, folder);
        ASSERT_FALSE(out.empty()) << "the reader refused graph " << c.command;
        ExpectFrame(out);
        EXPECT_NE(out.find(Cp932ToUtf8(view.GraphSettings().title)), std::string::npos) << c.command;
        for (const std::string& shape : c.shapes)
            EXPECT_NE(out.find(shape), std::string::npos) << c.command << ": " << shape;
    }
}

}  // namespace
}  // namespace kaldo
