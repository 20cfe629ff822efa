// riverplume's reader of TB2 and TB3 grid tables on arbitrary bytes, then
// the colour maps drawn from what it accepts. An input of odd length is
// named FUZZ.tb2, of even length FUZZ.tb3, so that tables without labels
// meet both readings of the file name.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "riverplume/draw/grid_view.h"
#include "riverplume/suite_files/grid_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* name = size % 2 == 1 ? "FUZZ.tb2" : "FUZZ.tb3";
  plume_fuzz::InScratch here;
  plume_fuzz::write_input(name, data, size);
  const riverplume::Expected<riverplume::GridTable> grid = riverplume::read_grid_table(name);
  if (grid) static_cast<void>(riverplume::draw_grid_view(*grid, "fuzz"));  // a raster libpng cannot write is a result too
  return 0;
}
