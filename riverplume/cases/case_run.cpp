#include "riverplume/cases/case_run.h"

#include <cstdio>
#include <filesystem>

#include "riverplume/cases/case_files.h"
#include "riverplume/formats/csv_tables.h"

namespace riverplume {

namespace {

namespace fs = std::filesystem;

std::string join(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

std::string_view units_word(UnitSystem units) { return units == UnitSystem::kSi ? "si" : "us"; }

// run.txt: how jetpath ended and the units of the exports, so that a later
// sweep can take the folder as it is.
std::string run_record(const ChildEnd& end, UnitSystem units) {
  return "jetpath exit " + std::to_string(end.exit_code) + "\njetpath signal " +
         std::to_string(end.signal) + "\nexports " + std::string(units_word(units)) + "\n";
}

// The two exports of a complete run.
Outcome write_exports(const std::string& folder, const RunFolder& run, UnitSystem units,
                      ExportWrites writes) {
  const auto write = writes == ExportWrites::kRenamed ? replace_whole_file : write_whole_file;
  const Outcome path_written =
      write(join(folder, kPathCsvName), path_csv_text(run.console, run.s, units));
  if (!path_written) return path_written;
  return write(join(folder, kSummaryCsvName), summary_csv_text(run.console, run.s, units));
}

// How jetpath ended, as the sweep reports it. The console gives the message
// of a stop; a complete run's console is read with its results.
Expected<JetpathStop> stop_of(const std::string& folder, const ChildEnd& end) {
  const bool complete = end.signal == 0 && end.exit_code == 0;
  const Expected<std::string> console =
      complete ? std::string() : read_whole_file(join(folder, kConsoleName), "the console");
  if (!console) return console.error();
  return jetpath_stop(end, *console);
}

// After a complete run: the results read back and, unless they are there
// already, exported.
Expected<CaseResult> results_of(const std::string& folder, const JetpathStop& stop,
                                UnitSystem units, std::optional<ExportWrites> writes) {
  CaseResult result{stop, std::nullopt};
  if (stop.status != 0) return result;
  Expected<RunFolder> run = read_run_folder(folder);
  if (!run) return run.error();
  if (writes) {
    const Outcome written = write_exports(folder, *run, units, *writes);
    if (!written) return written.error();
  }
  result.run = std::move(*run);
  return result;
}

}  // namespace

Expected<CaseResult> run_case(const std::string& jetpath, const std::string& folder,
                              const std::string& deck_name, const std::string& deck_text,
                              UnitSystem units, ExportWrites writes) {
  std::error_code error;
  const bool made = fs::create_directories(folder, error);
  if (error)
    return failure_at(Status::kCannotWrite, folder, 0, "can't make the folder: %s",
                      error.message().c_str());
  const Outcome deck = write_whole_file(join(folder, deck_name), deck_text);
  if (!deck) return deck.error();
  // An earlier run's exports and record would pass for this run's if jetpath now stops.
  if (!made)
    for (const char* name : {kPathCsvName, kSummaryCsvName, kRunRecordName}) fs::remove(join(folder, name), error);
  const Expected<ChildEnd> end = run_jetpath_in(jetpath, folder, deck_name, kConsoleName);
  if (!end) return end.error();
  const Expected<JetpathStop> stop = stop_of(folder, *end);
  if (!stop) return stop.error();
  const Outcome record = write_whole_file(join(folder, kRunRecordName), run_record(*end, units));
  if (!record) return record.error();
  return results_of(folder, *stop, units, writes);
}

Expected<std::optional<CaseResult>> read_case(const std::string& folder, UnitSystem units) {
  const Expected<std::string> record = read_whole_file(join(folder, kRunRecordName), "the run record");
  if (!record) return std::optional<CaseResult>();
  ChildEnd end;
  char exports[8] = {};
  if (std::sscanf(record->c_str(), "jetpath exit %d\njetpath signal %d\nexports %7s", &end.exit_code,
                  &end.signal, exports) != 3 ||
      units_word(units) != exports)
    return std::optional<CaseResult>();
  const Expected<JetpathStop> stop = stop_of(folder, end);
  if (!stop) return std::optional<CaseResult>();
  Expected<CaseResult> result = results_of(folder, *stop, units, std::nullopt);
  if (!result) return result.error();
  return std::optional<CaseResult>(std::move(*result));
}

}  // namespace riverplume
