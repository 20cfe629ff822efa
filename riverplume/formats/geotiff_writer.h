// A grid table as a GeoTIFF, by GDAL: the nodes are the centres of the
// cells, the rows run from the last Y node down (north at the top), and a
// placed grid carries its coordinate system and a geotransform turned by
// the rotation. A TB2 table gives one band; a TB3 table one band per Z
// level, lowest first, and a last band of each column's largest value.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "riverplume/expected.h"
#include "riverplume/formats/map.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/grid_file.h"

namespace riverplume {

// The six numbers of the affine transform from (column, row) at a cell's
// corner to map (or local) coordinates, as GDAL orders them:
//   x = t[0] + column * t[1] + row * t[2],  y = t[3] + column * t[4] + row * t[5].
std::array<double, 6> grid_geotransform(const GridTable& grid, UnitSystem units,
                                        const std::optional<MapFrame>& map);

// Writes `grid`, read from `source`, to `path`; its nodes must be evenly
// spaced (check_grid_for_export).
Outcome write_grid_geotiff(const std::string& path, const GridTable& grid, const std::string& source,
                           UnitSystem units, const std::optional<MapFrame>& map);

}  // namespace riverplume
