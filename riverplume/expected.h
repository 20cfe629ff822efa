// What a reader, a writer or a command gives back: its result, or the
// failure that stopped it. Lower layers never print and never exit; the run
// order prints the failure's message and returns its status.
#pragma once

#include <string>

#include "common/expected.h"
#include "riverplume/errors.h"

namespace riverplume {

// Why something could not be done: the exit status of the table in
// errors.h and the message, without the program's name and without a line
// end ("PLUME.tb3:34: file ends where a node value should follow").
struct Failure {
  Status status = Status::kOk;
  std::string message;
};

// Failure with a printf-style message.
Failure failure(Status status, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Failure whose message starts with "FILE:LINE: " ("FILE: " for line 0).
Failure failure_at(Status status, const std::string& file, long line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A value of T, or the Failure that took its place.
template <typename T>
using Expected = common::Expected<T, Failure>;

// What a step without a result gives: nothing, or its failure.
using Done = common::Done;
using Outcome = Expected<Done>;

}  // namespace riverplume
