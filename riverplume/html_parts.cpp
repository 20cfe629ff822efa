/*
 * Builds HTML pages piece by piece as strings that the caller joins in order. html_page_start
 * leaves the body open for the caller to close, and html_table_start leaves a tbody open for rows
 * until html_table_end. Plain text is escaped here, but arguments that arrive escaped are inserted
 * as they are, so a caller must know which kind each parameter takes.
 */
#include "riverplume/html_parts.h"

#include "riverplume/text.h"

namespace riverplume {

// The class names must match the markup: html_picture writes "picture" and "frame", html_row
// writes "number". The print block stands last so that its rules win over screen rules of equal
// weight. A landscape A4 page has 210 - 24 = 186 mm between its margins, so pictures limited to
// 150 mm leave room for the caption.
const char* const kPageCss =
    "body { font-family: sans-serif; margin: 24px; color: #222; max-width: 1240px; }\n"
    "h1 { font-size: 24px; } h2 { font-size: 19px; margin-top: 34px; }\n"
    "h3 { font-size: 16px; margin-bottom: 6px; }\n"
    "figure.picture { margin: 14px 0 4px 0; padding: 0; max-width: 100%; }\n"
    "figure.picture a.frame { display: inline-block; border: 4px solid #30475e; line-height: 0;"
    " max-width: 100%; }\n"
    "figure.picture img { display: block; max-width: 100%; height: auto; }\n"
    "figure.picture figcaption { margin: 4px 0 18px 0; font-size: 14px; }\n"
    "table { border-collapse: collapse; margin: 6px 0 14px 0; }\n"
    "caption { text-align: left; font-weight: bold; font-size: 14px; padding: 4px 0; }\n"
    "td, th { border: 1px solid #bbb; padding: 3px 9px; text-align: left; font-size: 14px; }\n"
    "th { background: #eef2f6; }\n"
    "td.number { text-align: right; font-family: monospace; }\n"
    "pre { background: #f4f4f4; padding: 8px; font-size: 13px; white-space: pre-wrap; }\n"
    ".warning { color: #a50f15; font-weight: bold; }\n"
    ".scroll { overflow-x: auto; }\n"
    ".print-only { display: none; }\n"
    "@media print {\n"
    "  @page { size: A4 landscape; margin: 12mm; }\n"
    "  body { margin: 0; max-width: none; }\n"
    "  h2, h3, caption { break-after: avoid; }\n"
    "  figure.picture { break-before: page; break-inside: avoid; }\n"
    "  figure.picture a.frame { border-width: 2px; }\n"
    "  figure.picture img { max-height: 150mm; width: auto; }\n"
    "  table { break-inside: auto; width: 100%; }\n"
    "  thead { display: table-header-group; }\n"
    "  tr { break-inside: avoid; }\n"
    "  td, th { font-size: 9pt; overflow-wrap: anywhere; white-space: normal; }\n"
    "  .scroll { overflow: visible; }\n"
    "  .screen-only { display: none; }\n"
    "  .print-only { display: block; }\n"
    "}\n";

// The same `href` serves the frame's link, the image source and the caption's link, so a click on
// either opens the file itself.
std::string html_picture(const std::string& href, const std::string& link, const std::string& alt,
                         const std::string& caption) {
  return "<figure class=\"picture\"><a class=\"frame\" href=\"" + href + "\"><img src=\"" + href +
         "\" alt=\"" + xml_escape(alt) + "\"></a>\n<figcaption>" + xml_escape(caption) + " (<a href=\"" + href +
         "\">" + link + "</a>)</figcaption></figure>\n";
}

std::string html_table_start(const std::string& caption, const std::vector<std::string>& headers,
                             const std::string& cls) {
  // `cls` goes in unescaped, so it must be a plain class name; an empty one writes no class
  // attribute.
  std::string html = cls.empty() ? "<table>\n" : "<table class=\"" + cls + "\">\n";
  html += "<caption>" + xml_escape(caption) + "</caption>\n<thead><tr>";
  for (const std::string& h : headers) html += "<th scope=\"col\">" + xml_escape(h) + "</th>";
  html += "</tr></thead>\n<tbody>\n";
  return html;
}

std::string html_table_end() { return "</tbody>\n</table>\n"; }

std::string html_row(const std::vector<std::string>& cells, unsigned number_columns) {
  std::string html = "<tr>";
  // The shift binds tighter than the &, so bit n is tested for cell n: 5 (binary 101) marks cells
  // 0 and 2 as numbers.
  for (std::size_t n = 0; n < cells.size(); ++n)
    html += ((number_columns >> n & 1u) != 0 ? "<td class=\"number\">" : "<td>") + xml_escape(cells[n]) + "</td>";
  return html + "</tr>\n";
}

std::string html_page_start(const std::string& title_html, std::string_view extra_css) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                     title_html + "</title>\n<style>\n";
  html += kPageCss;
  // Coming after the shared sheet, a rule here wins over one of equal weight there, its print
  // rules included.
  html += extra_css;
  html += "</style>\n</head>\n<body>\n";
  return html;
}

}  // namespace riverplume
