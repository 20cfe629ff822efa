// check of an input deck: what jetpath's reader and checks do with each line.
#pragma once

#include "riverplume/check/check_input.h"
#include "riverplume/check/findings.h"
#include "riverplume/expected.h"

namespace riverplume {

// Reads `in` as jetpath reads a deck (pieces of at most 1023 bytes, each a
// deck line; the title, "%lf %lf %lf", nine numbers, "%i %i %i", ntr rows of
// "%lf %lf %lf %lf") and checks each value as jetpath does; says what it
// stops at, warns of, misreads or never reads, and why. The outcome names
// the jet and its rows, or the status jetpath stops with.
Expected<CheckReport> check_deck(CheckedFile& in);

}  // namespace riverplume
