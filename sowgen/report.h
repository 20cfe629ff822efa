// Console and log reporting, the run's open files and the one error exit.
#pragma once

#include <cstdio>

#include "sowgen/error_codes.h"

namespace sowgen {

// File names are formed in this buffer, and the readers take their lines
// through it: a read takes at most 255 characters of a line.
constexpr int kTextBufferSize = 256;
extern char text_buffer[kTextBufferSize];

// Every file the run may hold open, so that an error exit can close them all.
struct RunFiles {
  FILE* log = nullptr;
  FILE* outline = nullptr;
  FILE* grid = nullptr;
  FILE* seeds = nullptr;
  FILE* grq = nullptr;
};
extern RunFiles files;

// Carriage return, 19 blanks, carriage return: wipes a progress line.
constexpr const char* kClearProgress = "\r                   \r";

// Writes to the console (standard error) only: usage text and progress.
void console(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes an informative line to the console and then, with the same bytes,
// to the log (when the log is open).
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// When set, fatal_error calls it with the code, after the report and the
// closing of the files, in place of ending the process; a caller that runs
// the readers many times in one process (a fuzz target) throws or jumps from
// it. Never set by the program itself.
extern void (*fatal_error_hook)(int code);

// "\nFatal Error Code %li\n", the message and "\n" to the console, then
// every open file closed and exit status kFailureStatus.
[[noreturn]] void fatal_error(FatalError code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Closes a file (if open) without looking at the outcome.
void close_file(FILE*& file);

// Closes a file that was written; a failed write or close ends the run
// through fatal_error with the given code and message.
void close_output_file(FILE*& file, FatalError code, const char* message);

}  // namespace sowgen
