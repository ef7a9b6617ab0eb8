/*
 * Checks the SVG text SvgCanvas writes for drawing calls: the XML header, one element per call in
 * call order, clip groups, half-pixel placement of strokes, font mapping, and the escaping of text
 * and face names. Body strips the header so most tests compare only elements. DrawSample replays
 * one fixed scene, which the first test checks element by element and then redraws to confirm
 * byte-equal output.
 */
#include "graphs/SvgCanvas.h"

#include <string>

#include <gtest/gtest.h>

#include "text/Cp932.h"

namespace kaldo {
namespace {

// Everything after the root element's start tag and before its end tag.
std::string Body(const std::string& doc) {
    // The body starts two bytes past the first ">\n" after "<svg". This assumes the root start tag
    // ends its own line, and the body runs up to the last "</svg>".
    const auto start = doc.find(">\n", doc.find("<svg")) + 2;
    const auto end = doc.rfind("</svg>");
    return doc.substr(start, end - start);
}

void DrawSample(Canvas& c) {
    c.FillRect({0, 0, 600, 450}, kWhite);
    c.SetPen(kBlack, 1);
    c.Line(10, 20, 110, 20);
    // This trace shows the normalisation: 50,60 and 40,30 come out as x 40.5, y 30.5, width 9,
    // height 29, that is right minus left minus one.
    c.Rectangle({50, 60, 40, 30});  // corners in either order
    c.SetClip({40, 30, 560, 400});
    c.SetPen({0, 0, 255}, 2);
    c.SetBrush(Color{255, 0, 0});
    c.Box({100, 100, 105, 105});
    c.SetBrush(std::nullopt);
    // Centre 203, 204.5 and radii 2.5 and 4 are the midpoints and half of each span less one
    // pixel.
    c.Ellipse({200, 200, 206, 209});
    c.Polyline({{0, 0}, {10, 5}, {20, -3}});
    c.ClearClip();
    c.SetPixel(600, 450, kBlack);
    // In the expected output size 12 becomes font-size 16, size 10 becomes 13, and the two faces
    // map to a serif and a sans-serif family list.
    c.SetFont(12, KTEXT("ＭＳ 明朝"));
    c.SetTextColor({0, 128, 0});
    c.Text(5, 6, KTEXT("平均 12.5"));
    c.SetFont(10, KTEXT("ＭＳ ゴシック"));
    c.AlignedText(300, 440, "x", TextAlign::Center, TextVAlign::Bottom);
    c.AlignedText(590, 10, " 10", TextAlign::Right, TextVAlign::Top);
}

TEST(SvgCanvas, WritesOneElementPerLineInDrawingOrder) {
    SvgCanvas canvas(600, 450);
    DrawSample(canvas);
    const std::string doc = canvas.Document();
    EXPECT_EQ(doc.substr(0, doc.find(">\n", doc.find("<svg")) + 2),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"600\" height=\"450\" "
              "viewBox=\"0 0 600 450\" xml:space=\"preserve\">\n");
    // At pen width 1 strokes sit on half pixels (10.5, 20.5). At width 2 the stroke width and
    // round caps and joins are added, and the offset stays. The text colour survives SetFont, so
    // both later texts are green.
    EXPECT_EQ(Body(doc),
              "<rect x=\"0\" y=\"0\" width=\"600\" height=\"450\" fill=\"#ffffff\"/>\n"
              "<line x1=\"10.5\" y1=\"20.5\" x2=\"110.5\" y2=\"20.5\" stroke=\"#000000\"/>\n"
              "<rect x=\"40.5\" y=\"30.5\" width=\"9\" height=\"29\" fill=\"none\" stroke=\"#000000\"/>\n"
              "<clipPath id=\"clip1\"><rect x=\"40\" y=\"30\" width=\"520\" height=\"370\"/></clipPath>\n"
              "<g clip-path=\"url(#clip1)\">\n"
              "<rect x=\"100.5\" y=\"100.5\" width=\"4\" height=\"4\" fill=\"#ff0000\" stroke=\"#0000ff\" "
              "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
              "<ellipse cx=\"203\" cy=\"204.5\" rx=\"2.5\" ry=\"4\" fill=\"none\" stroke=\"#0000ff\" "
              "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
              "<polyline points=\"0.5,0.5 10.5,5.5 20.5,-2.5\" fill=\"none\" stroke=\"#0000ff\" "
              "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
              "</g>\n"
              "<rect x=\"600\" y=\"450\" width=\"1\" height=\"1\" fill=\"#000000\"/>\n"
              "<text x=\"5\" y=\"20\" font-family=\"'Noto Serif CJK JP', serif\" font-size=\"16\" "
              "fill=\"#008000\">平均 12.5</text>\n"
              "<text x=\"300\" y=\"438\" font-family=\"'Noto Sans CJK JP', sans-serif\" font-size=\"13\" "
              "fill=\"#008000\" text-anchor=\"middle\">x</text>\n"
              "<text x=\"590\" y=\"21\" font-family=\"'Noto Sans CJK JP', sans-serif\" font-size=\"13\" "
              "fill=\"#008000\" text-anchor=\"end\"> 10</text>\n");

    // Identical calls must give identical bytes, so clip ids restart at 1 for each canvas.
    SvgCanvas again(600, 450);
    DrawSample(again);
    EXPECT_EQ(again.Document(), doc);
}

TEST(SvgCanvas, DrawsNothingForEmptyShapesAndClosesAnOpenClip) {
    SvgCanvas canvas(10, 10);
    // A zero-length line, a zero-width box or fill, a zero ellipse, a one-point polyline and empty
    // text each write nothing.
    canvas.Line(3, 3, 3, 3);
    canvas.Box({5, 5, 5, 9});
    canvas.FillRect({1, 1, 8, 1}, kBlack);
    canvas.Ellipse({0, 0, 0, 0});
    canvas.Polyline({{1, 1}});
    canvas.Text(0, 0, "");
    canvas.SetClip({0, 0, 5, 5});
    canvas.SetClip({5, 5, 10, 10});  // replaces the first clip
    // A new clip closes the open group first and Document closes the last one, and ids keep
    // counting to clip2.
    EXPECT_EQ(Body(canvas.Document()),
              "<clipPath id=\"clip1\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/></clipPath>\n"
              "<g clip-path=\"url(#clip1)\">\n"
              "</g>\n"
              "<clipPath id=\"clip2\"><rect x=\"5\" y=\"5\" width=\"5\" height=\"5\"/></clipPath>\n"
              "<g clip-path=\"url(#clip2)\">\n"
              "</g>\n");
}

// A box one pixel wide or high is the line of its pen, as on the screen, not a rect of no width
// that an SVG viewer leaves out.
TEST(SvgCanvas, BoxesOnePixelThinAreDrawnInThePenColour) {
    SvgCanvas canvas(20, 20);
    canvas.SetPen({0, 0, 255}, 1);
    canvas.SetBrush(Color{255, 0, 0});
    // Box {3,2,4,12} is one pixel wide, so it becomes a 1 by 10 filled rect at whole coordinates
    // in the pen colour, with the brush ignored.
    canvas.Box({3, 2, 4, 12});
    canvas.Rectangle({12, 5, 2, 6});
    EXPECT_EQ(Body(canvas.Document()),
              "<rect x=\"3\" y=\"2\" width=\"1\" height=\"10\" fill=\"#0000ff\"/>\n"
              "<rect x=\"2\" y=\"5\" width=\"10\" height=\"1\" fill=\"#0000ff\"/>\n");
}

// Column names and titles are typed by users and end up in the file.
TEST(SvgCanvas, EscapesTextSoNoInputCanBreakTheDocument) {
    struct Case {
        std::string cp932;
        std::string element;
    };
    // Markup and double quotes become entities but the apostrophe does not. An entity is escaped
    // again. NUL and control bytes are dropped, and tab, CR and LF each become a space.
    const Case cases[] = {
        {"</text><script>alert(1)</script>", "&lt;/text&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b \"q\" 'r'", "a &amp; b &quot;q&quot; 'r'"},
        {"]]><!--", "]]&gt;&lt;!--"},
        {"&amp;", "&amp;amp;"},
        {std::string("a\0b\x01\x1f\x7f"
                     "c",
                     7),
         "abc"},
        {"tab\there\r\nline", "tab here  line"},
        {"\x82", "\xEF\xBF\xBD"},  // a lead byte with no trail byte
        {KTEXT("＜表＞"), "＜表＞"},
    };
    for (const Case& c : cases) {
        SvgCanvas canvas(100, 100);
        canvas.Text(0, 0, c.cp932);
        const std::string body = Body(canvas.Document());
        // Content starts after the first '>', so this relies on no attribute holding a raw '>'.
        const auto open = body.find('>') + 1;
        EXPECT_EQ(body.substr(open, body.rfind("</text>") - open), c.element) << c.element;
        // The only '<' after the first must be the closing tag's, so no input opens an element.
        EXPECT_EQ(body.find('<', 1), body.rfind("</text>")) << c.element;
    }
}

TEST(SvgCanvas, QuotesFaceNamesInsideTheFontAttribute) {
    SvgCanvas canvas(100, 100);
    // The unknown face falls back to sans-serif. The apostrophe and backslash get a backslash
    // inside the quoted name, the attribute is then XML-escaped, and size 9 becomes 12.
    canvas.SetFont(9, "My\"Font' \\x<y>&");
    canvas.Text(0, 0, "t");
    EXPECT_NE(
        canvas.Document().find(" font-family=\"'My&quot;Font\\' \\\\x&lt;y&gt;&amp;', sans-serif\" font-size=\"12\" "),
        std::string::npos)
        << canvas.Document();
}

TEST(SvgCanvas, EscapingDropsWhatXmlCannotCarry) {
    std::string out;
    // U+FFFE, a C1 control, an overlong slash, a surrogate, a truncated sequence, then a
    // character outside the basic plane.
    AppendXmlEscaped(out, "\xEF\xBF\xBE|\xC2\x85|\xC0\xAF|\xED\xA0\x80|\xE3\x81|\xF0\x9F\x93\x88");
    // The first two vanish. Each byte of the next three sequences becomes one replacement sequence
    // (two, three and two of them), and the four-byte character is copied unchanged.
    EXPECT_EQ(out,
              "||\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD|"
              "\xF0\x9F\x93\x88");
}

}  // namespace
}  // namespace kaldo
