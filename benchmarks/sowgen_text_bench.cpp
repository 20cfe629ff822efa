// The seed generator's number text, fast paths against the plain ones:
//  - one %G number: format_G, format_G_to_chars and snprintf("%lG");
//  - one seed line into the seed buffer against one fprintf line;
//  - one grid value line: scan_double against sscanf("%lf").
// Run: build/benchmarks/sowgen_text_bench (benchmarks/sowgen_bench.sh runs
// the whole program).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "sowgen/g_format.h"
#include "sowgen/grid_scan.h"
#include "sowgen/seed_buffer.h"
#include "sowgen/seed_writer.h"
#include "sowgen/unit_random.h"

namespace {

using sowgen::unit_random;
using sowgen::write_seed_line;

// Seed coordinates as the example study draws them: x over a 54 ft cell
// near 1000 ft, y over a 50 ft cell across the river, z over a metre of depth.
std::vector<double> seed_coordinates() {
  std::vector<double> values(1 << 16);
  uint32_t state = sowgen::kRandomStart;
  for (std::size_t n = 0; n < values.size(); n += 3) {
    values[n] = unit_random(state) * 54.4444 + 1021.94;
    if (n + 1 < values.size()) values[n + 1] = unit_random(state) * 50.0 - 275.0;
    if (n + 2 < values.size()) values[n + 2] = unit_random(state) * 1.05 + 3.15;
  }
  return values;
}

template <char* (*Format)(char*, double)>
void BM_FormatG(benchmark::State& state) {
  const std::vector<double> values = seed_coordinates();
  char text[sowgen::kGTextRoom];
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Format(text, values[n++ & (values.size() - 1)]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatG<sowgen::format_G>)->Name("FormatG/format_G");
BENCHMARK(BM_FormatG<sowgen::format_G_to_chars>)->Name("FormatG/to_chars");

void BM_FormatGSnprintf(benchmark::State& state) {
  const std::vector<double> values = seed_coordinates();
  char text[32];
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(snprintf(text, sizeof text, "%lG", values[n++ & (values.size() - 1)]));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatGSnprintf)->Name("FormatG/snprintf");

void BM_SeedLineBuffered(benchmark::State& state) {
  const std::vector<double> values = seed_coordinates();
  std::FILE* sink = std::fopen("/dev/null", "w");
  sowgen::SeedBuffer buffer = sowgen::seed_buffer_for(sink);
  const sowgen::SeedMassText mass = sowgen::seed_mass_text(40406.2);
  std::size_t n = 0;
  for (auto _ : state) {
    const std::size_t at = n & (values.size() - 4);
    sowgen::append_seed_line(buffer, values[at], values[at + 1], values[at + 2], mass);
    n += 3;
  }
  sowgen::flush_seed_buffer(buffer);
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeedLineBuffered)->Name("SeedLine/buffer");

void BM_SeedLineFprintf(benchmark::State& state) {
  const std::vector<double> values = seed_coordinates();
  std::FILE* sink = std::fopen("/dev/null", "w");
  std::size_t n = 0;
  for (auto _ : state) {
    const std::size_t at = n & (values.size() - 4);
    write_seed_line(sink, values[at], values[at + 1], values[at + 2], 40406.2);
    n += 3;
  }
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeedLineFprintf)->Name("SeedLine/fprintf");

// Value lines as scatgrd writes them ("%.9f").
std::vector<std::vector<char>> value_lines() {
  std::vector<std::vector<char>> lines(4096);
  uint32_t state = sowgen::kRandomStart;
  for (auto& line : lines) {
    line.resize(64);
    snprintf(line.data(), line.size(), "%.9f\n", unit_random(state) * 4.5 - 1.0);
  }
  return lines;
}

void BM_ScanValueFast(benchmark::State& state) {
  const auto lines = value_lines();
  std::size_t n = 0;
  double value = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sowgen::scan_double(lines[n++ & 4095].data(), &value));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanValueFast)->Name("ScanValue/scan_double");

void BM_ScanValueSscanf(benchmark::State& state) {
  const auto lines = value_lines();
  std::size_t n = 0;
  double value = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sscanf(lines[n++ & 4095].data(), "%lf", &value));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanValueSscanf)->Name("ScanValue/sscanf");

}  // namespace

BENCHMARK_MAIN();
