// The point reader's line counts beyond what an int holds: counted in 64
// bits, and a sample count the sample set cannot hold is refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "scatgrd/error_exit.h"
#include "scatgrd/samples.h"

namespace {

using namespace scatgrd;

struct ErrorStop {
  int code;
};

void throw_stop(int code) { throw ErrorStop{code}; }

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
    std::string console;  // what it prints
  };
  const Case cases[] = {
      {2, 6, 0, 0, "6 points found\n"},
      {2, 5, 1, 82, "5 points found\n\nerror 82: less than 6 points\n"},
      {3, 1, 8, 82, "8 points found\n\nerror 82: less than 9 points\n"},
      {2, INT_MAX, 0, 0, "2147483647 points found\n"},
      {2, INT_MAX + 1LL, 7, 83, "2147483648 points found\n\nerror 83: more than 2147483647 points\n"},
      {3, 0, 1LL << 40, 83, "1099511627776 points found\n\nerror 83: more than 2147483647 points\n"},
  };
  error_exit_hook = throw_stop;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    LineCounts n;
    n.three_value = c.three_value;
    n.four_value = c.four_value;
    testing::internal::CaptureStderr();
    int code = 0;
    long long count = -1;
    try {
      count = checked_sample_count(n, c.dimension);
    } catch (const ErrorStop& stop) {
      code = stop.code;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.console);
    EXPECT_EQ(code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(count, c.dimension == 2 ? c.three_value : c.four_value);
    }
  }
  error_exit_hook = nullptr;
}

}  // namespace
