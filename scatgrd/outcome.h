// A step's outcome: its result, or the failure that stopped it. The library's
// readers, checks and writers return one; only the run order looks at the
// failure, prints it and picks the exit status.
#pragma once

#include <optional>
#include <utility>

#include "scatgrd/error_codes.h"

namespace scatgrd {

// The result of a step that has nothing to hand back but its success.
struct Done {};

template <class T>
struct Outcome {
  std::optional<T> result;  // empty when the step failed
  Failure failure;          // why, when result is empty

  Outcome(T value) : result(std::move(value)) {}
  Outcome(Failure why) : failure(std::move(why)) {}

  bool ok() const { return result.has_value(); }
  T& value() & { return *result; }
  const T& value() const& { return *result; }
  T&& value() && { return std::move(*result); }
};

}  // namespace scatgrd
