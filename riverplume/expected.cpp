#include "riverplume/expected.h"

#include <cstdarg>
#include <cstdio>

namespace riverplume {

namespace {

__attribute__((format(printf, 1, 0))) std::string formatted(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

Failure failure(Status status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Failure f{status, formatted(format, args)};
  va_end(args);
  return f;
}

Failure failure_at(Status status, const std::string& file, long line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Failure f{status, file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                        formatted(format, args)};
  va_end(args);
  return f;
}

}  // namespace riverplume
