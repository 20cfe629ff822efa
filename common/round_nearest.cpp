#include "common/round_nearest.h"

#include <climits>

namespace common {

int round_nearest(double x) {
  // The limits are compared as doubles: INT_MAX + 1.0 and INT_MIN - 1.0 are exact.
  constexpr double kAboveIntMax = static_cast<double>(INT_MAX) + 1.0;
  constexpr double kBelowIntMin = static_cast<double>(INT_MIN) - 1.0;
  if (x > 0) {
    const double shifted = x + 0.5;
    return shifted >= kAboveIntMax ? INT_MAX : static_cast<int>(shifted);
  }
  if (x < 0) {
    const double shifted = x - 0.5;
    return shifted <= kBelowIntMin ? INT_MIN : static_cast<int>(shifted);
  }
  return 0;
}

}  // namespace common
