// What a reader, a writer or a command gives back: its result, or the
// failure that stopped it. Lower layers never print and never exit; the run
// order prints the failure's message and returns its status.
#pragma once

#include <optional>
#include <string>
#include <utility>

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

// A value of T, or the Failure that took its place. Shaped like
// std::expected (C++23), which g++ 12's library lacks in C++20.
template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}  // NOLINT: converts like std::expected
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

}  // namespace riverplume
