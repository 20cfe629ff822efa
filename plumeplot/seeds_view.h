// The plan view of a seed file inside its plume outline.
#pragma once

#include <string>
#include <vector>

#include "plumeplot/seed_files.h"
#include "plumeplot/svg.h"

namespace plumeplot {

Svg draw_seeds_view(const std::vector<Point>& outline, const SeedChoice& seeds,
                    const std::string& title);

}  // namespace plumeplot
