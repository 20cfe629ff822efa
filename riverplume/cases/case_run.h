// One case, as `riverplume run` and every case of a sweep run it: the deck
// written into a folder, jetpath started there and waited for, its console
// saved, its results read back through the reader of jetpath's console and
// exported (path.csv, summary.csv).
#pragma once

#include <optional>
#include <string>

#include "riverplume/cases/jetpath_process.h"
#include "riverplume/expected.h"
#include "riverplume/export_command.h"
#include "riverplume/formats/units.h"

namespace riverplume {

// The files of a case folder, beside the deck and jetpath's own files.
constexpr const char* kConsoleName = "jetpath.txt";
constexpr const char* kRunRecordName = "run.txt";
constexpr const char* kPathCsvName = "path.csv";
constexpr const char* kSummaryCsvName = "summary.csv";

// How a case's exports reach their names: each through a temporary file
// renamed when it is complete, as export writes them (a run's folder, which
// keeps its name), or written in place in a folder that is itself renamed
// once the whole case is complete (a sweep's cases/.partial-CASE/).
enum class ExportWrites { kRenamed, kInPlace };

// What one case gave: how jetpath ended and, after a complete run, its
// results as the export reads them.
struct CaseResult {
  JetpathStop stop;
  std::optional<RunFolder> run;
};

// Writes `deck_text` as `folder/DECK_NAME` (the folder is made when
// missing), runs jetpath on it there with its console saved as
// jetpath.txt, records how it ended in run.txt, and after a complete run
// reads the results back and writes path.csv and summary.csv in `units`.
// A refusal by jetpath is a result; a failure is what kept the case from
// being run or read (jetpath not started, a file not written or not read).
Expected<CaseResult> run_case(const std::string& jetpath, const std::string& folder,
                              const std::string& deck_name, const std::string& deck_text,
                              UnitSystem units, ExportWrites writes);

// The case of a folder that run_case completed earlier: how jetpath ended
// (from run.txt and the console) and its results; nothing when run.txt is
// missing or names other export units.
Expected<std::optional<CaseResult>> read_case(const std::string& folder, UnitSystem units);

}  // namespace riverplume
