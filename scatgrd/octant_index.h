// The octant search through a tree of sample boxes: at every node it chooses
// in each octant the very sample the full scan (octant_node_value) chooses.
#pragma once

#include <vector>

#include "scatgrd/samples.h"

namespace scatgrd {

constexpr int kOctantCount = 8;

// A box of the tree: the bounding box of its samples (plan only for 2D data)
// and the lowest sample index inside. An inner box has two children; a leaf
// holds the samples [first, last) of the index's sample order.
struct IndexBox {
  double lo[3];
  double hi[3];
  int min_index;
  int first, last;
  int left, right;  // -1 for a leaf
  int axis;         // the axis an inner box is cut along
};

// A sample as the tree holds it: its coordinates (Z 0 for 2D data) and index.
struct IndexPoint {
  double c[3];
  int index;
};

// The tree over the samples with finite coordinates. Samples with equal
// coordinates are kept once, with the lowest index among them: their keys
// are equal at every node, so only that one can ever be chosen.
struct OctantIndex {
  int dimension = 0;
  int kept = 0;                     // samples the leaves hold
  std::vector<IndexBox> boxes;      // boxes[0] is the root when there is one
  std::vector<IndexPoint> points;   // the samples, leaf by leaf
  std::vector<int> pending;         // scratch of the search, sized once for the tree's depth
};

// The sample index of an octant that holds no sample.
constexpr int kNoSample = -1;

// What the search found at one node: for each octant the key d^2.5 and the
// sample index, or the largest finite double and kNoSample for an empty octant.
struct OctantChoice {
  double key[kOctantCount];
  int index[kOctantCount];
};

// Which search fills the grid.
enum class SearchPath { automatic, scan, index };

// Builds the tree; O(count log count) time, O(count) memory.
OctantIndex build_octant_index(const SampleSet& samples);

// The choice at node (x, y, z) (z unused for 2D data); the node must have
// finite coordinates.
void indexed_octant_choice(OctantIndex& index, double x, double y, double z,
                           OctantChoice& choice);

// The node value from a choice, summed in octant order 0..7 as the scan sums:
// numerator += C / key, denominator += 1 / key, value = numerator / denominator.
double weighted_octant_value(const SampleSet& samples, const OctantChoice& choice);

// octant_node_value through the tree; nodes with a coordinate that is not
// finite take the full scan.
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
