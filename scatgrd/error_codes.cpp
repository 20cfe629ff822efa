#include "scatgrd/error_codes.h"

#include <cstdarg>
#include <cstdio>

namespace scatgrd {

namespace {

// printf into a string; the messages are short.
__attribute__((format(printf, 1, 2))) std::string text_of(const char* format, ...) {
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
  return text_of("error of unknown code %i", static_cast<int>(f.code));
}

}  // namespace scatgrd
