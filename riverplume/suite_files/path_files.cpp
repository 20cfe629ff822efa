#include "riverplume/suite_files/path_files.h"

#include "riverplume/errors.h"
#include "riverplume/suite_files/text_input.h"

namespace riverplume {

namespace {

bool is_blank(const std::string& text) {
  return text.find_first_not_of(" \t\r") == std::string::npos;
}

std::vector<BoundaryRow> read_boundary(const std::string& path) {
  TextFile in = open_text(path);
  std::vector<BoundaryRow> rows;
  while (next_line(in)) {
    if (is_blank(in.text)) continue;
    double v[6];
    scan_row(in, v, 6, "left edge x y, centre line x y, right edge x y");
    rows.push_back({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}});
  }
  close_text(in);
  if (rows.empty()) fail_at(Status::kEmptyFile, path, 0, "no boundary rows");
  return rows;
}

void read_velocity(const std::string& path, PathFiles& files) {
  TextFile in = open_text(path);
  long rows = 0;
  while (next_line(in)) {
    if (is_blank(in.text)) continue;
    double v[4];
    scan_row(in, v, 4, "x y u v");
    const Arrow arrow{{v[0], v[1]}, v[2], v[3]};
    if (rows < kAmbientRows)
      files.ambient.push_back(arrow);
    else
      files.cross.push_back(arrow);
    ++rows;
  }
  close_text(in);
  if (rows == 0) fail_at(Status::kEmptyFile, path, 0, "no velocity rows");
  if (rows < kAmbientRows)
    fail_at(Status::kTruncated, path, in.line,
            "file ends after %ld rows; the %d ambient rows come first", rows, kAmbientRows);
  const long partial = static_cast<long>(files.cross.size()) % kCrossSectionRows;
  if (partial != 0)
    fail_at(Status::kTruncated, path, in.line,
            "file ends inside a cross-section: %ld of its %d rows", partial, kCrossSectionRows);
  files.depth = files.ambient.back().at.y;
  if (!(files.depth > 0))
    fail_at(Status::kBadLine, path, kAmbientRows,
            "the last ambient row should stand at the water surface, above the bed (y > 0)");
}

std::vector<Point> read_pipe(const std::string& path) {
  TextFile in = open_text(path);
  std::vector<Point> points;
  while (next_line(in)) {
    if (is_blank(in.text)) continue;
    double v[2];
    scan_row(in, v, 2, "x y");
    points.push_back({v[0], v[1]});
  }
  close_text(in);
  if (points.empty()) fail_at(Status::kEmptyFile, path, 0, "no pipe outline rows");
  if (points.size() < 2)
    fail_at(Status::kTruncated, path, in.line, "a pipe outline needs at least 2 rows");
  return points;
}

}  // namespace

PathFiles read_path_files(const std::string& boundary_path, const std::string& velocity_path,
                          const std::string& pipe_path) {
  PathFiles files;
  files.boundary = read_boundary(boundary_path);
  read_velocity(velocity_path, files);
  files.pipe = read_pipe(pipe_path);
  return files;
}

}  // namespace riverplume
