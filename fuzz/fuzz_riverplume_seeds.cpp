// riverplume's reader of the seed file (.sed) on arbitrary bytes: the
// choice the picture draws, through the fast count and through the plain
// one, which must agree seed for seed and failure for failure, keeping a
// few seeds so that the even choice among many is exercised; the seeds view
// of what it accepts inside a fixed outline; and the export's stream of
// every seed to its end or to a failure.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "riverplume/draw/seeds_view.h"
#include "riverplume/suite_files/seed_count.h"
#include "riverplume/suite_files/seed_files.h"

namespace {

constexpr std::int64_t kSeedsKept = 7;
// Few marks, so that the chosen lines are reached from them.
constexpr std::size_t kMarks = 4;
constexpr unsigned kParts = 3;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_choice(const riverplume::Expected<riverplume::SeedChoice>& a,
                 const riverplume::Expected<riverplume::SeedChoice>& b) {
  if (!a || !b)
    return !a && !b && a.error().status == b.error().status && a.error().message == b.error().message;
  if (a->total != b->total || a->seeds.size() != b->seeds.size() || !same_bits(a->z_min, b->z_min) ||
      !same_bits(a->z_max, b->z_max))
    return false;
  for (std::size_t n = 0; n < a->seeds.size(); ++n)
    if (!same_bits(a->seeds[n].x, b->seeds[n].x) || !same_bits(a->seeds[n].y, b->seeds[n].y) ||
        !same_bits(a->seeds[n].z, b->seeds[n].z))
      return false;
  return true;
}

bool same_count(const riverplume::Expected<riverplume::SeedCount>& fast,
                const riverplume::Expected<riverplume::SeedCount>& plain) {
  if (!fast || !plain)
    return !fast && !plain && fast.error().status == plain.error().status &&
           fast.error().message == plain.error().message;
  if (fast->total != plain->total || fast->lines != plain->lines || fast->cell != plain->cell ||
      fast->marks.size() != plain->marks.size() || !same_bits(fast->z_min, plain->z_min) ||
      !same_bits(fast->z_max, plain->z_max))
    return false;
  for (std::size_t k = 0; k < fast->marks.size(); ++k)
    if (fast->marks[k].offset != plain->marks[k].offset || fast->marks[k].line != plain->marks[k].line ||
        fast->marks[k].seed != plain->marks[k].seed)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("FUZZ.sed", data, size);
  const riverplume::Expected<riverplume::SeedCount> count = riverplume::count_seeds("FUZZ.sed", kMarks);
  const riverplume::Expected<riverplume::SeedCount> plain_count =
      riverplume::count_seeds_plain("FUZZ.sed", kMarks);
  if (!same_count(count, plain_count)) __builtin_trap();
  // The file read in parts, on threads, counts alike.
  if (!same_count(riverplume::count_seeds("FUZZ.sed", kMarks, kParts), plain_count)) __builtin_trap();
  const riverplume::Expected<riverplume::SeedChoice> seeds =
      riverplume::read_seed_choice("FUZZ.sed", kSeedsKept);
  const riverplume::Expected<riverplume::SeedChoice> plain =
      riverplume::read_seed_choice_plain("FUZZ.sed", kSeedsKept);
  if (!same_choice(seeds, plain)) __builtin_trap();
  if (count && !same_choice(riverplume::choose_seeds("FUZZ.sed", *count, kSeedsKept), plain))
    __builtin_trap();
  if (seeds) {
    if (seeds->seeds.size() != static_cast<std::size_t>(std::min(seeds->total, kSeedsKept)))
      __builtin_trap();
    const std::vector<riverplume::Point> outline = {{0, -40}, {1480, -280}, {1480, 310}, {0, 40}};
    riverplume::draw_seeds_view(outline, *seeds, "fuzz");
  }
  riverplume::Expected<riverplume::SeedStream> stream = riverplume::open_seed_stream("FUZZ.sed");
  if (!stream) return 0;
  riverplume::SeedRow seed;
  for (;;) {
    const riverplume::Expected<bool> more = riverplume::next_seed(*stream, seed);
    if (!more || !*more) break;
    if (!std::isfinite(seed.x + seed.y + seed.z + seed.mass)) __builtin_trap();
  }
  return 0;
}
