// A point of the plane: in ft where a reader gives it, in pixels where a
// view has mapped it.
#pragma once

namespace riverplume {

struct Point {
  double x = 0;
  double y = 0;
};

}  // namespace riverplume
