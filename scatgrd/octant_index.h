// The octant search through a tree of sample boxes: at every node it chooses
// in each octant the very sample the full scan (octant_node_value) chooses.
#pragma once

#include <cstdint>
#include <vector>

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
  std::uint16_t flags;  // kUseRectangle: the rectangle is tighter than the bounding box
};
static_assert(sizeof(IndexBox) == 64, "a box fills one cache line");

constexpr std::uint16_t kUseRectangle = 1;

// What the search found at one node: for each octant the key d^2.5 and the
// sample index, or the largest finite double and kNoSample for an empty octant.
struct OctantChoice {
  double key[kOctantCount];
  int index[kOctantCount];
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
  std::vector<int> pending;        // the search's stack, sized once for the tree's depth
  // The positions (in tree order) of the samples the last search chose; the
  // next search starts from them. They only narrow its bounds: whatever they
  // are, every sample that could be chosen is still examined.
  int seeds = 0;
  int seed[kOctantCount] = {};
};

// Which search fills the grid.
enum class SearchPath { automatic, scan, index };

// Builds the tree; O(count) memory beside the samples: 20 bytes a sample for
// 2D data (28 for 3D), and a box of 64 (3D: 80) bytes for every 10 to 20.
OctantIndex build_octant_index(const SampleSet& samples);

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
};

OctantSearch prepare_octant_search(const SampleSet& samples, long long nodes, SearchPath path);

// The value at node (x, y, z) through the prepared search.
double search_node_value(OctantSearch& search, const SampleSet& samples, double x, double y,
                         double z);

}  // namespace scatgrd
