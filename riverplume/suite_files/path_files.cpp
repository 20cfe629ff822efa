/*
 * Loads the boundary, velocity and pipe files into one PathFiles, keeping a limited number of rows
 * from each. read_rows checks and counts every row but keeps only the leading ones; when there are
 * more than the limit, the same open file is rewound and read_chosen_rows collects an even spread
 * instead, which can't be chosen before the total is known. Boundary and pipe rows go through
 * read_evenly, while read_velocity chooses whole cross-sections. read_boundary, for a caller that
 * wants the boundary alone, sets no real limit.
 */
#include "riverplume/suite_files/path_files.h"

#include <algorithm>
#include <climits>

#include "riverplume/suite_files/line_file.h"
#include "riverplume/suite_files/seed_files.h"

namespace riverplume {

namespace {

// These are the blanks split_words knows, so a line passed over here is one without words, the
// empty line included.
bool is_blank(const std::string& text) {
  return text.find_first_not_of(" \t\r") == std::string::npos;
}

// The rows of one of the three files: `width` numbers a row, blank lines
// passed over. `values` holds the rows kept, row after row; `rows` counts
// every row of the file, `lines` its lines.
struct NumberRows {
  std::vector<double> values;
  long rows = 0;
  long lines = 0;
  Point low{1e300, 1e300};  // of the points of every row (pairs of numbers)
  Point high{-1e300, -1e300};
};

// Reads and checks every row, keeping the first `keep` of them; `finite`
// as for scan_row.
Expected<NumberRows> read_rows(LineFile& in, int width, const char* what, long keep, bool finite) {
  NumberRows rows;
  // Room for the widest row, the boundary's 6 numbers; a larger width would overrun it, here and
  // in read_chosen_rows.
  double v[6];
  for (;;) {
    const Expected<bool> line = read_line(in);
    if (!line) return line.error();
    if (!*line) break;
    if (is_blank(in.text)) continue;
    const Outcome row = scan_row(in, v, width, what, finite);
    if (!row) return row.error();
    // min and max return their first argument when the second is nan, so the order matters: with
    // `finite` false a nan leaves the extent as it was. At width 4 the pair u v is taken in too,
    // but read_velocity uses neither low nor high.
    for (int n = 0; n + 1 < width; n += 2) {
      rows.low = {std::min(rows.low.x, v[n]), std::min(rows.low.y, v[n + 1])};
      rows.high = {std::max(rows.high.x, v[n]), std::max(rows.high.y, v[n + 1])};
    }
    // The count goes on past `keep`, so rows > keep tells the caller that values holds only the
    // start of the file.
    if (rows.rows++ < keep) rows.values.insert(rows.values.end(), v, v + width);
  }
  rows.lines = in.line;
  return rows;
}

// The rows of the file whose places (0 for the first row, in rising order)
// `wanted` gives, read again from the start.
Expected<std::vector<double>> read_chosen_rows(LineFile& in, int width, const char* what,
                                               const std::vector<long>& wanted, bool finite) {
  if (const Outcome rewound = rewind_line_file(in); !rewound) return rewound.error();
  std::vector<double> values;
  values.reserve(wanted.size() * static_cast<std::size_t>(width));
  double v[6];
  long row = 0;
  std::size_t next = 0;
  while (next < wanted.size()) {
    const Expected<bool> line = read_line(in);
    if (!line) return line.error();
    if (!*line) return failure_at(Status::kTruncated, in.path, in.line, "file changed while it was read");
    if (is_blank(in.text)) continue;
    // row moves on at every row that is not blank, as in read_rows, so places agree between the
    // passes. A place given twice in `wanted` would be missed the second time, and the loop would
    // run on to the end of the file.
    if (row++ != wanted[next]) continue;
    if (const Outcome scanned = scan_row(in, v, width, what, finite); !scanned) return scanned.error();
    values.insert(values.end(), v, v + width);
    ++next;
  }
  return values;
}

// `kept` places chosen evenly among `total` (kept >= 2): n * (total - 1) /
// (kept - 1) for n below kept - 1, then the last.
std::vector<long> even_choice(long total, long kept) {
  std::vector<long> chosen;
  // For total 10 and kept 4 the formula gives 0, 3 and 6, and 9 is added below. While kept is less
  // than total the step exceeds 1, so no place comes twice.
  for (long n = 0; n + 1 < kept; ++n) chosen.push_back(chosen_seed_index(n, total - 1, kept - 1));
  chosen.push_back(total - 1);
  return chosen;
}

// Every row of the file checked; of more than `max_rows`, that many kept,
// chosen evenly.
Expected<NumberRows> read_evenly(const std::string& path, int width, const char* what, long max_rows,
                                 bool finite) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  Expected<NumberRows> rows = read_rows(*opened, width, what, max_rows, finite);
  // Rows within the limit are all in values already, so a file that can't be rewound fails only
  // when it holds more.
  if (!rows || rows->rows <= max_rows) return rows;
  Expected<std::vector<double>> chosen =
      read_chosen_rows(*opened, width, what, even_choice(rows->rows, max_rows), finite);
  if (!chosen) return chosen.error();
  // Only values is replaced: rows, lines, low and high go on describing the whole file.
  rows->values = std::move(*chosen);
  return rows;
}

// The boundary file's rows, `max_rows` of them at most, chosen evenly.
Expected<NumberRows> read_boundary_rows(const std::string& path, long max_rows, bool finite) {
  Expected<NumberRows> rows =
      read_evenly(path, 6, "left edge x y, centre line x y, right edge x y", max_rows, finite);
  if (!rows) return rows.error();
  if (rows->rows == 0) return failure_at(Status::kEmptyFile, path, 0, "no boundary rows");
  return rows;
}

std::vector<BoundaryRow> boundary_of(const std::vector<double>& v) {
  std::vector<BoundaryRow> boundary;
  boundary.reserve(v.size() / 6);
  for (std::size_t n = 0; n < v.size(); n += 6)
    boundary.push_back({{v[n], v[n + 1]}, {v[n + 2], v[n + 3]}, {v[n + 4], v[n + 5]}});
  return boundary;
}

}  // namespace

Expected<std::vector<BoundaryRow>> read_boundary(const std::string& path, bool finite) {
  // No count exceeds LONG_MAX, so the file is read once and need not be one that can be rewound.
  const Expected<NumberRows> rows = read_boundary_rows(path, LONG_MAX, finite);
  if (!rows) return rows.error();
  return boundary_of(rows->values);
}

std::vector<Point> centre_line(const std::vector<BoundaryRow>& rows) {
  std::vector<Point> centre;
  centre.reserve(rows.size());
  for (const BoundaryRow& row : rows) centre.push_back(row.centre);
  return centre;
}

namespace {

Outcome read_velocity(const std::string& path, long max_sections, PathFiles& files) {
  constexpr const char* kWhat = "x y u v";
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  // For 200 sections this is 10 + 200 * 9 = 1810 rows, just enough when none has to be left out.
  const long keep_rows = kAmbientRows + max_sections * kCrossSectionRows;
  Expected<NumberRows> rows = read_rows(*opened, 4, kWhat, keep_rows, true);
  if (!rows) return rows.error();
  const long count = rows->rows;
  if (count == 0) return failure_at(Status::kEmptyFile, path, 0, "no velocity rows");
  if (count < kAmbientRows)
    return failure_at(Status::kTruncated, path, rows->lines,
                      "file ends after %ld rows; the %d ambient rows come first", count,
                      kAmbientRows);
  // Of 32 rows, 22 follow the ambient ones: two cross-sections and 4 rows of a third, so partial
  // is 4.
  const long partial = (count - kAmbientRows) % kCrossSectionRows;
  if (partial != 0)
    return failure_at(Status::kTruncated, path, rows->lines,
                      "file ends inside a cross-section: %ld of its %d rows", partial,
                      kCrossSectionRows);
  files.sections = (count - kAmbientRows) / kCrossSectionRows;
  std::vector<double> v = std::move(rows->values);
  if (files.sections > max_sections) {
    // The places must rise for read_chosen_rows: ambient rows 0 to 9, then nine together for each
    // section chosen, section 3 starting at 10 + 3 * 9 = 37.
    std::vector<long> wanted;
    for (long n = 0; n < kAmbientRows; ++n) wanted.push_back(n);
    for (long section : even_choice(files.sections, max_sections))
      for (long r = 0; r < kCrossSectionRows; ++r) wanted.push_back(kAmbientRows + section * kCrossSectionRows + r);
    Expected<std::vector<double>> chosen = read_chosen_rows(*opened, 4, kWhat, wanted, true);
    if (!chosen) return chosen.error();
    v = std::move(*chosen);
  }
  for (std::size_t n = 0; n < v.size(); n += 4) {
    const Arrow arrow{{v[n], v[n + 1]}, v[n + 2], v[n + 3]};
    // Both passes put the ambient rows first, so the first ten arrows are theirs; `files` must
    // come in with ambient empty.
    const bool ambient = files.ambient.size() < static_cast<std::size_t>(kAmbientRows);
    (ambient ? files.ambient : files.cross).push_back(arrow);
  }
  files.depth = files.ambient.back().at.y;
  if (!(files.depth > 0))
    return failure_at(
        Status::kBadLine, path, kAmbientRows,
        "the last ambient row should stand at the water surface, above the bed (y > 0)");
  return Done{};
}

Expected<std::vector<Point>> read_pipe(const std::string& path) {
  const Expected<NumberRows> rows = read_evenly(path, 2, "x y", kMaxBoundaryRowsKept, true);
  if (!rows) return rows.error();
  const std::vector<double>& v = rows->values;
  if (rows->rows == 0) return failure_at(Status::kEmptyFile, path, 0, "no pipe outline rows");
  if (rows->rows < 2)
    return failure_at(Status::kTruncated, path, rows->lines,
                      "a pipe outline needs at least 2 rows");
  std::vector<Point> points;
  for (std::size_t n = 0; n < v.size(); n += 2) points.push_back({v[n], v[n + 1]});
  return points;
}

}  // namespace

Expected<PathFiles> read_path_files(const std::string& boundary_path,
                                    const std::string& velocity_path,
                                    const std::string& pipe_path, long max_boundary_rows,
                                    long max_sections) {
  PathFiles files;
  // A limit under 2 is raised, since even_choice with 1 would keep the last row and not the first.
  const Expected<NumberRows> boundary =
      read_boundary_rows(boundary_path, std::max(max_boundary_rows, 2L), true);
  if (!boundary) return boundary.error();
  files.boundary = boundary_of(boundary->values);
  files.boundary_rows = boundary->rows;
  files.boundary_low = boundary->low;
  files.boundary_high = boundary->high;
  // Fills ambient, cross, sections and depth in `files` directly; on failure only the error is
  // returned, so a half-filled result never reaches the caller.
  if (const Outcome velocity = read_velocity(velocity_path, std::max(max_sections, 2L), files); !velocity)
    return velocity.error();
  Expected<std::vector<Point>> pipe = read_pipe(pipe_path);
  if (!pipe) return pipe.error();
  files.pipe = std::move(*pipe);
  return files;
}

}  // namespace riverplume
