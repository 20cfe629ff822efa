// riverplume's exit statuses: the one table. Every Failure names one of
// them; the run order returns it as the process's status.
#pragma once

namespace riverplume {

enum class Status : int {
  kOk = 0,
  kUsage = 1,          // wrong command line
  kCannotOpen = 2,     // an input file or folder is missing or unreadable
  kEmptyFile = 3,      // an input file holds no data
  kBadLine = 4,        // a line does not hold what its place in the file needs
  kNotFinite = 5,      // a number is nan or inf
  kTruncated = 6,      // a file ends before its last section is complete
  kBadCount = 7,       // a count or size is out of range or disagrees with the file
  kCannotWrite = 8,    // the picture or the report could not be written
  kFormatLibrary = 9,  // GDAL or netCDF-C could not write an export file
  kUnknownCrs = 10,    // --crs names no projected system GDAL knows, or a point can't be placed
  kNotRepresentable = 11,  // a format cannot hold the results (uneven grid nodes, a fill-value node)
  kProblemsFound = 12,  // check: the program will skip, cut or misread lines, or stop
  kFormatModule = 13,   // export: the module of the GDAL and netCDF-C writers could not be loaded
  // run and sweep: how jetpath, run as a process, ended (its own status,
  // 345 to 700, is in the message).
  kJetpathNotStarted = 20,   // jetpath not found or could not be started
  kJetpathRefused = 21,      // jetpath refused the deck
  kJetpathCannotWrite = 22,  // jetpath could not write its files
  kJetpathFailed = 23,       // jetpath ended by a signal, or with a status not its own
};

}  // namespace riverplume
