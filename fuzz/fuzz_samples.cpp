// scatgrd's point reader on arbitrary bytes: both passes over the sample
// file, the dimension, the count checks and the ranges.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "scatgrd/error_exit.h"
#include "scatgrd/samples.h"

using namespace scatgrd;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  error_exit_hook = plume_fuzz::throw_stop;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    plume_fuzz::InScratch here;
    plume_fuzz::write_input("fuzz.xyz", data, size);
    try {
      read_samples("fuzz.xyz");
    } catch (const plume_fuzz::Stop&) {
      // error_exit has printed its message and closed the file.
    }
  }
  plume_fuzz::free_reader_blocks();  // the sample block, read or not
  return 0;
}
