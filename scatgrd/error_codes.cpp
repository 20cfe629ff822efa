/*
 * Turns a Failure into text and prints nothing itself. error_message chooses the wording by code
 * and fills in the numbers by position, so their order at the failing site matters.
 * error_explanation adds a second text for one kind of failure and uses quoted_text to make the
 * offending input line printable.
 */
#include "scatgrd/error_codes.h"

#include <cstdarg>
#include <cstdio>

namespace scatgrd {

namespace {

// printf into a string; the messages are short.
__attribute__((format(printf, 1, 2))) std::string text_of(const char* format, ...) {
  // vsnprintf cuts at 255 characters. A quoted line can come close to that or exceed it, as 60
  // escaped bytes take 240, so it is appended as a string and not formatted here.
  char text[256];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The failure's n-th number, 0 when the site gave fewer.
long long number(const Failure& f, std::size_t n) {
  return n < f.numbers.size() ? f.numbers[n] : 0;
}

}  // namespace

std::string error_message(const Failure& f) {
  const long long a = number(f, 0), b = number(f, 1), c = number(f, 2), d = number(f, 3);
  switch (f.code) {
    case kCannotOpenSamples:
      return "can't open file";
    case kMixedDimension:
      return "data is not consistently 2D (X,Y,C) or 3D (X,Y,Z,C)";
    case kTooFewSamples:
      return text_of("less than %lli points", a);
    case kTooManySamples:
      return text_of("more than %lli points", a);
    case kSampleMemory:
    case kGridMemory:
      return "can't allocate memory";
    case kCannotRewindSamples:
      return "can't rewind data file: it must be read twice";
    case kSamplesChanged:
      return text_of("data file changed while it was read (%lli points found, then %lli)", a, b);
    case kGridTooSmall:
      return text_of("grid sizes must be at least %lli", a);
    case kGridTooLarge:
      // Nx, Ny [, Nz], the largest number of values
      if (f.numbers.size() == 4) {
        // Four numbers mean three sizes and the limit; with three, c is the limit and not Nz.
        return text_of("grid of %lli x %lli x %lli nodes is too large (at most %lli values)", a,
                       b, c, d);
      }
      return text_of("grid of %lli x %lli nodes is too large (at most %lli values)", a, b, c);
    case kCannotCreateTecplot:
    case kCannotCreateTb2:
    case kCannotCreateTb3:
      return "can't create output file";
    case kCannotWriteTecplot:
    case kCannotWriteTb2:
    case kCannotWriteTb3:
      return "can't write output file";
  }
  // With no default label above, a compiler can warn about an enumerator without a case; only a
  // value outside the enumerators gets here.
  return text_of("error of unknown code %i", static_cast<int>(f.code));
}

std::string quoted_text(const std::string& text) {
  std::string line = text;
  // The line feed goes first, or the carriage return of "\r\n" would stay and show as \x0d.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The limit counts bytes before escaping, so the quoted text may be longer than
  // kQuotedCharacters.
  const bool cut = line.size() > kQuotedCharacters;
  if (cut) line.resize(kQuotedCharacters);
  std::string quoted = "\"";
  for (const char c : line) {
    // Where char is signed, 0xE6 would be negative and print as ffffffe6 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      quoted += c;
    } else {
      quoted += text_of("\\x%02x", byte);
    }
  }
  quoted += "\"";
  if (cut) quoted += text_of(" (its first %zu characters)", kQuotedCharacters);
  return quoted;
}

std::string error_explanation(const Failure& f) {
  // The count of numbers tells this case from other uses of the code, which get no explanation.
  if (f.code != kMixedDimension || f.numbers.size() != 2) return "";
  const long long lines = f.numbers[0], first_text_line = f.numbers[1];
  const std::string none = "no line holds 3 or 4 numbers separated by commas, blanks or tabs; ";
  if (lines == 0) return none + "the file is empty";
  if (first_text_line == 0) return none + "every line is blank";
  return none + text_of("the first non-blank line is line %lli: ", first_text_line) +
         quoted_text(f.text);
}

}  // namespace scatgrd
