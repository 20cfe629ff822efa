// A fast reader of sample lines that gives exactly what the scan format
// "%lf%*[, \t]%lf%*[, \t]%lf%*[, \t]%lf" gives.
#pragma once

#include "scatgrd/samples.h"

namespace scatgrd {

// Scans one line (a NUL-terminated piece of at most 127 characters) for up
// to four values parted by commas, blanks or tabs; returns what sscanf with
// the scan format returns (the number of values, or EOF) and stores the same
// values. Lines of plain decimal numbers are scanned here; every other line
// is handed to sscanf itself.
int scan_sample_values(const char* line, double values[4]);

// The same scan, which also tells the line's shape as scan_sample_line with
// a shape does.
int scan_sample_values(const char* line, double values[4], LineShape& shape);

// The number of values the same scan would return, without converting them.
int count_sample_values(const char* line);

}  // namespace scatgrd
