// The plan view of a seed file inside its plume outline.
#pragma once

#include <string>
#include <vector>

#include "riverplume/suite_files/seed_files.h"
#include "riverplume/draw/svg.h"

namespace riverplume {

Svg draw_seeds_view(const std::vector<Point>& outline, const SeedChoice& seeds,
                    const std::string& title);

}  // namespace riverplume
