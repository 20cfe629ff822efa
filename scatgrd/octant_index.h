// The octant search through a tree of sample boxes: at every node it chooses
// in each octant the very sample the full scan (octant_node_value) chooses.
#pragma once

#include <cstdint>
#include <vector>

#include "scatgrd/octant_code.h"
#include "scatgrd/samples.h"

namespace scatgrd {

constexpr int kOctantCount = 8;

// The sample index of an octant that holds no sample.
constexpr int kNoSample = -1;

// A box of the tree, one cache line. Its samples lie, in plan, inside the
// bounding box [c + lo, c + hi] as the search rounds those sums (the float
// offsets are widened outward until they do), and inside the rectangle
// centred on c along direction u with half-extents half[0] (along u) and
// half[1] (across); inv_u2 is a lower bound of 1 / |u|^2. For 3D data the
// Z range is kept apart (OctantIndex::box_z). An inner box (count 0) has its
// children at this box + 1 and at `first`; a leaf holds the samples [first,
// first + count) of the index's sample order.
struct IndexBox {
  double c[2];
  float lo[2], hi[2];
  float u[2];
  float half[2];
  float inv_u2;
  int min_index;  // the lowest sample index inside
  int first;
  std::uint16_t count;
  std::uint16_t flags;  // kUseRectangle, and for a box cut on a bit of the code, that bit + 1
                        // (from kSplitBitShift up)
};
static_assert(sizeof(IndexBox) == 64, "a box fills one cache line");

constexpr std::uint16_t kUseRectangle = 1;  // the rectangle is tighter than the bounding box
constexpr int kSplitBitShift = 8;

// What the search found at one node: for each octant the key d^2.5 and the
// sample index, or the largest finite double and kNoSample for an empty octant.
struct OctantChoice {
  double key[kOctantCount];
  int index[kOctantCount];
};

// What the searches have done so far, for the timings and their notes: the
// nodes searched, the boxes they looked at and those whose bounds they
// worked out, the leaves they opened, the samples whose distance they summed,
// and the keys (sqrt and pow) they worked out. Counting costs a few additions
// a box.
struct SearchCounts {
  long long nodes = 0, boxes = 0, bounded = 0, leaves = 0, samples = 0, keys = 0;
};

// The leaves a search remembers for the next one.
constexpr int kRecentLeaves = 4;

// A sample of the neighbourhood of a pivot (OctantIndex::near): r is a lower
// bound of its exact distance from the pivot, position its place in tree order.
struct NearSample {
  double r, x, y, z;
  int index, position;
};

// The tree over the samples with finite coordinates. Samples with equal
// coordinates are kept once, with the lowest index among them: their keys
// are equal at every node, so only that one can ever be chosen. The samples
// are held in tree order, one column per coordinate.
struct OctantIndex {
  int dimension = 0;
  int kept = 0;                    // samples the leaves hold
  std::vector<double> x, y, z;     // z for 3D data only
  std::vector<int> index;          // the sample index of each
  std::vector<IndexBox> boxes;     // boxes[0] is the root when there is one
  std::vector<double> box_z;       // 3D data: Z low and high of each box
  ZOrderCode code;                 // the order of the samples
  std::vector<int> pending;        // the search's stack, sized once for the tree's depth
  std::vector<unsigned char> pending_ways;  // beside it: the octants whose best each box holds
  // The positions (in tree order) of the samples the last search chose, and
  // the first leaves it opened; the next search starts from them. They only
  // narrow its bounds: whatever they are, every sample that could be chosen
  // is still examined.
  int seeds = 0;
  int seed[kOctantCount] = {};
  int recent_count = 0;
  int recent[kRecentLeaves] = {};
  int fresh[kRecentLeaves] = {};  // the leaves of the search under way
  // The samples around a recent node, the pivot: every sample whose squared
  // distance from it (as the scan sums it) is at most reach2. A later node
  // near the pivot is chosen among them alone where that is proved enough.
  bool near_valid = false;
  double pivot[3] = {0, 0, 0};
  double reach2 = 0;
  // for 2D data nearest the pivot first
  std::vector<NearSample> near;
  double last_node[3] = {0, 0, 0};  // the node searched last
  double last_farthest = 0;         // and the distance of its farthest limit
  int gather_pause = 0;             // nodes to pass before gathering again
  SearchCounts counts;
};

// Which search fills the grid.
enum class SearchPath { automatic, scan, index };

// Builds the tree; O(count) memory beside the samples: 20 bytes a sample for
// 2D data (28 for 3D), and a box of 64 (3D: 80) bytes for every 10 to 20.
OctantIndex build_octant_index(const SampleSet& samples);

// The octants (bit o for octant o) that a sample of the box may fall in,
// seen from (x, y), as the search finds them: from the bounding box and,
// where the box uses it, the rectangle.
unsigned box_octants(const IndexBox& box, double x, double y);

// The choice at node (x, y, z) (z unused for 2D data).
void indexed_octant_choice(OctantIndex& index, double x, double y, double z,
                           OctantChoice& choice);

// The node value from a choice, summed in octant order 0..7 as the scan sums:
// numerator += C / key, denominator += 1 / key, value = numerator / denominator.
double weighted_octant_value(const SampleSet& samples, const OctantChoice& choice);

// octant_node_value through the tree.
double indexed_node_value(OctantIndex& index, const SampleSet& samples, double x, double y,
                          double z);

// Whether the tree pays for itself over the full scan on a grid of `nodes`.
bool octant_index_pays(int sample_count, long long nodes);

// The search that fills one grid: the tree when it pays (or is asked for),
// otherwise the full scan.
struct OctantSearch {
  bool indexed = false;
  OctantIndex index;
  // 3D data, for each column: the levels below filled_to are filled; the
  // choice at the last of them (kOctantCount tree positions, -1 for none)
  // starts the column's next levels.
  std::vector<int> filled_to;
  std::vector<int> column_seeds;
  // 2D data (one level): the rows block_from to block_to - 1 of level
  // block_level are filled.
  int block_level = -1, block_from = 0, block_to = 0;
};

OctantSearch prepare_octant_search(const SampleSet& samples, long long nodes, SearchPath path);

// The value at node (x, y, z) through the prepared search.
double search_node_value(OctantSearch& search, const SampleSet& samples, double x, double y,
                         double z);

// The nodes of a grid and its values: node (i, j, k) is at X[i], Y[j], Z[k]
// (Z null and z 0 for 2D data), its value at values[i + Nx (j + Ny k)].
struct GridNodes {
  int Nx, Ny, Nz;
  const double* X;
  const double* Y;
  const double* Z;
  double* values;
};

// Fills the values of row j of level k. Along a row of 3D data the nodes lie
// far apart beside those of a column, so the tree fills the column of each
// node for this and the next levels (up to kColumnLevels in all) at once:
// near each other, the column's nodes share their samples. The values of
// those later levels are final; their rows are passed over when their turn
// comes. A grid of one level is filled kBlockRows rows at a time, up one
// column and down the next: each node then lies next to the last one, whose
// samples and boxes are still in the caches.
constexpr int kColumnLevels = 8;
constexpr int kBlockRows = 16;
void search_row(OctantSearch& search, const SampleSet& samples, const GridNodes& grid, int j,
                int k);

}  // namespace scatgrd
