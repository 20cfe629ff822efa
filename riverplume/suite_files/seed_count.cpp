#include "riverplume/suite_files/seed_count.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "riverplume/suite_files/line_file.h"
#include "riverplume/suite_files/seed_files.h"

namespace riverplume {

namespace {

// The elevations of the seeds read as doubles: the lowest and the highest,
// each the first of its value in the file (-0 before 0 stays -0).
struct DoubleRange {
  bool any = false;
  double low = 0, high = 0;
  void take(double z) {
    if (!any || z < low) low = z;
    if (!any || z > high) high = z;
    any = true;
  }
};

// A count under way.
struct Tally {
  SeedCount count;
  DoubleRange range;
};

// Seed line k gets a mark when k is a multiple of the stride; when the
// marks are full, every other one goes and the stride doubles.
void add_mark(SeedCount& count, const SeedMark& mark) {
  if (count.marks.empty()) count.marks.reserve(count.max_marks);
  if (count.marks.size() == count.max_marks) {
    for (std::size_t k = 0; 2 * k < count.marks.size(); ++k) count.marks[k] = count.marks[2 * k];
    count.marks.resize(count.marks.size() / 2);
    count.stride *= 2;
  }
  if ((count.total & (count.stride - 1)) == 0) count.marks.push_back(mark);
}

// A seed line is counted, and marked when its turn comes (the stride is a
// power of two).
inline void note_seed(SeedCount& count, const SeedMark& mark) {
  if ((count.total & (count.stride - 1)) == 0) add_mark(count, mark);
  ++count.total;
}

// One line of the count, without its line feed (its carriage returns
// kept), which starts at `offset`: what the plain pass does with every line,
// and the fast one with each line it does not take whole itself.
Outcome count_seed_line(Tally& tally, std::string_view line, std::int64_t offset,
                        const std::string& path) {
  const long number = ++tally.count.lines;
  constexpr std::size_t kNeeded = 4;  // x y z mass; the time after them is not read
  std::string_view words[kNeeded];
  const std::size_t found = split_words(line, words, kNeeded);
  if (found == 0 || words[0][0] == '*') return Done{};  // a blank line or a comment
  // The message shows the line as read_line gives it.
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  double z = 0;
  if (found < kNeeded || !whole_number(words[2], z)) return not_a_seed_line(path, number, line);
  if (!std::isfinite(z)) return seed_value_not_finite(path, number, 3, line);
  note_seed(tally.count, {offset, number});
  tally.range.take(z);
  return Done{};
}

// The count with its range in place.
SeedCount finished(Tally& tally) {
  tally.count.z_min = tally.range.low;
  tally.count.z_max = tally.range.high;
  return std::move(tally.count);
}

}  // namespace

Expected<SeedCount> count_seeds_plain(const std::string& path, std::size_t max_marks) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  LineFile& in = *opened;
  Tally tally;
  tally.count.max_marks = max_marks;
  std::int64_t offset = 0;
  for (;;) {
    const Expected<bool> more = read_raw_line(in);
    if (!more) return more.error();
    if (!*more) break;
    std::string_view line = in.text;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (const Outcome counted = count_seed_line(tally, line, offset, path); !counted)
      return counted.error();
    offset += static_cast<std::int64_t>(in.text.size());
  }
  return finished(tally);
}

#if defined(__SSE2__)

namespace {

// The file is read in blocks of this size, which stay in the processor's
// cache while their lines are scanned.
constexpr std::size_t kBlock = std::size_t{1} << 18;
// Bytes kept readable after the data: the masks of a block are made 64
// bytes at a time, and an elevation is read as one 8-byte word.
constexpr std::size_t kPad = 64;
constexpr unsigned kMaskBits = 64;

// Byte masks of 8 bytes at once (bit 7 of each byte): exact for every byte.
constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;

std::uint64_t bytes_at_least(std::uint64_t word, unsigned least) {
  return (((word & kLowBits) + (0x80 - least) * kEachByte) | word) & kHighBits;
}

std::uint64_t bytes_equal(std::uint64_t word, unsigned byte) {
  const std::uint64_t x = word ^ (byte * kEachByte);
  return ~(((x & kLowBits) + kLowBits) | x) & kHighBits;
}

// The low n bytes of a word, n from 0 to 8.
std::uint64_t low_bytes(unsigned n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// The elevations taken as integers are in units of 10^-7, the finest
// decimal a plain elevation of eight characters can hold.
constexpr int kMostDecimals = 7;
constexpr std::int64_t kScale[kMostDecimals + 1] = {10000000, 1000000, 100000, 10000,
                                                    1000,     100,     10,     1};
constexpr double kUnitsPerOne = 1e7;

// A plain elevation other than zero, the `length` characters of a word at
// `text`: an optional '-', then at most 8 digits and points, with one point
// at most and a digit at least; its value in units of 10^-7 into `units`.
// Its digits make an integer below 10^8 and it has at most 7 decimals, so
// `units` is exact, below 10^15, and units / 10^7 (both exact doubles, one
// division correctly rounded) is the double that from_chars reads; two
// such numbers that differ are different doubles (they have at most 8
// significant digits), so comparing their units compares the doubles. Zero
// (whose sign only the double keeps) and any other text (an exponent, nan,
// more digits) are left to from_chars.
bool plain_elevation(const char* text, unsigned length, std::int64_t& units) {
  const bool negative = *text == '-';
  if (negative) {
    ++text;
    --length;
  }
  if (length == 0 || length > 8) return false;
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);  // little-endian: the first character is the lowest byte
  const std::uint64_t inside = low_bytes(length);
  const std::uint64_t digits = bytes_at_least(word, '0') & ~bytes_at_least(word, '9' + 1);
  const std::uint64_t point = bytes_equal(word, '.') & inside;
  if ((~(digits | point) & kHighBits & inside) != 0) return false;
  std::uint64_t number = word & 0x0F0F0F0F0F0F0F0FULL & inside;  // '0'..'9' to 0..9
  unsigned count = length, decimals = 0;
  if (point != 0) {
    if ((point & (point - 1)) != 0) return false;  // two points
    const unsigned at = static_cast<unsigned>(__builtin_ctzll(point)) / 8;
    const std::uint64_t before = low_bytes(at);
    number = (number & before) | ((number >> 8) & ~before);  // the point taken out
    count = length - 1;
    decimals = length - 1 - at;
    if (count == 0) return false;
  }
  // Leading zeros in the low bytes make eight digits, which three
  // multiplications join: pairs, fours, then all eight.
  number = (number & low_bytes(count)) << (8 * (8 - count));
  number = ((number & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
  number = ((number & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  number = ((number & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
  if (number == 0) return false;
  units = static_cast<std::int64_t>(number) * kScale[decimals];
  if (negative) units = -units;
  return true;
}

// The elevations taken as integers, in file order.
struct UnitRange {
  bool any = false;
  std::int64_t low = 0, high = 0;
};

// One bit a byte of a block: where its blanks (' ', '\t', '\r') and its
// line feeds are, 64 bytes a word, and a word of none after the last.
struct BlockMasks {
  std::vector<std::uint64_t> blanks, feeds;
};

void make_masks(const char* data, std::size_t size, BlockMasks& masks) {
  const std::size_t words = (size + kMaskBits - 1) / kMaskBits;
  masks.blanks.resize(words + 1);
  masks.feeds.resize(words + 1);
  const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  const __m128i carriage = _mm_set1_epi8('\r'), feed = _mm_set1_epi8('\n');
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t blanks = 0, feeds = 0;
    for (unsigned n = 0; n < kMaskBits / 16; ++n) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + kMaskBits * w + 16 * n));
      const __m128i blank = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab)),
          _mm_cmpeq_epi8(bytes, carriage));
      blanks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(blank)))
                << (16 * n);
      feeds |= static_cast<std::uint64_t>(
                   static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed))))
               << (16 * n);
    }
    masks.blanks[w] = blanks;
    masks.feeds[w] = feeds;
  }
  masks.blanks[words] = 0;
  masks.feeds[words] = 0;
}

// The 64 bits of a mask from byte `at` on.
std::uint64_t bits_from(const std::vector<std::uint64_t>& mask, std::size_t at) {
  const std::size_t word = at / kMaskBits;
  const unsigned shift = static_cast<unsigned>(at % kMaskBits);
  return (mask[word] >> shift) | ((mask[word + 1] << 1) << (kMaskBits - 1 - shift));
}

// The complete lines data[0, size): each line whose line feed lies within
// 64 bytes of its start, which is not a comment and has four words at
// least, the third a plain elevation or a finite number, is counted here
// from the block's masks; every other line goes to count_seed_line.
Outcome count_lines(Tally& tally, UnitRange& units, BlockMasks& masks, const char* data,
                    std::size_t size, std::int64_t offset, const std::string& path) {
  make_masks(data, size, masks);
  SeedCount& count = tally.count;
  std::size_t at = 0;
  while (at < size) {
    const char* line = data + at;
    const std::int64_t start = offset + static_cast<std::int64_t>(at);
    const std::uint64_t feeds = bits_from(masks.feeds, at);
    if (feeds == 0) {  // a long line
      const char* feed = static_cast<const char*>(std::memchr(line, '\n', size - at));
      const std::size_t length = static_cast<std::size_t>(feed - line);
      if (const Outcome counted = count_seed_line(tally, {line, length}, start, path); !counted)
        return counted;
      at += length + 1;
      continue;
    }
    const std::uint64_t blanks = bits_from(masks.blanks, at);
    const unsigned length = static_cast<unsigned>(__builtin_ctzll(feeds));
    const std::uint64_t word_bytes = ~blanks & ((std::uint64_t{1} << length) - 1);
    const std::uint64_t starts = word_bytes & ~(word_bytes << 1);
    at += length + 1;
    if (starts == 0 || line[__builtin_ctzll(starts)] == '*') {  // a blank line or a comment
      ++count.lines;
      continue;
    }
    std::uint64_t third = starts & (starts - 1);
    third &= third - 1;
    if (third != 0 && (third & (third - 1)) != 0) {  // a third word and a fourth
      const unsigned z_at = static_cast<unsigned>(__builtin_ctzll(third));
      const unsigned z_length = static_cast<unsigned>(__builtin_ctzll(~word_bytes >> z_at));
      std::int64_t z_units = 0;
      if (plain_elevation(line + z_at, z_length, z_units)) {
        note_seed(count, {start, ++count.lines});
        if (!units.any || z_units < units.low) units.low = z_units;
        if (!units.any || z_units > units.high) units.high = z_units;
        units.any = true;
        continue;
      }
      double z = 0;
      if (whole_number({line + z_at, z_length}, z) && std::isfinite(z)) {
        note_seed(count, {start, ++count.lines});
        tally.range.take(z);
        continue;
      }
    }
    if (const Outcome counted = count_seed_line(tally, {line, length}, start, path); !counted)
      return counted;
  }
  return Done{};
}

// The integer elevations joined with the others: a lower (higher) one
// wins; at equal values, which are the same double, either.
void join_ranges(Tally& tally, const UnitRange& units) {
  if (!units.any) return;
  DoubleRange& range = tally.range;
  const double low = static_cast<double>(units.low) / kUnitsPerOne;
  const double high = static_cast<double>(units.high) / kUnitsPerOne;
  if (!range.any || low < range.low) range.low = low;
  if (!range.any || high > range.high) range.high = high;
  range.any = true;
}

}  // namespace

Expected<SeedCount> count_seeds(const std::string& path, std::size_t max_marks) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  FILE* file = opened->file.get();
  Tally tally;
  tally.count.max_marks = max_marks;
  UnitRange units;
  BlockMasks masks;
  std::vector<char> buffer(kBlock + kPad, '\0');
  std::size_t held = 0;     // bytes in the buffer, from the start of a line
  std::int64_t offset = 0;  // of buffer[0] in the file
  for (;;) {
    // A line longer than half a block: room for more of it.
    if (held + kBlock / 2 > buffer.size() - kPad) buffer.resize(2 * buffer.size(), '\0');
    const std::size_t got = std::fread(buffer.data() + held, 1, buffer.size() - kPad - held, file);
    if (got == 0) {
      if (std::ferror(file))
        return failure_at(Status::kCannotOpen, path, tally.count.lines + 1, "can't read file: %s",
                          std::strerror(errno));
      break;
    }
    held += got;
    const void* last = memrchr(buffer.data(), '\n', held);
    if (last == nullptr) continue;
    const std::size_t complete =
        static_cast<std::size_t>(static_cast<const char*>(last) - buffer.data()) + 1;
    if (const Outcome counted =
            count_lines(tally, units, masks, buffer.data(), complete, offset, path);
        !counted)
      return counted.error();
    std::memmove(buffer.data(), buffer.data() + complete, held - complete);
    held -= complete;
    offset += static_cast<std::int64_t>(complete);
  }
  if (held > 0)  // the last line, without a line feed
    if (const Outcome counted = count_seed_line(tally, {buffer.data(), held}, offset, path);
        !counted)
      return counted.error();
  join_ranges(tally, units);
  return finished(tally);
}

#else

// Without 16-byte compares the plain pass is the only one.
Expected<SeedCount> count_seeds(const std::string& path, std::size_t max_marks) {
  return count_seeds_plain(path, max_marks);
}

#endif

}  // namespace riverplume
