/*
 * Ends the process with a message on stderr, or packs the message into a Failure for the caller to
 * handle. fail and fail_at print a prefix and pass their arguments to finish, which does not
 * return; failure and failure_at print nothing.
 */
#include "riverplume/errors.h"

#include "riverplume/expected.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace riverplume {

namespace {

// The file finish removes before it exits; empty means none. Each set_pending_output replaces the
// path, so only one is held.
std::string pending_output;

__attribute__((format(printf, 1, 0))) std::string formatted(const char* format, va_list args) {
  va_list again;
  // vsnprintf uses up the list it is given, so the measuring pass works on a copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The + 1 makes room for the terminating null: "ab" has length 2 and needs 3. A length of zero
  // or below leaves the text empty.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

// The message after its prefix, the line end, and the exit.
[[noreturn]] __attribute__((format(printf, 2, 0))) void finish(Status status, const char* format,
                                                                va_list args) {
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  if (!pending_output.empty()) std::remove(pending_output.c_str());
  std::exit(static_cast<int>(status));
}

}  // namespace

void set_pending_output(const std::string& path) { pending_output = path; }

void fail(Status status, const char* format, ...) {
  std::fputs("riverplume: ", stderr);
  va_list args;
  va_start(args, format);
  finish(status, format, args);
}

void fail_at(Status status, const std::string& file, long line, const char* format, ...) {
  if (line > 0)
    std::fprintf(stderr, "riverplume: %s:%ld: ", file.c_str(), line);
  else
    std::fprintf(stderr, "riverplume: %s: ", file.c_str());
  va_list args;
  va_start(args, format);
  finish(status, format, args);
}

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
