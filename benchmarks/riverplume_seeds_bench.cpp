// riverplume's two passes over a seed file for its picture: the count (the
// fast pass and the plain one it is held to) and the whole choice of 20,000
// seeds through both. The file is RIVERPLUME_SEED_FILE when set (a seed file
// of sowgen's, such as the example study's with ten million seeds), else a
// generated one of a million seed lines in sowgen's format under $TMPDIR.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "riverplume/suite_files/seed_count.h"
#include "riverplume/suite_files/seed_files.h"

namespace {

constexpr int kGeneratedSeeds = 1'000'000;

// Seeds over the example study's plume: x 0..1500 ft, y -300..300 ft,
// z 0..20 ft, one mass, each line as sowgen prints it ("%lG %lG %lG %lG 0").
std::string generated_file() {
  const std::string path =
      (std::filesystem::temp_directory_path() / "riverplume_seeds_bench.sed").string();
  if (std::filesystem::exists(path)) return path;
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) std::abort();
  std::fprintf(file, "* Note: mass is in \xE6g-ft^3/liter\n*  X      Y      Z    Mass Time\n");
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> x(0, 1500), y(-300, 300), z(0, 20);
  for (int n = 0; n < kGeneratedSeeds; ++n)
    std::fprintf(file, "%lG %lG %lG %lG 0\n", x(random), y(random), z(random), 402.864);
  if (std::fclose(file) != 0) std::abort();
  return path;
}

const std::string& seed_file() {
  static const std::string path = [] {
    const char* given = std::getenv("RIVERPLUME_SEED_FILE");
    return given != nullptr ? std::string(given) : generated_file();
  }();
  return path;
}

void count_with(benchmark::State& state,
                riverplume::Expected<riverplume::SeedCount> (*count)(const std::string&,
                                                                     std::size_t)) {
  std::int64_t seeds = 0;
  for (auto _ : state) {
    const riverplume::Expected<riverplume::SeedCount> counted =
        count(seed_file(), riverplume::kMaxSeedMarks);
    if (!counted) state.SkipWithError(counted.error().message.c_str());
    seeds = counted ? counted->total : 0;
    benchmark::DoNotOptimize(seeds);
  }
  state.SetItemsProcessed(state.iterations() * seeds);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(seed_file())));
}

void choose_with(benchmark::State& state,
                 riverplume::Expected<riverplume::SeedChoice> (*choose)(const std::string&,
                                                                        std::int64_t)) {
  for (auto _ : state) {
    const riverplume::Expected<riverplume::SeedChoice> choice =
        choose(seed_file(), riverplume::kMaxSeedsDrawn);
    if (!choice) state.SkipWithError(choice.error().message.c_str());
    benchmark::DoNotOptimize(choice);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(seed_file())));
}

void BM_CountSeeds(benchmark::State& state) {
  count_with(state, [](const std::string& path, std::size_t marks) {
    return riverplume::count_seeds(path, marks);
  });
}
// The count on one thread, the file read as one part.
void BM_CountSeedsOnePart(benchmark::State& state) {
  count_with(state, [](const std::string& path, std::size_t marks) {
    return riverplume::count_seeds(path, marks, 1);
  });
}
void BM_CountSeedsPlain(benchmark::State& state) {
  count_with(state, riverplume::count_seeds_plain);
}
void BM_SeedChoice(benchmark::State& state) { choose_with(state, riverplume::read_seed_choice); }
void BM_SeedChoicePlain(benchmark::State& state) {
  choose_with(state, riverplume::read_seed_choice_plain);
}

BENCHMARK(BM_CountSeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountSeedsOnePart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountSeedsPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeedChoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeedChoicePlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
