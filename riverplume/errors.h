// The one error exit of riverplume, its table of exit statuses, and the
// output file that an error exit removes.
#pragma once

#include <string>

namespace riverplume {

// Exit statuses; every error report names one of them.
enum class Status : int {
  kOk = 0,
  kUsage = 1,          // wrong command line
  kCannotOpen = 2,     // an input file is missing or unreadable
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
  // run and sweep: how jetpath, run as a process, ended (its own status,
  // 345 to 700, is in the message).
  kJetpathNotStarted = 20,   // jetpath not found or could not be started
  kJetpathRefused = 21,      // jetpath refused the deck
  kJetpathCannotWrite = 22,  // jetpath could not write its files
  kJetpathFailed = 23,       // jetpath ended by a signal, or with a status not its own
};

// Writes "riverplume: " and the message to standard error, removes the
// output file being written (if any) and exits with `status`.
[[noreturn]] void fail(Status status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// As fail, with the message prefixed by "FILE:LINE: " (line 0: "FILE: ").
[[noreturn]] void fail_at(Status status, const std::string& file, long line,
                          const char* format, ...) __attribute__((format(printf, 4, 5)));

// The half-written file an error exit must remove ("" for none).
void set_pending_output(const std::string& path);

}  // namespace riverplume
