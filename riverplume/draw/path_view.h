// The side view of a plume path: distance downstream against elevation.
#pragma once

#include <string>

#include "riverplume/suite_files/path_files.h"
#include "riverplume/draw/svg.h"

namespace riverplume {

// Draws the path, its edges and shading, the pipe, the arrows, the bed and
// the water surface, with axes in ft and a legend.
Svg draw_path_view(const PathFiles& files, const std::string& title);

}  // namespace riverplume
