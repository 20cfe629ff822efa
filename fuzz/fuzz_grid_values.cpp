// riverplume export's reader of TB2 and TB3 grid tables on arbitrary bytes:
// a grid or a failure; a grid's value count is the product of its axes.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "riverplume/formats/grid_export.h"
#include "riverplume/suite_files/grid_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  plume_fuzz::write_input("grid.tb3", data, size);
  const riverplume::Expected<riverplume::GridTable> grid = riverplume::read_grid_values("grid.tb3");
  if (!grid) return 0;
  const std::size_t planes = grid->dimension == 3 ? grid->Z.size() : 1;
  if (grid->C.size() != grid->X.size() * grid->Y.size() * planes) __builtin_trap();
  (void)riverplume::check_grid_for_export(*grid, "grid.tb3");
  return 0;
}
