// A sowgen run as GeoJSON, by GDAL's OGR: the outline as a polygon and
// every seed as a point with its elevation and mass. RFC 7946 wants WGS 84,
// so a placed run is written in longitude and latitude; without a map the
// coordinates are the local ones, and the file's description says so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/formats/map.h"
#include "riverplume/formats/units.h"
#include "riverplume/point.h"

namespace riverplume {

// Writes the outline `outline` (of `outline_path`) and the seeds of
// `seed_path` to `path`; returns the number of seeds.
Expected<long> write_seeds_geojson(const std::string& path, const std::vector<Point>& outline,
                                   const std::string& outline_path, const std::string& seed_path,
                                   UnitSystem units, const std::optional<MapFrame>& map);

}  // namespace riverplume
