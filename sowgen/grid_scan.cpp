#include "sowgen/grid_scan.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace sowgen {
namespace {

// Eighteen decimal digits always fit a 64-bit long.
constexpr int kSafeLongDigits = 18;
constexpr int kDecimalBase = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const char* skip_digits(const char* p) {
  while (is_digit(*p)) ++p;
  return p;
}

// The end of a plain decimal number starting at p (digits with at most one
// point, at least one digit, then an optional exponent with digits), or
// null when the text is anything else or runs on into letters, digits or a
// point that could make sscanf read it differently.
const char* plain_decimal_end(const char* p) {
  const char* const start = p;
  p = skip_digits(p);
  bool any_digit = p != start;
  if (*p == '.') {
    const char* const fraction = p + 1;
    p = skip_digits(fraction);
    any_digit = any_digit || p != fraction;
  }
  if (!any_digit) return nullptr;
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (!is_digit(*exponent)) return nullptr;  // "1e", "1e+": sscanf decides
    p = skip_digits(exponent);
  }
  if (is_letter(*p) || *p == '.') return nullptr;  // 0x.., 1.5.2, 2e5f
  return p;
}

bool fallback_double(const char* text, double* value) { return sscanf(text, "%lf", value) == 1; }

}  // namespace

bool scan_double(const char* text, double* value) {
  const char* p = text;
  while (*p == ' ') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* const end = plain_decimal_end(p);
  if (end == nullptr) return fallback_double(text, value);
  // The library's from_chars rounds the decimal itself; nothing here
  // computes with doubles (the sign is applied exactly), so no evaluation
  // width or rounding mode of this file can change a value.
  double magnitude = 0.0;
  const std::from_chars_result result = std::from_chars(p, end, magnitude);
  // Out of range (overflow, or underflow to zero or a subnormal): sscanf
  // gives its own value and reports it as read.
  if (result.ec != std::errc{} || result.ptr != end) return fallback_double(text, value);
  *value = negative ? -magnitude : magnitude;
  return true;
}

bool scan_long(const char* text, long* value) {
  if (text[0] < '1' || text[0] > '9') return sscanf(text, "%li", value) == 1;
  long sum = 0;
  int digits = 0;
  for (const char* p = text; is_digit(*p); ++p) {
    if (++digits > kSafeLongDigits) return sscanf(text, "%li", value) == 1;
    sum = sum * kDecimalBase + (*p - '0');
  }
  *value = sum;
  return true;
}

}  // namespace sowgen
