// Reading a sowgen run: the plume outline (.p2d), and the seed file (.sed)
// either one seed at a time (the export streams every seed, so that ten
// million take no more memory than one) or as an evenly spaced, fixed-size
// choice of its seeds (the picture).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/point.h"
#include "riverplume/suite_files/line_file.h"

namespace riverplume {

// At most this many seeds are drawn: about 70 bytes each in the picture,
// which so stays near 1.5 MB however many seeds the file holds.
constexpr std::int64_t kMaxSeedsDrawn = 20000;

// sowgen upper-cases its prefix in every file name: the prefix as typed is
// tried first, then with its file name upper-cased. `both` asks for the
// seed file and the outline; otherwise one of them is enough (the other's
// absence is then the reader's failure, naming it). nullopt when neither
// spelling has them; a name the system cannot look up is kCannotOpen.
Expected<std::optional<std::string>> find_seed_prefix(const std::string& typed, bool both);

// The vertices of the outline: every line whose first two words are
// numbers, in file order; other lines (a title, a comment) are passed over,
// as sowgen does. Fewer than 3 vertices are kBadCount, a vertex that is not
// finite kNotFinite.
Expected<std::vector<Point>> read_outline(const std::string& path);

// A line of a seed file is blank (blanks, tabs, carriage returns only), a
// comment (its first word starts with '*'), or a seed line.
enum class SeedLineKind { kBlank, kComment, kSeed };
SeedLineKind seed_line_kind(std::string_view text);

// One seed line: x y z in ft and the mass in ug ft3/l, as printed and as
// numbers. sowgen writes a fifth word, the time, always 0, which is not read.
struct SeedRow {
  std::string x_text, y_text, z_text, mass_text;
  double x = 0, y = 0, z = 0, mass = 0;
};

// Reads the seed line just read into `seed`: its first four words must be
// finite numbers ("expected a seed line (x y z mass time)", kBadLine;
// "value 3 is not a finite number", kNotFinite).
Outcome read_seed_row(const LineFile& in, SeedRow& seed);
Outcome read_seed_row(const std::string& path, long line, std::string_view text, SeedRow& seed);

// The failures of a seed line, for the readers that check it in pieces.
Failure not_a_seed_line(const std::string& path, long line, std::string_view text);
Failure seed_value_not_finite(const std::string& path, long line, int value,
                              std::string_view text);

struct SeedStream {
  LineFile in;
  std::vector<std::string> notes;  // the comment lines read so far, without their '*'
};

Expected<SeedStream> open_seed_stream(const std::string& path);

// The next seed into `seed`: true for a seed, false at the end of the file.
// Comment lines go to the notes and blank lines are passed over.
Expected<bool> next_seed(SeedStream& stream, SeedRow& seed);

struct Seed {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct SeedChoice {
  std::int64_t total = 0;   // seed lines in the file
  std::vector<Seed> seeds;  // the ones chosen, in file order
  double z_min = 0;         // elevation range over every seed of the file
  double z_max = 0;
};

// The index of the n-th seed chosen when `wanted` of `total` are kept:
// floor(n * total / wanted), which spreads the choice evenly from the first
// seed on; every seed when there are no more than `wanted`.
std::int64_t chosen_seed_index(std::int64_t n, std::int64_t total, std::int64_t wanted);

// The seeds the picture draws, in two passes. The first goes through the
// whole file without reading a seed line's numbers but its elevation, the
// colour scale's range: it counts the seed lines, and a seed line must have
// at least four words and a finite number third (seed_count.h). The second
// reads the chosen lines whole, as read_seed_row does; the other lines'
// x, y and mass are never read. No seed line at all is kEmptyFile.
Expected<SeedChoice> read_seed_choice(const std::string& path, std::int64_t wanted);

// The same choice, each pass reading every line as it comes: the reference
// that read_seed_choice is held to.
Expected<SeedChoice> read_seed_choice_plain(const std::string& path, std::int64_t wanted);

struct SeedCount;

// The second pass alone: the chosen lines of a file that `count` counted,
// each reached from the mark before it.
Expected<SeedChoice> choose_seeds(const std::string& path, const SeedCount& count,
                                  std::int64_t wanted);

}  // namespace riverplume
