// Console and log reporting and the files a run owns.
#pragma once

#include <cstdio>
#include <memory>

#include "sowgen/expected.h"

namespace sowgen {

// File names are formed in a buffer of this size, and the readers take
// their lines through one of this size: a read takes at most 255 characters
// of a line, and the rest of a longer line is read as the following line.
constexpr int kTextBufferSize = 256;

// Carriage return, 19 blanks, carriage return: wipes a progress line.
constexpr const char* kClearProgress = "\r                   \r";

// Where a run's lines go: the console (standard error in the program) and,
// once it is created, the log.
struct Output {
  std::FILE* console = stderr;
  std::FILE* log = nullptr;  // null: the console only
};

// Writes to the console only: usage text and progress.
void to_console(const Output& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes an informative line to the console and then, with the same bytes,
// to the log (when the log is open).
void report(const Output& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An open file, closed (without looking at the outcome) when its owner lets
// it go: a run that stops early leaves nothing open.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Opens a file as fopen does; null when it cannot be opened.
File open_file(const char* name, const char* mode);

// Closes a file that was written. A failed write shows only when the
// buffered tail is flushed (a full disk), so the flush and the close are
// both checked; either failing gives the failure `code` with `message`.
Outcome close_output_file(File& file, FatalError code, const char* message);

}  // namespace sowgen
