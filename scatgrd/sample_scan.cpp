#include "scatgrd/sample_scan.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scatgrd/plain_number.h"
#include "scatgrd/samples.h"

namespace scatgrd {
namespace {

using namespace number_text;

constexpr int kMaxValues = 4;
// Membership of a character below 64 in a set given as a mask of bits.
constexpr bool in_set(char c, std::uint64_t set) {
  const auto u = static_cast<unsigned char>(c);
  return u < 64 && ((set >> u) & 1) != 0;
}
constexpr std::uint64_t bit(char c) { return std::uint64_t{1} << static_cast<unsigned char>(c); }

// The characters of the set %*[, \t]
constexpr std::uint64_t kSeparators = bit(',') | bit(' ') | bit('\t');
bool is_separator(char c) { return in_set(c, kSeparators); }

// What may follow a number of the plain form: a separator, the line end (also
// the carriage return of a CRLF line end, which no number continues into) or
// the end of the string.
constexpr std::uint64_t kAfterNumber = kSeparators | bit('\n') | bit('\r') | bit('\0');

// A character with which %lf may begin a conversion (after white space):
// a sign, a digit, a point, or the first letter of inf, infinity or nan.
bool may_begin_number(char c) {
  return is_digit(c) || c == '.' || c == '+' || c == '-' || c == 'i' || c == 'I' || c == 'n' ||
         c == 'N';
}

// The byte-by-byte scan of one piece in the plain form. It never passes a
// line end or a NUL: the first it meets is the piece's end. With kConvert it
// stores the values; with kShape it also fills `shape`, looking past the
// fourth value for a fifth number as the format would read one.
template <bool kConvert, bool kShape>
[[gnu::noinline]] PieceScan scan_bytewise(const char* line, double* values, LineShape* shape) {
  if constexpr (kShape) *shape = {};
  const char* p = line;
  const char* previous_end = nullptr;  // where the last value read ends
  bool blanks = false;                 // a blank or tab in the separator after it
  int count = 0;
  for (;;) {
    // %lf skips white space: after the separators (which take blanks and
    // tabs) only at the start of the line
    while (*p == ' ' || *p == '\t') ++p;
    // the end of the string, or white space up to it: an input failure
    if (*p == '\n' || *p == '\0') return {count == 0 ? EOF : count, p};
    if (*p == '\r' && (p[1] == '\n' || p[1] == '\0')) return {count == 0 ? EOF : count, p + 1};
    const PlainNumber number = read_plain_number<kConvert>(p);
    if (number.length == 0) {
      const char c = *p;
      if (may_begin_number(c) || c == '\r' || c == '\v' || c == '\f') return {kNeedsSscanf, p};
      return {count, p};  // matching failure: nothing of a number here
    }
    const char* end = p + number.length;
    if (!in_set(*end, kAfterNumber)) return {kNeedsSscanf, end};
    if constexpr (kShape) {
      if (count == kMaxValues) {  // a fifth number, never converted
        shape->more_values = true;
        return {count, end};
      }
      if (count > 0) {  // the separator [previous_end, p) between two values
        if (blanks) shape->blank_separator = true;
        if (p - previous_end == 1 && *previous_end == ',' && is_digit(previous_end[-1]) &&
            is_digit(*p)) {
          shape->comma_between_digits = true;
        }
      }
    }
    if constexpr (kConvert) {
      if (!nearest_double(p, number, values[count])) return {kNeedsSscanf, end};  // out of range
    }
    ++count;
    if (!kShape && count == kMaxValues) return {count, end};  // the format ends here
    previous_end = end;
    p = end;
    if (!is_separator(*p)) return {count, p};  // %*[, \t] matches nothing
    blanks = false;
    for (; is_separator(*p); ++p) blanks = blanks || *p != ',';
  }
}

#if defined(__SSE2__)
// The classes of the bytes of a piece's first 32 or 64 bytes, one bit a byte
// (bit i: byte i of the piece), from 16-byte compares.
struct ByteClasses {
  std::uint64_t digit = 0;
  std::uint64_t point = 0;
  std::uint64_t number = 0;     // a digit, a point or a sign
  std::uint64_t separator = 0;  // a comma, blank or tab
  std::uint64_t comma = 0;
  std::uint64_t end = 0;        // a line end or a NUL
};

[[gnu::always_inline]] inline void classify(const char* p, int at, ByteClasses& m) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto is = [c](char x) { return _mm_cmpeq_epi8(c, _mm_set1_epi8(x)); };
  const auto bits = [at](__m128i v) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << at;
  };
  // signed compares: the bytes from 0x80 up count as below '0'
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
  const __m128i point = is('.');
  m.digit |= bits(digit);
  m.point |= bits(point);
  m.number |= bits(_mm_or_si128(_mm_or_si128(digit, point), _mm_or_si128(is('+'), is('-'))));
  const __m128i comma = is(',');
  m.comma |= bits(comma);
  m.separator |= bits(_mm_or_si128(comma, _mm_or_si128(is(' '), is('\t'))));
  m.end |= bits(_mm_or_si128(is('\n'), is('\0')));
}

// A plain number of `length` bytes at `text` with more digits than the
// window's conversion takes, read byte by byte. Kept out of line, away from
// the registers of the window's loop.
[[gnu::noinline]] bool convert_long_token(const char* text, int length, double& value) {
  const PlainNumber n = read_plain_number<true>(text);
  return n.length == length && nearest_double(text, n, value);
}

// How a number of at most eight bytes (after its sign) is read from the word
// that ends where it ends, by the byte j of that word that holds its point
// (8: it has none): the bytes above the point stay, those below it move up
// one byte into its place, and the power of ten of the digits after it
// divides them.
constexpr std::uint64_t kAbovePoint[kWordDigits + 1] = {
    0xFFFFFFFFFFFFFF00ULL, 0xFFFFFFFFFFFF0000ULL, 0xFFFFFFFFFF000000ULL, 0xFFFFFFFF00000000ULL,
    0xFFFFFF0000000000ULL, 0xFFFF000000000000ULL, 0xFF00000000000000ULL, 0,
    0xFFFFFFFFFFFFFFFFULL};
constexpr std::uint64_t kBelowPoint[kWordDigits + 1] = {
    0,
    0x00000000000000FFULL,
    0x000000000000FFFFULL,
    0x0000000000FFFFFFULL,
    0x00000000FFFFFFFFULL,
    0x000000FFFFFFFFFFULL,
    0x0000FFFFFFFFFFFFULL,
    0x00FFFFFFFFFFFFFFULL,
    0};
constexpr double kPointDivisor[kWordDigits + 1] = {1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1, 1e0, 1e0};

// Converts the plain number [s, e) of the piece, whose digits (after a sign)
// start at `first`; `point` is the byte of its point, or e when it has none.
// The digits are read from the word that ends where the number ends, the
// bytes before the number masked off (the piece has kScanLead bytes before
// it): all at once when the number takes at most eight bytes after its
// sign, the point taken out; else those before and those after the point
// from the words that end where they end, eight of each at most. Longer
// numbers go through the byte-by-byte reader. False when the number is out
// of range.
[[gnu::always_inline]] inline bool convert_token(const char* piece, int s, int first, int point,
                                                 int e, double& value) {
  const std::uint64_t last = load_word(piece + e - 8);
  std::uint64_t digits;
  double divisor;
  if (e - first <= kWordDigits) {  // the whole number within the last word
    const int j = point - (e - 8);
    const std::uint64_t joined = (last & kAbovePoint[j]) | ((last & kBelowPoint[j]) << 8);
    digits = eight_digits(joined & kTopBytes[e - first - (j < kWordDigits)]);
    divisor = kPointDivisor[j];
  } else {
    const int whole = point - first;
    const int fraction = point < e ? e - point - 1 : 0;
    if (whole > kWordDigits || fraction > kWordDigits) {
      return convert_long_token(piece + s, e - s, value);
    }
    digits = eight_digits(load_word(piece + point - 8) & kTopBytes[whole]) * kDigitScale[fraction] +
             eight_digits(last & kTopBytes[fraction]);
    if (digits > kMaxExactMantissa) return convert_long_token(piece + s, e - s, value);
    divisor = kPowersOfTen[fraction];
  }
  // exact: one correctly rounded division (by 1 is exact); converted as a
  // signed integer, which the digits fit: one instruction, where an unsigned
  // 64-bit one takes several
  const double v = static_cast<double>(static_cast<std::int64_t>(digits)) / divisor;
  // the sign bit set by hand: a branch on the sign would be mispredicted half the time
  const std::uint64_t negative = piece[s] == '-';
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | negative << 63);
  return true;
}

// The scan of a piece from the classes of its first 64 bytes at most: a
// piece of plain decimal numbers (signs and points only, no exponent) and
// separators, its end (a line end or NUL, a CRLF's carriage return before
// it) within the window. The numbers are the runs of digits, points and
// signs between the separators; each must have a sign only as its first
// byte, a digit among its first three (so at least one) and at most one
// point, which the masks show for all of them at once. Returns found
// kNeedsSscanf for a piece it does not take, which the byte-by-byte scan
// then reads.
template <bool kConvert, bool kShape>
[[gnu::always_inline]] inline PieceScan scan_window(const char* piece, double* values,
                                                    LineShape* shape) {
  ByteClasses m;
  classify(piece, 0, m);
  classify(piece + 16, 16, m);
  if (m.end == 0) {
    classify(piece + 32, 32, m);
    classify(piece + 48, 48, m);
    if (m.end == 0) return {kNeedsSscanf, piece};
  }
  const int length = lowest_bit(m.end);  // at most 63
  const PieceScan refused{kNeedsSscanf, piece};
  const char* const stop = piece + length;
  std::uint64_t text = (std::uint64_t{1} << length) - 1;
  if (const std::uint64_t other = text & ~(m.number | m.separator); other != 0) {
    // a carriage return right before the end is white space up to it; any other byte: refused
    if (other != (text ^ (text >> 1)) || piece[length - 1] != '\r') return refused;
    text >>= 1;
  }
  const std::uint64_t number = m.number & text;
  const std::uint64_t digit = m.digit & text;
  const std::uint64_t point = m.point & text;
  const std::uint64_t starts = number & ~(number << 1);
  if constexpr (kShape) *shape = {};
  // before the first number only blanks and tabs; a comma there is a matching failure
  const std::uint64_t before = starts != 0 ? (starts & (0 - starts)) - 1 : text;
  if ((m.comma & before) != 0) return {0, stop};
  if (starts == 0) return {EOF, stop};  // blank: an input failure
  const std::uint64_t signs = number & ~(digit | point);
  if ((signs & ~starts) != 0) return refused;
  if ((starts & ~(digit | (digit >> 1) | ((number >> 1) & (digit >> 2)))) != 0) return refused;
  // two points with only digits between: the carry of a point's next bit
  // through the digits after it lands on the second point
  if (((digit + (point << 1)) & ~digit & point) != 0) return refused;
  const std::uint64_t ends = number + starts;  // the bit after each number's last byte
  std::uint64_t next_start = starts, next_end = ends;
  const std::uint64_t points_and_ends = point | ends;  // a number's first is its point or its end
  std::uint64_t first_end = next_end & (0 - next_end), last_start = 0;
  int found = 0;
  while (next_start != 0 && found < kMaxValues) {
    const std::uint64_t start_bit = next_start & (0 - next_start);
    if constexpr (kConvert) {
      const int s = lowest_bit(next_start);
      const int e = lowest_bit(next_end);
      const int at = lowest_bit(points_and_ends & (0 - start_bit));
      if (!convert_token(piece, s, s + ((signs & start_bit) != 0), at, e, values[found])) {
        return refused;
      }
    }
    next_start ^= start_bit;
    next_end &= next_end - 1;
    last_start = start_bit;
    ++found;
  }
  if constexpr (kShape) {
    shape->more_values = next_start != 0;  // a fifth number after the fourth value
    if (found >= 2) {  // the separators between the values read
      const std::uint64_t between = last_start - first_end;
      shape->blank_separator = (m.separator & ~m.comma & between) != 0;
      // a comma alone between two digits: a digit on either side of it
      shape->comma_between_digits = (m.comma & (digit << 1) & (digit >> 1) & between) != 0;
    }
  }
  return {found, stop};
}
#else
// Without 16-byte compares every piece is scanned byte by byte.
template <bool kConvert, bool kShape>
PieceScan scan_window(const char* piece, double*, LineShape*) {
  return {kNeedsSscanf, piece};
}
#endif

// The piece scan: the window where it applies, else byte by byte up to the
// limit, which a NUL marks for the moment. (The window never needs it: it
// takes only ends within 64 bytes, and a piece holds up to 127.)
template <bool kConvert, bool kShape>
PieceScan scan_piece(char* piece, char* limit, double* values, LineShape* shape) {
  const PieceScan window = scan_window<kConvert, kShape>(piece, values, shape);
  if (window.found != kNeedsSscanf) return window;
  const char covered = *limit;
  *limit = '\0';
  const PieceScan bytewise = scan_bytewise<kConvert, kShape>(piece, values, shape);
  *limit = covered;
  return bytewise;
}

// A line that a piece can be: shorter than the line buffer, and a line end
// only as its last character.
bool fits_a_piece(const char* line, std::size_t& length) {
  length = strlen(line);
  if (length >= static_cast<std::size_t>(kLineBuffer)) return false;
  const void* line_end = memchr(line, '\n', length);
  return line_end == nullptr || line_end == line + length - 1;
}

// A scan of a line as a piece, on a copy with the room before and after it
// that the scans may read; kNeedsSscanf for a line that no piece can be.
template <bool kConvert, bool kShape>
int scan_copy(const char* line, double* values, LineShape* shape, ScanMethod method) {
  std::size_t length = 0;
  if (!fits_a_piece(line, length)) return kNeedsSscanf;
  char copy[kScanLead + kLineBuffer + kScanPadding] = {};
  char* const piece = copy + kScanLead;
  memcpy(piece, line, length);
  return method == ScanMethod::bytewise
             ? scan_bytewise<kConvert, kShape>(piece, values, shape).found
             : scan_piece<kConvert, kShape>(piece, piece + length, values, shape).found;
}

}  // namespace

PieceScan scan_piece_values(char* piece, char* limit, double values[4], LineShape& shape) {
  return scan_piece<true, true>(piece, limit, values, &shape);
}

PieceScan count_piece_values(char* piece, char* limit) {
  return scan_piece<false, false>(piece, limit, nullptr, nullptr);
}

int scan_sample_values(const char* line, double values[4], LineShape& shape, ScanMethod method) {
  double scanned[kMaxValues];  // like sscanf, leave the values past the count untouched
  LineShape found_shape;
  const int found = scan_copy<true, true>(line, scanned, &found_shape, method);
  if (found == kNeedsSscanf) return scan_sample_line(line, values, shape);
  for (int v = 0; v < found; ++v) values[v] = scanned[v];
  shape = found_shape;
  return found;
}

int scan_sample_values(const char* line, double values[4], ScanMethod method) {
  LineShape unused;
  return scan_sample_values(line, values, unused, method);
}

int count_sample_values(const char* line, ScanMethod method) {
  const int found = scan_copy<false, false>(line, nullptr, nullptr, method);
  if (found != kNeedsSscanf) return found;
  double values[kMaxValues];
  return scan_sample_line(line, values);
}

}  // namespace scatgrd
