/*
 * Finds out what kind of input a file is, hands it to the checker for that kind and turns a report
 * into lines of text. check_file takes the first answer it gets: the kind the caller named, then
 * the file name's extension, then the head of the text. The file is opened before that, so a
 * failure to open it is returned whatever its name.
 */
#include "riverplume/check/check.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "riverplume/check/check_input.h"
#include "riverplume/check/deck_check.h"
#include "riverplume/check/grid_check.h"
#include "riverplume/check/samples_check.h"

namespace riverplume {

namespace {

// The first lines of the head that tell a file's kind.
constexpr std::size_t kLinesToTell = 64;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Splits at LF and drops one CR before it, so files with CR LF read alike. A last piece without a
// line end still counts as a line.
std::vector<std::string> head_lines(std::string_view head) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < head.size() && lines.size() < kLinesToTell) {
    std::size_t end = head.find('\n', at);
    if (end == std::string_view::npos) end = head.size();
    std::string line(head.substr(at, end - at));
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// A TB table's count line: an integer, then the label Nx.
bool is_nx_count_line(const std::string& line) {
  long count = 0;
  char label[3] = {};
  // %2s stores at most two characters and the closing null in label, so "12 Nxy" passes as well as
  // "12 Nx".
  return std::sscanf(line.c_str(), "%ld %2s", &count, label) == 2 &&
         std::string_view(label) == "Nx";
}

// Wants three numbers on the second line and three integers on the fourth; the first and third may
// hold anything. "1.5 2 3" on the fourth fails, as %i stops at the point.
bool is_deck(const std::vector<std::string>& lines) {
  if (lines.size() < 4) return false;
  double v[3];
  int n[3];
  return std::sscanf(lines[1].c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]) == 3 &&
         std::sscanf(lines[3].c_str(), "%i %i %i", &n[0], &n[1], &n[2]) == 3;
}

bool has_sample_line(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    double v[4];
    // Each starred set needs at least one comma, blank or tab and is not counted, so three numbers
    // give 3: "1, 2, 3" passes and "1;2;3" does not.
    if (std::sscanf(line.c_str(), "%lf%*[, \t]%lf%*[, \t]%lf", &v[0], &v[1], &v[2]) == 3)
      return true;
  }
  return false;
}

// 2 for a name ending in .tb2, else 3; the table's labels may still say otherwise.
int grid_dimension_of_name(const std::string& path) {
  return lower(std::filesystem::path(path).extension().string()) == ".tb2" ? 2 : 3;
}

}  // namespace

std::optional<FileKind> file_kind_named(std::string_view name) {
  if (name == "deck") return FileKind::kDeck;
  if (name == "samples") return FileKind::kSamples;
  if (name == "grid") return FileKind::kGrid;
  return std::nullopt;
}

std::optional<FileKind> file_kind_of_name(const std::string& path) {
  const std::string extension = lower(std::filesystem::path(path).extension().string());
  if (extension == ".dck") return FileKind::kDeck;
  if (extension == ".tb3" || extension == ".tb2") return FileKind::kGrid;
  // .xy is matched as a prefix, so .xyz counts too.
  if (extension.starts_with(".xy") || extension == ".csv" || extension == ".txt")
    return FileKind::kSamples;
  return std::nullopt;
}

std::optional<FileKind> file_kind_of_text(std::string_view head) {
  const std::vector<std::string> lines = head_lines(head);
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    // Only the first line that is not empty can make the file a grid.
    if (line[0] == '*' || is_nx_count_line(line)) return FileKind::kGrid;
    break;
  }
  // Decks are tried before samples because a deck's second line, such as "1 2 3", would pass
  // has_sample_line too.
  if (is_deck(lines)) return FileKind::kDeck;
  if (has_sample_line(lines)) return FileKind::kSamples;
  return std::nullopt;
}

Expected<CheckReport> check_file(const std::string& path, std::optional<FileKind> kind) {
  Expected<CheckedFile> in = open_checked(path);
  if (!in) return in.error();
  if (!kind) kind = file_kind_of_name(path);
  if (!kind) kind = file_kind_of_text(head_text(*in));
  // The kinds named in this message are the words file_kind_named accepts, so the two must stay in
  // step.
  if (!kind)
    return failure(Status::kUsage,
                   "%s: cannot tell a deck, a sample file or a grid from its name or its first "
                   "lines; name the kind with --as deck, --as samples or --as grid",
                   path.c_str());
  switch (*kind) {
    case FileKind::kDeck:
      return check_deck(*in);
    case FileKind::kSamples:
      return check_samples(*in);
    case FileKind::kGrid:
      break;
  }
  return check_grid(*in, grid_dimension_of_name(path));
}

std::string report_text(const std::string& path, const CheckReport& report) {
  std::string text;
  for (const Finding& finding : report.findings.listed) {
    text += path;
    if (finding.line > 0) text += ":" + std::to_string(finding.line);
    text += finding.note ? ": note: " : ": ";
    text += finding.text + "\n";
  }
  if (report.findings.unlisted > 0)
    text += path + ": " + count_of(report.findings.unlisted, "more finding", "more findings") +
            " not listed\n";
  text += path + ": " + count_of(report.lines, "line", "lines") + ", " +
          count_of(report.findings.problems, "problem", "problems") + ": " + report.outcome + "\n";
  return text;
}

}  // namespace riverplume
