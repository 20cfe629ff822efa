// What the octant search does at the nodes of a grid over one survey layout,
// and how much of it any exact search would have to do:
//   scatgrd_search_profile LAYOUT N NX NY [STRIDE]
// fills the NX x NY grid of N 2D samples of the layout (survey_layouts.h,
// printed to 0.001 ft as a survey prints them) through the tree, in the
// program's order, and prints per node the boxes looked at, the leaves
// opened, the samples whose distance was summed and the keys worked out. At
// every STRIDE-th node of every STRIDE-th row (default 50) it then looks at
// every sample of each octant and counts
//   - those within the tie margin of the octant's best squared distance
//     (t <= t_best (1 + 2^-40)): a search must work out their keys, no bound
//     can set them aside;
//   - those whose distance exceeds the best by less than 0.001 ft, the
//     precision of the printed coordinates: a bound on a box of such samples
//     that does not know each sample cannot set them aside either;
//   - among the samples the tree keeps (copies of one place kept once), those
//     within the tie margin, and the leaves (and their samples) that hold a
//     sample within the tie margin of some octant's best: even a bound that
//     knew each leaf's exact nearest sample in each octant would have to open
//     those leaves, so their samples are the least any search through these
//     leaves examines;
// and prints their means beside the search's own.
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/survey_layouts.h"
#include "scatgrd/gridding.h"
#include "scatgrd/octant_bounds.h"
#include "scatgrd/octant_index.h"
#include "scatgrd/samples.h"

namespace {

using namespace scatgrd;

constexpr double kTieMargin = bounds::kKeyMargin;  // the search's own margin of a tie
constexpr double kPrintedPrecision = 0.001;  // ft

// The thread's processor time: what the search costs, less the time the
// machine's other work takes the processor away.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct ReadSamples {
  std::vector<double> block;
  SampleSet set;
};

// The layout's sample file, written and read back as the program reads it.
ReadSamples read_layout(scatgrd_bench::Layout layout, long long n) {
  ReadSamples r;
  FILE* f = tmpfile();
  scatgrd_bench::write_layout(f, layout, n, 2);
  rewind(f);
  const LineCounts counts = count_sample_lines(f);
  r.set.dimension = 2;
  const int count = static_cast<int>(counts.three_value);
  r.block.assign(3 * static_cast<size_t>(count), 0.0);
  r.set.C = r.block.data();
  r.set.X = r.set.C + count;
  r.set.Y = r.set.X + count;
  rewind(f);
  store_samples(f, r.set, count);
  fclose(f);
  return r;
}

// The grid's nodes along one axis, as the program places them.
std::vector<double> nodes_of(double lo, double hi, int N) {
  std::vector<double> v(static_cast<size_t>(N));
  place_nodes(v.data(), N, widen({lo, hi}));
  return v;
}

struct Census {
  long long margin = 0, noise = 0, filled = 0;
  long long kept_margin = 0, leaves = 0, leaf_samples = 0;
};

// The tree's kept samples against each octant's best: those within the tie
// margin, and the leaves that hold one (each counted once, with its samples).
void leaf_census(const OctantIndex& ix, double x, double y, Census& c) {
  const size_t n = ix.x.size();
  std::vector<double> t(n);
  std::vector<int> octant(n);
  double best[kOctantCount];
  for (double& b : best) b = HUGE_VAL;
  for (size_t j = 0; j < n; ++j) {
    const double dx = x - ix.x[j], dy = y - ix.y[j];
    t[j] = bounds::floored(dx * dx + dy * dy);
    octant[j] = octant_of(x, y, ix.x[j], ix.y[j]);
    best[octant[j]] = std::min(best[octant[j]], t[j]);
  }
  for (size_t j = 0; j < n; ++j) c.kept_margin += t[j] <= best[octant[j]] * kTieMargin ? 1 : 0;
  for (const IndexBox& box : ix.boxes) {
    if (box.count == 0) continue;
    bool needed = false;
    for (int j = box.first; j < box.first + box.count && !needed; ++j) {
      const size_t at = static_cast<size_t>(j);
      needed = t[at] <= best[octant[at]] * kTieMargin;
    }
    if (!needed) continue;
    ++c.leaves;
    c.leaf_samples += box.count;
  }
}

// Every sample of each octant against that octant's best.
Census census_at(const SampleSet& s, double x, double y) {
  double best[kOctantCount];
  for (double& b : best) b = HUGE_VAL;
  std::vector<double> t(static_cast<size_t>(s.count));
  std::vector<int> octant(static_cast<size_t>(s.count));
  for (int m = 0; m < s.count; ++m) {
    const double dx = x - s.X[m], dy = y - s.Y[m];
    const double v = bounds::floored(dx * dx + dy * dy);
    const int o = octant_of(x, y, s.X[m], s.Y[m]);
    t[static_cast<size_t>(m)] = v;
    octant[static_cast<size_t>(m)] = o;
    if (v < best[o]) best[o] = v;
  }
  Census c;
  for (double b : best) c.filled += b < HUGE_VAL ? 1 : 0;
  for (int m = 0; m < s.count; ++m) {
    const double v = t[static_cast<size_t>(m)], b = best[octant[static_cast<size_t>(m)]];
    if (v <= b * kTieMargin) ++c.margin;
    if (std::sqrt(v) < std::sqrt(b) + kPrintedPrecision) ++c.noise;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  scatgrd_bench::Layout layout{};
  if (argc < 5 || argc > 6 || !scatgrd_bench::layout_of(argv[1], layout)) {
    fprintf(stderr, "usage: scatgrd_search_profile uniform|line|circle|transects|clusters N NX NY [STRIDE]\n");
    return 1;
  }
  const long long n = atoll(argv[2]);
  const int Nx = atoi(argv[3]), Ny = atoi(argv[4]);
  const int stride = argc == 6 ? atoi(argv[5]) : 50;
  if (n < 6 || Nx < 2 || Ny < 2 || stride < 1) {
    fprintf(stderr, "scatgrd_search_profile: N at least 6, NX and NY at least 2, STRIDE at least 1\n");
    return 1;
  }
  const ReadSamples r = read_layout(layout, n);
  const SampleSet& s = r.set;
  const std::vector<double> X = nodes_of(s.Xmin, s.Xmax, Nx), Y = nodes_of(s.Ymin, s.Ymax, Ny);

  const double start = cpu_seconds();
  OctantSearch search = prepare_octant_search(s, static_cast<long long>(Nx) * Ny, SearchPath::index);
  const double built = cpu_seconds();
  std::vector<double> values(static_cast<size_t>(Nx) * static_cast<size_t>(Ny));
  const GridNodes grid{Nx, Ny, 1, X.data(), Y.data(), nullptr, values.data()};
  for (int j = 0; j < Ny; ++j) search_row(search, s, grid, j, 0);  // as the program asks for them
  const double searched = cpu_seconds();
  const OctantIndex& ix = search.index;
  const SearchCounts& c = ix.counts;
  const double nodes = static_cast<double>(c.nodes);
  // the depth of the leaves below the root, a sample's leaf counted once a sample
  double depth_sum = 0;
  int deepest = 0;
  std::vector<std::pair<int, int>> stack{{0, 0}};
  while (!ix.boxes.empty() && !stack.empty()) {
    const auto [id, depth] = stack.back();
    stack.pop_back();
    const IndexBox& box = ix.boxes[static_cast<size_t>(id)];
    if (box.count != 0) {
      depth_sum += static_cast<double>(depth) * box.count;
      deepest = std::max(deepest, depth);
      continue;
    }
    stack.push_back({id + 1, depth + 1});
    stack.push_back({box.first, depth + 1});
  }
  printf("%s, %lld samples (%d kept, %zu boxes; leaves %.1f levels below the root on average a sample, at most "
         "%d), %d x %d nodes\n",
         argv[1], n, ix.kept, ix.boxes.size(), depth_sum / ix.kept, deepest, Nx, Ny);
  printf("processor time: build %.3f s, search %.3f s (%.2f us a node)\n", built - start, searched - built,
         1e6 * (searched - built) / nodes);
  const double samples = static_cast<double>(c.samples) / nodes;
  printf("per node: %.1f boxes (%.1f bounded), %.2f leaves, %.1f samples examined, %.2f keys\n",
         static_cast<double>(c.boxes) / nodes, static_cast<double>(c.bounded) / nodes,
         static_cast<double>(c.leaves) / nodes, samples, static_cast<double>(c.keys) / nodes);

  Census all;
  long long probes = 0;
  for (int j = 0; j < Ny; j += stride) {
    for (int i = 0; i < Nx; i += stride) {
      const double x = X[static_cast<size_t>(i)], y = Y[static_cast<size_t>(j)];
      const Census here = census_at(s, x, y);
      all.margin += here.margin;
      all.noise += here.noise;
      all.filled += here.filled;
      leaf_census(ix, x, y, all);
      ++probes;
    }
  }
  const double k = static_cast<double>(probes);
  const double margin = static_cast<double>(all.margin) / k, noise = static_cast<double>(all.noise) / k;
  printf("at %lld probed nodes, per node: %.2f octants filled, %.2f samples within the tie margin of their octant's "
         "best, %.1f within %.3g ft of it\n",
         probes, static_cast<double>(all.filled) / k, margin, noise, kPrintedPrecision);
  printf("examined per node against those: %.3f within the tie margin, %.3f within %.3g ft\n", margin / samples,
         noise / samples, kPrintedPrecision);
  const double leaf_samples = static_cast<double>(all.leaf_samples) / k;
  printf("of the kept samples, per node: %.2f within the tie margin, in %.2f leaves of %.1f samples: a search that "
         "bounded each leaf by its exact nearest sample would still examine %.3f of what this one examines\n",
         static_cast<double>(all.kept_margin) / k, static_cast<double>(all.leaves) / k, leaf_samples,
         leaf_samples / samples);
  return 0;
}
