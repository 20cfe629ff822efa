// What a reader, a check or a writer of sowgen gives back: its result, or
// the fatal error that stopped it. Lower layers never print a fatal error
// and never exit; run_sowgen prints it as "Fatal Error Code CODE" and the
// message, and returns the exit status.
#pragma once

#include <optional>
#include <string>
#include <utility>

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

// A value of T, or the Failure that took its place. Shaped like
// std::expected (C++23), which g++ 12's library lacks in C++20.
template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}              // NOLINT: converts like std::expected
  Expected(Failure failure) : failure_(std::move(failure)) {}  // NOLINT

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // The failure; meaningful only when there is no value.
  const Failure& error() const { return failure_; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

// What a step without a result gives: nothing, or its failure.
struct Done {};
using Outcome = Expected<Done>;

}  // namespace sowgen
