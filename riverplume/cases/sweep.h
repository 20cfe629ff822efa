// riverplume sweep: a table of cases, each run by jetpath as its own
// process in a folder of its own, N at a time, gathered into one
// results.csv and a comparison page; shards of a sweep for a job array,
// their merge, and the resumption of an interrupted sweep.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/formats/units.h"

namespace riverplume {

extern const char* const kSweepUsage;

// The sweep's command line, filled in one place.
struct SweepOptions {
  std::string cases;         // CASES.csv
  std::string base;          // --base DECK, or ""
  std::string folder;        // -o DIR (default: the table's name without extension)
  int jobs = 0;              // -j N (default: the number of cores)
  UnitSystem units = UnitSystem::kUs;
  int shard = 0;             // --shard K/N: the cases whose position modulo N is K
  int shards = 1;
  std::vector<std::string> merge;  // --merge DIR...: the shards' folders
};

Expected<SweepOptions> parse_sweep_options(int argc, char** argv, int first);

// How far a sweep is, for a progress line.
struct SweepProgress {
  long done = 0;     // cases finished, run or taken from an earlier sweep
  long total = 0;    // cases of this sweep (of this shard)
  long failed = 0;   // cases jetpath did not complete
  double elapsed = 0;  // seconds
};
using ProgressReport = std::function<void(const SweepProgress&)>;

// What a sweep did.
struct SweepDone {
  long cases = 0;    // cases of this sweep (of this shard)
  long ran = 0;      // cases run now
  long kept = 0;     // cases whose complete folder an earlier sweep left
  long refused = 0;  // cases jetpath did not complete
  std::vector<std::string> written;  // results and page
};

// Runs the sweep; `progress` is called now and then from this thread.
Expected<SweepDone> run_sweep(const SweepOptions& options, const ProgressReport& progress);

// Joins the shards' results into one results.csv and page in `options.folder`.
Expected<SweepDone> merge_sweep(const SweepOptions& options);

}  // namespace riverplume
