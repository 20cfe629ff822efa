// Colour maps of a grid table's log10 concentrations: the plan view of a TB2
// table, or for a TB3 table the plan view of each column's largest value and
// the elevation section along X through the node of the largest value.
#pragma once

#include <string>

#include "riverplume/suite_files/grid_file.h"
#include "riverplume/draw/svg.h"

namespace riverplume {

Svg draw_grid_view(const GridTable& grid, const std::string& title);

}  // namespace riverplume
