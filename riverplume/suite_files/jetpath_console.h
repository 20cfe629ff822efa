// Reading jetpath's console as a run folder keeps it (jetpath.txt): the
// report's numbers, the path table with its contact and stop messages, and
// the summary; and whether the boundary file jetpath.bou is of the same run.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/point.h"

namespace riverplume {

// The columns of the path table, in the order jetpath prints them.
constexpr int kPathColumns = 14;
enum PathColumn {
  kColumnX, kColumnY, kColumnAngle, kColumnU, kColumnV, kColumnUamb, kColumnSize, kColumnTplm,
  kColumnTamb, kColumnRplm, kColumnRamb, kColumnSplm, kColumnSamb, kColumnDilution
};

// A march without a stop message ends at the step limit: the first row
// and one row per step.
constexpr long kStepLimitRows = 1001;

// One row as printed ("12.3", "-0.00", "nan") and as a number.
struct PathRow {
  std::array<std::string, kPathColumns> text;
  std::array<double, kPathColumns> value{};
};

// A "label....... value [unit]" line of the report or the summary.
struct ConsoleNumber {
  std::string label;  // "final dilution"
  std::string text;   // "9.293"
  std::string unit;   // "by mass"; empty for the Froude number
  double value = 0;
};

enum class PlumeStop { kStalled, kCentrelineSurface, kCentrelineBottom, kStepLimit };

// The console's line of a stop, as jetpath prints it; empty for the step
// limit, which prints none.
std::string_view stop_line(PlumeStop stop);

// The summary's lines, in the order jetpath prints them.
enum SummaryLine {
  kMinElevation, kMinDeltaT, kMinSalinity, kMaxElevation, kMaxDeltaT, kMaxSalinity,
  kFinalElevation, kFinalTemperature, kFinalSalinity, kFinalDilution, kSummaryLines
};

struct JetpathConsole {
  std::string title;      // the deck's title as echoed, without "TITLE: "
  bool round_jet = true;  // the table's size column is diam (round) or width (slot)
  std::vector<ConsoleNumber> conditions;  // the report before the table, Froude number included
  std::vector<PathRow> rows;
  long edge_surface_row = -1;  // the row after which the nominal edge reached the surface
  long edge_bottom_row = -1;   // ... the bottom; -1 when it did not
  PlumeStop stop = PlumeStop::kStepLimit;
  std::vector<ConsoleNumber> summary;  // kSummaryLines lines
  std::vector<std::string> warnings;  // the report's "WARNING: ..." lines, as printed
};

Expected<JetpathConsole> read_jetpath_console(const std::string& path);

// Whether the boundary file's centre line belongs to the console's table:
// one point per row, each at the row's X and Y up to the printed digits.
Outcome check_same_run(const JetpathConsole& console, const std::string& console_path,
                       const std::vector<Point>& centre, const std::string& centre_path);

}  // namespace riverplume
