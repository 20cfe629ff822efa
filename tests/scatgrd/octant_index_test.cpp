// The octant search through the tree against the full scan: at every node the
// same sample in every octant, the same key and the same value, bit for bit,
// over many generated sample sets of awkward shapes, in 2D and 3D.
#include "scatgrd/octant_index.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "scatgrd/gridding.h"
#include "tests/scatgrd/test_samples.h"

namespace {

using namespace scatgrd;
using scatgrd::OctantChoice;
using scatgrd::OctantIndex;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using scatgrd_test::make_samples;
using scatgrd_test::Point;
using scatgrd_test::TestSamples;

// The choice of the full scan, slot by slot, written out as the rule reads:
// the first sample of the smallest key in each octant.
OctantChoice scan_choice(const SampleSet& s, double x, double y, double z) {
  OctantChoice c;
  for (int o = 0; o < scatgrd::kOctantCount; ++o) {
    c.key[o] = DBL_MAX;
    c.index[o] = -1;
  }
  for (int m = 0; m < s.count; ++m) {
    double d = s.dimension == 3 ? length3(x - s.X[m], y - s.Y[m], z - s.Z[m])
                                : plan_distance(x - s.X[m], y - s.Y[m]);
    if (d < 2.220446049250313e-16) d = 2.220446049250313e-16;
    const double key = pow(d, 2.5);
    const int o = octant_of(x, y, s.X[m], s.Y[m]);
    if (key < c.key[o]) {
      c.key[o] = key;
      c.index[o] = m;
    }
  }
  return c;
}

struct Node {
  double x, y, z;
};

// Compares the tree with the scan at every node; returns the number of
// octants filled, so that a caller can see the sets were not trivial.
int expect_same_choices(const std::string& what, const TestSamples& t, OctantIndex& ix,
                        const std::vector<Node>& nodes) {
  int filled = 0;
  for (const Node& n : nodes) {
    const OctantChoice want = scan_choice(t.set, n.x, n.y, n.z);
    OctantChoice got;
    scatgrd::indexed_octant_choice(ix, n.x, n.y, n.z, got);
    for (int o = 0; o < scatgrd::kOctantCount; ++o) {
      EXPECT_EQ(got.index[o], want.index[o])
          << what << ": node (" << n.x << ", " << n.y << ", " << n.z << ") octant " << o;
      EXPECT_EQ(memcmp(&got.key[o], &want.key[o], sizeof(double)), 0) << what << " octant " << o;
      if (want.index[o] >= 0) ++filled;
    }
    const double plain = octant_node_value(t.set, n.x, n.y, n.z);
    const double fast = scatgrd::indexed_node_value(ix, t.set, n.x, n.y, n.z);
    EXPECT_EQ(memcmp(&plain, &fast, sizeof(double)), 0)
        << what << ": node (" << n.x << ", " << n.y << ", " << n.z << ") " << plain << " against "
        << fast;
    if (::testing::Test::HasFailure()) return filled;
  }
  return filled;
}

constexpr double kPi = 3.14159265358979323846;

// A coordinate as a survey file prints it, to a thousandth.
double printed(double v) { return std::nearbyint(v * 1000) / 1000; }

// Sample sets of many shapes, from one seed.
struct SetMaker {
  std::mt19937_64 random;
  explicit SetMaker(unsigned long long seed) : random(seed) {}

  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  }
  int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  double grid_value(double lo, double hi, int steps) {
    return lo + (hi - lo) * below(steps + 1) / steps;
  }

  std::vector<Point> make(int shape, int n) {
    std::vector<Point> p;
    const double c0 = uniform(-3, 3);
    auto add = [&p, this](double x, double y, double z) { p.push_back({x, y, z, uniform(-2, 5)}); };
    switch (shape) {
      case 0:  // a random cloud
        for (int i = 0; i < n; ++i) add(uniform(0, 1500), uniform(-300, 300), uniform(0, 20));
        break;
      case 1: {  // few places, many copies of each
        std::vector<Point> places;
        for (int i = 0; i < 1 + below(6); ++i) places.push_back({uniform(0, 10), uniform(0, 10), uniform(0, 2), 0});
        for (int i = 0; i < n; ++i) {
          const Point& q = places[static_cast<size_t>(below(static_cast<int>(places.size())))];
          add(q.x, q.y, q.z);
        }
        break;
      }
      case 2:  // on a lattice that the nodes share: samples on nodes, on every boundary
        for (int i = 0; i < n; ++i) add(grid_value(0, 90, 9), grid_value(0, 40, 8), grid_value(0, 4, 2));
        break;
      case 3:  // on the diagonals and axes through lattice points
        for (int i = 0; i < n; ++i) {
          const double x0 = grid_value(0, 90, 9), y0 = grid_value(0, 40, 8);
          const double r = grid_value(0, 10, 4);
          const int dir = below(8);
          const double dx[] = {r, -r, 0, 0, r, r, -r, -r}, dy[] = {0, 0, r, -r, r, -r, r, -r};
          add(x0 + dx[dir], y0 + dy[dir], grid_value(0, 4, 4));
        }
        break;
      case 4:  // all on one X
        for (int i = 0; i < n; ++i) add(7.5, uniform(-50, 50), uniform(0, 3));
        break;
      case 5:  // all on one Y
        for (int i = 0; i < n; ++i) add(uniform(-50, 50), -2.25, uniform(0, 3));
        break;
      case 6: {  // collinear, on a slanted line
        const double a = uniform(-2, 2);
        for (int i = 0; i < n; ++i) {
          const double x = uniform(0, 100);
          add(x, a * x + c0, a * x);
        }
        break;
      }
      case 7:  // tight clusters far apart
        for (int i = 0; i < n; ++i) {
          const double cx = 1000.0 * below(3), cy = 500.0 * below(2);
          add(cx + uniform(-1e-6, 1e-6), cy + uniform(-1e-6, 1e-6), uniform(0, 1e-6));
        }
        break;
      case 8:  // huge coordinates: squares and keys overflow
        for (int i = 0; i < n; ++i) add(uniform(-1, 1) * 1e200, uniform(-1, 1) * 1e155, uniform(0, 1) * 1e120);
        break;
      case 9:  // tiny coordinates: every distance below the floor, all keys tie
        for (int i = 0; i < n; ++i) add(uniform(-1, 1) * 1e-20, uniform(-1, 1) * 1e-20, uniform(0, 1) * 1e-20);
        break;
      case 10:  // distances around the floor
        for (int i = 0; i < n; ++i) add(uniform(-4, 4) * 2.2e-16, uniform(-4, 4) * 2.2e-16, 0);
        break;
      case 11:  // a cloud with samples that are not finite
        for (int i = 0; i < n; ++i) {
          const int kind = below(8);
          const double odd = kind == 0 ? kNaN : kind == 1 ? kInf : -kInf;
          add(kind == 0 || kind == 3 ? odd : uniform(0, 50), kind == 1 || kind == 4 ? odd : uniform(0, 50),
              kind == 2 || kind == 5 ? odd : uniform(0, 5));
        }
        break;
      case 12:  // mixed magnitudes and signed zeros
        for (int i = 0; i < n; ++i) {
          const double scale = std::ldexp(1.0, below(80) - 40);
          add(below(5) == 0 ? -0.0 : uniform(-1, 1) * scale, below(5) == 0 ? 0.0 : uniform(-1, 1) * scale,
              uniform(-1, 1) * scale);
        }
        break;
      case 13:  // neighbouring doubles: boxes a few units of the last place wide
        for (int i = 0; i < n; ++i) {
          add(1 + below(4) * DBL_EPSILON, 3 + below(3) * 2 * DBL_EPSILON, 0.5 + below(2) * DBL_EPSILON / 2);
        }
        break;
      case 14:  // one dense cluster inside a sparse cloud
        for (int i = 0; i < n; ++i) {
          if (below(2)) {
            add(uniform(40, 41), uniform(20, 21), uniform(0, 1));
          } else {
            add(uniform(0, 100), uniform(0, 100), uniform(0, 10));
          }
        }
        break;
      case 15: {  // a ring of stations around an outfall, printed to 0.001 ft
        const double cx = uniform(-100, 100), cy = uniform(-100, 100), r = uniform(5, 500);
        for (int i = 0; i < n; ++i) {
          const double a = uniform(0, 2 * kPi);
          add(printed(cx + r * std::cos(a)), printed(cy + r * std::sin(a)), printed(uniform(0, 20)));
        }
        break;
      }
      case 16: {  // zig-zag boat transects at an angle to the axes, printed to 0.001 ft
        const double angle = uniform(0, kPi), reach = uniform(100, 1500), bank = uniform(20, 300);
        const int legs = 2 + below(12);
        for (int i = 0; i < n; ++i) {
          const double along = uniform(0, reach), leg = reach / legs;
          const double phase = std::fmod(along, 2 * leg) / leg;
          const double across = bank * (phase < 1 ? 2 * phase - 1 : 3 - 2 * phase);
          add(printed(along * std::cos(angle) - across * std::sin(angle)),
              printed(along * std::sin(angle) + across * std::cos(angle)), printed(uniform(0, 20)));
        }
        break;
      }
      case 17: {  // stations sampled many times: tight clusters of normal spread
        std::vector<Point> centres;
        for (int k = 0; k < 2 + below(7); ++k) centres.push_back({uniform(0, 1500), uniform(-300, 300), 0, 0});
        std::normal_distribution<double> spread(0, uniform(0.3, 3));
        for (int i = 0; i < n; ++i) {
          const Point& c = centres[static_cast<size_t>(below(static_cast<int>(centres.size())))];
          add(printed(c.x + spread(random)), printed(c.y + spread(random)), printed(uniform(0, 20)));
        }
        break;
      }
      default: {  // a slanted boat track in state-plane feet: large coordinates, printed to 0.001 ft
        const double slope = uniform(-3, 3);
        for (int i = 0; i < n; ++i) {
          const double along = uniform(0, 1500);
          add(printed(2.1e6 + along), printed(7.3e5 + slope * along), printed(uniform(0, 20)));
        }
        break;
      }
    }
    return p;
  }
};
constexpr int kShapes = 19;

// Nodes as the grid lays them over the widened ranges, plus nodes on samples.
std::vector<Node> nodes_over(const TestSamples& t, SetMaker& maker, int Nx, int Ny, int Nz) {
  const SampleSet& s = t.set;
  double lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
  for (int m = 0; m < s.count; ++m) {
    const double c[3] = {s.X[m], s.Y[m], s.dimension == 3 ? s.Z[m] : 0};
    for (int k = 0; k < 3; ++k) {
      if (c[k] < lo[k]) lo[k] = c[k];
      if (c[k] > hi[k]) hi[k] = c[k];
    }
  }
  auto axis = [&lo, &hi](int k, int N, int i) {
    const double ctr = (lo[k] + hi[k]) * 0.5, h = (hi[k] - lo[k]) * 1.05 * 0.5;
    if (!std::isfinite(h)) return lo[k] < hi[k] ? lo[k] + (hi[k] - lo[k]) * i / (N - 1) : 0.0;
    return (ctr - h) + ((2 * h) * i) / (N - 1);
  };
  std::vector<Node> nodes;
  for (int k = 0; k < Nz; ++k) {
    for (int j = 0; j < Ny; ++j) {
      for (int i = 0; i < Nx; ++i) {
        nodes.push_back({axis(0, Nx, i), axis(1, Ny, j), s.dimension == 3 ? axis(2, Nz, k) : 0});
      }
    }
  }
  for (int i = 0; i < 20; ++i) {
    const int m = maker.below(s.count);
    nodes.push_back({s.X[m], s.Y[m], s.dimension == 3 ? s.Z[m] : 0});
  }
  return nodes;
}

TEST(OctantIndex, GeneratedSetsChooseAsTheScanChooses) {
  SetMaker maker(424242);
  int sets = 0, nodes_checked = 0, filled = 0;
  for (int round = 0; round < 12; ++round) {
    for (int shape = 0; shape < kShapes; ++shape) {
      for (int dimension = 2; dimension <= 3; ++dimension) {
        const int n = round < 4 ? 6 + maker.below(30) : round < 10 ? 50 + maker.below(600) : 3000;
        const TestSamples t = make_samples(dimension, maker.make(shape, n));
        OctantIndex ix = scatgrd::build_octant_index(t.set);
        const std::vector<Node> nodes =
            nodes_over(t, maker, 9 + maker.below(6), 7 + maker.below(5), dimension == 3 ? 5 : 1);
        const std::string what = "shape " + std::to_string(shape) + ", " + std::to_string(dimension) +
                                 "D, " + std::to_string(n) + " samples";
        filled += expect_same_choices(what, t, ix, nodes);
        ++sets;
        nodes_checked += static_cast<int>(nodes.size());
        if (HasFailure()) return;
      }
    }
  }
  RecordProperty("sets", sets);
  RecordProperty("nodes", nodes_checked);
  RecordProperty("filled_octants", filled);
  EXPECT_EQ(sets, 12 * kShapes * 2);
  EXPECT_GT(nodes_checked, 40000);
  EXPECT_GT(filled, nodes_checked);  // most nodes fill several octants
}

TEST(OctantIndex, NodesOnTheLatticeOfTheSamples) {
  // Nodes at the very coordinates of the samples and half-way between: every
  // octant boundary and diagonal passes through samples.
  SetMaker maker(99);
  for (int dimension = 2; dimension <= 3; ++dimension) {
    for (int shape : {2, 3}) {
      const TestSamples t = make_samples(dimension, maker.make(shape, 400));
      OctantIndex ix = scatgrd::build_octant_index(t.set);
      std::vector<Node> nodes;
      for (int i = -2; i <= 20; ++i) {
        for (int j = -2; j <= 18; ++j) nodes.push_back({i * 5.0, j * 2.5, (i + j) % 3 * 1.0});
      }
      expect_same_choices("lattice " + std::to_string(shape), t, ix, nodes);
    }
  }
}

// Rows of nodes closer together than the samples (a fine grid) and, for 3D
// data, columns of many levels: each search starts from the last node's
// choices, the leaves it opened and the samples gathered around an earlier
// node. None of that may change a choice, in the grid's order or in any other.
TEST(OctantIndex, FineRowsAndColumnsInAnyOrder) {
  SetMaker maker(777);
  int nodes_checked = 0;
  for (int dimension = 2; dimension <= 3; ++dimension) {
    for (int shape : {0, 1, 6, 7, 14, 15, 16, 17, 18}) {
      const int n = 300 + maker.below(1500);
      const TestSamples t = make_samples(dimension, maker.make(shape, n));
      OctantIndex ix = scatgrd::build_octant_index(t.set);
      std::vector<Node> nodes = nodes_over(t, maker, 120, 5, 1);
      if (dimension == 3) {  // columns of 40 levels, each column in turn
        constexpr int kNx = 5, kNy = 4, kNz = 40;
        const std::vector<Node> levels = nodes_over(t, maker, kNx, kNy, kNz);
        for (int j = 0; j < kNy; ++j) {
          for (int i = 0; i < kNx; ++i) {
            for (int k = 0; k < kNz; ++k) nodes.push_back(levels[static_cast<size_t>(i + kNx * (j + kNy * k))]);
          }
        }
      }
      const std::string what = "shape " + std::to_string(shape) + ", " + std::to_string(dimension) +
                               "D, " + std::to_string(n) + " samples";
      expect_same_choices(what + ", in order", t, ix, nodes);
      std::shuffle(nodes.begin(), nodes.end(), maker.random);
      expect_same_choices(what + ", shuffled", t, ix, nodes);
      nodes_checked += 2 * static_cast<int>(nodes.size());
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(nodes_checked, 20000);
}

// A grid of one level is filled kBlockRows rows at a time, column by column;
// the rows may be asked for in any order, and each value must still be the
// scan's. Rows of 3D data on one level take the same way.
TEST(OctantIndex, RowBlocksInAnyOrder) {
  SetMaker maker(8080);
  constexpr int kNx = 29, kNy = 2 * scatgrd::kBlockRows + 5;  // the last block is short
  static_assert(kNy % scatgrd::kBlockRows != 0, "a short last block");
  int nodes_checked = 0;
  long long boxes = 0, bounded = 0;
  for (int dimension = 2; dimension <= 3; ++dimension) {
    for (int shape : {0, 6, 7, 14, 15, 16, 17, 18}) {
      const TestSamples t = make_samples(dimension, maker.make(shape, 400 + maker.below(1200)));
      const std::vector<Node> grid = nodes_over(t, maker, kNx, kNy, 1);
      std::vector<double> X(kNx), Y(kNy), Z(1, grid[0].z);
      for (int i = 0; i < kNx; ++i) X[static_cast<size_t>(i)] = grid[static_cast<size_t>(i)].x;
      for (int j = 0; j < kNy; ++j) Y[static_cast<size_t>(j)] = grid[static_cast<size_t>(kNx * j)].y;
      std::vector<int> in_order(kNy), reverse(kNy), shuffled;
      for (int j = 0; j < kNy; ++j) {
        in_order[static_cast<size_t>(j)] = j;
        reverse[static_cast<size_t>(j)] = kNy - 1 - j;
        shuffled.push_back(j);
        if (j % 3 == 0) shuffled.push_back(j);  // some rows asked for twice
      }
      std::shuffle(shuffled.begin(), shuffled.end(), maker.random);
      for (const std::vector<int>* order : {&in_order, &reverse, &shuffled}) {
        scatgrd::OctantSearch search =
            scatgrd::prepare_octant_search(t.set, kNx * kNy, scatgrd::SearchPath::index);
        ASSERT_TRUE(search.indexed);
        std::vector<double> values(static_cast<size_t>(kNx * kNy), -12345.0);
        const scatgrd::GridNodes nodes{kNx, kNy, 1, X.data(), Y.data(), dimension == 3 ? Z.data() : nullptr,
                                       values.data()};
        for (int j : *order) scatgrd::search_row(search, t.set, nodes, j, 0);
        for (int j = 0; j < kNy; ++j) {
          for (int i = 0; i < kNx; ++i) {
            const double want = octant_node_value(t.set, X[static_cast<size_t>(i)], Y[static_cast<size_t>(j)], Z[0]);
            const double got = values[static_cast<size_t>(i + kNx * j)];
            EXPECT_EQ(memcmp(&want, &got, sizeof want), 0)
                << "shape " << shape << ", " << dimension << "D, node (" << i << ", " << j << ")";
          }
        }
        boxes += search.index.counts.boxes;
        bounded += search.index.counts.bounded;
        nodes_checked += kNx * kNy;
        if (HasFailure()) return;
      }
    }
  }
  EXPECT_EQ(nodes_checked, 2 * 8 * 3 * kNx * kNy);
  // the boxes that hold the last choices were opened without their bounds,
  // and the values above are exact all the same
  EXPECT_LT(bounded, boxes);
}

// The octants a box gives a node: every sample of the box falls, as the scan
// places it, in one of them. Nodes on the diagonals and axes through samples
// and a unit in the last place beside them, near and far, test the
// rectangle's diagonals where the scan's rounded comparison decides.
TEST(OctantIndex, BoxOctantsHoldTheOctantsOfTheirSamples) {
  SetMaker maker(4646);
  long long checked = 0;
  int rectangles = 0;
  for (int shape : {0, 2, 3, 6, 12, 13, 15, 16, 18}) {
    const TestSamples t = make_samples(2, maker.make(shape, 600));
    const OctantIndex ix = scatgrd::build_octant_index(t.set);
    if (ix.boxes.empty()) continue;
    std::vector<int> from(ix.boxes.size()), to(ix.boxes.size());
    for (size_t b = ix.boxes.size(); b-- > 0;) {
      const scatgrd::IndexBox& box = ix.boxes[b];
      from[b] = box.count != 0 ? box.first : from[b + 1];
      to[b] = box.count != 0 ? box.first + box.count : to[static_cast<size_t>(box.first)];
    }
    std::vector<Node> nodes = nodes_over(t, maker, 6, 5, 1);
    for (int k = 0; k < 12; ++k) {
      const size_t j = static_cast<size_t>(maker.below(ix.kept));
      const double px = ix.x[j], py = ix.y[j];
      // far along a diagonal the node's differences round more than the box is wide
      for (double step : {0.5, 1e-3, 37.25, 1e-9, 1e6, 1e12}) {
        for (const double sx : {-1.0, 1.0}) {
          for (const double sy : {-1.0, 1.0}) {
            const double x = px + sx * step, y = py + sy * step;
            nodes.push_back({x, y, 0});                                // on a diagonal through the sample
            nodes.push_back({x, std::nextafter(y, y + sy), 0});        // just off it, either side
            nodes.push_back({x, std::nextafter(y, y - sy), 0});
            nodes.push_back({x, py, 0});                               // on its row
            nodes.push_back({px, y, 0});                               // on its column
          }
        }
      }
    }
    for (size_t b = 0; b < ix.boxes.size(); ++b) {
      const scatgrd::IndexBox& box = ix.boxes[b];
      rectangles += (box.flags & scatgrd::kUseRectangle) != 0 ? 1 : 0;
      for (const Node& n : nodes) {
        const unsigned octants = scatgrd::box_octants(box, n.x, n.y);
        for (int j = from[b]; j < to[b]; ++j) {
          const int o = octant_of(n.x, n.y, ix.x[static_cast<size_t>(j)], ix.y[static_cast<size_t>(j)]);
          EXPECT_NE(octants >> o & 1u, 0u) << "shape " << shape << ", box " << b << ", sample " << j
                                           << " in octant " << o << " of node (" << n.x << ", " << n.y << ")";
          ++checked;
          if (HasFailure()) return;
        }
      }
    }
  }
  EXPECT_GT(rectangles, 0);
  EXPECT_GT(checked, 1000000);
}

// At a node with a coordinate that is not finite every distance is infinite
// or NaN: the scan fills no octant and the value is 0 / 0, a NaN. For 2D data
// the node's z plays no part, NaN or not.
TEST(OctantIndex, NodesWithCoordinatesThatAreNotFinite) {
  SetMaker maker(31);
  for (int dimension = 2; dimension <= 3; ++dimension) {
    const TestSamples t = make_samples(dimension, maker.make(0, 500));
    OctantIndex ix = scatgrd::build_octant_index(t.set);
    std::vector<Node> nodes;
    for (const double odd : {kNaN, kInf, -kInf}) {
      nodes.push_back({odd, 5, 5});
      nodes.push_back({700, odd, 5});
      nodes.push_back({700, 5, odd});
      nodes.push_back({odd, odd, odd});
    }
    expect_same_choices(std::to_string(dimension) + "D", t, ix, nodes);
    OctantChoice choice;
    scatgrd::indexed_octant_choice(ix, 700, 5, kNaN, choice);
    int filled = 0;
    for (int o = 0; o < scatgrd::kOctantCount; ++o) filled += choice.index[o] >= 0 ? 1 : 0;
    EXPECT_EQ(filled > 0, dimension == 2) << dimension << "D";
  }
}

// Every box holds its samples: within its bounding box as the search sums
// c + lo and c + hi, within its Z range, with indices of at least its lowest,
// and within its rectangle in exact arithmetic (in quad precision, where the
// product of a double and a float is exact and a sum of two such products
// errs by far less than the rectangle's own margin).
TEST(OctantIndex, EveryBoxHoldsItsSamples) {
  __extension__ typedef __float128 Quad;
  SetMaker maker(2024);
  for (int dimension = 2; dimension <= 3; ++dimension) {
    for (int shape = 0; shape < kShapes; ++shape) {
      const TestSamples t = make_samples(dimension, maker.make(shape, 2000));
      const OctantIndex ix = scatgrd::build_octant_index(t.set);
      if (ix.boxes.empty()) continue;
      // the samples of each box: a leaf's own, an inner box's from its first child to its second's end
      std::vector<int> from(ix.boxes.size()), to(ix.boxes.size());
      for (size_t b = ix.boxes.size(); b-- > 0;) {
        const scatgrd::IndexBox& box = ix.boxes[b];
        if (box.count != 0) {
          from[b] = box.first;
          to[b] = box.first + box.count;
        } else {
          from[b] = from[b + 1];
          to[b] = to[static_cast<size_t>(box.first)];
        }
      }
      EXPECT_EQ(from[0], 0);
      EXPECT_EQ(to[0], ix.kept);
      int rectangles = 0;
      for (size_t b = 0; b < ix.boxes.size(); ++b) {
        const scatgrd::IndexBox& box = ix.boxes[b];
        const double lo[2] = {box.c[0] + static_cast<double>(box.lo[0]), box.c[1] + static_cast<double>(box.lo[1])};
        const double hi[2] = {box.c[0] + static_cast<double>(box.hi[0]), box.c[1] + static_cast<double>(box.hi[1])};
        const Quad u0 = static_cast<Quad>(box.u[0]), u1 = static_cast<Quad>(box.u[1]);
        const Quad u2 = u0 * u0 + u1 * u1;
        EXPECT_LE(static_cast<double>(static_cast<Quad>(box.inv_u2) * u2), 1.0)
            << "shape " << shape << " box " << b;
        rectangles += (box.flags & scatgrd::kUseRectangle) != 0 ? 1 : 0;
        for (int j = from[b]; j < to[b]; ++j) {
          const double x = ix.x[static_cast<size_t>(j)], y = ix.y[static_cast<size_t>(j)];
          const std::string where = "shape " + std::to_string(shape) + ", " + std::to_string(dimension) +
                                    "D, box " + std::to_string(b) + ", sample " + std::to_string(j);
          EXPECT_TRUE(lo[0] <= x && x <= hi[0] && lo[1] <= y && y <= hi[1]) << where;
          EXPECT_GE(ix.index[static_cast<size_t>(j)], box.min_index) << where;
          if (dimension == 3) {
            const double zj = ix.z[static_cast<size_t>(j)];
            EXPECT_TRUE(ix.box_z[2 * b] <= zj && zj <= ix.box_z[2 * b + 1]) << where;
          }
          if (!std::isfinite(box.half[0]) || !std::isfinite(box.half[1])) continue;
          const Quad dx = static_cast<Quad>(x) - static_cast<Quad>(box.c[0]);
          const Quad dy = static_cast<Quad>(y) - static_cast<Quad>(box.c[1]);
          const Quad along = dx * u0 + dy * u1, across = dy * u0 - dx * u1;
          EXPECT_LE(static_cast<double>(along < 0 ? -along : along), static_cast<double>(box.half[0])) << where;
          EXPECT_LE(static_cast<double>(across < 0 ? -across : across), static_cast<double>(box.half[1])) << where;
          if (HasFailure()) return;
        }
      }
      if (shape == 6 || shape == 15 || shape == 18) {
        EXPECT_GT(rectangles, 0) << "shape " << shape;
      }
    }
  }
}

TEST(OctantIndex, CopiesOfOneSampleKeepTheEarliestAndAreIndexedOnce) {
  // 200000 copies of one line among a few other samples: all copies tie in one
  // octant at every node and the earliest wins. The tree keeps one of them,
  // so no node visits the copies one by one.
  std::vector<Point> p;
  for (int m = 0; m < 200000; ++m) p.push_back({3, 4, 1, static_cast<double>(m)});
  p[0] = {10, 10, 2, -1};  // other samples, before and after the copies
  p[1] = {-10, 0, 0, -2};
  p.push_back({0, -10, 1, -3});
  for (int dimension = 2; dimension <= 3; ++dimension) {
    const TestSamples t = make_samples(dimension, p);
    OctantIndex ix = scatgrd::build_octant_index(t.set);
    EXPECT_EQ(ix.kept, 4);  // three other places and one copy
    std::vector<Node> nodes;
    for (int i = 0; i < 6; ++i) nodes.push_back({-12 + 5.0 * i, -11 + 4.5 * i, 0.5 * i});
    nodes.push_back({3, 4, 1});  // on the copies
    expect_same_choices("copies", t, ix, nodes);
    OctantChoice on;
    scatgrd::indexed_octant_choice(ix, 3, 4, 1, on);
    EXPECT_EQ(on.index[0], 2);  // the first copy
  }
}

TEST(OctantIndex, KeysTieThoughTheSquaredDistancesDiffer) {
  // From node (0, 0), sample (0, a) has the sum a^2 and (a 2^-26, a) the sum
  // a^2 (1 + 2^-52), one unit of the last place more; the square root rounds
  // both to a, so the keys tie and the lower index must win, whichever of
  // the two the tree meets first. Pairs at many scales around their own
  // nodes, in both index orders, among filler samples.
  for (int dimension = 2; dimension <= 3; ++dimension) {
    for (int order = 0; order < 2; ++order) {
      std::vector<Point> p;
      std::vector<Node> nodes;
      for (int k = -20; k <= 20; ++k) {
        const double a = std::ldexp(1.0, k), ox = 1e3 * k, oy = -7e2 * k;
        const Point near{ox, oy + a, 0, 1.0 * k};
        const Point off{ox + std::ldexp(a, -26), oy + a, 0, -1.0 * k};
        p.push_back(order == 0 ? near : off);
        p.push_back(order == 0 ? off : near);
        for (int f = 1; f <= 6; ++f) p.push_back({ox + f * 3.0 * a, oy - f * 2.0 * a, 0, 0.5 * f});
        nodes.push_back({ox, oy, 0});
      }
      const TestSamples t = make_samples(dimension, p);
      OctantIndex ix = scatgrd::build_octant_index(t.set);
      expect_same_choices("ties at order " + std::to_string(order), t, ix, nodes);
    }
  }
}

TEST(OctantIndex, WholeGridsOfBothPathsAreTheSameBytes) {
  SetMaker maker(5);
  for (int dimension = 2; dimension <= 3; ++dimension) {
    for (int shape : {0, 1, 7, 11, 13, 15, 16, 18}) {
      TestSamples t = make_samples(dimension, maker.make(shape, 2000));
      SampleSet& s = t.set;
      // the ranges the reader would have found
      s.Xmin = s.Ymin = s.Zmin = s.Cmin = DBL_MAX;
      s.Xmax = s.Ymax = s.Zmax = s.Cmax = -DBL_MAX;
      for (int m = 0; m < s.count; ++m) {
        if (s.X[m] < s.Xmin) s.Xmin = s.X[m];
        if (s.X[m] > s.Xmax) s.Xmax = s.X[m];
        if (s.Y[m] < s.Ymin) s.Ymin = s.Y[m];
        if (s.Y[m] > s.Ymax) s.Ymax = s.Y[m];
        if (dimension == 3 && s.Z[m] < s.Zmin) s.Zmin = s.Z[m];
        if (dimension == 3 && s.Z[m] > s.Zmax) s.Zmax = s.Z[m];
      }
      // for 3D data the second grid has more levels than the tree fills a column at once
      for (const int Nz : {6, 21}) {
        const Grid plain = interpolate_grid(s, 23, 17, Nz, scatgrd::SearchPath::scan).value();
        const Grid fast = interpolate_grid(s, 23, 17, Nz, scatgrd::SearchPath::index).value();
        const size_t cells = static_cast<size_t>(plain.Nx) * plain.Ny * plain.Nz + plain.Nx +
                             plain.Ny + plain.Nz;
        EXPECT_EQ(memcmp(plain.block.get(), fast.block.get(), cells * sizeof(double)), 0)
            << "shape " << shape << ", Nz " << Nz;
      }
    }
  }
}

TEST(OctantIndex, TheSwitchTakesTheScanForSmallProblems) {
  EXPECT_FALSE(scatgrd::octant_index_pays(6, 30000));  // a handful of samples: the scan
  EXPECT_FALSE(scatgrd::octant_index_pays(11, 30000));
  EXPECT_FALSE(scatgrd::octant_index_pays(100, 4));   // a few nodes: no time to repay the build
  EXPECT_TRUE(scatgrd::octant_index_pays(12, 100));
  EXPECT_TRUE(scatgrd::octant_index_pays(300, 308));  // the default grid of a small survey
  EXPECT_TRUE(scatgrd::octant_index_pays(1000000, 30000));
}

}  // namespace
