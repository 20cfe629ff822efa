// The side view of a plume path: distance downstream against elevation.
#pragma once

#include <string>

#include "riverplume/suite_files/path_files.h"
#include "riverplume/draw/svg.h"

namespace riverplume {

// The velocity file's cross-section vectors are the plume velocity times
// the profile factor F and the shape (1 - z^2)^2 across the plume: F = 6
// for a round jet, 1.88 for a slot jet.
constexpr double kRoundJetProfileFactor = 6;
constexpr double kSlotJetProfileFactor = 1.88;

struct PathViewOptions {
  // F of the run (from its console), divided out of the plume's arrows so
  // that their key gives a real speed; 0 when the jet's geometry is not
  // known, and the key then gives the file's vectors as they are.
  double profile_factor = 0;
  std::string description;  // what the picture shows, for its <desc>
};

// Draws the path, its edges and the plume's shading in the water (where the
// model's nominal edges run past the surface or the bed they are drawn
// dashed, and the shading stops at the water's edge), the pipe, the arrows,
// the bed and the water surface, with axes in ft and a legend.
Svg draw_path_view(const PathFiles& files, const std::string& title, const PathViewOptions& options = {});

}  // namespace riverplume
