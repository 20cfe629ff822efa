// sowgen's outline reader on arbitrary bytes: both passes over the .p2d
// file, then the area and a few inside tests on the outline it gives. The
// reader returns its failures, and everything it takes belongs to the
// values it returns, so nothing is left behind between inputs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "sowgen/polygon.h"
#include "sowgen/report.h"

using namespace sowgen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plume_fuzz::InScratch here;
  File file(plume_fuzz::input_file("FUZZ.p2d", data, size));
  const Output out{};  // the console only: one line, the vertex count
  const Expected<Polygon> outline = read_polygon(file, out);
  if (!outline) return 0;  // a failure leaves the file open to its owner, closed here
  if (file != nullptr) std::abort();  // an outline that was read has its file closed
  polygon_area(*outline);
  // Inside tests at a vertex, between two vertices and far away.
  point_in_polygon(*outline, outline->X[0], outline->Y[0]);
  point_in_polygon(*outline, 0.5 * (outline->X[0] + outline->X[1]),
                   0.5 * (outline->Y[0] + outline->Y[1]));
  point_in_polygon(*outline, 1e300, -1e300);
  return 0;
}
