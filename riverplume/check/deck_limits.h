// What jetpath accepts in a deck, with the statuses it stops with: the
// bounds live here alone, so that they follow jetpath's in one place.
#pragma once

#include <cstddef>

namespace riverplume {

// The water jetpath's density law describes; jetpath refuses temperatures
// and salinities outside it, a value that is not a number included.
constexpr double kDeckMinTemperature = 25;   // degF
constexpr double kDeckMaxTemperature = 212;  // degF
constexpr double kDeckMaxSalinity = 0.26;    // mass fraction

// Beyond these jetpath warns and runs on.
constexpr double kDeckSteepestAngle = 90;  // deg, either way
constexpr double kDeckLargestAlpha = 0.5;  // entrainment coefficient

constexpr int kDeckMaxAmbientRows = 50;

// jetpath reads the deck through a buffer of this many bytes.
constexpr std::size_t kDeckLineBuffer = 1024;

// jetpath's exit statuses, in the order of its checks.
enum DeckStatus : int {
  kDeckEndBeforeLine1 = 380,
  kDeckEndBeforeLine2 = 390,
  kDeckScanLine2 = 396,
  kDeckDepthNotPositive = 401,
  kDeckEndBeforeLine3 = 405,
  kDeckScanLine3 = 411,
  kDeckDischargeTemperature = 414,
  kDeckDischargeSalinity = 418,
  kDeckDiffuserElevation = 422,
  kDeckEndBeforeLine4 = 428,
  kDeckScanLine4 = 435,
  kDeckTooFewRows = 445,
  kDeckTooManyRows = 451,
  kDeckVelocityCount = 457,
  kDeckSalinityCount = 463,
  kDeckEndInRows = 474,
  kDeckScanRow = 481,
  kDeckElevationOrder = 489,
  kDeckRowElevation = 493,
  kDeckRowTemperature = 497,
  kDeckRowSalinity = 501,
  kDeckPortArea = 581,
  kDeckDiffuserLength = 587,
  kDeckDiffuserDiameter = 593,
  kDeckSlotWidth = 599,
  kDeckDischarge = 605,
  kDeckRiverArea = 611,
};

}  // namespace riverplume
