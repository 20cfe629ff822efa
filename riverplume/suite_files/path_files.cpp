#include "riverplume/suite_files/path_files.h"

#include "riverplume/suite_files/text_input.h"

namespace riverplume {

namespace {

bool is_blank(const std::string& text) {
  return text.find_first_not_of(" \t\r") == std::string::npos;
}

// The rows of one of the three files: `width` numbers a row, blank lines
// passed over; `lines` is the number of lines the file has.
struct NumberRows {
  std::vector<double> values;  // row after row
  long lines = 0;
};

Expected<NumberRows> read_rows(const std::string& path, int width, const char* what) {
  Expected<TextFile> opened = open_text(path);
  if (!opened) return opened.error();
  TextFile& in = *opened;
  NumberRows rows;
  double v[6];
  for (;;) {
    const Expected<bool> line = next_line(in);
    if (!line) return line.error();
    if (!*line) break;
    if (is_blank(in.text)) continue;
    const Outcome row = scan_row(in, v, width, what);
    if (!row) return row.error();
    rows.values.insert(rows.values.end(), v, v + width);
  }
  rows.lines = in.line;
  return rows;
}

Expected<std::vector<BoundaryRow>> read_boundary(const std::string& path) {
  const Expected<NumberRows> rows =
      read_rows(path, 6, "left edge x y, centre line x y, right edge x y");
  if (!rows) return rows.error();
  const std::vector<double>& v = rows->values;
  if (v.empty()) return failure_at(Status::kEmptyFile, path, 0, "no boundary rows");
  std::vector<BoundaryRow> boundary;
  for (std::size_t n = 0; n < v.size(); n += 6)
    boundary.push_back({{v[n], v[n + 1]}, {v[n + 2], v[n + 3]}, {v[n + 4], v[n + 5]}});
  return boundary;
}

Outcome read_velocity(const std::string& path, PathFiles& files) {
  const Expected<NumberRows> rows = read_rows(path, 4, "x y u v");
  if (!rows) return rows.error();
  const std::vector<double>& v = rows->values;
  const long count = static_cast<long>(v.size() / 4);
  if (count == 0) return failure_at(Status::kEmptyFile, path, 0, "no velocity rows");
  if (count < kAmbientRows)
    return failure_at(Status::kTruncated, path, rows->lines,
                      "file ends after %ld rows; the %d ambient rows come first", count,
                      kAmbientRows);
  const long partial = (count - kAmbientRows) % kCrossSectionRows;
  if (partial != 0)
    return failure_at(Status::kTruncated, path, rows->lines,
                      "file ends inside a cross-section: %ld of its %d rows", partial,
                      kCrossSectionRows);
  for (std::size_t n = 0; n < v.size(); n += 4) {
    const Arrow arrow{{v[n], v[n + 1]}, v[n + 2], v[n + 3]};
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
  const Expected<NumberRows> rows = read_rows(path, 2, "x y");
  if (!rows) return rows.error();
  const std::vector<double>& v = rows->values;
  if (v.empty()) return failure_at(Status::kEmptyFile, path, 0, "no pipe outline rows");
  if (v.size() < 4)
    return failure_at(Status::kTruncated, path, rows->lines,
                      "a pipe outline needs at least 2 rows");
  std::vector<Point> points;
  for (std::size_t n = 0; n < v.size(); n += 2) points.push_back({v[n], v[n + 1]});
  return points;
}

}  // namespace

Expected<PathFiles> read_path_files(const std::string& boundary_path,
                                    const std::string& velocity_path,
                                    const std::string& pipe_path) {
  PathFiles files;
  Expected<std::vector<BoundaryRow>> boundary = read_boundary(boundary_path);
  if (!boundary) return boundary.error();
  files.boundary = std::move(*boundary);
  if (const Outcome velocity = read_velocity(velocity_path, files); !velocity)
    return velocity.error();
  Expected<std::vector<Point>> pipe = read_pipe(pipe_path);
  if (!pipe) return pipe.error();
  files.pipe = std::move(*pipe);
  return files;
}

}  // namespace riverplume
