// riverplume's reader of the seed file (.sed) on arbitrary bytes, both of
// its passes, keeping a few seeds so that the even choice among many is
// exercised, then the seeds view of what it accepts inside a fixed outline.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "riverplume/draw/seeds_view.h"
#include "riverplume/suite_files/seed_files.h"

namespace {

constexpr std::int64_t kSeedsKept = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("FUZZ.sed", data, size);
  const riverplume::Expected<riverplume::SeedChoice> seeds =
      riverplume::read_seed_choice("FUZZ.sed", kSeedsKept);
  if (!seeds) return 0;
  const std::vector<riverplume::Point> outline = {{0, -40}, {1480, -280}, {1480, 310}, {0, 40}};
  riverplume::draw_seeds_view(outline, *seeds, "fuzz");
  return 0;
}
