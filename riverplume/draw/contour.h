// The line where a field of node values crosses one level (marching
// squares), as connected pieces.
#pragma once

#include <vector>

#include "riverplume/point.h"

namespace riverplume {

// values[a + across.size() * b] belongs to the node (across[a], up[b]).
// Each square of four neighbouring nodes that the level separates gives
// one segment, or two where the level separates its corners crosswise (a
// saddle, resolved by the mean of the four corners); a corner at or above
// the level counts as above. The segments are joined where they meet into
// pieces, a closed piece ending at its first point. A square whose nodes
// are equal along an axis has no area and gives nothing; values that are
// not finite count as below the level.
std::vector<std::vector<Point>> contour_lines(const std::vector<double>& across,
                                              const std::vector<double>& up,
                                              const std::vector<double>& values, double level);

}  // namespace riverplume
