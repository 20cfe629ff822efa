// The entry point of riverplume-formats.so: the table of its writers, for
// the riverplume of the same build.
#include <cstring>
#include <string>
#include <type_traits>

#include "riverplume/formats/format_writers.h"
#include "riverplume/formats/geojson_writer.h"
#include "riverplume/formats/geotiff_writer.h"
#include "riverplume/formats/netcdf_writer.h"

extern "C" __attribute__((visibility("default"))) const riverplume::FormatWriters*
riverplume_format_writers(int interface, const char* version) {
  static const riverplume::FormatWriters writers = {
      riverplume::make_map_frame,
      riverplume::write_grid_netcdf,
      riverplume::write_grid_geotiff,
      riverplume::write_seeds_geojson,
  };
  if (interface != riverplume::kFormatWritersInterface || version == nullptr ||
      std::strcmp(version, RIVERPLUME_VERSION) != 0)
    return nullptr;
  return &writers;
}

// The loader names the entry point by kFormatWritersEntry; the two must agree.
static_assert(std::char_traits<char>::compare(riverplume::kFormatWritersEntry, "riverplume_format_writers",
                                              sizeof "riverplume_format_writers") == 0);
static_assert(std::is_same_v<decltype(&riverplume_format_writers), riverplume::FormatWritersEntry>);
