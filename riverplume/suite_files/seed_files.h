// Reading the plume outline (.p2d) and the seed file (.sed), of which an
// evenly spaced, fixed-size choice of seeds is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/point.h"

namespace riverplume {

// At most this many seeds are drawn: about 45 bytes each in the picture,
// which so stays near 1 MB however many seeds the file holds.
constexpr std::int64_t kMaxSeedsDrawn = 20000;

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

// The vertices of the outline: lines of two numbers; other lines (a title)
// are passed over. Fewer than 3 vertices are kBadCount.
Expected<std::vector<Point>> read_outline(const std::string& path);

// Two passes over the seed file: the first counts the seeds and checks every
// line, the second keeps the chosen ones. Lines starting with '*' and blank
// lines are passed over; every other line needs x y z.
Expected<SeedChoice> read_seed_choice(const std::string& path, std::int64_t wanted);

}  // namespace riverplume
