// The parts of the suite's HTML pages (the study's report, a sweep's page):
// pictures with their alt text and caption, tables with a caption and a
// header row, and the style sheets for the screen and for print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace riverplume {

// The page's look on the screen and in print: printed (to PDF from a
// browser), each picture starts a page and is scaled to fit it, a table's
// rows are never split across pages, its header row repeats on each page,
// cells wrap rather than run past the margin, and what is marked
// "screen-only" gives way to what is marked "print-only" (a wide table
// printed in groups of columns).
extern const char* const kPageCss;

// A page's start up to its <body>: the title (already escaped) and the
// pages' style sheet with `extra_css` after it.
std::string html_page_start(const std::string& title_html, std::string_view extra_css = {});

// A picture that links its file: `href` escaped for an attribute (as
// link_text gives it), `link` the file's name as the caption shows it
// (XML-escaped), `alt` and `caption` plain text.
std::string html_picture(const std::string& href, const std::string& link, const std::string& alt,
                         const std::string& caption);

// A table's start: its caption and header row (plain text each).
std::string html_table_start(const std::string& caption, const std::vector<std::string>& headers,
                             const std::string& cls = "");
std::string html_table_end();

// One row of plain-text cells; the cells whose bit is set in
// `number_columns` (bit n for cell n) are numbers, aligned right.
std::string html_row(const std::vector<std::string>& cells, unsigned number_columns = 0);

}  // namespace riverplume
