#include "riverplume/suite_files/seed_files.h"

#include <algorithm>

#include "riverplume/errors.h"
#include "riverplume/suite_files/text_input.h"

namespace riverplume {

namespace {

bool is_seed_line(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  return first != std::string::npos && text[first] != '*';
}

}  // namespace

std::int64_t chosen_seed_index(std::int64_t n, std::int64_t total, std::int64_t wanted) {
  if (total <= wanted) return n;
  // n < wanted (kMaxSeedsDrawn), so n * total fits in 64 bits for any file below 10^14 lines.
  return n * total / wanted;
}

std::vector<Point> read_outline(const std::string& path) {
  TextFile in = open_text(path);
  std::vector<Point> vertices;
  bool any_line = false;
  while (next_line(in)) {
    any_line = true;
    double v[2];
    if (scan_numbers(in.text, v, 2) < 2) continue;  // a title or a comment
    scan_row(in, v, 2, "x y");                      // reports a nan or inf vertex
    vertices.push_back({v[0], v[1]});
  }
  close_text(in);
  if (!any_line) fail_at(Status::kEmptyFile, path, 0, "empty file");
  if (vertices.size() < 3)
    fail_at(Status::kBadCount, path, in.line, "%zu vertex lines (x y), an outline needs 3",
            vertices.size());
  return vertices;
}

SeedChoice read_seed_choice(const std::string& path, std::int64_t wanted) {
  TextFile in = open_text(path);
  SeedChoice choice;
  choice.z_min = 0;
  choice.z_max = 0;
  while (next_line(in)) {
    if (!is_seed_line(in.text)) continue;
    double v[3];
    scan_row(in, v, 3, "x y z");
    if (choice.total == 0 || v[2] < choice.z_min) choice.z_min = v[2];
    if (choice.total == 0 || v[2] > choice.z_max) choice.z_max = v[2];
    ++choice.total;
  }
  if (choice.total == 0) fail_at(Status::kEmptyFile, path, in.line, "no seed lines (x y z mass time)");

  rewind_text(in);
  const std::int64_t kept = std::min(choice.total, wanted);
  choice.seeds.reserve(static_cast<std::size_t>(kept));
  std::int64_t index = 0;  // of the seed line just read
  std::int64_t next = chosen_seed_index(0, choice.total, wanted);
  while (next_line(in) && static_cast<std::int64_t>(choice.seeds.size()) < kept) {
    if (!is_seed_line(in.text)) continue;
    if (index++ != next) continue;
    double v[3];
    scan_row(in, v, 3, "x y z");
    choice.seeds.push_back({v[0], v[1], v[2]});
    next = chosen_seed_index(static_cast<std::int64_t>(choice.seeds.size()), choice.total, wanted);
  }
  close_text(in);
  if (static_cast<std::int64_t>(choice.seeds.size()) != kept)
    fail_at(Status::kTruncated, path, in.line, "file changed while it was read");
  return choice;
}

}  // namespace riverplume
