// riverplume run DECK [-o DIR] [--units us|si]: one deck through jetpath
// in a folder of its own, its console kept and its results exported.
#pragma once

#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/formats/units.h"

namespace riverplume {

extern const char* const kRunUsage;

struct RunOptions {
  std::string deck;
  std::string folder;  // "": the deck's name without its extension, in the current folder
  UnitSystem units = UnitSystem::kUs;
};

Expected<RunOptions> parse_run_options(int argc, char** argv, int first);

// What the run wrote, in order; a stop of jetpath or a fault is the failure.
struct RunDone {
  std::vector<std::string> written;
};
Expected<RunDone> run_deck(const RunOptions& options);

}  // namespace riverplume
