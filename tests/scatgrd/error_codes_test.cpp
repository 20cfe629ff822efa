// The message of every error code with the numbers its site hands up.
#include "scatgrd/error_codes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace scatgrd;

// Each row builds a Failure from a code and the numbers its message prints, in order. For
// kGridTooLarge the last number is the limit and those before it are the node counts, so two or
// three counts give "a x b" or "a x b x c".
TEST(ErrorMessage, EveryCodeWithItsNumbers) {
  struct Case {
    Failure failure;
    std::string message;
  };
  // 46341 is the smallest square side past the limit: 46341 x 46341 = 2147488281, while 46340 x
  // 46340 = 2147395600 still fits an int. The row with 5000000000 needs numbers wider than 32
  // bits.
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
    // Several codes share one text, so the code is printed to tell their rows apart.
    EXPECT_EQ(error_message(c.failure), c.message) << c.failure.code;
  }
}

// For kMixedDimension the numbers select the wording: none gives no explanation, a first number of
// 0 means an empty file, and a second of 0 means only blank lines. Otherwise the second is the
// line number shown with the quoted text.
TEST(ErrorExplanation, OnlyForAFileWithoutALineOfThreeOrFourValues) {
  const std::string none = "no line holds 3 or 4 numbers separated by commas, blanks or tabs; ";
  struct Case {
    Failure failure;
    std::string explanation;
  };
  const Case cases[] = {
      {{kMixedDimension, {}}, ""},  // lines of both kinds: the message says it all
      {{kMixedDimension, {0, 0}}, none + "the file is empty"},
      {{kMixedDimension, {4, 0}}, none + "every line is blank"},
      {{kMixedDimension, {9, 3}, "X;Y;C\n"}, none + "the first non-blank line is line 3: \"X;Y;C\""},
      {{kMixedDimension, {9, 1}, "1,5;2,5;3,5\r\n"},
       none + "the first non-blank line is line 1: \"1,5;2,5;3,5\""},
      {{kTooFewSamples, {6}, "1 2 3\n"}, ""},
      {{kCannotOpenSamples, {}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(error_explanation(c.failure), c.explanation);
}

TEST(QuotedText, PrintableAsciiAsItIsEveryOtherByteInHexCutAt60) {
  struct Case {
    // A std::string, because one row holds zero bytes and passes its length of 9; a plain literal
    // would end at the first zero.
    std::string text;
    std::string quoted;
  };
  // The line end is dropped before counting, so 60 letters and a newline are not cut. The limit
  // counts input bytes, not output characters: after 59 letters the first \xe9 is kept as four
  // characters and the second is cut. A \r not directly before the final \n is shown as \x0d.
  const Case cases[] = {
      {"X Y C\n", "\"X Y C\""},
      {"X Y C\r\n", "\"X Y C\""},
      {"tab\there\n", "\"tab\\x09here\""},
      {"a \\ and a \" stay\n", "\"a \\ and a \" stay\""},
      {"\xef\xbb\xbfX", "\"\\xef\\xbb\\xbfX\""},
      {std::string("\xff\xfeX\0,\0\r\0\n", 9), "\"\\xff\\xfeX\\x00,\\x00\\x0d\\x00\""},
      {"\x7f\x80\x1b", "\"\\x7f\\x80\\x1b\""},
      {"", "\"\""},
      {std::string(60, 'a') + "\n", "\"" + std::string(60, 'a') + "\""},
      {std::string(61, 'a'), "\"" + std::string(60, 'a') + "\" (its first 60 characters)"},
      {std::string(59, 'a') + "\xe9\xe9", "\"" + std::string(59, 'a') + "\\xe9\" (its first 60 characters)"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_text(c.text), c.quoted) << c.text;
}

}  // namespace
