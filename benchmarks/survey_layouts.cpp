#include "benchmarks/survey_layouts.h"

#include <cmath>
#include <random>
#include <vector>

namespace scatgrd_bench {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 1500;      // X extent of the domain, ft
constexpr double kHalfWidth = 300;    // Y extent -300..300, ft
constexpr double kDepth = 20;         // Z extent, ft
constexpr double kTopValue = 4;       // C extent 0..4
constexpr double kLineSlope = 1.0 / 3;
constexpr double kLineOffset = -250;  // y = x/3 - 250 runs from -250 to 250
constexpr double kRingX = 750, kRingRadius = 500;
constexpr double kRiverAngle = 20 * kPi / 180;  // the river's axis against X
constexpr double kReach = 1400;                 // along the river, ft
constexpr double kBank = 250;                   // half the width crossed, ft
constexpr int kLegs = 16;                       // crossings of the river
constexpr int kClusterCount = 40;
constexpr double kClusterSpread = 1.5;          // standard deviation, ft

struct Place {
  double x, y;
};

// A point of the zig-zag track at share u (0..1) of its length: legs of equal
// length from bank to bank, the whole track turned by the river's angle.
Place on_track(double u) {
  const double s = u * kReach;  // along the river
  const double leg = kReach / kLegs;
  const double phase = std::fmod(s, 2 * leg) / leg;  // 0..2: across and back
  const double t = kBank * (phase < 1 ? 2 * phase - 1 : 3 - 2 * phase);
  const double a = s - kReach / 2;
  return {kLength / 2 + a * std::cos(kRiverAngle) - t * std::sin(kRiverAngle),
          a * std::sin(kRiverAngle) + t * std::cos(kRiverAngle)};
}

}  // namespace

const char* layout_name(Layout layout) {
  switch (layout) {
    case Layout::uniform: return "uniform";
    case Layout::line: return "line";
    case Layout::circle: return "circle";
    case Layout::transects: return "transects";
    case Layout::clusters: return "clusters";
  }
  return "?";
}

bool layout_of(const std::string& name, Layout& layout) {
  for (Layout l : kLayouts) {
    if (name == layout_name(l)) {
      layout = l;
      return true;
    }
  }
  return false;
}

void write_layout(FILE* f, Layout layout, long long n, int dimension) {
  std::mt19937_64 random(static_cast<unsigned long long>(n) * 10 +
                         static_cast<unsigned long long>(dimension) +
                         100 * static_cast<unsigned long long>(layout));
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> spread(0, kClusterSpread);
  std::vector<Place> centres;
  for (int k = 0; k < kClusterCount; ++k) {
    centres.push_back({kLength * u(random), 2 * kHalfWidth * u(random) - kHalfWidth});
  }
  for (long long m = 0; m < n; ++m) {
    Place p{};
    switch (layout) {
      case Layout::uniform:
        p = {kLength * u(random), 2 * kHalfWidth * u(random) - kHalfWidth};
        break;
      case Layout::line: {
        const double x = kLength * u(random);
        p = {x, kLineSlope * x + kLineOffset};
        break;
      }
      case Layout::circle: {
        const double a = 2 * kPi * u(random);
        p = {kRingX + kRingRadius * std::cos(a), kRingRadius * std::sin(a)};
        break;
      }
      case Layout::transects:
        p = on_track(u(random));
        break;
      case Layout::clusters: {
        const Place& c = centres[random() % kClusterCount];
        p = {c.x + spread(random), c.y + spread(random)};
        break;
      }
    }
    const double z = kDepth * u(random), c = kTopValue * u(random);
    if (dimension == 3) {
      fprintf(f, "%.3f %.3f %.3f %.4f\n", p.x, p.y, z, c);
    } else {
      fprintf(f, "%.3f %.3f %.4f\n", p.x, p.y, c);
    }
  }
}

}  // namespace scatgrd_bench
