// riverplume's reader of TB2 and TB3 grid tables on arbitrary bytes, read
// for a picture and for an export: the colour maps drawn from what the
// picture's reading accepts, the export's checks on what the export's
// reading accepts. An input of odd length is named FUZZ.tb2, of even length
// FUZZ.tb3, so that tables without labels meet both readings of the name.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "riverplume/draw/grid_view.h"
#include "riverplume/formats/grid_export.h"
#include "riverplume/suite_files/grid_file.h"

namespace {

// A table that reads holds a value for every node, and the picture's
// reading is the stricter: what it accepts the export's accepts the same.
bool consistent(const riverplume::Expected<riverplume::GridTable>& picture,
                const riverplume::Expected<riverplume::GridTable>& in_full) {
  if (!in_full) return !picture;
  const std::size_t planes = in_full->dimension == 3 ? in_full->Z.size() : 1;
  if (in_full->C.size() != in_full->X.size() * in_full->Y.size() * planes) return false;
  if (!picture) return true;
  if (picture->dimension != in_full->dimension || picture->C.size() != in_full->C.size()) return false;
  for (std::size_t n = 0; n < picture->C.size(); ++n)
    if (!std::isfinite(picture->C[n]) || picture->C[n] != in_full->C[n]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* name = size % 2 == 1 ? "FUZZ.tb2" : "FUZZ.tb3";
  plume_fuzz::InScratch here;
  plume_fuzz::write_input(name, data, size);
  const riverplume::Expected<riverplume::GridTable> grid =
      riverplume::read_grid_table(name, riverplume::kGridForPicture);
  const riverplume::Expected<riverplume::GridTable> exported =
      riverplume::read_grid_table(name, riverplume::kGridForExport);
  if (!consistent(grid, exported)) __builtin_trap();
  if (grid) static_cast<void>(riverplume::draw_grid_view(*grid, "fuzz"));  // a raster libpng cannot write is a result too
  if (exported) (void)riverplume::check_grid_for_export(*exported, name);
  return 0;
}
