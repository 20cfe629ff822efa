// Reading every node of a TB2 or TB3 grid table for export: like the
// picture's reader, but a node value may be nan (scatgrd leaves one where
// its samples were not finite), and the table is not limited to what a
// picture can show.
#pragma once

#include <string>

#include "riverplume/expected.h"
#include "riverplume/suite_files/grid_file.h"

namespace riverplume {

// The largest table exported: sowgen counts the values in 32 bits.
constexpr long kMaxExportValues = 2'147'483'647;

// Reads the table at `path`. Node coordinates must be finite and must not
// decrease; values may be nan or infinite. TB2 or TB3 follows from the label
// of the count line after the Y nodes ("Nz" or "Nx*Ny"), else from the
// name's extension.
Expected<GridTable> read_grid_values(const std::string& path);

}  // namespace riverplume
