/*
 * Parses the two text inputs of an export: the outline is gathered into one vector, while seeds
 * are pulled a line at a time from a stream the caller keeps. A stream comes from open_seed_stream
 * and is then passed to next_seed until that gives false or a failure. Each call overwrites the
 * caller's row and adds the comments it passes to the stream's notes, so memory grows with the
 * comments but not with the seeds.
 */
#include "riverplume/suite_files/seed_stream.h"

#include <cmath>
#include <string_view>

namespace riverplume {

Expected<std::vector<Point>> read_outline_vertices(const std::string& path) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  LineFile& in = *opened;
  std::vector<Point> vertices;
  for (;;) {
    const Expected<bool> more = read_line(in);
    if (!more) return more.error();
    if (!*more) break;
    // Two numbers lead a vertex line; whatever follows them is ignored.
    std::string_view words[3];
    const std::size_t count = split_words(in.text, words, 2);
    double x = 0, y = 0;
    // A title such as "Plume 3" has two words but fails on the first, so it is passed over, not
    // reported.
    if (count < 2 || !whole_number(words[0], x) || !whole_number(words[1], y)) continue;
    if (!std::isfinite(x) || !std::isfinite(y))
      return failure_at(Status::kNotFinite, path, in.line, "a vertex is not a finite number: %s",
                        in.text.c_str());
    vertices.push_back({x, y});
  }
  if (in.line == 0) return failure_at(Status::kEmptyFile, path, 0, "empty file");
  if (vertices.size() < 3)
    return failure_at(Status::kBadCount, path, in.line, "%zu vertex lines (x y), an outline needs 3",
                      vertices.size());
  return vertices;
}

Expected<SeedStream> open_seed_stream(const std::string& path) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  SeedStream stream;
  stream.in = std::move(*opened);
  return stream;
}

Expected<bool> next_seed(SeedStream& stream, SeedRow& seed) {
  LineFile& in = stream.in;
  for (;;) {
    const Expected<bool> more = read_line(in);
    if (!more) return more.error();
    if (!*more) return false;
    const std::size_t first = in.text.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (in.text[first] == '*') {
      // Blanks before the star go with it: "  * run 2" leaves " run 2".
      stream.notes.push_back(in.text.substr(first + 1));
      continue;
    }
    constexpr std::size_t kNeeded = 4;
    std::string_view words[kNeeded + 1];
    const std::size_t count = split_words(in.text, words, kNeeded + 1);
    double v[kNeeded] = {};
    bool numbers = count >= kNeeded;
    // With fewer than four words `numbers` starts false, so no unfilled word is read.
    for (std::size_t n = 0; numbers && n < kNeeded; ++n) numbers = whole_number(words[n], v[n]);
    if (!numbers)
      return failure_at(Status::kBadLine, in.path, in.line,
                        "expected a seed line (x y z mass time): \"%s\"", in.text.c_str());
    // Runs once all four words have read as numbers; values are counted from 1, so v[2] is
    // reported as value 3.
    for (std::size_t n = 0; n < kNeeded; ++n)
      if (!std::isfinite(v[n]))
        return failure_at(Status::kNotFinite, in.path, in.line,
                          "value %zu is not a finite number: %s", n + 1, in.text.c_str());
    // The row is written only after every check, so a rejected line leaves the previous seed in
    // it.
    seed.x_text.assign(words[0]);
    seed.y_text.assign(words[1]);
    seed.z_text.assign(words[2]);
    seed.mass_text.assign(words[3]);
    seed.x = v[0];
    seed.y = v[1];
    seed.z = v[2];
    seed.mass = v[3];
    return true;
  }
}

}  // namespace riverplume
