// Writers of the finished grid: the Tecplot file and the GRQ grid tables.
#pragma once

#include "scatgrd/gridding.h"

namespace scatgrd {

// "scatgrd.dat": header, zone line and one line per node, i fastest.
void write_tecplot_file(const char* path, const Grid& grid, int dimension);
// "scatgrd.tb2": count lines, X nodes, Y nodes and values of a 2D grid.
void write_tb2_file(const char* path, const Grid& grid);
// "scatgrd.tb3": count lines, X, Y and Z nodes and values of a 3D grid.
void write_tb3_file(const char* path, const Grid& grid);

}  // namespace scatgrd
