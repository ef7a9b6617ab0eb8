/*
 * Tests the metafile writer by parsing its bytes directly: Records splits the file into records by
 * their type and size fields, and small readers pull fields at fixed offsets. DrawSample makes one
 * fixed sequence of canvas calls that several tests share, so the header, record counts, font
 * faces, text, advances and alignment can be checked against known values. One test replays every
 * object create, select and delete through a model of the device-context stack. Others check that
 * pens and brushes are created only on change and that metrics follow the point size, and an
 * external converter must turn the file into SVG.
 */
#include "graphs/EmfCanvas.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Oracle.h"
#include "../TempFolder.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

// Record types of the metafile format, read here without the writer's library.
enum : std::uint32_t {
    kHeader = 1,
    kPolyline = 4,
    kEof = 14,
    kSetPixel = 15,
    kSetBkMode = 18,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kMoveTo = 27,
    kIntersectClip = 30,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kLineTo = 54,
    kCreateFont = 82,
    kTextOutW = 84,
};

// Copies four bytes at any offset, so no alignment is needed; the caller must keep at + 4 within
// bytes, since nothing here checks the bound.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);  // the file is little-endian, as is this machine
    return v;
}
// Reinterprets the same bits so negative coordinates, such as the polyline's -3, read back signed.
std::int32_t I32(const std::string& bytes, std::size_t at) { return static_cast<std::int32_t>(U32(bytes, at)); }

struct Record {
    std::uint32_t type;
    std::string data;  // the whole record
    std::uint32_t U(std::size_t at) const { return U32(data, at); }
    std::int32_t I(std::size_t at) const { return I32(data, at); }
};

// The type sits at offset 0 and the size at offset 4. A size under 8 or one running past the end
// stops the walk, so a bad size can neither loop forever nor read outside the file. A size that is
// not a multiple of 4 is only reported. Fewer than 8 trailing bytes are ignored.
std::vector<Record> Records(const std::string& file) {
    std::vector<Record> records;
    for (std::size_t at = 0; at + 8 <= file.size();) {
        const std::uint32_t size = U32(file, at + 4);
        EXPECT_TRUE(size >= 8 && size % 4 == 0 && at + size <= file.size()) << "record at " << at;
        if (size < 8 || at + size > file.size()) break;
        records.push_back({U32(file, at), file.substr(at, size)});
        at += size;
    }
    return records;
}

// Offset 44 holds the character count and offset 48 the byte offset of the UTF-16 string from the
// record's start; for "平均 12.5" that is 7 characters, so 14 bytes are copied.
std::u16string TextOf(const Record& text) {
    const std::uint32_t chars = text.U(44), offset = text.U(48);
    std::u16string s(chars, u'\0');
    std::memcpy(s.data(), text.data.data() + offset, chars * 2);
    return s;
}

// The face name is a field of 32 UTF-16 units (64 bytes) from offset 40; reading stops at the
// first zero unit or at the field's end.
std::u16string FaceOf(const Record& font) {
    std::u16string face;
    for (std::size_t at = 40; at < 40 + 64; at += 2) {
        char16_t c;
        std::memcpy(&c, font.data.data() + at, 2);
        if (!c) break;
        face += c;
    }
    return face;
}

// The clip set here is cleared before any text, which gives the single save, intersect and restore
// that the counts expect. The two SetFont calls give the two font records, and the three text
// calls give "平均 12.5", "x" and "10" in that order.
void DrawSample(Canvas& c) {
    c.SetPixel(0, 0, kBlack);
    c.SetPixel(600, 450, kBlack);
    c.SetPen(kBlack, 1);
    c.Line(10, 20, 110, 20);
    c.Rectangle({50, 60, 40, 30});
    c.SetClip({40, 30, 560, 400});
    c.SetPen({0, 0, 255}, 2);
    c.SetBrush(Color{255, 0, 0});
    c.Box({100, 100, 105, 105});
    c.SetBrush(std::nullopt);
    c.Ellipse({200, 200, 206, 209});
    c.Polyline({{0, 0}, {10, 5}, {20, -3}});
    c.ClearClip();
    c.SetFont(12, KTEXT("ＭＳ 明朝"));
    c.SetTextColor({0, 128, 0});
    c.Text(5, 6, KTEXT("平均 12.5"));
    c.SetFont(10, KTEXT("ＭＳ ゴシック"));
    c.AlignedText(300, 440, "x", TextAlign::Center, TextVAlign::Bottom);
    c.AlignedText(590, 10, "10", TextAlign::Right, TextVAlign::Top);
}

TEST(EmfCanvas, HeaderFramesTheGraphOnANinetySixDpiScreen) {
    EmfCanvas canvas(600, 450);
    DrawSample(canvas);
    const std::string file = canvas.Bytes();
    ASSERT_GE(file.size(), 108u);
    const std::vector<Record> records = Records(file);
    ASSERT_FALSE(records.empty());
    const Record& h = records.front();
    EXPECT_EQ(h.type, kHeader);
    EXPECT_EQ((std::vector<std::int32_t>{h.I(8), h.I(12), h.I(16), h.I(20)}),
              (std::vector<std::int32_t>{0, 0, 600, 450}));  // bounds, pixels
    // 600 px at 96 dpi is 6.25 in, which is 158.75 mm, so 15875; 450 px is 119.0625 mm, which
    // truncates to 11906.
    EXPECT_EQ((std::vector<std::int32_t>{h.I(24), h.I(28), h.I(32), h.I(36)}),
              (std::vector<std::int32_t>{0, 0, 15875, 11906}));  // frame, 0.01 mm
    EXPECT_EQ(h.U(40), 0x464D4520u);                             // " EMF"
    // Offset 48 holds the file's byte count and offset 52 its record count, so Records must have
    // consumed the whole file.
    EXPECT_EQ(h.U(48), file.size());
    EXPECT_EQ(h.U(52), records.size());
    EXPECT_EQ(records.back().type, kEof);
    // Device pixels per millimetre give 96 dpi exactly through the micrometre size.
    EXPECT_EQ(h.I(72), 1920);
    // 1920 px over 508000 µm is 1920 × 25400 / 96; 1080 px over 285750 µm follows the same ratio,
    // which gives exactly 96 px per inch.
    EXPECT_EQ(h.I(100), 508000);
    EXPECT_EQ(h.I(76), 1080);
    EXPECT_EQ(h.I(104), 285750);
    // The same drawing gives the same bytes, and asking twice gives them again.
    EmfCanvas again(600, 450);
    DrawSample(again);
    EXPECT_EQ(again.Bytes(), file);
    EXPECT_EQ(again.Bytes(), file);
}

TEST(EmfCanvas, RecordsShapesFontsAndAlignedText) {
    EmfCanvas canvas(600, 450);
    DrawSample(canvas);
    const std::vector<Record> records = Records(canvas.Bytes());
    std::vector<const Record*> texts, fonts, aligns;
    std::map<std::uint32_t, int> count;
    for (const Record& r : records) {
        ++count[r.type];
        if (r.type == kTextOutW) texts.push_back(&r);
        if (r.type == kCreateFont) fonts.push_back(&r);
        if (r.type == kSetTextAlign) aligns.push_back(&r);
    }
    EXPECT_EQ(count[kSetBkMode], 1);
    // The Rectangle and Box calls of DrawSample give the two rectangle records.
    EXPECT_EQ(count[kRectangle], 2);
    EXPECT_EQ(count[kEllipse], 1);
    EXPECT_EQ(count[kPolyline], 1);
    EXPECT_EQ(count[kMoveTo], 1);
    EXPECT_EQ(count[kLineTo], 1);
    EXPECT_EQ(count[kSetPixel], 2);  // a wide pen needs no pixel at the polyline's end
    EXPECT_EQ(count[kSaveDc], 1);
    EXPECT_EQ(count[kIntersectClip], 1);
    EXPECT_EQ(count[kRestoreDc], 1);

    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0]->I(12), -16);  // 12 pt at 96 dpi
    // The faces asked for as ＭＳ 明朝 and ＭＳ ゴシック are written as these Noto faces.
    EXPECT_EQ(FaceOf(*fonts[0]), u"Noto Serif CJK JP");
    // 10 pt at 96 dpi is 13.33 px; the height is stored negative and truncated to 13.
    EXPECT_EQ(fonts[1]->I(12), -13);
    EXPECT_EQ(FaceOf(*fonts[1]), u"Noto Sans CJK JP");

    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(TextOf(*texts[0]), u"平均 12.5");
    // Offsets 36 and 40 hold the reference point that was passed to Text.
    EXPECT_EQ((std::vector<std::int32_t>{texts[0]->I(36), texts[0]->I(40)}), (std::vector<std::int32_t>{5, 6}));
    // Advances: a double-byte character takes two cells of 8, a single-byte one one cell.
    const std::uint32_t dx = texts[0]->U(72);
    EXPECT_EQ((std::vector<std::uint32_t>{texts[0]->U(dx), texts[0]->U(dx + 4), texts[0]->U(dx + 8)}),
              (std::vector<std::uint32_t>{16, 16, 8}));
    EXPECT_EQ(TextOf(*texts[1]), u"x");
    EXPECT_EQ(TextOf(*texts[2]), u"10");
    ASSERT_EQ(aligns.size(), 2u);         // top left is the default and is not recorded
    EXPECT_EQ(aligns[0]->U(8), 6u | 8u);  // centre, bottom
    EXPECT_EQ(aligns[1]->U(8), 2u);       // right, top
}

// Every object is selected or deleted only while it exists, none is deleted while the device
// context (or the state saved for a clip) still holds it, and the header counts every handle.
TEST(EmfCanvas, ObjectHandlesStayValidAcrossClipsAndChanges) {
    EmfCanvas canvas(600, 450);
    canvas.SetPen({1, 2, 3}, 1);
    canvas.SetBrush(Color{4, 5, 6});
    canvas.Box({0, 0, 10, 10});
    canvas.SetFont(10, "");
    canvas.Text(1, 1, "a");
    canvas.SetClip({0, 0, 100, 100});
    canvas.SetPen({7, 8, 9}, 3);
    canvas.SetTextColor({255, 0, 0});
    canvas.Box({0, 0, 10, 10});
    canvas.SetFont(14, "");
    canvas.Text(1, 1, "b");
    canvas.SetClip({10, 10, 50, 50});
    canvas.SetBrush(std::nullopt);
    canvas.Ellipse({0, 0, 10, 10});
    canvas.FillRect({0, 0, 5, 5}, kWhite);
    canvas.ClearClip();
    canvas.Box({0, 0, 10, 10});
    canvas.Text(1, 1, "c");
    canvas.SetClip({0, 0, 1, 1});  // left open: finishing ends it
    canvas.Line(0, 0, 5, 5);
    const std::vector<Record> records = Records(canvas.Bytes());

    enum Kind { kPen, kBrush, kFont };
    std::map<std::uint32_t, Kind> live;
    std::uint32_t highest = 0;
    std::vector<std::map<Kind, std::uint32_t>> dc(1);  // current state, then saved ones
    for (const Record& r : records) {
        if (r.type == kCreatePen || r.type == kCreateBrush || r.type == kCreateFont) {
            // Create records carry their handle at offset 8, and a handle must not be created
            // again while it is live.
            const std::uint32_t handle = r.U(8);
            EXPECT_FALSE(live.count(handle)) << "handle " << handle << " created twice";
            live[handle] = r.type == kCreatePen ? kPen : r.type == kCreateBrush ? kBrush : kFont;
            highest = std::max(highest, handle);
        } else if (r.type == kSelectObject) {
            const std::uint32_t handle = r.U(8);
            // A set high bit marks a stock object. Its low byte 0 to 5 is a brush, 6 to 8 a pen,
            // and anything higher a font. Selecting one leaves no created object of that kind
            // held, which is recorded as 0.
            if (handle & 0x80000000u) {
                const std::uint32_t stock = handle & 0xFF;
                dc.back()[stock <= 5 ? kBrush : stock <= 8 ? kPen : kFont] = 0;
            } else {
                ASSERT_TRUE(live.count(handle)) << "selects unknown handle " << handle;
                dc.back()[live[handle]] = handle;
            }
        } else if (r.type == kDeleteObject) {
            const std::uint32_t handle = r.U(8);
            ASSERT_TRUE(live.count(handle)) << "deletes unknown handle " << handle;
            // Saved states are checked too, because a restore would select again the objects they
            // hold.
            for (const auto& state : dc)
                for (const auto& [kind, selected] : state)
                    EXPECT_NE(selected, handle) << "deletes a selected handle " << handle;
            live.erase(handle);
        } else if (r.type == kSaveDc) {
            // A save copies the current selections, which is what a later restore returns to.
            dc.push_back(dc.back());
        } else if (r.type == kRestoreDc) {
            // Only a restore to the most recent save (-1) is modelled, and it must have a save to
            // pop.
            EXPECT_EQ(r.I(8), -1);
            ASSERT_GT(dc.size(), 1u);
            dc.pop_back();
        }
    }
    EXPECT_EQ(dc.size(), 1u) << "a saved state is left open";
    EXPECT_TRUE(live.empty()) << live.size() << " objects left undeleted";
    // The header's handle count is the low 16 bits at offset 56, and it must exceed every created
    // handle number.
    EXPECT_GT(U32(records.front().data, 56) & 0xFFFF, highest);
}

TEST(EmfCanvas, CreatesPensAndBrushesOnlyWhenTheyChange) {
    EmfCanvas canvas(600, 450);
    canvas.SetPen({0, 0, 255}, 1);
    canvas.SetBrush(Color{0, 0, 255});
    for (int i = 0; i < 1000; ++i) {
        canvas.SetPen({0, 0, 255}, 1);  // graphs set the pen for every marker
        // The coordinates wrap with i so that every marker is a distinct rectangle, while the
        // repeated SetPen call leaves the pen unchanged.
        canvas.Box({i % 600, i % 450, i % 600 + 5, i % 450 + 5});
    }
    std::map<std::uint32_t, int> count;
    for (const Record& r : Records(canvas.Bytes())) ++count[r.type];
    EXPECT_EQ(count[kRectangle], 1000);
    EXPECT_EQ(count[kCreatePen], 1);
    EXPECT_EQ(count[kCreateBrush], 1);
}

TEST(EmfCanvas, MetricsFollowThePointSize) {
    struct Case {
        int pointSize;
        int height, charWidth;
    };
    // Each case gives the point size, the expected text height and the average character width; 12
    // pt gives height 16 and width 8, and 0 pt still gives height 1 with width 0.
    for (const Case& c : {Case{10, 13, 6}, Case{9, 12, 6}, Case{12, 16, 8}, Case{0, 1, 0}}) {
        EmfCanvas canvas(600, 450);
        canvas.SetFont(c.pointSize, "");
        EXPECT_EQ(canvas.TextHeight(), c.height) << c.pointSize;
        EXPECT_EQ(canvas.AverageCharWidth(), c.charWidth) << c.pointSize;
        // "平均x" takes two cells for each double-byte character and one for x, so 5 cells in all.
        EXPECT_EQ(canvas.TextExtent(KTEXT("平均x")).cx, 5 * c.charWidth) << c.pointSize;
        EXPECT_EQ(canvas.TextExtent("x").cy, c.height) << c.pointSize;
    }
}

// Another program's reader must open the file: the converter of Debian's emf2svg package.
TEST(EmfCanvas, IndependentReaderConvertsTheFile) {
    const char* converter = "/usr/bin/emf2svg-conv";
    KALDO_REQUIRE_ORACLE(converter, "emf2svg-conv (package emf2svg)");
    testing::TempFolder folder;
    EmfCanvas canvas(600, 450);
    DrawSample(canvas);
    testing::WriteFile(folder / "graph.emf", canvas.Bytes());
    // The paths are quoted for the shell and the converter's output is discarded; std::system
    // returns 0 only when the command succeeds.
    const std::string command = std::string(converter) + " -i '" + (folder / "graph.emf") + "' -o '" +
                                (folder / "graph.svg") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string svg = testing::ReadFile(folder / "graph.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The prefixes match the 600 × 450 size whether or not the value carries a fraction or a unit.
    EXPECT_NE(svg.find("width=\"600"), std::string::npos) << svg.substr(0, 400);
    EXPECT_NE(svg.find("height=\"450"), std::string::npos) << svg.substr(0, 400);
    EXPECT_NE(svg.find("平均 12.5"), std::string::npos);
    EXPECT_NE(svg.find("Noto Serif CJK JP"), std::string::npos);
    EXPECT_NE(svg.find("<ellipse"), std::string::npos);
}

}  // namespace
}  // namespace kaldo
