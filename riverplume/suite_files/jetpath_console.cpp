/*
 * Turns the console text of a plume run into a JetpathConsole and tests whether a boundary centre
 * line matches it. Reading is one forward pass over a shared LineFile: the report up to the table
 * heading, the units line, the rows mixed with contact and stop messages, then the summary. Two
 * steps hand over a line already read: read_report stops on the heading, and the table loop leaves
 * the first summary line in in.text for read_summary. The texts in the constants are matched
 * exactly, so a change of wording in the console makes the read fail. check_same_run needs a
 * console that was read successfully.
 */
#include "riverplume/suite_files/jetpath_console.h"

#include <cmath>
#include <string_view>

#include "riverplume/suite_files/line_file.h"

namespace riverplume {

namespace {

constexpr std::array<std::string_view, kPathColumns> kHeaderRound = {
    "X", "Y", "ang", "U", "V", "Uamb", "diam", "Tplm", "Tamb", "Rplm", "Ramb", "Splm", "Samb", "dil"};
// Replaces "diam", at index kColumnSize, in the heading of a slot jet's table; the other thirteen
// words are the same for both kinds.
constexpr std::string_view kSlotSize = "width";
constexpr std::array<std::string_view, kPathColumns> kUnitsLine = {
    "ft", "ft", "deg", "fps", "fps", "fps", "ft", "degF", "degF", "lb/cf", "lb/cf", "mass", "mass", "mass"};

// The order must stay that of the SummaryLine enum, because callers index the summary by it. The
// first label also marks the end of the path table.
constexpr std::array<std::string_view, kSummaryLines> kSummaryLabels = {
    "minimum elevation reached by plume", "delta-T at point of min elevation",
    "salinity at point of min elevation", "maximum elevation reached by plume",
    "delta-T at point of max elevation",  "salinity at point of max elevation",
    "final plume elevation",              "final mean plume temperature",
    "final mean plume salinity",          "final dilution"};

// These messages are compared with the whole line, not searched for within it. The last three also
// serve as the results of stop_line.
constexpr std::string_view kEdgeSurface = "nominal edge of plume has reached the surface";
constexpr std::string_view kEdgeBottom = "nominal edge of plume has reached the bottom";
constexpr std::string_view kCentreSurface = "centerline of plume has reached the surface";
constexpr std::string_view kCentreBottom = "centerline of plume has reached the bottom";
constexpr std::string_view kStalled = "plume is unstable or stalled";

// Half a unit of the last printed decimal of X (%5.1lf) and Y (%5.2lf) in
// the table, and of both in the boundary file (%6.2lf), with room for the
// binary form of the printed numbers.
constexpr double kTableHalfUnitX = 0.05;
constexpr double kTableHalfUnitY = 0.005;
constexpr double kBoundaryHalfUnit = 0.005;
constexpr double kBinarySlack = 1e-9;

// The rows the table is given room for before its first row.
constexpr std::size_t kRowsReserved = 256;

// "label....... value [unit]": false for any other line.
bool dotted_number(const std::string& line, ConsoleNumber& number) {
  // Two dots in a row mark the leader, so the single point of a decimal isn't taken for one.
  // "final dilution....... 9.293 [by mass]" gives the label "final dilution", the text "9.293" and
  // the unit "by mass". `number` may be partly filled when the result is false, so callers use it
  // only on true.
  const std::size_t dots = line.find("..");
  if (dots == std::string::npos || dots == 0) return false;
  const std::size_t value = line.find_first_not_of(". ", dots);
  if (value == std::string::npos) return false;
  std::size_t end = line.find(' ', value);
  if (end == std::string::npos) end = line.size();
  number.label = line.substr(0, dots);
  number.text = line.substr(value, end - value);
  number.unit.clear();
  const std::size_t open = line.find('[', end), close = line.rfind(']');
  if (open != std::string::npos && close != std::string::npos && close > open)
    number.unit = line.substr(open + 1, close - open - 1);
  return whole_number(number.text, number.value);
}

// `size_word` replaces the expected word at kColumnSize, which lets one heading array serve round
// and slot jets.
bool words_are(std::string_view text, const std::array<std::string_view, kPathColumns>& expected,
               std::string_view size_word) {
  std::array<std::string_view, kPathColumns> words;
  if (split_words(text, words.data(), kPathColumns) != kPathColumns) return false;
  for (int n = 0; n < kPathColumns; ++n)
    if (words[n] != (n == kColumnSize ? size_word : expected[n])) return false;
  return true;
}

// Stops at the first word that is no number, with the columns before it already written; the
// caller must then discard the row.
bool path_row(std::string_view text, PathRow& row) {
  std::array<std::string_view, kPathColumns> words;
  if (split_words(text, words.data(), kPathColumns) != kPathColumns) return false;
  for (int n = 0; n < kPathColumns; ++n) {
    if (!whole_number(words[n], row.value[n])) return false;
    row.text[n].assign(words[n]);
  }
  return true;
}

// The report up to the table's heading; false when the file ends first.
Expected<bool> read_report(LineFile& in, JetpathConsole& console, std::string& last_line) {
  constexpr std::string_view kTitle = "TITLE: ";
  constexpr std::string_view kWarning = "WARNING: ";
  bool titled = false;
  for (;;) {
    const Expected<bool> more = read_line(in);
    if (!more) return more.error();
    if (!*more) return false;
    // Remembered for the message of a run that never reached its table, where the last line that
    // isn't blank tells how far it got.
    if (in.text.find_first_not_of(' ') != std::string::npos) last_line = in.text;
    if (in.text.starts_with(kWarning)) console.warnings.push_back(in.text);
    // Only the first title line is taken; a later one goes through the tests below like other
    // text.
    if (!titled && in.text.starts_with(kTitle)) {
      console.title = in.text.substr(kTitle.size());
      titled = true;
      continue;
    }
    if (words_are(in.text, kHeaderRound, kHeaderRound[kColumnSize])) {
      console.round_jet = true;
      return true;
    }
    if (words_are(in.text, kHeaderRound, kSlotSize)) {
      console.round_jet = false;
      return true;
    }
    ConsoleNumber number;
    // Lines of no known form are passed over here, unlike in the table and the summary, where they
    // are errors.
    if (dotted_number(in.text, number)) console.conditions.push_back(number);
  }
}

// The summary's lines, the first of which is in `in.text`.
Outcome read_summary(LineFile& in, JetpathConsole& console) {
  for (int n = 0; n < kSummaryLines; ++n) {
    // The first label's line is already in in.text when the table loop ends; reading again at n =
    // 0 would lose it.
    if (n > 0) {
      const Expected<bool> more = read_line(in);
      if (!more) return more.error();
      if (!*more)
        return failure_at(Status::kTruncated, in.path, in.line,
                          "file ends inside the summary, where \"%s\" should follow",
                          std::string(kSummaryLabels[n]).c_str());
    }
    ConsoleNumber number;
    // Requiring the label at its own position means that a missing, repeated or reordered line
    // fails here instead of shifting the later entries.
    if (!dotted_number(in.text, number) || number.label != kSummaryLabels[n])
      return failure_at(Status::kBadLine, in.path, in.line, "expected the summary line \"%s\": \"%s\"",
                        std::string(kSummaryLabels[n]).c_str(), in.text.c_str());
    console.summary.push_back(number);
  }
  return Done{};
}

}  // namespace

Expected<JetpathConsole> read_jetpath_console(const std::string& path) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  LineFile& in = *opened;
  JetpathConsole console;
  std::string last_line;
  const Expected<bool> table = read_report(in, console, last_line);
  if (!table) return table.error();
  if (!*table) {
    // No line read means an empty file; otherwise the report ended without a heading. Both give
    // kEmptyFile, and only the message differs.
    if (in.line == 0) return failure_at(Status::kEmptyFile, path, 0, "empty file");
    return failure_at(Status::kEmptyFile, path, 0,
                      "no path table: the run stopped before its march (its last line: \"%s\")",
                      last_line.c_str());
  }
  const Expected<bool> units = read_line(in);
  if (!units) return units.error();
  if (!*units || !words_are(in.text, kUnitsLine, kUnitsLine[kColumnSize]))
    return failure_at(Status::kBadLine, path, in.line, "expected the table's units line after its heading");

  bool stopped = false;
  // Room for a march of a few hundred steps, so that the rows are seldom moved.
  console.rows.reserve(kRowsReserved);
  for (;;) {
    const Expected<bool> more = read_line(in);
    if (!more) return more.error();
    if (!*more)
      return failure_at(Status::kTruncated, path, in.line,
                        "file ends before the summary: the run did not finish");
    const std::string_view text = in.text;
    // Taken before the trial row is added, so it is the index of the last accepted row, or -1 when
    // there is none yet.
    const long last_row = static_cast<long>(console.rows.size()) - 1;
    ConsoleNumber number;
    // A row is read in its place at the end of the table, and taken back
    // when the line is none.
    if (!stopped) {
      // path_row fills the new element directly, which saves copying fourteen strings. The
      // pop_back on failure is essential: a message line would otherwise leave a bogus row and
      // upset the row counts tested later.
      if (path_row(text, console.rows.emplace_back())) continue;
      console.rows.pop_back();
    }
    // A contact message is accepted once per boundary and only after a row. A repeat, or one ahead
    // of the first row, falls through to the kBadLine failure.
    if (!stopped && text == kEdgeSurface && console.edge_surface_row < 0 && last_row >= 0) {
      console.edge_surface_row = last_row;
    } else if (!stopped && text == kEdgeBottom && console.edge_bottom_row < 0 && last_row >= 0) {
      console.edge_bottom_row = last_row;
    } else if (!stopped && (text == kCentreSurface || text == kCentreBottom || text == kStalled)) {
      console.stop = text == kStalled         ? PlumeStop::kStalled
                     : text == kCentreSurface ? PlumeStop::kCentrelineSurface
                                              : PlumeStop::kCentrelineBottom;
      // From here on only the first summary line is accepted; a further row or message is an
      // error.
      stopped = true;
    } else if (dotted_number(in.text, number) && number.label == kSummaryLabels[0]) {
      break;
    } else {
      return failure_at(Status::kBadLine, path, in.line,
                        "expected a row of the path table (%d numbers) or a message of the march: \"%s\"",
                        kPathColumns, in.text.c_str());
    }
  }
  if (console.rows.empty())
    return failure_at(Status::kEmptyFile, path, in.line, "the path table has no rows");
  // Without a stop message the march must have run to its step limit, so a table of, say, 400 rows
  // is refused as incomplete.
  if (!stopped && static_cast<long>(console.rows.size()) != kStepLimitRows)
    return failure_at(Status::kBadCount, path, in.line,
                      "%zu rows and no stop message: a march without one prints %ld rows",
                      console.rows.size(), kStepLimitRows);
  const Outcome summary = read_summary(in, console);
  if (!summary) return summary.error();
  return console;
}

namespace {

// Equal up to `slack`, or both the same kind of non-finite value.
bool agrees(double a, double b, double slack) {
  // The special values come first because subtraction can't compare them: infinity minus infinity
  // is nan, and nan <= slack is false, so equal infinities would be reported as different.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= slack;
}

}  // namespace

Outcome check_same_run(const JetpathConsole& console, const std::string& console_path,
                       const std::vector<Point>& centre, const std::string& centre_path) {
  // The sizes must match before the loop, which indexes the rows by the centre line's positions.
  if (centre.size() != console.rows.size())
    return failure_at(Status::kBadCount, centre_path, 0,
                      "%zu rows, but the path table of %s has %zu: not the same run", centre.size(),
                      console_path.c_str(), console.rows.size());
  for (std::size_t n = 0; n < centre.size(); ++n) {
    const PathRow& row = console.rows[n];
    // Both files round the same position, so the two rounding errors add up: 0.055 for X and 0.01
    // for Y. A position of 12.349 is printed as 12.3 in the table and 12.35 in the boundary file,
    // 0.05 apart, and agrees.
    if (!agrees(centre[n].x, row.value[kColumnX], kTableHalfUnitX + kBoundaryHalfUnit + kBinarySlack) ||
        !agrees(centre[n].y, row.value[kColumnY], kTableHalfUnitY + kBoundaryHalfUnit + kBinarySlack))
      return failure_at(Status::kBadCount, centre_path, static_cast<long>(n + 1),
                        "the centre line (%g, %g) is not the path table's row %zu (X %s, Y %s) in %s: "
                        "not the same run",
                        centre[n].x, centre[n].y, n + 1, row.text[kColumnX].c_str(),
                        row.text[kColumnY].c_str(), console_path.c_str());
  }
  return Done{};
}

// The views point at constants that last as long as the program, so callers may keep them. The
// step limit leaves the switch and gives the empty view.
std::string_view stop_line(PlumeStop stop) {
  switch (stop) {
    case PlumeStop::kStalled: return kStalled;
    case PlumeStop::kCentrelineSurface: return kCentreSurface;
    case PlumeStop::kCentrelineBottom: return kCentreBottom;
    case PlumeStop::kStepLimit: break;
  }
  return {};
}

}  // namespace riverplume
