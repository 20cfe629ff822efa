// What the grid writers (NetCDF, GeoTIFF) share: the fill value, the
// checks a grid must pass before either is written, and the words that say
// where its coordinates lie.
#pragma once

#include <optional>
#include <string>

#include "riverplume/expected.h"
#include "riverplume/formats/map.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/grid_file.h"

namespace riverplume {

// The value written where a node has none (nan in the table): far below any
// log10 of a concentration in ug/l.
constexpr double kFillValue = -9999;

// Node spacing may differ from the mean by this fraction of it: scatgrd
// spaces its nodes evenly, and printing them with nine decimals keeps that
// to well within it.
constexpr double kSpacingTolerance = 1e-6;

// The grid's nodes as the writers need them: each axis ascends strictly (a
// CF coordinate must), X and Y are evenly spaced (a GeoTIFF's cells are),
// and no value equals the fill value. kNotRepresentable names what fails.
Outcome check_grid_for_export(const GridTable& grid, const std::string& path);

// The mean spacing of evenly spaced nodes.
double node_spacing(const std::vector<double>& nodes);

// Where the grid's coordinates lie, for a file's metadata: local
// engineering coordinates in the export's unit, or the map placement.
std::string coordinates_statement(UnitSystem units, const std::optional<MapFrame>& map);

// The node value as the writers store it: nan becomes the fill value.
inline double stored_value(double value) { return value != value ? kFillValue : value; }

}  // namespace riverplume
