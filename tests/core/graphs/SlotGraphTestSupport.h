#pragma once
// A document with its view for the line and bar graph tests: data sets of the three
// designations, answers to the sheets, drawing on a recording canvas, and the golden SVG files
// under tests/data/graphs.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "../Oracle.h"
#include "../view/RecordingCanvas.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphSettings.h"
#include "graphs/GraphSheet.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo::test {

// A scripted platform that can act inside a shown dialog before the scripted answer is taken,
// as a user pressing Apply would.
class SheetPlatform : public ScriptedPlatform {
public:
    bool RunDialog(CDialogModel& dialog) override {
        if (whileOpen) whileOpen(dialog);
        return ScriptedPlatform::RunDialog(dialog);
    }
    void Redraw() override { ++redraws; }

    std::function<void(CDialogModel&)> whileOpen;
    int redraws = 0;
};

class SlotGraphTest : public ::testing::Test {
protected:
    void Answer(const std::string& line) {
        ScriptedAnswer answer;
        ASSERT_TRUE(ParseScriptedAnswer(line, answer, nullptr)) << line;
        platform.Push(answer);
    }
    void Column(int c, const std::string& name, const std::vector<std::string>& cells) {
        doc.SetCellText(c, 0, name);
        for (std::size_t r = 0; r < cells.size(); ++r) doc.SetCellText(c, static_cast<int>(r) + 1, cells[r]);
    }
    std::string LastMessage() const { return platform.Messages().empty() ? "" : platform.Messages().back().text; }

    // Two groups in columns 1 and 2 (complete rows), a third group in column 3.
    void GroupData() {
        Column(1, "Before", {"3", "5", "4", "6", "7"});
        Column(2, "After", {"6", "8", "7", "9", "11"});
        Column(3, "Later", {"5", "7", "6", "8", "9"});
        for (int c = 1; c <= 3; ++c) doc.SetOneFactorMark(c, 1);
    }
    // levelsA levels of A by 2 levels of B in columns 11.., three values each, labelled.
    void TwoFactorData(int levelsA = 3) {
        static const char* names[] = {"Low", "Mid", "High", "A4", "A5", "A6", "A7", "A8", "A9", "A10"};
        int c = 11;
        for (int a = 1; a <= levelsA; ++a) {
            doc.SetTwoFactorLabelA(a, names[a - 1]);
            for (int b = 1; b <= 2; ++b, ++c) {
                const double base = 2 * a + 3 * b;
                Column(c, "", {std::to_string(base), std::to_string(base + 1), std::to_string(base + 3)});
                doc.SetTwoFactorCell(a, b, c);
            }
        }
        doc.SetTwoFactorLabelB(1, "Day1");
        doc.SetTwoFactorLabelB(2, "Day2");
    }

    // The current graph on a recording canvas of the picture size.
    RecordingCanvas Drawn(GraphDevice device = GraphDevice::kFile) {
        RecordingCanvas canvas(600, 450);
        view.DrawGraph(canvas, {600, 450, 16, device});
        return canvas;
    }

    // The SVG of the current graph against tests/data/graphs/name.svg; with KALDO_WRITE_GOLDEN
    // set the file is written instead (look at it before committing it).
    void ExpectGoldenSvg(const std::string& name) {
        const std::string svg = view.GraphPicture().svg;
        for (const char* absurd : {"nan", "inf", "e+"})
            EXPECT_EQ(svg.find(absurd), std::string::npos) << name << ": " << absurd;
        const std::string path = std::string(KALDO_TEST_DATA) + "/graphs/" + name + ".svg";
        if (::kaldo::testing::RewriteGoldens()) {
            std::ofstream(path, std::ios::binary) << svg;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(svg, expected.str()) << "the picture differs from " << path;
    }

    SheetPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

// Lines of a recording that are vertical, in a colour, as (x, top, bottom).
struct Vertical {
    int x, top, bottom;
};
inline std::vector<Vertical> VerticalLines(const RecordingCanvas& canvas, Color color) {
    std::vector<Vertical> v;
    for (const auto& l : canvas.lines)
        if (l.x1 == l.x2 && l.y1 != l.y2 && l.color == color)
            v.push_back({l.x1, std::min(l.y1, l.y2), std::max(l.y1, l.y2)});
    return v;
}

}  // namespace kaldo::test
