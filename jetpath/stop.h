// How a jetpath run ends early: the exit status of each stop site, and the
// stop itself as a value that the steps of the run hand back up to the run
// order, which alone prints it and ends the run.
#pragma once

#include <optional>
#include <string>

namespace jetpath {

// Exit statuses, growing with the deck's order of checks. A shell sees only
// their low eight bits (345 is seen as 89); the refusals of values that
// cannot be a river (401 to 501) are each seen as a value of their own, and
// none as 0 or as 66, the status of a sanitizer report in the test runs.
enum StopStatus : int {
  kNoInputFile = 345,
  kTooManyParameters = 350,
  kCannotOpenDeck = 356,
  kCannotCreateBoundaryFile = 363,
  kCannotCreateVelocityFile = 370,
  kEndBeforeLine1 = 380,
  kEndBeforeLine2 = 390,
  kScanLine2 = 396,
  kDepthNotPositive = 401,
  kEndBeforeLine3 = 405,
  kScanLine3 = 411,
  kDischargeTemperature = 414,
  kDischargeSalinity = 418,
  kDiffuserElevation = 422,
  kEndBeforeLine4 = 428,
  kScanLine4 = 435,
  kTooFewAmbientRows = 445,
  kTooManyAmbientRows = 451,
  kVelocityCountMismatch = 457,
  kSalinityCountMismatch = 463,
  kEndInAmbientRows = 474,
  kScanAmbientRow = 481,
  kElevationOutOfOrder = 489,
  kAmbientElevation = 493,
  kAmbientTemperature = 497,
  kAmbientSalinity = 501,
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

// A stop: the status the run ends with and the text it prints on standard
// output, every line with its line end (a scan error's second line, the
// "line:" echo, included).
struct Stop {
  StopStatus status;
  std::string message;
};

// What a step that can stop the run gives back: nothing when the run goes on.
using Outcome = std::optional<Stop>;

// A stop whose message is formatted printf-style.
Stop make_stop(StopStatus status, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace jetpath
