#include "riverplume/check/samples_check.h"

#include <climits>
#include <cstdio>

#include "riverplume/check/cells.h"
#include "riverplume/check/line_reasons.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr const char* kSampleScan = "%lf%*[, \t]%lf%*[, \t]%lf%*[, \t]%lf";
constexpr int kMostValues = 4;
constexpr long long kDominance = 3;      // one kind of line must outnumber the other 3 to 1
constexpr int kSamplesPerDimension = 3;  // at least 6 samples for 2D data, 9 for 3D

// What the scan of one piece gives.
struct SampleScan {
  int found = 0;  // values read; a scan that meets the end at once (EOF) reads none
  double values[kMostValues] = {};
};

SampleScan scan_sample_piece(std::string_view piece) {
  SampleScan scan;
  const std::string text = scanned_text(piece);
  const int found = std::sscanf(text.c_str(), kSampleScan, &scan.values[0], &scan.values[1],
                                &scan.values[2], &scan.values[3]);
  scan.found = found > 0 ? found : 0;
  return scan;
}

// What scatgrd's first pass counts.
struct SampleCounts {
  long long pieces = 0;  // the lines scatgrd counts: long lines count once per piece
  long long three_value = 0;
  long long four_value = 0;
};

// 2, 3, or 0 when neither kind of line dominates.
int dimension_of(const SampleCounts& counts) {
  if (counts.three_value > kDominance * counts.four_value) return 2;
  if (counts.four_value > kDominance * counts.three_value) return 3;
  return 0;
}

const char* column_names(int values) { return values == 3 ? "X, Y, C" : "X, Y, Z, C"; }

std::string listed_values(const SampleScan& scan) {
  std::vector<std::string> parts;
  for (int n = 0; n < scan.found; ++n) parts.push_back(text_printf("%g", scan.values[n]));
  return joined(parts, ", ");
}

// What the line's author wrote beside what the scan gives.
struct SampleLine {
  long number = 0;
  std::string_view bytes;
  bool byte_order_mark = false;  // the file's mark precedes this line
};

// Whether the scan read exactly the numbers of the line's fields. Text
// after the numbers is a comment ("1, 2, 3 ft" is 1, 2, 3); text before
// one of them is not.
bool reads_as_written(const SampleScan& scan, const WrittenCells& cells) {
  std::vector<double> written;
  bool text_seen = false;
  for (const Cell& cell : cells.cells) {
    if (cell.kind == CellKind::kNumber && text_seen) return false;
    if (cell.kind == CellKind::kNumber) {
      written.push_back(cell.value);
    } else if (cell.kind == CellKind::kText) {
      if (cell.leading_number && !text_seen) written.push_back(cell.value);
      text_seen = true;
    } else {
      return false;  // an empty field, a missing-value mark, a decimal comma, nan
    }
  }
  if (written.size() != static_cast<std::size_t>(scan.found)) return false;
  for (std::size_t n = 0; n < written.size(); ++n)
    if (!(written[n] == scan.values[n])) return false;
  return true;
}

// A header, a comment: more fields of text than of numbers.
bool is_text_line(const WrittenCells& cells) {
  std::size_t text = 0;
  for (const Cell& cell : cells.cells) text += cell.kind == CellKind::kText ? 1 : 0;
  return text > number_count(cells);
}

// No fields, or empty ones only.
bool is_blank_line(const WrittenCells& cells) {
  for (const Cell& cell : cells.cells)
    if (cell.kind != CellKind::kEmpty) return false;
  return true;
}

// The reasons a line's scan differs from its fields, its byte-level
// troubles first.
std::vector<std::string> sample_reasons(const SampleLine& line, const WrittenCells& cells) {
  std::vector<std::string> reasons;
  if (line.byte_order_mark)
    reasons.push_back("a UTF-8 byte-order mark before the first number, where the scan fails");
  if (const std::size_t column = nul_column(line.bytes); column > 0)
    reasons.push_back(text_printf("a NUL byte at column %zu, where the scan ends", column));
  if (has_inner_carriage_return(line.bytes))
    reasons.push_back(
        "a carriage return inside the line (old Mac line ends), where the scan "
        "stops");
  for (std::string& reason : field_reasons(cells, ScanRules{true, kMostValues}))
    reasons.push_back(std::move(reason));
  return reasons;
}

struct SampleChecker {
  Findings& findings;
  int dimension = 0;
  bool numbers_seen = false;  // a line with numbers came before: later text lines are no header

  bool kept(const SampleScan& scan) const { return dimension != 0 && scan.found == dimension + 1; }

  // A line read as more than one piece.
  void long_line(const SampleLine& line, const std::vector<std::string_view>& pieces) {
    std::vector<std::string> parts;
    for (std::string_view piece : pieces) {
      const SampleScan scan = scan_sample_piece(piece);
      parts.push_back(count_of(scan.found, "value", "values") +
                      (kept(scan) ? " (kept as a sample)" : " (skipped)"));
    }
    add_problem(findings, line.number,
                longer_than_buffer(line.bytes, kSampleLineBuffer, "scatgrd") +
                    text_printf(": scatgrd reads it as %zu lines, of %s", pieces.size(),
                                joined(parts, " and ").c_str()));
  }

  // A line without data: a header, a comment, a blank line.
  void no_numbers(const SampleLine& line, const WrittenCells& cells) {
    std::string what = is_blank_line(cells) ? "blank line"
                       : numbers_seen       ? "text line"
                                            : "header line";
    for (const Cell& cell : cells.cells)
      if (cell.quoted && !numbers_seen) what = "quoted header line";
    if (line.byte_order_mark) what += " after a UTF-8 byte-order mark";
    add_note(findings, line.number, what + ": scatgrd skips it");
  }

  void check_line(const SampleLine& line) {
    const std::vector<std::string_view> pieces = buffer_pieces(line.bytes, kSampleLineBuffer);
    const WrittenCells cells = read_cells(written_text(line.bytes, line.byte_order_mark));
    const bool data = !is_text_line(cells) && !is_blank_line(cells);
    if (pieces.size() > 1) {
      long_line(line, pieces);
    } else {
      const SampleScan scan = scan_sample_piece(pieces[0]);
      if (!data && scan.found == 0) {
        no_numbers(line, cells);
      } else if (reads_as_written(scan, cells) && !line.byte_order_mark) {
        if (!kept(scan) && dimension != 0) other_kind(line, scan);
      } else {
        misread(line, cells, scan);
      }
    }
    numbers_seen = numbers_seen || data;
  }

  // A line of plain numbers that is not of the data's kind.
  void other_kind(const SampleLine& line, const SampleScan& scan) {
    if (scan.found == 3 || scan.found == 4)
      add_problem(findings, line.number,
                  text_printf("%d values (%s) in %dD data: scatgrd skips it", scan.found,
                              column_names(scan.found), dimension));
    else
      add_problem(findings, line.number,
                  text_printf("only %s, fewer than a sample's %d: scatgrd skips it",
                              count_of(scan.found, "number", "numbers").c_str(), dimension + 1));
  }

  void misread(const SampleLine& line, const WrittenCells& cells, const SampleScan& scan) {
    std::vector<std::string> reasons = sample_reasons(line, cells);
    if (reasons.empty()) reasons.push_back("fields the scan reads otherwise than written");
    std::string what;
    if (kept(scan))
      what = text_printf("scatgrd keeps it as %s = %s", column_names(scan.found),
                         listed_values(scan).c_str());
    else
      what = text_printf("scatgrd skips it (%s)", count_of(scan.found, "value", "values").c_str());
    add_problem(findings, line.number, joined(reasons, "; ") + ": " + what);
  }
};

// What scatgrd does with the whole file, from its first pass.
std::string sample_outcome(const SampleCounts& counts, long lines, Findings& findings) {
  std::string counted;
  if (counts.pieces != lines)
    counted = text_printf("scatgrd counts %lld lines (long lines in pieces) and ", counts.pieces);
  const int dimension = dimension_of(counts);
  if (dimension == 0) {
    add_stop(findings);
    return text_printf(
        "scatgrd stops with error 79: data is not consistently 2D (X,Y,C) or 3D "
        "(X,Y,Z,C) (%s of 3 values, %lld of 4)",
        count_of(static_cast<long>(counts.three_value), "line", "lines").c_str(),
        counts.four_value);
  }
  const long long found = dimension == 2 ? counts.three_value : counts.four_value;
  const std::string data =
      text_printf("%sreads %dD data (%s)", counted.empty() ? "scatgrd " : counted.c_str(),
                  dimension, dimension == 2 ? "X,Y,C" : "X,Y,Z,C");
  if (found < kSamplesPerDimension * dimension) {
    add_stop(findings);
    return text_printf("%s but stops with error 82: less than %d points (%lld found)", data.c_str(),
                       kSamplesPerDimension * dimension, found);
  }
  if (found > INT_MAX) {
    add_stop(findings);
    return text_printf("%s but stops with error 83: more than %d points", data.c_str(), INT_MAX);
  }
  return text_printf("%s: %lld samples, %s skipped", data.c_str(), found,
                     count_of(static_cast<long>(counts.pieces - found), "line", "lines").c_str());
}

}  // namespace

Expected<CheckReport> check_samples(CheckedFile& in) {
  CheckReport report;
  // Pass 1, as scatgrd's: the values of every piece.
  SampleCounts counts;
  while (true) {
    const Expected<bool> more = read_raw_line(in.lines);
    if (!more) return more.error();
    if (!*more) break;
    for (std::string_view piece : buffer_pieces(in.lines.text, kSampleLineBuffer)) {
      ++counts.pieces;
      const int found = scan_sample_piece(piece).found;
      if (found == 3) ++counts.three_value;
      if (found == 4) ++counts.four_value;
    }
  }
  report.lines = in.lines.line;

  if (is_utf16(in.encoding)) {
    // Every line's scan ends at a NUL byte: one finding says it for all.
    add_problem(report.findings, 1,
                utf16_text(in.encoding) +
                    ": the scan of each line ends at the NUL byte beside a character, so no "
                    "line gives a sample; save the file as plain text (ASCII or UTF-8)");
  } else {
    // Pass 2: each line against the dimension the first pass decided.
    if (Outcome back = rewind_checked(in); !back) return back.error();
    SampleChecker checker{report.findings, dimension_of(counts)};
    while (true) {
      const Expected<bool> more = read_raw_line(in.lines);
      if (!more) return more.error();
      if (!*more) break;
      checker.check_line(SampleLine{in.lines.line, in.lines.text,
                                    in.lines.line == 1 && in.encoding == TextEncoding::kUtf8Bom});
    }
  }
  report.outcome = sample_outcome(counts, report.lines, report.findings);
  return report;
}

}  // namespace riverplume
