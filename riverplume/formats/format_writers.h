// The export's writers that use the format libraries (NetCDF by netCDF-C;
// GeoTIFF, GeoJSON and the map's coordinate systems by GDAL) live in a
// module of their own, riverplume-formats.so, installed with riverplume and
// loaded only when an export writes one of those files or places results
// on a map. Every other command starts without the hundred-odd libraries
// that GDAL and netCDF-C bring: their dynamic linking took most of
// riverplume's start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/formats/map.h"
#include "riverplume/formats/units.h"
#include "riverplume/point.h"
#include "riverplume/suite_files/grid_file.h"

namespace riverplume {

// The module's writers, as geotiff_writer.h, netcdf_writer.h,
// geojson_writer.h and map.h declare them.
struct FormatWriters {
  Expected<MapFrame> (*make_map_frame)(const MapOptions& options);
  Outcome (*write_grid_netcdf)(const std::string& path, const GridTable& grid,
                               const std::string& source, UnitSystem units,
                               const std::optional<MapFrame>& map);
  Outcome (*write_grid_geotiff)(const std::string& path, const GridTable& grid,
                                const std::string& source, UnitSystem units,
                                const std::optional<MapFrame>& map);
  Expected<long> (*write_seeds_geojson)(const std::string& path, const std::vector<Point>& outline,
                                        const std::string& outline_path,
                                        const std::string& seed_path, UnitSystem units,
                                        const std::optional<MapFrame>& map);
};

// The module's one entry point, a C function named kFormatWritersEntry of
// this type: its writers when `interface` and `version` are those it was
// built with, else nothing. The module uses riverplume's own functions
// (the readers, the output files, the failures), which the program
// exports, so it must come from the same build.
constexpr const char* kFormatWritersEntry = "riverplume_format_writers";
constexpr int kFormatWritersInterface = 1;
using FormatWritersEntry = const FormatWriters* (*)(int interface, const char* version);

// Where riverplume looks for the module: the folder of the running program
// (symbolic links resolved) joined to the path the build gives, the
// install's lib/riverplume/ seen from its bin/.
std::string format_module_path();

// The writers, the module loaded on the first call; kFormatModule, with the
// loader's message, when it is missing, cannot be loaded or is not of this
// build.
Expected<const FormatWriters*> format_writers();

}  // namespace riverplume
