// sowgen's outline reader on arbitrary bytes: both passes over the .p2d
// file, then the area and a few inside tests on the outline it gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "sowgen/polygon.h"
#include "sowgen/report.h"

using namespace sowgen;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fatal_error_hook = plume_fuzz::throw_stop;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    plume_fuzz::InScratch here;
    files = RunFiles{};  // no log: reports go to the console only
    files.outline = plume_fuzz::input_file("FUZZ.p2d", data, size);
    try {
      const Polygon outline = read_polygon(files.outline);
      polygon_area(outline);
      // Inside tests at a vertex, between two vertices and far away.
      point_in_polygon(outline, outline.X[0], outline.Y[0]);
      point_in_polygon(outline, 0.5 * (outline.X[0] + outline.X[1]),
                       0.5 * (outline.Y[0] + outline.Y[1]));
      point_in_polygon(outline, 1e300, -1e300);
    } catch (const plume_fuzz::Stop&) {
      // fatal_error has printed its report and closed the file.
    }
    close_file(files.outline);
  }
  plume_fuzz::free_reader_blocks();  // the vertex columns, read or not
  return 0;
}
