// The march along the plume's path, its table and its summary.
#pragma once

#include <cstdio>

#include "jetpath/plume.h"

namespace jetpath {

constexpr int kMaxSteps = 1000;

// Marches the plume from its initial state until it stalls, its centre line
// reaches the surface or the bottom, or kMaxSteps steps are taken. Prints the
// initial lines, the path table, the contact and stop messages and the
// summary; writes boundary rows to `bou` and cross-sections to `vel`.
void march_plume(const InitialState& init, std::FILE* bou, std::FILE* vel);

}  // namespace jetpath
