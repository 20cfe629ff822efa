// The numbers of the grid's lines, read as sscanf reads them but without
// sscanf for the plain decimals that make up nearly every line.
#pragma once

namespace sowgen {

// The same result and the same value as sscanf(text, "%lf", value): 1 and
// the value when the text starts with a number, else 0 and value untouched.
// Plain decimals (blanks, a sign, digits with one point, an exponent) are
// converted by std::from_chars, correctly rounded as sscanf rounds them;
// anything else (hex, inf, nan, other white space, a number that runs into
// letters, a result out of range) goes to sscanf itself.
bool scan_double(const char* text, double* value);

// The same result and the same value as sscanf(text, "%li", value): plain
// decimal digits not starting with 0 are summed here; signs, blanks, 0x,
// octal and overlong numbers go to sscanf.
bool scan_long(const char* text, long* value);

}  // namespace sowgen
