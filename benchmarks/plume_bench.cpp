// Timing of jetpath's hot loop: 1000 Runge-Kutta steps of the plume
// equations, the most a march takes. scatgrd's and sowgen's hot loops have
// benchmarks of their own (scatgrd_bench, sowgen_text_bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "jetpath/ambient.h"
#include "jetpath/plume.h"
#include "jetpath/rk.h"
#include "jetpath/run_state.h"

namespace {

using namespace jetpath;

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


}  // namespace

BENCHMARK_MAIN();
