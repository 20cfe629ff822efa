#include "riverplume/cases/sweep.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "riverplume/cases/case_deck.h"
#include "riverplume/cases/case_files.h"
#include "riverplume/cases/case_run.h"
#include "riverplume/cases/case_table.h"
#include "riverplume/cases/sweep_page.h"
#include "riverplume/cases/sweep_layout.h"
#include "riverplume/cases/sweep_results.h"

namespace riverplume {

namespace fs = std::filesystem;

const char* const kSweepUsage =
    "usage: riverplume sweep CASES.csv [--base DECK] [-o DIR] [-j N] [--units us|si]\n"
    "                        [--shard K/N]\n"
    "       riverplume sweep --merge DIR... [-o DIR]\n"
    "\n"
    "Runs jetpath on every case of a table, each in DIR/cases/CASE/, N at a time,\n"
    "and writes DIR/results.csv (one row per case: its inputs, how jetpath ended,\n"
    "the summary) and the comparison page DIR/report.html.\n"
    "  CASES.csv       a header, then one row per case; a column named after a\n"
    "                  deck field (depth area flow Tdis Sdis Qdis Ldif Ddif d0 Ydif\n"
    "                  angle alpha_in) sets it, Tamb Uamb Samb set every ambient\n"
    "                  row, title and case (the folder's name) are optional; a\n"
    "                  unit may follow a name in brackets: Qdis[m3/s], Tdis[degC]\n"
    "  --base DECK     the deck that gives every value the table does not\n"
    "  -o DIR          the sweep's folder (default: the table's name without\n"
    "                  its extension)\n"
    "  -j N            cases run at a time (default: the number of cores)\n"
    "  --units us|si   the units of the results (default us, the deck's own)\n"
    "  --shard K/N     run only the cases whose position (0 first) modulo N is K,\n"
    "                  into the same folders, and write DIR/results-K-of-N.csv\n"
    "  --merge DIR...  join the shards' results of the DIRs into one results.csv\n"
    "                  and report.html, in -o DIR (default: the first DIR)\n"
    "Run again, a sweep keeps every case whose folder is complete and whose deck\n"
    "is unchanged, and runs the rest.\n";

namespace {

constexpr const char* kPartialPrefix = ".partial-";
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

Failure usage(const std::string& message) {
  return failure(Status::kUsage, "%s\n%s", message.c_str(), kSweepUsage);
}

int cores() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

std::string results_name(const SweepOptions& options) {
  return options.shards == 1 ? kResultsName : shard_results_name(options.shard, options.shards);
}

// What the sweep keeps of one case: its line of the results and what the
// page shows of it, both made by the worker that ran the case while the
// other cases run, so that little is left to do after the last one.
struct CaseOutcome {
  std::optional<Failure> failure;  // what kept the case from being run or read
  bool ran = false;
  bool completed = false;
  std::string line;  // of results.csv; empty when the case was not started
  PageCase page;
};

// Everything fixed before the first case runs.
struct SweepPlan {
  CaseTable table;
  std::optional<BaseDeck> base;
  std::vector<std::size_t> chosen;  // the rows of this shard
  std::vector<std::string> header;  // of results.csv
  std::string jetpath;
  fs::path cases_dir;
  // The names in cases_dir before the sweep, read once: a fresh sweep then
  // looks for no earlier folder of its cases in the folder that all of
  // them share. Nothing when it could not be read: every case looks.
  std::optional<std::set<std::string>> present;
};

Expected<SweepPlan> plan_sweep(const SweepOptions& options) {
  SweepPlan plan;
  Expected<CaseTable> table = read_case_table(options.cases);
  if (!table) return table.error();
  plan.table = std::move(*table);
  if (!options.base.empty()) {
    const Expected<std::string> text = read_whole_file(options.base, "the base deck");
    if (!text) return text.error();
    Expected<BaseDeck> base = parse_base_deck(*text, options.base);
    if (!base) return base.error();
    plan.base = std::move(*base);
  } else {
    const Outcome complete = check_without_base(plan.table);
    if (!complete) return complete.error();
  }
  for (const CaseRow& row : plan.table.rows)
    if (row.position % options.shards == options.shard)
      plan.chosen.push_back(static_cast<std::size_t>(row.position));
  plan.header = results_header(plan.table, options.units);
  Expected<std::string> jetpath = find_jetpath();
  if (!jetpath) return jetpath.error();
  plan.jetpath = std::move(*jetpath);
  plan.cases_dir = fs::path(options.folder) / kCasesFolder;
  std::error_code error;
  fs::create_directories(plan.cases_dir, error);
  if (error)
    return failure_at(Status::kCannotWrite, plan.cases_dir.string(), 0, "can't make the folder: %s",
                      error.message().c_str());
  std::set<std::string> names;
  for (fs::directory_iterator entry(plan.cases_dir, error), end; !error && entry != end; entry.increment(error))
    names.insert(entry->path().filename().string());
  if (!error) plan.present = std::move(names);
  return plan;
}

// Whether cases_dir may hold `name` from before the sweep.
bool may_be_present(const SweepPlan& plan, const std::string& name) {
  return !plan.present || plan.present->count(name) > 0;
}

// A folder an earlier sweep completed with the same deck, read back.
std::optional<CaseResult> kept_case(const fs::path& folder, const std::string& deck_name,
                                    const std::string& deck, UnitSystem units) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return std::nullopt;
  const Expected<std::string> earlier = read_whole_file((folder / deck_name).string(), "the deck");
  if (!earlier || *earlier != deck) return std::nullopt;
  Expected<std::optional<CaseResult>> result = read_case(folder.string(), units);
  if (!result || !*result) return std::nullopt;
  return std::move(**result);
}

// One case: kept from an earlier sweep, or run in a folder of a temporary
// name that is renamed when the case is complete, so that a killed sweep
// never leaves a half case under the case's own name.
CaseOutcome sweep_case(const SweepPlan& plan, std::size_t index, UnitSystem units) {
  const CaseRow& row = plan.table.rows[index];
  const BaseDeck* base = plan.base ? &*plan.base : nullptr;
  const std::string deck = case_deck_text(base, row);  // by the worker: a few microseconds each
  const std::string deck_name = row.id + ".dck";
  const fs::path folder = plan.cases_dir / row.id;
  CaseOutcome outcome;
  const bool earlier = may_be_present(plan, row.id);
  std::optional<CaseResult> result =
      earlier ? kept_case(folder, deck_name, deck, units) : std::optional<CaseResult>();
  if (!result) {
    const std::string partial_name = kPartialPrefix + row.id;
    const fs::path partial = plan.cases_dir / partial_name;
    std::error_code error;
    if (earlier) fs::remove_all(folder, error);
    if (may_be_present(plan, partial_name)) fs::remove_all(partial, error);
    // The folder is renamed when the case is complete, so its exports are written in place.
    Expected<CaseResult> fresh =
        run_case(plan.jetpath, partial.string(), deck_name, deck, units, ExportWrites::kInPlace);
    if (!fresh) {
      outcome.failure = fresh.error();
      return outcome;
    }
    // A jetpath ended by a signal (Ctrl-C reaches the whole process group,
    // a scheduler kills it) did not finish the case: its folder keeps the
    // temporary name, and the next sweep runs it again.
    if (fresh->stop.signal == 0) fs::rename(partial, folder, error);
    if (error) {
      outcome.failure = failure_at(Status::kCannotWrite, folder.string(), 0,
                                   "can't name the case's folder: %s", error.message().c_str());
      return outcome;
    }
    result = std::move(*fresh);
    outcome.ran = true;
  }
  PageCase& page = outcome.page;
  page.fields = results_row(plan.table, base, row, *result, units);
  page.link = (fs::path(kCasesFolder) / row.id).generic_string();
  if (result->run) page.curve = case_curve(*result->run, units);
  page.table_row = page_table_row(plan.header, page);
  outcome.line = csv_line(page.fields);
  outcome.completed = result->run.has_value();
  return outcome;
}

// Runs the chosen cases `jobs` at a time; each outcome lands in its row's
// place, whatever order they finish in. After a failure no further case starts.
std::vector<CaseOutcome> run_pool(const SweepPlan& plan, int jobs, UnitSystem units,
                                  const ProgressReport& progress) {
  const std::size_t count = plan.chosen.size();
  std::vector<CaseOutcome> outcomes(count);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  std::mutex mutex;
  std::condition_variable changed;
  long done = 0, failed = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto work = [&] {
    for (;;) {
      const std::size_t n = next++;
      if (n >= count || stopped) return;
      outcomes[n] = sweep_case(plan, plan.chosen[n], units);
      const std::lock_guard<std::mutex> lock(mutex);
      ++done;
      if (!outcomes[n].completed) ++failed;
      if (outcomes[n].failure) stopped = true;
      // The progress line is redrawn every kProgressInterval; only the end
      // wakes the waiting thread at once, rather than every case.
      if (stopped || done == static_cast<long>(count)) changed.notify_one();
    }
  };
  const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
  std::vector<std::thread> threads;
  for (std::size_t n = 0; n < workers; ++n) threads.emplace_back(work);
  {
    std::unique_lock<std::mutex> lock(mutex);
    const auto report = [&] {
      const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
      progress({done, static_cast<long>(count), failed, elapsed.count()});
    };
    while (done < static_cast<long>(count) && !stopped) {
      changed.wait_for(lock, kProgressInterval);
      report();
    }
  }
  for (std::thread& thread : threads) thread.join();
  return outcomes;
}

}  // namespace

Expected<SweepOptions> parse_sweep_options(int argc, char** argv, int first) {
  SweepOptions options;
  std::vector<std::string> operands;
  bool merge = false;
  for (int n = first; n < argc; ++n) {
    const std::string word = argv[n];
    const bool takes_value = word == "-o" || word == "--base" || word == "-j" ||
                             word == "--units" || word == "--shard";
    if (takes_value && n + 1 >= argc) return usage(word + " needs a value");
    if (word == "-o") {
      options.folder = argv[++n];
    } else if (word == "--base") {
      options.base = argv[++n];
    } else if (word == "-j") {
      long jobs = 0;
      const std::string value = argv[++n];
      if (!whole_number(value, jobs) || jobs < 1 || jobs > 4096)
        return usage("-j needs a number of cases at a time from 1 to 4096, not " + value);
      options.jobs = static_cast<int>(jobs);
    } else if (word == "--units") {
      const std::string system = argv[++n];
      const std::optional<UnitSystem> named = unit_system_named(system);
      if (!named) return usage("--units is us or si, not " + system);
      options.units = *named;
    } else if (word == "--shard") {
      const std::string value = argv[++n];
      const std::size_t slash = value.find('/');
      long k = 0, count = 0;
      if (slash == std::string::npos || !whole_number(value.substr(0, slash), k) ||
          !whole_number(value.substr(slash + 1), count) || count < 1 || count > 1000000 || k >= count)
        return usage("--shard needs K/N with 0 <= K < N, not " + value);
      options.shard = static_cast<int>(k);
      options.shards = static_cast<int>(count);
    } else if (word == "--merge") {
      merge = true;
    } else if (word.size() > 1 && word[0] == '-') {
      return usage("unknown option " + word);
    } else {
      operands.push_back(word);
    }
  }
  if (merge) {
    if (operands.empty()) return usage("--merge needs the shards' folders");
    if (!options.base.empty() || options.jobs != 0 || options.shards != 1)
      return usage("--merge takes only the folders and -o DIR");
    options.merge = operands;
    if (options.folder.empty()) options.folder = operands[0];
    options.jobs = cores();  // for the page's drawing
    return options;
  }
  if (operands.empty()) return usage("sweep needs a table of cases");
  if (operands.size() > 1) return usage("sweep takes one table of cases");
  options.cases = operands[0];
  if (options.folder.empty()) options.folder = fs::path(options.cases).stem().string();
  if (options.folder.empty()) return usage("give the sweep's folder with -o DIR");
  if (options.jobs == 0) options.jobs = cores();
  return options;
}

Expected<SweepDone> run_sweep(const SweepOptions& options, const ProgressReport& progress) {
  Expected<SweepPlan> plan = plan_sweep(options);
  if (!plan) return plan.error();
  std::vector<CaseOutcome> outcomes = run_pool(*plan, options.jobs, options.units, progress);
  SweepDone done;
  done.cases = static_cast<long>(plan->chosen.size());
  std::string results = csv_line(plan->header);
  std::vector<PageCase> page;
  for (const CaseOutcome& outcome : outcomes)
    if (outcome.failure) return *outcome.failure;
  std::size_t bytes = results.size();
  for (const CaseOutcome& outcome : outcomes) bytes += outcome.line.size();
  results.reserve(bytes);
  for (CaseOutcome& outcome : outcomes) {
    if (outcome.line.empty()) continue;  // not started after an earlier case's failure
    done.ran += outcome.ran ? 1 : 0;
    done.kept += outcome.ran ? 0 : 1;
    done.refused += outcome.completed ? 0 : 1;
    results += outcome.line;
    page.push_back(std::move(outcome.page));
  }
  const std::string results_path = (fs::path(options.folder) / results_name(options)).string();
  const Outcome written = replace_whole_file(results_path, results);
  if (!written) return written.error();
  done.written.push_back(results_path);
  if (options.shards == 1) {
    Expected<std::vector<std::string>> pages =
        write_sweep_page(options.folder, plan->header, page, options.jobs);
    if (!pages) return pages.error();
    for (std::string& file : *pages) done.written.push_back(std::move(file));
  }
  return done;
}

}  // namespace riverplume
