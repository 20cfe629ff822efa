// Writers of the finished grid: the Tecplot file and the GRQ grid tables.
#pragma once

#include "scatgrd/gridding.h"

namespace scatgrd {

// How the writers turn the numbers into text: through the formatter of
// scatgrd/fixed_format.h, gathered in large blocks for the file, or through
// one fprintf a line, the reference the fast path is held to. Both give the
// same bytes.
enum class TextPath { fast, plain };

// "scatgrd.dat": header, zone line and one line per node, i fastest.
void write_tecplot_file(const char* path, const Grid& grid, int dimension,
                        TextPath text = TextPath::fast);
// "scatgrd.tb2": count lines, X nodes, Y nodes and values of a 2D grid.
void write_tb2_file(const char* path, const Grid& grid, TextPath text = TextPath::fast);
// "scatgrd.tb3": count lines, X, Y and Z nodes and values of a 3D grid.
void write_tb3_file(const char* path, const Grid& grid, TextPath text = TextPath::fast);

}  // namespace scatgrd
