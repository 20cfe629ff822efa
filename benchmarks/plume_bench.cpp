// Timings of the hot loops of the three programs:
//  - jetpath: 1000 Runge-Kutta steps of the plume equations, the most a march takes;
//  - scatgrd: one grid node filled by the plain octant search over n samples;
//  - sowgen: seed lines formatted and written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "jetpath/ambient.h"
#include "jetpath/plume.h"
#include "jetpath/rk.h"
#include "jetpath/run_state.h"
#include "scatgrd/gridding.h"
#include "sowgen/seed_writer.h"
#include "sowgen/unit_random.h"

namespace {

using namespace jetpath;
using scatgrd::SampleSet;
using scatgrd::octant_node_value;
using sowgen::unit_random;
using sowgen::write_seed_line;

// A round jet as dense as a still, uniform river: the march runs all 1000 steps.
void neutral_jet() {
  ambient = AmbientProfile{};
  ambient.yr[0] = 10;
  ambient.tr[0] = 60;
  ambient.ntr = ambient.nur = ambient.nsr = 1;
  run = RunSettings{};
  run.depth = 20;
  run.Tdis = 60;
  run.Qdis = 5;
  run.Ddif = 1;
  run.d0 = 0.5;
  run.Ydif = 10;
  derive_settings(run);
}

void BM_JetpathMarchSteps(benchmark::State& state) {
  neutral_jet();
  const InitialState init = initial_state();
  for (auto _ : state) {
    double y[kStateSize];
    state_to_array(init.state, y);
    double s = 0, h = 0.005;
    for (int step = 0; step < 1000; ++step) {
      h = std::min(std::sqrt(1.2) * h, 0.2);
      rk_step(RK4_TABLEAU, kRk4Stages, plume_derivs, s, h, y, kStateSize);
    }
    benchmark::DoNotOptimize(y[kMflx]);
  }
}
BENCHMARK(BM_JetpathMarchSteps)->Unit(benchmark::kMillisecond);

void BM_ScatgrdNodeValue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> block(4 * static_cast<std::size_t>(n));
  SampleSet samples;
  samples.dimension = 3;
  samples.count = n;
  samples.C = block.data();
  samples.X = samples.C + n;
  samples.Y = samples.X + n;
  samples.Z = samples.Y + n;
  for (int m = 0; m < n; ++m) {
    samples.X[m] = 1500 * unit_random();
    samples.Y[m] = 600 * unit_random() - 300;
    samples.Z[m] = 20 * unit_random();
    samples.C[m] = 4 * unit_random();
  }
  for (auto _ : state) benchmark::DoNotOptimize(octant_node_value(samples, 700, 10, 9));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScatgrdNodeValue)->Arg(1000)->Arg(10000);

void BM_SowgenSeedLines(benchmark::State& state) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    write_seed_line(sink, 1000 * unit_random(), 500 * unit_random(), 20 * unit_random(),
                    40406.2);
  }
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SowgenSeedLines);

}  // namespace

BENCHMARK_MAIN();
