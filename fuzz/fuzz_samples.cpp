// scatgrd's point reader on arbitrary bytes: both passes over the sample
// file, the dimension, the count checks and the ranges. The reader returns
// its failures and owns what it takes, so an input that stops it half-way
// leaves nothing open and nothing allocated.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "scatgrd/samples.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("fuzz.xyz", data, size);
  const scatgrd::Outcome<scatgrd::SampleSet> read = scatgrd::read_samples("fuzz.xyz");
  // a set the reader hands back holds at least 3 samples a dimension
  if (read.ok() && read.value().count < 3 * read.value().dimension) __builtin_trap();
  return 0;
}
