// riverplume's reader of the plume outline (.p2d) on arbitrary bytes, then
// the seeds view of the outline it accepts, with one seed at its first
// vertex.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "riverplume/draw/seeds_view.h"
#include "riverplume/suite_files/seed_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("FUZZ.p2d", data, size);
  const riverplume::Expected<std::vector<riverplume::Point>> outline =
      riverplume::read_outline("FUZZ.p2d");
  if (!outline) return 0;
  riverplume::SeedChoice seeds;
  seeds.total = 1;
  seeds.seeds.push_back({outline->front().x, outline->front().y, 0});
  riverplume::draw_seeds_view(*outline, seeds, "fuzz");
  return 0;
}
