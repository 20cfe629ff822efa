#include "riverplume/suite_files/seed_count.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/eight_digits.h"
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

// The elevations of two parts of a file joined, the first part's first:
// at equal values the first stays.
void join_range(DoubleRange& range, const DoubleRange& later) {
  if (!later.any) return;
  if (!range.any || later.low < range.low) range.low = later.low;
  if (!range.any || later.high > range.high) range.high = later.high;
  range.any = true;
}

// A count under way: of a whole file, or of a part of it whose lines are
// numbered from first_line + 1 and whose seeds from 0.
struct Tally {
  SeedCount count;
  DoubleRange range;
  long first_line = 0;
  int cell_shift = 0;          // count.cell == 1 << cell_shift
  std::int64_t last_cell = -1;  // of the last mark
};

// A seed line is counted, and marked when it is the first of its cell.
inline void note_seed(Tally& tally, std::int64_t offset, long line) {
  const std::int64_t cell = offset >> tally.cell_shift;
  if (cell != tally.last_cell) {
    tally.count.marks.push_back({offset, line, tally.count.total});
    tally.last_cell = cell;
  }
  ++tally.count.total;
}

// A tally of a file of `size` bytes, its lines from first_line + 1.
Tally start_tally(std::int64_t size, std::size_t max_marks, long first_line) {
  Tally tally;
  tally.count.cell = seed_cell_bytes(size, max_marks);
  while ((std::int64_t{1} << tally.cell_shift) < tally.count.cell) ++tally.cell_shift;
  tally.count.lines = first_line;
  tally.first_line = first_line;
  return tally;
}

// The size of an open file: 0 when it has none (not a regular file).
std::int64_t file_size(FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<std::int64_t>(status.st_size);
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
  note_seed(tally, offset, number);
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

std::int64_t seed_cell_bytes(std::int64_t size, std::size_t max_marks) {
  std::int64_t cell = 1;
  const auto most = static_cast<std::int64_t>(std::max<std::size_t>(max_marks, 1));
  while (cell * most < size) cell *= 2;
  return cell;
}

Expected<SeedCount> count_seeds_plain(const std::string& path, std::size_t max_marks) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  LineFile& in = *opened;
  Tally tally = start_tally(file_size(in.file.get()), max_marks, 0);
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
  number = common::eight_digits((number & low_bytes(count)) << (8 * (8 - count)));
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
        note_seed(tally, start, ++count.lines);
        if (!units.any || z_units < units.low) units.low = z_units;
        if (!units.any || z_units > units.high) units.high = z_units;
        units.any = true;
        continue;
      }
      double z = 0;
      if (whole_number({line + z_at, z_length}, z) && std::isfinite(z)) {
        note_seed(tally, start, ++count.lines);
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

// A part's end when it runs to the end of the file.
constexpr std::int64_t kToTheEnd = INT64_MAX;

// A part of the file: the lines that start in [begin, end), which is the
// start of a line (or the end of the file) at both ends.
struct Part {
  std::int64_t begin = 0, end = kToTheEnd;
};

// The count of a part: `whole` when it was counted to its end without a
// failure; else `outcome` holds the failure, unless the part was given up.
struct PartCount {
  Tally tally;
  Outcome outcome = Done{};
  bool whole = false;
};

// The first failed part so far, for the parts after it to stop.
struct Stop {
  std::atomic<std::size_t> first_failed;
  void failed(std::size_t part) {
    std::size_t seen = first_failed.load();
    while (part < seen && !first_failed.compare_exchange_weak(seen, part)) {
    }
  }
  bool before(std::size_t part) const { return first_failed.load(std::memory_order_relaxed) < part; }
};

// Counts the lines of `part`, numbered from first_line + 1, read with
// pread in blocks. `stop` (may be null) gives up when a part before `index`
// failed.
PartCount count_part(int descriptor, const Part& part, std::int64_t size, std::size_t max_marks,
                     long first_line, const std::string& path, Stop* stop, std::size_t index) {
  PartCount result;
  Tally& tally = result.tally;
  tally = start_tally(size, max_marks, first_line);
  UnitRange units;
  BlockMasks masks;
  std::vector<char> buffer(kBlock + kPad, '\0');
  std::size_t held = 0;            // bytes in the buffer, from the start of a line
  std::int64_t offset = part.begin;  // of buffer[0] in the file
  std::int64_t next = part.begin;    // where the next read starts
  for (;;) {
    if (stop != nullptr && stop->before(index)) return result;  // given up
    // A line longer than half a block: room for more of it.
    if (held + kBlock / 2 > buffer.size() - kPad) buffer.resize(2 * buffer.size(), '\0');
    std::size_t room = buffer.size() - kPad - held;
    if (part.end != kToTheEnd)
      room = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(room), part.end - next));
    if (room == 0) break;
    const ssize_t got = pread(descriptor, buffer.data() + held, room, static_cast<off_t>(next));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.outcome = failure_at(Status::kCannotOpen, path, tally.count.lines + 1,
                                  "can't read file: %s", std::strerror(errno));
      return result;
    }
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
    next += got;
    const void* last = memrchr(buffer.data(), '\n', held);
    if (last == nullptr) continue;
    const std::size_t complete =
        static_cast<std::size_t>(static_cast<const char*>(last) - buffer.data()) + 1;
    if (Outcome counted = count_lines(tally, units, masks, buffer.data(), complete, offset, path);
        !counted) {
      result.outcome = std::move(counted);
      return result;
    }
    std::memmove(buffer.data(), buffer.data() + complete, held - complete);
    held -= complete;
    offset += static_cast<std::int64_t>(complete);
  }
  if (held > 0)  // the last line, without a line feed
    if (Outcome counted = count_seed_line(tally, {buffer.data(), held}, offset, path); !counted) {
      result.outcome = std::move(counted);
      return result;
    }
  join_ranges(tally, units);
  result.whole = true;
  return result;
}

// Where the first line that starts at or after `at` starts: just after the
// first line feed from at - 1 on, or the end of the file.
Expected<std::int64_t> line_start_from(int descriptor, std::int64_t at, const std::string& path) {
  if (at == 0) return std::int64_t{0};
  char bytes[4096];
  for (std::int64_t from = at - 1;;) {
    const ssize_t got = pread(descriptor, bytes, sizeof bytes, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return failure_at(Status::kCannotOpen, path, 0, "can't read file: %s", std::strerror(errno));
    if (got == 0) return from;
    if (const void* feed = std::memchr(bytes, '\n', static_cast<std::size_t>(got)))
      return from + (static_cast<const char*>(feed) - bytes) + 1;
    from += got;
  }
}

// The parts' counts joined in file order: seeds and lines numbered on, the
// first mark of a part dropped when the part before marked its cell.
SeedCount joined(std::vector<PartCount>& counts, std::int64_t size, std::size_t max_marks) {
  Tally all = start_tally(size, max_marks, 0);
  for (PartCount& part : counts) {
    const SeedCount& count = part.tally.count;
    const long lines_before = all.count.lines - part.tally.first_line;
    for (SeedMark mark : count.marks) {
      mark.seed += all.count.total;
      mark.line += lines_before;
      const std::int64_t cell = mark.offset >> all.cell_shift;
      if (cell == all.last_cell) continue;
      all.count.marks.push_back(mark);
      all.last_cell = cell;
    }
    all.count.total += count.total;
    all.count.lines += count.lines - part.tally.first_line;
    join_range(all.range, part.tally.range);
  }
  return finished(all);
}

}  // namespace

Expected<SeedCount> count_seeds(const std::string& path, std::size_t max_marks, unsigned parts) {
  Expected<LineFile> opened = open_line_file(path);
  if (!opened) return opened.error();
  const int descriptor = fileno(opened->file.get());
  const std::int64_t size = file_size(opened->file.get());
  if (parts == 0)
    parts = static_cast<unsigned>(
        std::clamp<std::int64_t>(size / kSeedBytesPerThread, 1, kSeedCountThreads));
  // The parts, each from the start of a line; the last to the end of the file.
  std::vector<Part> cut(parts);
  for (unsigned n = 1; n < parts; ++n) {
    const Expected<std::int64_t> start = line_start_from(descriptor, size / parts * n, path);
    if (!start) return start.error();
    cut[n].begin = std::max(*start, cut[n - 1].begin);
    cut[n - 1].end = cut[n].begin;
  }
  std::vector<PartCount> counts(parts);
  Stop stop;
  stop.first_failed = parts;
  auto count = [&](std::size_t n) {
    counts[n] = count_part(descriptor, cut[n], size, max_marks, 0, path, &stop, n);
    if (!counts[n].whole) stop.failed(n);
  };
  std::vector<std::thread> threads;
  for (std::size_t n = 1; n < parts; ++n) {
    try {
      threads.emplace_back(count, n);
    } catch (const std::system_error&) {
      break;  // the parts without a thread are counted below, in turn
    }
  }
  count(0);
  for (std::thread& thread : threads) thread.join();
  // A part after the first that failed, or was given up or never started,
  // is counted again, in turn, with its lines' numbers known: its failure
  // then names its line.
  long lines = 0;
  for (std::size_t n = 0; n < parts; ++n) {
    if (!counts[n].whole) {
      if (n == 0 && !counts[0].outcome) return counts[0].outcome.error();
      counts[n] = count_part(descriptor, cut[n], size, max_marks, lines, path, nullptr, n);
      if (!counts[n].whole) return counts[n].outcome.error();
    }
    lines += counts[n].tally.count.lines - counts[n].tally.first_line;
  }
  return joined(counts, size, max_marks);
}

#else

// Without 16-byte compares the plain pass is the only one.
Expected<SeedCount> count_seeds(const std::string& path, std::size_t max_marks, unsigned) {
  return count_seeds_plain(path, max_marks);
}

#endif

}  // namespace riverplume
