#include "riverplume/suite_files/seed_files.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "riverplume/file_lookup.h"
#include "riverplume/suite_files/seed_count.h"

namespace riverplume {

namespace {

// The seed file or the outline of `prefix`: whether one (or both) is there.
Expected<bool> has_seed_files(const std::string& prefix, bool both) {
  const Expected<bool> seeds = path_exists(prefix + ".sed");
  if (!seeds) return seeds;
  if (*seeds != both) return seeds;  // one found is enough, one missing too many
  return path_exists(prefix + ".p2d");
}

// A chosen line more than this many seed lines ahead of the line last read
// is reached from the mark before it.
constexpr std::int64_t kReadOn = 64;
// What a jump reads first: a few lines of sowgen's, and the marked lines
// before the chosen one.
constexpr std::size_t kChunk = 4096;

// The lines of a seed file read from the places its count marked, each
// place reached with one pread of a few kilobytes.
struct MarkedLines {
  std::string path;
  int descriptor = -1;
  std::vector<char> bytes = std::vector<char>(kChunk);
  std::size_t held = 0;     // bytes[0, held) hold the file from `offset` on
  std::size_t at = 0;       // where the next line starts in bytes
  std::int64_t offset = 0;
  bool ended = false;       // the end of the file is held
  long line = 0;            // the number of the line last read
  std::string_view text;    // that line, as read_line gives it
};

void jump_to(MarkedLines& in, const SeedMark& mark) {
  in.offset = mark.offset;
  in.held = in.at = 0;
  in.ended = false;
  in.line = mark.line - 1;
}

// The next line into in.text: true, false at the end of the file.
Expected<bool> next_line(MarkedLines& in) {
  for (;;) {
    const char* start = in.bytes.data() + in.at;
    const std::size_t rest = in.held - in.at;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', rest));
    if (feed != nullptr || (in.ended && rest > 0)) {  // a last line may lack its line feed
      const char* end = feed != nullptr ? feed : start + rest;
      std::string_view text(start, static_cast<std::size_t>(end - start));
      while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      in.text = text;
      in.at = static_cast<std::size_t>(end - in.bytes.data()) + (feed != nullptr ? 1 : 0);
      ++in.line;
      return true;
    }
    if (in.ended) return false;
    // The line goes on past what is held: it moves to the front, and more is read.
    std::memmove(in.bytes.data(), start, rest);
    in.offset += static_cast<std::int64_t>(in.at);
    in.held = rest;
    in.at = 0;
    if (in.held == in.bytes.size()) in.bytes.resize(2 * in.bytes.size());
    const ssize_t got = pread(in.descriptor, in.bytes.data() + in.held, in.bytes.size() - in.held,
                              static_cast<off_t>(in.offset + static_cast<std::int64_t>(in.held)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return failure_at(Status::kCannotOpen, in.path, in.line + 1, "can't read file: %s",
                        std::strerror(errno));
    if (got == 0) in.ended = true;
    in.held += static_cast<std::size_t>(got);
  }
}

// The chosen seeds of a counted file: each chosen line read whole. With
// `jumps`, a chosen line well ahead of the line last read is reached from
// the mark before it; else every line is read on to.
Expected<SeedChoice> read_chosen(const std::string& path, const SeedCount& count,
                                 std::int64_t wanted, bool jumps) {
  SeedChoice choice;
  choice.total = count.total;
  if (count.total == 0)
    return failure_at(Status::kEmptyFile, path, count.lines, "no seed lines (x y z mass time)");
  choice.z_min = count.z_min;
  choice.z_max = count.z_max;
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  MarkedLines in;
  in.path = path;
  in.descriptor = fileno(opened->file.get());
  const std::int64_t kept = std::min(count.total, wanted);
  choice.seeds.reserve(static_cast<std::size_t>(kept));
  std::int64_t index = -1;  // of the seed line last read
  std::size_t mark = 0;     // the last mark at or before the chosen line
  SeedRow row;
  for (std::int64_t n = 0; n < kept; ++n) {
    const std::int64_t target = chosen_seed_index(n, count.total, wanted);
    while (mark + 1 < count.marks.size() && count.marks[mark + 1].seed <= target) ++mark;
    if (jumps && mark < count.marks.size() && count.marks[mark].seed <= target &&
        count.marks[mark].seed > index + kReadOn) {
      jump_to(in, count.marks[mark]);
      index = count.marks[mark].seed - 1;
    }
    while (index < target) {
      const Expected<bool> more = next_line(in);
      if (!more) return more.error();
      if (!*more) return failure_at(Status::kTruncated, path, in.line, "file changed while it was read");
      if (seed_line_kind(in.text) == SeedLineKind::kSeed) ++index;
    }
    if (const Outcome read = read_seed_row(path, in.line, in.text, row); !read) return read.error();
    choice.seeds.push_back({row.x, row.y, row.z});
  }
  return choice;
}

}  // namespace

Expected<std::optional<std::string>> find_seed_prefix(const std::string& typed, bool both) {
  const Expected<bool> as_typed = has_seed_files(typed, both);
  if (!as_typed) return as_typed.error();
  if (*as_typed) return std::optional<std::string>(typed);
  std::filesystem::path path(typed);
  std::string base = path.filename().string();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string upper = (path.parent_path() / base).string();
  const Expected<bool> upper_case = has_seed_files(upper, both);
  if (!upper_case) return upper_case.error();
  if (*upper_case) return std::optional<std::string>(upper);
  return std::optional<std::string>();
}

Expected<std::vector<Point>> read_outline(const std::string& path) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  LineFile& in = *opened;
  std::vector<Point> vertices;
  for (;;) {
    const Expected<bool> line = read_line(in);
    if (!line) return line.error();
    if (!*line) break;
    double v[2];
    if (scan_numbers(in.text, v, 2) < 2) continue;  // a title or a comment
    if (const Outcome vertex = scan_row(in, v, 2, "x y"); !vertex) return vertex.error();
    vertices.push_back({v[0], v[1]});
  }
  if (in.line == 0) return failure_at(Status::kEmptyFile, path, 0, "empty file");
  if (vertices.size() < 3)
    return failure_at(Status::kBadCount, path, in.line,
                      "%zu vertex lines (x y), an outline needs 3", vertices.size());
  return vertices;
}

SeedLineKind seed_line_kind(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return SeedLineKind::kBlank;
  return text[first] == '*' ? SeedLineKind::kComment : SeedLineKind::kSeed;
}

Failure not_a_seed_line(const std::string& path, long line, std::string_view text) {
  return failure_at(Status::kBadLine, path, line, "expected a seed line (x y z mass time): \"%s\"",
                    std::string(text).c_str());
}

Failure seed_value_not_finite(const std::string& path, long line, int value,
                              std::string_view text) {
  return failure_at(Status::kNotFinite, path, line, "value %d is not a finite number: %s", value,
                    std::string(text).c_str());
}

Outcome read_seed_row(const LineFile& in, SeedRow& seed) {
  return read_seed_row(in.path, in.line, in.text, seed);
}

Outcome read_seed_row(const std::string& path, long line, std::string_view text, SeedRow& seed) {
  constexpr std::size_t kNeeded = 4;
  std::string_view words[kNeeded];
  const std::size_t count = split_words(text, words, kNeeded);
  double v[kNeeded] = {};
  bool numbers = count >= kNeeded;
  for (std::size_t n = 0; numbers && n < kNeeded; ++n) numbers = whole_number(words[n], v[n]);
  if (!numbers) return not_a_seed_line(path, line, text);
  for (std::size_t n = 0; n < kNeeded; ++n)
    if (!std::isfinite(v[n])) return seed_value_not_finite(path, line, static_cast<int>(n + 1), text);
  seed.x_text.assign(words[0]);
  seed.y_text.assign(words[1]);
  seed.z_text.assign(words[2]);
  seed.mass_text.assign(words[3]);
  seed.x = v[0];
  seed.y = v[1];
  seed.z = v[2];
  seed.mass = v[3];
  return Done{};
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
    switch (seed_line_kind(in.text)) {
      case SeedLineKind::kBlank:
        continue;
      case SeedLineKind::kComment:
        stream.notes.push_back(in.text.substr(in.text.find('*') + 1));
        continue;
      case SeedLineKind::kSeed:
        if (const Outcome read = read_seed_row(in, seed); !read) return read.error();
        return true;
    }
  }
}

std::int64_t chosen_seed_index(std::int64_t n, std::int64_t total, std::int64_t wanted) {
  if (total <= wanted) return n;
  // n < wanted (kMaxSeedsDrawn), so n * total fits in 64 bits for any file below 10^14 lines.
  return n * total / wanted;
}

Expected<SeedChoice> read_seed_choice(const std::string& path, std::int64_t wanted) {
  const Expected<SeedCount> count = count_seeds(path);
  if (!count) return count.error();
  return choose_seeds(path, *count, wanted);
}

Expected<SeedChoice> choose_seeds(const std::string& path, const SeedCount& count,
                                  std::int64_t wanted) {
  return read_chosen(path, count, wanted, true);
}

Expected<SeedChoice> read_seed_choice_plain(const std::string& path, std::int64_t wanted) {
  const Expected<SeedCount> count = count_seeds_plain(path);
  if (!count) return count.error();
  return read_chosen(path, *count, wanted, false);
}

}  // namespace riverplume
