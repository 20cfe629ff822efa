// What a reader, a check or a writer gives back in the suite's programs: its
// result, or the failure that took its place. Lower layers return their
// failures; each program's run order prints them in its own house format.
// Each program names its failure type E and aliases Expected<T, E>.
#pragma once

#include <optional>
#include <utility>

namespace common {

// A value of T, or the E that took its place. Shaped like std::expected
// (C++23), which g++ 12's library lacks in C++20.
template <typename T, typename E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : value_(std::move(value)) {}        // NOLINT: converts like std::expected
  Expected(E failure) : failure_(std::move(failure)) {}  // NOLINT

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // The failure; meaningful only when there is no value.
  const E& error() const { return failure_; }

 private:
  std::optional<T> value_;
  E failure_;
};

// What a step without a result gives: nothing, or its failure.
struct Done {};

}  // namespace common
