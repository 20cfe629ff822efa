// The Z-order code that sorts the samples of the octant tree, and by which a
// search finds the smallest box whose samples are all it needs.
#pragma once

#include <cstdint>

namespace scatgrd {

constexpr int kZOrderBits = 32;

// Each axis is cut into 2^bits columns over the samples' range; the 32 bits
// of a code go, from the top, to whichever axis has the widest columns left,
// so that every cut of the code halves the longest side of a cell (a Z axis
// of 20 ft in a survey of 1500 ft gets its first bit after six of X). The
// column of a coordinate never decreases as the coordinate grows. Any such
// rule would do for the boxes, which are bounded on their samples; the
// search relies only on that order.
struct ZOrderCode {
  int axes = 2;
  double lo_half[3] = {0, 0, 0};
  double scale[3] = {0, 0, 0};  // columns per half unit; 0 for an axis with no bits
  double last[3] = {0, 0, 0};   // the last column
  std::uint32_t deposit[3][4][256] = {};  // the code bits of each byte of a column

  std::uint32_t column(int a, double c) const {
    const double at = (c * 0.5 - lo_half[a]) * scale[a];
    if (!(at >= 1)) return 0;  // also NaN from an infinite scale times 0
    if (at >= last[a]) return static_cast<std::uint32_t>(last[a]);
    return static_cast<std::uint32_t>(at);
  }

  std::uint32_t code_of_columns(const std::uint32_t* q) const {
    std::uint32_t code = 0;
    for (int a = 0; a < axes; ++a) {  // the tables of unused bytes hold zeros
      code |= deposit[a][0][q[a] & 0xFFu] | deposit[a][1][(q[a] >> 8) & 0xFFu] |
              deposit[a][2][(q[a] >> 16) & 0xFFu] | deposit[a][3][q[a] >> 24];
    }
    return code;
  }

  std::uint32_t code(const double* c) const {
    std::uint32_t q[3] = {0, 0, 0};
    for (int a = 0; a < axes; ++a) q[a] = column(a, c[a]);
    return code_of_columns(q);
  }
};

// The code over the range lo..hi of `axes` axes.
ZOrderCode make_z_order_code(const double* lo, const double* hi, int axes);

}  // namespace scatgrd
