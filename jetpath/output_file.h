// The run's open files as owned handles, and the creation and checked
// closing of a result file.
#pragma once

#include <cstdio>
#include <memory>

#include "jetpath/stop.h"

namespace jetpath {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file, closed (unchecked) when the handle goes: the way every file
// open at a stop is closed.
using File = std::unique_ptr<std::FILE, CloseFile>;

// Creates or truncates `name` for writing as text into `file`; stops with
// `status` and `message` when it cannot.
Outcome create_output(File& file, const char* name, StopStatus status, const char* message);

// Closes a result file and checks that everything written reached it; a
// failure stops with kCannotWriteOutput naming the file.
Outcome close_output(File& file, const char* name);

}  // namespace jetpath
