// The message of every error code with the numbers its site hands up.
#include "scatgrd/error_codes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace scatgrd;

TEST(ErrorMessage, EveryCodeWithItsNumbers) {
  struct Case {
    Failure failure;
    std::string message;
  };
  const Case cases[] = {
      {{kCannotOpenSamples, {}}, "can't open file"},
      {{kMixedDimension, {}}, "data is not consistently 2D (X,Y,C) or 3D (X,Y,Z,C)"},
      {{kTooFewSamples, {6}}, "less than 6 points"},
      {{kTooFewSamples, {9}}, "less than 9 points"},
      {{kTooManySamples, {INT_MAX}}, "more than 2147483647 points"},
      {{kSampleMemory, {}}, "can't allocate memory"},
      {{kCannotRewindSamples, {}}, "can't rewind data file: it must be read twice"},
      {{kSamplesChanged, {12, 13}}, "data file changed while it was read (12 points found, then 13)"},
      {{kSamplesChanged, {12, 5000000000LL}},
       "data file changed while it was read (12 points found, then 5000000000)"},
      {{kGridMemory, {}}, "can't allocate memory"},
      {{kGridTooSmall, {2}}, "grid sizes must be at least 2"},
      {{kGridTooLarge, {46341, 46341, INT_MAX}},
       "grid of 46341 x 46341 nodes is too large (at most 2147483647 values)"},
      {{kGridTooLarge, {2000, 2000, 2000, INT_MAX}},
       "grid of 2000 x 2000 x 2000 nodes is too large (at most 2147483647 values)"},
      {{kCannotCreateTecplot, {}}, "can't create output file"},
      {{kCannotCreateTb2, {}}, "can't create output file"},
      {{kCannotCreateTb3, {}}, "can't create output file"},
      {{kCannotWriteTecplot, {}}, "can't write output file"},
      {{kCannotWriteTb2, {}}, "can't write output file"},
      {{kCannotWriteTb3, {}}, "can't write output file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_message(c.failure), c.message) << c.failure.code;
  }
}

}  // namespace
