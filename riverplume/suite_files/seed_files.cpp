#include "riverplume/suite_files/seed_files.h"

#include <algorithm>

#include "riverplume/suite_files/text_input.h"

namespace riverplume {

namespace {

bool is_seed_line(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  return first != std::string::npos && text[first] != '*';
}

// Moves to the next seed line: true, false at the end of the file, or the
// read error.
Expected<bool> next_seed_line(TextFile& in) {
  for (;;) {
    const Expected<bool> line = next_line(in);
    if (!line || !*line) return line;
    if (is_seed_line(in.text)) return true;
  }
}

// The seed line just read, x y z into `v`.
Outcome scan_seed(const TextFile& in, double* v) { return scan_row(in, v, 3, "x y z"); }

}  // namespace

std::int64_t chosen_seed_index(std::int64_t n, std::int64_t total, std::int64_t wanted) {
  if (total <= wanted) return n;
  // n < wanted (kMaxSeedsDrawn), so n * total fits in 64 bits for any file below 10^14 lines.
  return n * total / wanted;
}

Expected<std::vector<Point>> read_outline(const std::string& path) {
  Expected<TextFile> opened = open_text(path);
  if (!opened) return opened.error();
  TextFile& in = *opened;
  std::vector<Point> vertices;
  bool any_line = false;
  for (;;) {
    const Expected<bool> line = next_line(in);
    if (!line) return line.error();
    if (!*line) break;
    any_line = true;
    double v[2];
    if (scan_numbers(in.text, v, 2) < 2) continue;  // a title or a comment
    const Outcome vertex = scan_row(in, v, 2, "x y");  // reports a nan or inf vertex
    if (!vertex) return vertex.error();
    vertices.push_back({v[0], v[1]});
  }
  if (!any_line) return failure_at(Status::kEmptyFile, path, 0, "empty file");
  if (vertices.size() < 3)
    return failure_at(Status::kBadCount, path, in.line,
                      "%zu vertex lines (x y), an outline needs 3", vertices.size());
  return vertices;
}

Expected<SeedChoice> read_seed_choice(const std::string& path, std::int64_t wanted) {
  Expected<TextFile> opened = open_text(path);
  if (!opened) return opened.error();
  TextFile& in = *opened;
  SeedChoice choice;
  double v[3];
  for (;;) {
    const Expected<bool> seed = next_seed_line(in);
    if (!seed) return seed.error();
    if (!*seed) break;
    if (const Outcome scanned = scan_seed(in, v); !scanned) return scanned.error();
    if (choice.total == 0 || v[2] < choice.z_min) choice.z_min = v[2];
    if (choice.total == 0 || v[2] > choice.z_max) choice.z_max = v[2];
    ++choice.total;
  }
  if (choice.total == 0)
    return failure_at(Status::kEmptyFile, path, in.line, "no seed lines (x y z mass time)");

  rewind_text(in);
  const std::int64_t kept = std::min(choice.total, wanted);
  choice.seeds.reserve(static_cast<std::size_t>(kept));
  std::int64_t index = 0;  // of the seed line just read
  std::int64_t next = chosen_seed_index(0, choice.total, wanted);
  while (static_cast<std::int64_t>(choice.seeds.size()) < kept) {
    const Expected<bool> seed = next_seed_line(in);
    if (!seed) return seed.error();
    if (!*seed) break;
    if (index++ != next) continue;
    if (const Outcome scanned = scan_seed(in, v); !scanned) return scanned.error();
    choice.seeds.push_back({v[0], v[1], v[2]});
    next = chosen_seed_index(static_cast<std::int64_t>(choice.seeds.size()), choice.total, wanted);
  }
  if (static_cast<std::int64_t>(choice.seeds.size()) != kept)
    return failure_at(Status::kTruncated, path, in.line, "file changed while it was read");
  return choice;
}

}  // namespace riverplume
