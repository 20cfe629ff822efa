// How a jetpath run ends early: one message on standard output, every open
// file closed, and an exit status of its own for each stop site.
#pragma once

#include <cstdio>

namespace jetpath {

// Exit statuses. A shell sees only their low eight bits (345 is seen as 89).
enum StopStatus : int {
  kNoInputFile = 345,
  kTooManyParameters = 350,
  kCannotOpenDeck = 356,
  kCannotCreateBoundaryFile = 363,
  kCannotCreateVelocityFile = 370,
  kEndBeforeLine1 = 380,
  kEndBeforeLine2 = 390,
  kScanLine2 = 396,
  kEndBeforeLine3 = 405,
  kScanLine3 = 411,
  kEndBeforeLine4 = 428,
  kScanLine4 = 435,
  kTooFewAmbientRows = 445,
  kTooManyAmbientRows = 451,
  kVelocityCountMismatch = 457,
  kSalinityCountMismatch = 463,
  kEndInAmbientRows = 474,
  kScanAmbientRow = 481,
  kElevationOutOfOrder = 489,
  kPortArea = 581,
  kDiffuserLength = 587,
  kDiffuserDiameter = 593,
  kSlotWidth = 599,
  kDischarge = 605,
  kRiverArea = 611,
  kCannotCreateCommandFile = 619,
  kCannotCreateDiffuserFile = 662,
  // A result file could not be written completely (a full disk, say).
  // Seen by a shell as 188.
  kCannotWriteOutput = 700,
};

// The files the run has open; a stop closes those that are.
struct OpenFiles {
  std::FILE* deck = nullptr;
  std::FILE* bou = nullptr;   // "jetpath.bou"
  std::FILE* vel = nullptr;   // "jetpath.vel"
  std::FILE* plot = nullptr;  // "jetpath.grq" or "jetpath.dif" while it is written
};
extern OpenFiles open_files;

// When set, stop_run calls it with the status, after the message and the
// closing of the files, in place of ending the process; a caller that runs
// the deck reader many times in one process (a fuzz target) throws or jumps
// from it. Never set by the program itself.
extern void (*stop_hook)(int status);

// Prints the message (printf-style) to standard output, closes every open
// file and ends the process with `status`.
[[noreturn]] void stop_run(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Closes an output file and checks that everything written reached it; a
// failure stops the run with kCannotWriteOutput naming the file.
void close_output(std::FILE*& file, const char* name);

}  // namespace jetpath
