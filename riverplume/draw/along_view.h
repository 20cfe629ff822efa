// The chart of the numbers an engineer reports along a plume's path: the
// dilution and the excess temperature and salinity against the distance
// along the path s, with the places where the plume's edge and centre line
// reach the surface or the bed marked and labelled with their values.
#pragma once

#include <string>
#include <vector>

#include "riverplume/draw/svg.h"
#include "riverplume/formats/units.h"
#include "riverplume/suite_files/jetpath_console.h"

namespace riverplume {

// A place along the path that the chart marks: the row of the path table
// after which jetpath printed a contact message, or the last row.
struct PathEvent {
  std::size_t row = 0;
  std::string what;  // "edge reaches the surface"
};

// The marked places of a run, in the order of the path: the edge at the
// surface or the bed (the row after which jetpath said so), the centre line
// at the surface or the bed (the last row), or where the path ends
// otherwise (stalled, or at the step limit).
std::vector<PathEvent> path_events(const JetpathConsole& console);

// How the run ended, as a picture's description says it: "the jet falls to
// the bed 17 ft downstream, dilution 9.3" (X and the dilution of the last
// row, in `units`).
std::string path_outcome(const JetpathConsole& console, UnitSystem units);

// The chart of the console's path table; `s` holds the path length at each
// row (riverplume/formats/csv_tables.h). Lengths and temperatures in
// `units`; the values are those the table prints.
Svg draw_along_view(const JetpathConsole& console, const std::vector<double>& s, const std::string& title,
                    UnitSystem units);

}  // namespace riverplume
