/*
 * Findings go into one shared list in the order of the calls; at kMaxListedFindings it stops
 * growing and `unlisted` rises instead, while `problems` and `notes` count every call. Sorting is
 * a separate last step and orders only what was kept. The text helpers touch no shared state.
 */
#include "riverplume/check/findings.h"

#include <algorithm>

#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr std::size_t kQuotedBytes = 40;  // longer fields are cut, with "..."
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kLastPrintable = 126;

void add(Findings& findings, long line, bool note, std::string text) {
  if (findings.listed.size() < kMaxListedFindings)
    findings.listed.push_back(Finding{line, note, std::move(text)});
  else
    ++findings.unlisted;
}

}  // namespace

void add_problem(Findings& findings, long line, std::string text) {
  ++findings.problems;
  add(findings, line, false, std::move(text));
}

void add_note(Findings& findings, long line, std::string text) {
  ++findings.notes;
  add(findings, line, true, std::move(text));
}

void add_stop(Findings& findings) { ++findings.problems; }

void sort_by_line(Findings& findings) {
  std::stable_sort(findings.listed.begin(), findings.listed.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

std::string count_of(long count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) {
    // An empty first part gets no separator after it: "" and "a" give "a".
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  // The cut counts input bytes, not output: 40 control bytes give 160 characters of \xNN.
  for (std::size_t n = 0; n < text.size() && n < kQuotedBytes; ++n) {
    const auto byte = static_cast<unsigned char>(text[n]);
    if (byte >= kFirstPrintable && byte <= kLastPrintable)
      out += static_cast<char>(byte);
    else
      out += text_printf("\\x%02X", byte);
  }
  if (text.size() > kQuotedBytes) out += "...";
  return out + "'";
}

}  // namespace riverplume
