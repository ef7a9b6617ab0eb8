#pragma once
// Reports as HTML (UTF-8), for word processors and browsers: every table of the text (see
// ReportTables.h) becomes a <table> with a row per line and a cell per cell of the line, padded with
// empty cells to the table's columns; a rule becomes a border; the other lines become paragraphs.
#include <string>
#include <string_view>

namespace kaldo {

// Text with &, <, >, " and ' as character references, and control characters other than tab and
// line ends (which HTML does not allow) as U+FFFD. text is UTF-8.
std::string EscapeHtml(std::string_view text);

// The tables and paragraphs of a CP932 text, without a document around them.
std::string ReportHtmlBody(std::string_view cp932);

// What the clipboard carries beside the plain text: a small HTML document of the tables and
// paragraphs.
std::string ReportClipboardHtml(std::string_view cp932);

// A whole result store as an HTML page: a <section> per report with its "<<< title >>>" line as
// the heading, and a stylesheet of its own that also prints.
std::string ReportHtmlDocument(std::string_view cp932);

// Whether a file name ends in .html or .htm, in any case: the result goes there as a page.
bool IsHtmlPath(std::string_view path);

}  // namespace kaldo
