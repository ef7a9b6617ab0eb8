/*
 * Checks the HTML built from plain-text reports. Full pages and clipboard fragments made from
 * golden reports are read back by a Python script that works out the expected tables, paragraph
 * lines and titles from the report text on its own. Further tests fix the escaping rules, the body
 * markup for rules and numeric columns, one section per title, and which paths count as HTML. The
 * Python tests are guarded by KALDO_REQUIRE_ORACLE for /usr/bin/python3 and write the script and
 * its inputs to a temporary folder.
 */
#include "view/ReportHtml.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "TempFolder.h"
#include "text/Cp932.h"

namespace kaldo {
namespace {

using testing::RunCommand;

// Reads a golden report in binary, so its bytes and line ends reach the tests unchanged. A file
// that cannot be opened yields an empty string.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(KALDO_TEST_DATA) + "/reports/" + name + ".txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Python's own HTML parser reads the page, and the script finds the tables in the report text by
// itself: blocks of lines with tabs (rules among them), a row per line, cells split at runs of tabs.
// Every block must come back as a table with those rows and cells (the rest of a row padded with
// empty cells), every other line as a line of a paragraph, every report title as a section's
// heading, and the tags must nest.
constexpr const char* kCheckHtml = R"(
import re, sys
from html.parser import HTMLParser
page = open(sys.argv[1], encoding="utf-8").read()
text = open(sys.argv[2], "rb").read().decode("cp932")
document = sys.argv[3] == "document"
errors = []
class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.tables, self.paras, self.titles = [], [], [], []
        self.sections, self.meta, self.lang, self.doctype, self.target = 0, False, None, None, None
    def handle_decl(self, decl): self.doctype = decl
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "src" in a or "href" in a: errors.append("a resource: %r" % (attrs,))
        if tag not in ("meta", "br"): self.stack.append(tag)
        if tag == "html": self.lang = a.get("lang")
        if tag == "meta" and a.get("charset", "").lower() == "utf-8": self.meta = True
        if tag == "section": self.sections += 1
        if tag == "table": self.tables.append([])
        if tag == "tr": self.tables[-1].append([])
        if tag == "td": self.tables[-1][-1].append(""); self.target = "td"
        if tag == "p": self.paras.append(""); self.target = "p"
        if tag == "br": self.paras[-1] += "\n"
        if tag == "h2": self.titles.append(""); self.target = "h2"
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag: errors.append("</%s> closes %s" % (tag, self.stack))
        else: self.stack.pop()
        self.target = None
    def handle_data(self, data):
        if self.target == "td": self.tables[-1][-1][-1] += data
        elif self.target == "p": self.paras[-1] += data
        elif self.target == "h2": self.titles[-1] += data
        elif data.strip() and self.stack[-1:] not in (["style"], ["title"]): errors.append("stray text %r" % data)
reader = Reader()
reader.feed(page)
reader.close()
if reader.stack: errors.append("unclosed %s" % reader.stack)
if "url(" in page or "@import" in page: errors.append("an external style")
def rule(line): return re.fullmatch(r"-{3,}", line) is not None
lines = re.split(r"\r|\n", text)
tables, paras, titles, i = [], [], [], 0
while i < len(lines):
    j = i
    while j < len(lines) and ("\t" in lines[j] or rule(lines[j])): j += 1
    rows = [re.split(r"\t+", l.rstrip("\t")) for l in lines[i:j] if "\t" in l]
    if rows:
        tables.append(rows)
        i = j
        continue
    title = re.fullmatch(r" *<<<(.*)>>> *", lines[i])
    if document and title: titles.append(title.group(1).strip(" "))
    elif lines[i].strip(" "): paras.append(lines[i])
    i += 1
if len(reader.tables) != len(tables): errors.append("%d tables for %d blocks" % (len(reader.tables), len(tables)))
for got, want in zip(reader.tables, tables):
    width = max(len(r) for r in want)
    if len(got) != len(want): errors.append("%d rows for %d lines" % (len(got), len(want)))
    for g, w in zip(got, want):
        if len(g) != width or g[:len(w)] != w or any(g[len(w):]): errors.append("row %r for %r" % (g, w))
got_paras = [l for p in reader.paras for l in p.split("\n")]
if got_paras != paras: errors.append("paragraph lines %r for %r" % (got_paras, paras))
if document:
    if reader.doctype != "DOCTYPE html": errors.append("doctype %r" % reader.doctype)
    if reader.lang != "ja" or not reader.meta: errors.append("lang or charset missing")
    if reader.titles != titles: errors.append("titles %r for %r" % (reader.titles, titles))
    if reader.sections != max(len(titles), 1): errors.append("%d sections" % reader.sections)
print("\n".join(errors) if errors else "OK tables=%d rows=%d" % (len(tables), sum(len(t) for t in tables)))
)";

// Each golden report goes through the script twice, once as a full page and once as a clipboard
// fragment, and the same count line must come back both times. In clipboard mode the script skips
// the doctype, language, charset, title and section checks, and counts title lines as paragraph
// lines instead.
TEST(ReportHtml, PythonReadsEveryTableOfTheGoldenReports) {
    KALDO_REQUIRE_ORACLE("/usr/bin/python3", "Python 3");
    struct Case {
        const char* golden;
        const char* expected;
    };
    const Case cases[] = {
        {"unpaired_welch", "OK tables=3 rows=7"},
        {"oneway_factorial_crops", "OK tables=1 rows=4"},
        {"multireg_all_shops", "OK tables=3 rows=11"},
        {"regline_positive_intercept", "OK tables=0 rows=0"},
    };
    testing::TempFolder folder;
    const std::string script = folder / "check.py";
    testing::WriteFile(script, kCheckHtml);
    for (const Case& c : cases) {
        const std::string report = Golden(c.golden);
        // An empty report means the golden file was not read, and comparing counts would then
        // prove nothing.
        ASSERT_FALSE(report.empty()) << c.golden;
        const std::string textFile = folder / "report.txt";
        testing::WriteFile(textFile, report);
        for (const bool document : {true, false}) {
            const std::string page = folder / "report.html";
            testing::WriteFile(page, document ? ReportHtmlDocument(report) : ReportClipboardHtml(report));
            // The script prints either OK with the counts it derived from the text or one line per
            // error. Single quotes keep the temporary paths whole for the shell.
            EXPECT_EQ(RunCommand("/usr/bin/python3 '" + script + "' '" + page + "' '" + textFile + "' " +
                                 (document ? "document" : "clipboard")),
                      std::string(c.expected) + "\n")
                << c.golden << (document ? " page" : " clipboard");
        }
    }
}

// Column names come from users: nothing they type may become markup.
TEST(ReportHtml, HostileNamesStayText) {
    KALDO_REQUIRE_ORACLE("/usr/bin/python3", "Python 3");
    // Markup-like text appears in a title, in a plain line, in a table heading and in a cell after
    // a rule. There is also an empty title. The script must still find one table of two rows, the
    // separate rule and both titles, which holds only if every tag stays text.
    const std::string report = "<<< <b>&amp;\"x\" >>>\n" + KTEXT("第1列") + ":</td><script>'\n\nname\t" +
                               "</table><p a=\"b\">\t1\n-----\n<!-- x -->\t&lt;\t2\n<<<>>>\n";
    testing::TempFolder folder;
    testing::WriteFile(folder / "check.py", kCheckHtml);
    testing::WriteFile(folder / "report.txt", report);
    testing::WriteFile(folder / "report.html", ReportHtmlDocument(report));
    EXPECT_EQ(RunCommand("/usr/bin/python3 '" + (folder / "check.py") + "' '" + (folder / "report.html") + "' '" +
                         (folder / "report.txt") + "' document"),
              "OK tables=1 rows=2\n");
    const std::string page = ReportHtmlDocument(report);
    // None of the raw markup from the report may appear anywhere in the page, not even in the
    // title or the head.
    for (const char* raw : {"<b>", "<script>", "</td><script>", "<!--", "<p a="})
        EXPECT_EQ(page.find(raw), std::string::npos) << raw;
}

TEST(ReportHtml, EscapesMarkupAndControlCharacters) {
    struct Case {
        std::string text, html;
    };
    // An existing entity is escaped again, so user text never reads as a reference. Tabs and CR LF
    // pass through. Each C0 control and DEL becomes the same three-byte sequence, and other
    // multi-byte text passes unchanged.
    const Case cases[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
        {"&amp;", "&amp;amp;"},
        {"tab\tline\r\n", "tab\tline\r\n"},
        {std::string("\x01\x1f\x7f", 3), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC2\x85\xC2\xA0", "\xEF\xBF\xBD\xC2\xA0"},  // NEL is a control, a no-break space is not
        {"\xE5\xB9\xB3", "\xE5\xB9\xB3"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.html) << c.text;
}

TEST(ReportHtml, RulesBecomeBordersAndNumbersAlignRight) {
    // The rules above the heading and between the heading and the first row become rule-above on
    // the row below them, and the closing rule becomes rule-below on the last row. Column n is
    // marked num because numbers sit under its heading. The short last row is padded with an empty
    // cell. The blank line ends the table, and the next two lines join into one paragraph with a
    // br.
    const std::string report = "-----\nname\tn\tp\n-----\na\t12\tp=0.5\nlonger\t3\n-----\n\nnote\nmore\n";
    EXPECT_EQ(ReportHtmlBody(report),
              "<table>\n"
              "<tr class=\"rule-above\"><td>name</td><td class=\"num\">n</td><td>p</td></tr>\n"
              "<tr class=\"rule-above\"><td>a</td><td class=\"num\">12</td><td>p=0.5</td></tr>\n"
              "<tr class=\"rule-below\"><td>longer</td><td class=\"num\">3</td><td></td></tr>\n"
              "</table>\n"
              "<p>note<br>more</p>\n");
}

TEST(ReportHtml, SectionsFollowTheTitles) {
    const std::string report =
        "lead\n\n<<< " + KTEXT("基本統計量") + " >>>\nx\ty\n\n<<<" + KTEXT("重回帰分析") + ">>>\n";
    const std::string page = ReportHtmlDocument(report);
    // Text before the first title gets a section with no heading. Each title opens a new section
    // whose h2 drops the spaces around it.
    EXPECT_NE(page.find("<section>\n<p>lead</p>\n</section>\n<section>\n<h2>基本統計量</h2>\n<table>\n"),
              std::string::npos)
        << page;
    // A title with nothing under it still gets its own section, closed before the body ends.
    EXPECT_NE(page.find("</table>\n</section>\n<section>\n<h2>重回帰分析</h2>\n</section>\n</body>\n</html>\n"),
              std::string::npos)
        << page;
    // An empty report gives a page with no section at all.
    EXPECT_EQ(ReportHtmlDocument("").find("<section>"), std::string::npos);
}

TEST(ReportHtml, HtmlNames) {
    // The last path component must end in .html or .htm, in any case. A bare "html", a directory
    // named .html and .xhtml do not count.
    for (const char* yes : {"a.html", "A.HTML", "dir.x/r.htm", "/tmp/out.Html"}) EXPECT_TRUE(IsHtmlPath(yes)) << yes;
    for (const char* no : {"", "a.txt", "html", "a.html.txt", "a.html/b", "a.xhtml", ".html/x"})
        EXPECT_FALSE(IsHtmlPath(no)) << no;
}

}  // namespace
}  // namespace kaldo
