// A grid table as a NetCDF-4 file following the CF conventions (1.8), by
// netCDF-C: coordinate variables x, y (and z) with their units and axes, the
// log10 concentration with its fill value where a node has no value, and,
// placed on a map, a grid-mapping variable for the coordinate system.
#pragma once

#include <optional>
#include <string>

#include "riverplume/expected.h"
#include "riverplume/formats/map.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/grid_file.h"

namespace riverplume {

// Writes `grid`, read from `source`, to `path`. Without rotation the x and
// y of a placed grid are map coordinates; with one, x and y stay the grid's
// own axes and two-dimensional map coordinates easting(y, x) and
// northing(y, x) come beside them.
Outcome write_grid_netcdf(const std::string& path, const GridTable& grid, const std::string& source,
                          UnitSystem units, const std::optional<MapFrame>& map);

}  // namespace riverplume
