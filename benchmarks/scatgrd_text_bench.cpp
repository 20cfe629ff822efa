// The grid writers' number text, the formatter against printf:
//  - one number of each conversion of the files ("%.9lf", "%0.9lG",
//    "%0.4lG"): the fast path, the exact path (std::to_chars) and snprintf;
//  - the whole files of a 1000 x 1000 grid (scatgrd.dat and scatgrd.tb2) and
//    of a 200 x 200 x 50 and a 60 x 20 x 40 grid (scatgrd.dat and
//    scatgrd.tb3), written into a scratch folder through the fast and the
//    plain text path.
// Run: build/benchmarks/scatgrd_text_bench (add --benchmark_filter=... to
// pick; the scratch folder is $TMPDIR, else /tmp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "scatgrd/fixed_format.h"
#include "scatgrd/grid_files.h"
#include "scatgrd/gridding.h"
#include "tests/scatgrd/test_grid.h"

namespace {

using scatgrd::Grid;
using scatgrd::TextPath;

// log10 concentrations as the gridding leaves them: all 17 digits in use.
std::vector<double> grid_values(std::size_t count) {
  std::vector<double> values(count);
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> log_c(-0.5, 4.0);
  for (double& v : values) v = log_c(random);
  return values;
}

// node i = lo + ((hi - lo) * i) / (N - 1) over a survey's widened X range
std::vector<double> grid_nodes(int N) {
  std::vector<double> nodes(static_cast<std::size_t>(N));
  scatgrd_test::place_nodes(nodes.data(), N, -37.5, 1537.5);
  return nodes;
}

constexpr std::size_t kSetSize = std::size_t{1} << 16;

// Arguments: conversion (0 "%.9lf", 1 "%0.9lG" of coordinates, 2 "%0.4lG").
const std::vector<double>& numbers_of(int conversion) {
  static const std::vector<double> values = grid_values(kSetSize);
  static const std::vector<double> nodes = grid_nodes(static_cast<int>(kSetSize));
  return conversion == 1 ? nodes : values;
}

char* fast(char* out, double v, int conversion) {
  if (conversion == 0) return scatgrd::format_fixed(out, v, 9);
  return scatgrd::format_general(out, v, conversion == 1 ? 9 : 4);
}

char* exact(char* out, double v, int conversion) {
  if (conversion == 0) return scatgrd::format_fixed_exact(out, v, 9);
  return scatgrd::format_general_exact(out, v, conversion == 1 ? 9 : 4);
}

const char* const kFormats[] = {"%.9lf", "%0.9lG", "%0.4lG"};

template <char* (*Format)(char*, double, int)>
void BM_Number(benchmark::State& state) {
  const int conversion = static_cast<int>(state.range(0));
  const std::vector<double>& values = numbers_of(conversion);
  char text[scatgrd::kFixedTextRoom];
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Format(text, values[n++ & (kSetSize - 1)], conversion));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kFormats[conversion]);
}
BENCHMARK(BM_Number<fast>)->Name("Number/fast")->DenseRange(0, 2);
BENCHMARK(BM_Number<exact>)->Name("Number/to_chars")->DenseRange(0, 2);

void BM_NumberSnprintf(benchmark::State& state) {
  const int conversion = static_cast<int>(state.range(0));
  const std::vector<double>& values = numbers_of(conversion);
  char text[scatgrd::kFixedTextRoom];
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        snprintf(text, sizeof text, kFormats[conversion], values[n++ & (kSetSize - 1)]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kFormats[conversion]);
}
BENCHMARK(BM_NumberSnprintf)->Name("Number/snprintf")->DenseRange(0, 2);

// A grid of the given size filled as the gridding leaves it, nodes over
// survey ranges.
scatgrd_test::TestGrid survey_grid(int Nx, int Ny, int Nz) {
  scatgrd_test::TestGrid t = scatgrd_test::make_grid(Nx, Ny, Nz);
  Grid& g = t.grid;
  const std::vector<double> values = grid_values(static_cast<std::size_t>(Nx) * Ny * Nz);
  std::copy(values.begin(), values.end(), g.values);
  scatgrd_test::place_nodes(g.X, Nx, -37.5, 1537.5);
  scatgrd_test::place_nodes(g.Y, Ny, -315, 315);
  if (Nz > 1) scatgrd_test::place_nodes(g.Z, Nz, -0.5, 20.5);
  return t;
}

std::string scratch_folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/scatgrd_text_bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Arguments: Nx, Ny, Nz (1 for 2D data), path (0 fast, 1 plain). Both files
// of the run, as the program writes them.
void BM_WriteGrid(benchmark::State& state) {
  const int Nz = static_cast<int>(state.range(2));
  const scatgrd_test::TestGrid b =
      survey_grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), Nz);
  const TextPath text = state.range(3) == 0 ? TextPath::fast : TextPath::plain;
  const std::string folder = scratch_folder();
  const std::string dat = folder + "/scatgrd.dat";
  const std::string table = folder + (Nz > 1 ? "/scatgrd.tb3" : "/scatgrd.tb2");
  for (auto _ : state) {
    const bool written =
        scatgrd::write_tecplot_file(dat.c_str(), b.grid, Nz > 1 ? 3 : 2, text).ok() &&
        (Nz > 1 ? scatgrd::write_tb3_file(table.c_str(), b.grid, text)
                : scatgrd::write_tb2_file(table.c_str(), b.grid, text))
            .ok();
    if (!written) state.SkipWithError("a grid file could not be written");
  }
  state.counters["nodes"] = static_cast<double>(b.grid.Nx) * b.grid.Ny * b.grid.Nz;
  unlink(dat.c_str());
  unlink(table.c_str());
  rmdir(folder.c_str());
}
BENCHMARK(BM_WriteGrid)
    ->ArgNames({"Nx", "Ny", "Nz", "plain"})
    ->ArgsProduct({{1000}, {1000}, {1}, {0, 1}})
    ->ArgsProduct({{200}, {200}, {50}, {0, 1}})
    ->ArgsProduct({{60}, {20}, {40}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (freopen("/dev/null", "w", stderr) == nullptr) return 1;  // the writers' "output file" lines
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
