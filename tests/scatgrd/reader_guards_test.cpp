// The point reader's line counts beyond what an int holds: counted in 64
// bits, and a sample count the sample set cannot hold is refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "scatgrd/error_codes.h"
#include "scatgrd/samples.h"

namespace {

using namespace scatgrd;

TEST(CountSampleLines, CountsOnPastTheRangeOfAnInt) {
  FILE* f = tmpfile();
  fputs("1 2 3\n1 2 3 4\nheader\n1,2,3\n", f);
  rewind(f);
  LineCounts start;
  start.lines = INT_MAX;
  start.three_value = INT_MAX - 1;
  start.four_value = INT_MAX;
  const LineCounts n = count_sample_lines(f, start);
  fclose(f);
  EXPECT_EQ(n.lines, INT_MAX + 4LL);
  EXPECT_EQ(n.three_value, INT_MAX + 1LL);
  EXPECT_EQ(n.four_value, INT_MAX + 1LL);
}

TEST(CheckedSampleCount, RefusesTooFewAndMoreThanAnIntHolds) {
  struct Case {
    int dimension;
    long long three_value;
    long long four_value;
    int code;             // 0: accepted
    std::string message;  // the failure's message
  };
  const Case cases[] = {
      {2, 6, 0, 0, ""},
      {2, 5, 1, 82, "less than 6 points"},
      {3, 1, 8, 82, "less than 9 points"},
      {2, INT_MAX, 0, 0, ""},
      {2, INT_MAX + 1LL, 7, 83, "more than 2147483647 points"},
      {3, 0, 1LL << 40, 83, "more than 2147483647 points"},
  };
  for (const Case& c : cases) {
    const long long found = c.dimension == 2 ? c.three_value : c.four_value;
    SCOPED_TRACE(found);
    LineCounts n;
    n.three_value = c.three_value;
    n.four_value = c.four_value;
    testing::internal::CaptureStderr();
    const Outcome<int> count = checked_sample_count(n, c.dimension);
    // the count line is printed whatever follows; the failure is not
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::to_string(found) + " points found\n");
    EXPECT_EQ(count.ok(), c.code == 0);
    if (count.ok()) {
      EXPECT_EQ(count.value(), found);
    } else {
      EXPECT_EQ(count.failure.code, c.code);
      EXPECT_EQ(error_message(count.failure), c.message);
    }
  }
}

}  // namespace
