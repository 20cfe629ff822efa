// Colour maps of a grid table's log10 concentrations: the plan view of a TB2
// table, or for a TB3 table the plan view of each column's largest value and
// the elevation section along X through the node of the largest value; a
// contour line of one level on each, labelled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "riverplume/draw/axes.h"
#include "riverplume/draw/svg.h"
#include "riverplume/expected.h"
#include "riverplume/suite_files/grid_file.h"

namespace riverplume {

// How the plan view's across-river axis (Y) and the section's vertical
// axis (Z) are scaled against X: kAuto one scale on both where that gives
// a readable height and else the largest round exaggeration (1, 2, 2.5 or
// 5 times a power of ten) that fits the panel; kEqual one scale; kFill the
// whole panel; kFactor the given exaggeration.
enum class Aspect { kAuto, kEqual, kFill, kFactor };

struct GridViewOptions {
  std::optional<double> level;  // the contour's level, log10 ug/l
  Aspect aspect = Aspect::kAuto;
  double factor = 1;  // the exaggeration of kFactor
};

// A map of more cells than this is drawn as one embedded raster image: as
// rectangles it would take about 100 bytes a cell.
constexpr long kMaxVectorCells = 100'000;

// The largest exaggeration --aspect takes: beyond it a panel of a square
// grid would be a line.
constexpr double kMaxExaggeration = 1e6;

// The raster's pixels per pixel of the picture, for a sharp print.
constexpr int kRasterScale = 2;

// The picture; fails only where libpng could not write the raster.
Expected<Svg> draw_grid_view(const GridTable& grid, const std::string& title,
                             const GridViewOptions& options = {});

// The raster of a map: for each of its `width` x `height` pixels (rows from
// the top), the largest value among the nodes whose cells overlap the pixel,
// so that no peak falls between pixels. values[a + across.size() * b]
// belongs to the node (across[a], up[b]); the map spans the first to the
// last node, each node's cell halfway to its neighbours, and a cell without
// width or height is left out.
std::vector<double> raster_values(const std::vector<double>& across, const std::vector<double>& up,
                                  const std::vector<double>& values, int width, int height);

// The exaggeration the options give a panel of at most `max_width` x
// `max_height` pixels showing the spans `x_span` by `y_span`.
double panel_exaggeration(const GridViewOptions& options, double max_width, double max_height,
                          double x_span, double y_span);

}  // namespace riverplume
