/*
 * Reads facts out of an SVG by plain text search, with no document tree, so the answers hold for
 * markup with double-quoted values, one blank before each attribute and class first in the tag.
 * Elements pass between the functions as byte offsets: members_of finds where tags start,
 * attribute_of reads from such an offset, and member_numbers joins the two. Whether the file is
 * XML at all is a separate question, which xml_errors puts to xmllint.
 */
#include "tests/riverplume/svg_checks.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/support/blackbox.h"

namespace riverplume_test {

std::string xml_errors(const std::string& path) {
  const blackbox::RunResult r = blackbox::run_program(XMLLINT_EXE, {"--noout", path}, ".");
  if (r.status == 0 && r.err.empty() && r.out.empty()) return "";
  return "xmllint status " + std::to_string(r.status) + ": " + r.out + r.err;
}

int count_of(const std::string& text, const std::string& needle) {
  int count = 0;
  // Each search starts after the whole match, so "aa" is found once in "aaa"; needle must not be
  // empty, or the search would not advance.
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++count;
  return count;
}

std::string attribute_of(const std::string& svg, std::size_t element, const std::string& name) {
  const std::size_t end = svg.find('>', element);
  // The leading blank keeps "d" from matching the end of id="...".
  const std::size_t at = svg.find(" " + name + "=\"", element);
  // A match past the closing '>' belongs to a later element.
  if (at == std::string::npos || at > end) return "";
  const std::size_t from = at + name.size() + 3;
  return svg.substr(from, svg.find('"', from) - from);
}

int path_points(const std::string& svg, const std::string& cls) {
  const std::size_t start = svg.find("<path class=\"" + cls + "\"");
  if (start == std::string::npos) return -1;
  const std::string d = attribute_of(svg, start, "d");
  if (d.empty() || d[0] != 'M') return -1;
  // The first M has no blank before it, hence the 1: "M0 0 L1 1 M2 2 L3 3" gives 1 + 2 + 1 = 4.
  return 1 + count_of(d, " L") + count_of(d, " M");
}

int path_pieces(const std::string& svg, const std::string& cls) {
  const std::size_t start = svg.find("<path class=\"" + cls + "\"");
  if (start == std::string::npos) return 0;
  const std::string d = attribute_of(svg, start, "d");
  return count_of(d, "M");
}

std::vector<std::size_t> members_of(const std::string& svg, const std::string& group) {
  std::vector<std::size_t> members;
  const std::size_t start = svg.find("<g class=\"" + group + "\"");
  if (start == std::string::npos) return members;
  int depth = 0;
  for (std::size_t at = svg.find('<', start); at != std::string::npos; at = svg.find('<', at + 1)) {
    if (svg.compare(at, 3, "<g ") == 0 || svg.compare(at, 3, "<g>") == 0) {
      ++depth;
    } else if (svg.compare(at, 4, "</g>") == 0) {
      // Depth is back at 0 only at the end tag of the group itself, not at that of a nested one.
      if (--depth == 0) break;
    } else if (svg[at + 1] != '/' && depth > 0) {
      members.push_back(at);
    }
  }
  return members;
}

std::vector<double> member_numbers(const std::string& svg, const std::string& group, const std::string& attribute) {
  std::vector<double> numbers;
  for (std::size_t at : members_of(svg, group)) {
    const std::string value = attribute_of(svg, at, attribute);
    // Members without the attribute are skipped, so the result can be shorter than members_of.
    if (!value.empty()) numbers.push_back(std::strtod(value.c_str(), nullptr));
  }
  return numbers;
}

std::vector<std::string> texts_of(const std::string& svg, const std::string& cls) {
  std::vector<std::string> texts;
  const std::string head = "<text class=\"" + cls + "\"";
  for (std::size_t at = svg.find(head); at != std::string::npos; at = svg.find(head, at + 1)) {
    const std::size_t from = svg.find('>', at) + 1;
    texts.push_back(svg.substr(from, svg.find("</text>", from) - from));
  }
  return texts;
}

std::string folder_listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // A directory iterator promises no order.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace riverplume_test
