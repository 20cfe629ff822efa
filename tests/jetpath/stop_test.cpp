// The stop value and the table of exit statuses.
#include "jetpath/stop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace jetpath;

TEST(Stop, MessageIsFormattedWhole) {
  const std::string line(1500, 'x');
  const Stop stop = make_stop(kScanAmbientRow, "scan error at line %i on yr, tr, ur, sr\nline: %s",
                              7, line.c_str());
  EXPECT_EQ(stop.status, kScanAmbientRow);
  EXPECT_EQ(stop.message, "scan error at line 7 on yr, tr, ur, sr\nline: " + line);
  EXPECT_EQ(make_stop(kPortArea, "%s", "").message, "");
}

// A shell sees a status's low eight bits. The refusals of what cannot be a
// river each have a value of their own there, and none looks like success
// or like the sanitizers' status 66 in the test runs.
TEST(StopStatuses, RefusalsAreSeenByAShellAsValuesOfTheirOwn) {
  const StopStatus older[] = {
      kNoInputFile,           kTooManyParameters,
      kCannotOpenDeck,        kCannotCreateBoundaryFile,
      kCannotCreateVelocityFile, kEndBeforeLine1,
      kEndBeforeLine2,        kScanLine2,
      kEndBeforeLine3,        kScanLine3,
      kEndBeforeLine4,        kScanLine4,
      kTooFewAmbientRows,     kTooManyAmbientRows,
      kVelocityCountMismatch, kSalinityCountMismatch,
      kEndInAmbientRows,      kScanAmbientRow,
      kElevationOutOfOrder,   kPortArea,
      kDiffuserLength,        kDiffuserDiameter,
      kSlotWidth,             kDischarge,
      kRiverArea,             kCannotCreateCommandFile,
      kCannotCreateDiffuserFile, kCannotWriteOutput,
  };
  const StopStatus refusals[] = {
      kDepthNotPositive,  kDischargeTemperature, kDischargeSalinity, kDiffuserElevation,
      kAmbientElevation,  kAmbientTemperature,   kAmbientSalinity,
  };
  constexpr int kSanitizerStatus = 66;  // what the test runs end a program with a report in
  std::set<int> seen = {0, kSanitizerStatus};
  for (StopStatus s : older) seen.insert(s & 0xFF);
  for (StopStatus s : refusals) EXPECT_TRUE(seen.insert(s & 0xFF).second) << s;
}

}  // namespace
