// What a reader, a check or a writer of sowgen gives back: its result, or
// the fatal error that stopped it. Lower layers never print a fatal error
// and never exit; run_sowgen prints it as "Fatal Error Code CODE" and the
// message, and returns the exit status.
#pragma once

#include <string>

#include "common/expected.h"
#include "sowgen/error_codes.h"

namespace sowgen {

// A fatal error: its code and its message, formatted with the message's
// arguments (line numbers, counts) where it was met, without a line end.
struct Failure {
  FatalError code = kCannotCreateLog;
  std::string message;
};

// Failure with a printf-style message.
Failure failure(FatalError code, const char* format, ...) __attribute__((format(printf, 2, 3)));

template <typename T>
using Expected = common::Expected<T, Failure>;
using Done = common::Done;
using Outcome = Expected<Done>;

}  // namespace sowgen
