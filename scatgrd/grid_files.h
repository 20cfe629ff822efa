// Writers of the finished grid: the Tecplot file and the GRQ grid tables.
#pragma once

#include "scatgrd/gridding.h"
#include "scatgrd/outcome.h"

namespace scatgrd {

// How the writers turn the numbers into text: through the formatter of
// scatgrd/fixed_format.h, gathered in large blocks for the file, or through
// one fprintf a line, the reference the fast path is held to. Both give the
// same bytes.
enum class TextPath { fast, plain };

// Each writer prints "output file: PATH", creates the file, writes it whole
// and closes it. It fails with its create code when the file cannot be
// created and with its write code when the text did not all reach it (the
// file is closed then, and what was written stays).

// "scatgrd.dat": header, zone line and one line per node, i fastest (300, 301).
Outcome<Done> write_tecplot_file(const char* path, const Grid& grid, int dimension,
                                 TextPath text = TextPath::fast);
// "scatgrd.tb2": count lines, X nodes, Y nodes and values of a 2D grid (328, 329).
Outcome<Done> write_tb2_file(const char* path, const Grid& grid, TextPath text = TextPath::fast);
// "scatgrd.tb3": count lines, X, Y and Z nodes and values of a 3D grid (349, 350).
Outcome<Done> write_tb3_file(const char* path, const Grid& grid, TextPath text = TextPath::fast);

}  // namespace scatgrd
