// Timings of scatgrd at survey scale, phase by phase:
//  - reading: both passes over a file of n plain lines, the fast way (the
//    file in blocks, the pieces scanned by the window of byte classes)
//    against the plain path (fgets and sscanf on every piece); each pass
//    alone; the sample block;
//  - the octant tree's build;
//  - filling a grid through the tree and through the full scan (the scan only
//    where it ends within about a minute);
//  - the awkward survey layouts of benchmarks/survey_layouts.h (a slanted
//    line, a circle around the nodes, zig-zag transects, clusters) beside the
//    uniform one, the fine grids and the largest surveys.
// Run `build/benchmarks/scatgrd_bench` (add --benchmark_filter=... to pick);
// benchmarks/scatgrd_timing.sh times the whole program with its peak memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "benchmarks/survey_layouts.h"
#include "scatgrd/gridding.h"
#include "scatgrd/octant_index.h"
#include "scatgrd/samples.h"

namespace {

using namespace scatgrd;

// A sample file of one layout (survey_layouts.h), written once per run
// under /tmp: uniform is the survey-like cloud X 0..1500, Y -300..300,
// Z 0..20, C 0..4, printed as a sample file prints them.
std::string sample_file(int n, int dimension, scatgrd_bench::Layout layout = scatgrd_bench::Layout::uniform) {
  static std::map<std::tuple<int, int, int>, std::string> made;
  const auto key = std::make_tuple(n, dimension, static_cast<int>(layout));
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  const std::string path = std::string("/tmp/scatgrd_bench_") + scatgrd_bench::layout_name(layout) + "_" +
                           std::to_string(dimension) + "d_" + std::to_string(n) + ".xyz";
  FILE* f = fopen(path.c_str(), "w");
  scatgrd_bench::write_layout(f, layout, n, dimension);
  fclose(f);
  made[key] = path;
  return path;
}

// The reader's two passes (with the ranges) into a block taken as the
// reader takes it, the fast way or the plain one.
struct ReadSamples {
  SampleSet set;
};

ReadSamples read_file(const std::string& path, ScanPath scan = ScanPath::fast) {
  ReadSamples r;
  FILE* f = fopen(path.c_str(), "r");
  const LineCounts n = count_sample_lines(f, {}, scan);
  r.set.dimension = n.four_value > n.three_value ? 3 : 2;
  const int count = static_cast<int>(r.set.dimension == 3 ? n.four_value : n.three_value);
  r.set.block = allocate_sample_block(static_cast<size_t>(r.set.dimension + 1) * static_cast<size_t>(count));
  r.set.C = r.set.block.get();
  r.set.X = r.set.C + count;
  r.set.Y = r.set.X + count;
  r.set.Z = r.set.dimension == 3 ? r.set.Y + count : nullptr;
  rewind(f);
  store_samples(f, r.set, count, scan);
  fclose(f);
  return r;
}

// Arguments: lines, dimension, path (0 fast, 1 plain: fgets and sscanf on
// every piece). The plain path only on 1e6 lines.
void BM_ReadBothPasses(benchmark::State& state) {
  const std::string path = sample_file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const ScanPath scan = state.range(2) == 0 ? ScanPath::fast : ScanPath::plain;
  for (auto _ : state) benchmark::DoNotOptimize(read_file(path, scan).set.count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBothPasses)
    ->ArgNames({"n", "dim", "plain"})
    ->Args({1000000, 2, 0})
    ->Args({1000000, 3, 0})
    ->Args({10000000, 2, 0})
    ->Args({1000000, 2, 1})
    ->Unit(benchmark::kMillisecond);

// Each pass alone over 1e7 2D lines: the first counts, the second stores
// into a block taken (and zero-filled) once, outside the timing.
void BM_FirstPass(benchmark::State& state) {
  const std::string path = sample_file(static_cast<int>(state.range(0)), 2);
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "r");
    benchmark::DoNotOptimize(count_sample_lines(f).three_value);
    fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FirstPass)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_SecondPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string path = sample_file(n, 2);
  std::vector<double> block(3 * static_cast<size_t>(n), 0.0);
  SampleSet s;
  s.dimension = 2;
  s.C = block.data();
  s.X = s.C + n;
  s.Y = s.X + n;
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "r");
    benchmark::DoNotOptimize(store_samples(f, s, n).matching);
    fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SecondPass)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The sample block of 1e7 2D samples (240 MB), taken and filled once, as
// the second pass fills it: fresh zero pages from the system against new[]
// zero-filling its memory first.
void BM_SampleBlock(benchmark::State& state) {
  const size_t cells = 3 * static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    SampleBlock block = state.range(1) == 0 ? allocate_sample_block(cells)
                                            : SampleBlock(new double[cells]());
    for (size_t i = 0; i < cells; i += 512) block[i] = 1.0;  // a store into every page
    benchmark::DoNotOptimize(block.get());
  }
}
BENCHMARK(BM_SampleBlock)
    ->ArgNames({"n", "new"})
    ->Args({10000000, 0})
    ->Args({10000000, 1})
    ->Unit(benchmark::kMillisecond);

const ReadSamples& samples_of(int n, int dimension,
                              scatgrd_bench::Layout layout = scatgrd_bench::Layout::uniform) {
  static std::map<std::tuple<int, int, int>, ReadSamples> read;
  const auto key = std::make_tuple(n, dimension, static_cast<int>(layout));
  auto it = read.find(key);
  // store_samples has set the ranges on the way, as the reader's second pass does
  if (it == read.end()) it = read.emplace(key, read_file(sample_file(n, dimension, layout))).first;
  return it->second;
}

void BM_BuildIndex(benchmark::State& state) {
  const SampleSet& s = samples_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).set;
  for (auto _ : state) benchmark::DoNotOptimize(scatgrd::build_octant_index(s).boxes.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildIndex)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {2, 3}})
    ->Args({10000000, 2})
    ->Unit(benchmark::kMillisecond);

// The grid through the tree, its build included, over one layout.
// Arguments: layout (survey_layouts.h order), samples, dimension, Nx, Ny, Nz.
void BM_LayoutGrid(benchmark::State& state) {
  const auto layout = scatgrd_bench::kLayouts[state.range(0)];
  const SampleSet& s =
      samples_of(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), layout).set;
  state.SetLabel(scatgrd_bench::layout_name(layout));
  for (auto _ : state) {
    const Grid g = interpolate_grid(s, static_cast<int>(state.range(3)), static_cast<int>(state.range(4)),
                                    static_cast<int>(state.range(5)), SearchPath::index)
                       .value();
    state.counters["nodes"] = static_cast<double>(g.Nx) * g.Ny * g.Nz;
  }
}

void layout_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"layout", "n", "dim", "Nx", "Ny", "Nz"});
  for (long long layout = 0; layout < 5; ++layout) {
    b->Args({layout, 1000000, 2, 300, 100, 0});
    b->Args({layout, 1000000, 2, 1000, 1000, 0});
  }
  b->Args({0, 10000, 2, 1000, 1000, 0});        // a fine grid over a small survey
  b->Args({0, 1000000, 3, 200, 200, 50});       // a fine 3D grid
  b->Args({0, 10000000, 2, 300, 100, 0});       // the largest survey
}
BENCHMARK(BM_LayoutGrid)->Apply(layout_cases)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arguments: samples, dimension, Nx, Ny, Nz (0 0 0: the default sizes), path
// (0 index, 1 scan). Progress goes to standard error, sent to /dev/null.
void BM_Grid(benchmark::State& state) {
  const SampleSet& s = samples_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).set;
  const auto path = state.range(5) == 0 ? scatgrd::SearchPath::index : scatgrd::SearchPath::scan;
  for (auto _ : state) {
    const Grid g = interpolate_grid(s, static_cast<int>(state.range(2)), static_cast<int>(state.range(3)),
                                    static_cast<int>(state.range(4)), path)
                       .value();
    state.counters["nodes"] = static_cast<double>(g.Nx) * g.Ny * g.Nz;
  }
}

void grid_cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "dim", "Nx", "Ny", "Nz", "scan"});
  for (long long n : {1000, 10000, 100000, 1000000}) {
    b->Args({n, 2, 300, 100, 0, 0});
    b->Args({n, 3, 0, 0, 0, 0});
    b->Args({n, 3, 60, 20, 40, 0});
  }
  // the scan where it ends within about a minute: 3e4 nodes x 1e4 samples is 8 s
  for (long long n : {1000, 10000}) {
    b->Args({n, 2, 300, 100, 0, 1});
    b->Args({n, 3, 60, 20, 40, 1});
  }
  for (long long n : {1000, 10000, 100000}) b->Args({n, 3, 0, 0, 0, 1});
}
BENCHMARK(BM_Grid)->Apply(grid_cases)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file of a million copies of one sample line among a few others: all the
// copies tie in one octant at every node, the earliest wins; the tree holds
// one of them, so the grid costs what a grid over a handful of samples costs.
void BM_CopiesOfOneSample(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> block(3 * static_cast<size_t>(n));
  SampleSet s;
  s.dimension = 2;
  s.count = n;
  s.C = block.data();
  s.X = s.C + n;
  s.Y = s.X + n;
  for (int m = 0; m < n; ++m) {
    s.X[m] = 750;
    s.Y[m] = 10;
    s.C[m] = 2;
  }
  const double others[][3] = {{0, -300, 1}, {1500, 300, 3}, {0, 300, 0.5}, {1500, -300, 4}};
  for (int k = 0; k < 4; ++k) {
    s.X[k] = others[k][0];
    s.Y[k] = others[k][1];
    s.C[k] = others[k][2];
  }
  s.Xmin = 0;
  s.Xmax = 1500;
  s.Ymin = -300;
  s.Ymax = 300;
  s.Cmin = 0.5;
  s.Cmax = 4;
  for (auto _ : state) benchmark::DoNotOptimize(interpolate_grid(s, 300, 100, 0, SearchPath::index).ok());
}
BENCHMARK(BM_CopiesOfOneSample)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Small problems, where the switch between the two paths lies: the default
// grid of 2D data spread as above is 28 x 11 nodes.
void BM_SmallGrid(benchmark::State& state) {
  const SampleSet& s = samples_of(static_cast<int>(state.range(0)), 2).set;
  const auto path = state.range(1) == 0 ? scatgrd::SearchPath::index : scatgrd::SearchPath::scan;
  const int N = static_cast<int>(state.range(2));
  for (auto _ : state) benchmark::DoNotOptimize(interpolate_grid(s, N, N, 0, path).ok());
}
BENCHMARK(BM_SmallGrid)
    ->ArgNames({"n", "scan", "N"})
    ->ArgsProduct({{6, 10, 14, 20, 50, 100, 300, 1000}, {0, 1}, {2, 4, 10, 30, 100}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (freopen("/dev/null", "w", stderr) == nullptr) return 1;  // the progress displays
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
