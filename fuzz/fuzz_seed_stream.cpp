// riverplume export's readers of a sowgen run on arbitrary bytes: the
// outline and the seed file, streamed to their end or to a failure.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "riverplume/suite_files/seed_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("P.sed", data, size);
  (void)riverplume::read_outline_vertices("P.sed");
  riverplume::Expected<riverplume::SeedStream> stream = riverplume::open_seed_stream("P.sed");
  if (!stream) return 0;
  riverplume::SeedRow seed;
  for (;;) {
    const riverplume::Expected<bool> more = riverplume::next_seed(*stream, seed);
    if (!more || !*more) break;
    if (!std::isfinite(seed.x + seed.y + seed.z + seed.mass)) __builtin_trap();
  }
  return 0;
}
