// Why a program's scan of a line gives other numbers than the line shows:
// the reasons found by setting the author's fields (cells.h) beside the
// rules of the scan.
#pragma once

#include <string>
#include <vector>

#include "riverplume/check/cells.h"

namespace riverplume {

struct ScanRules {
  // Commas part numbers (scatgrd's "%*[, \t]"), or end the scan (the
  // blank-separated "%lf %lf" of jetpath and the one number of sowgen).
  bool commas_separate = false;
  // The numbers the scan takes from a line: 4 for a sample line, the
  // numbers a deck line needs, 1 for a grid line.
  std::size_t numbers_read = 1;
};

// The reasons, each once, in the order of the line: quoted fields,
// semicolons, decimal commas, commas where blanks should part the numbers,
// empty fields, missing-value marks, numbers that are not finite, text
// among the numbers, more numbers than the scan takes.
std::vector<std::string> field_reasons(const WrittenCells& cells, const ScanRules& rules);

}  // namespace riverplume
