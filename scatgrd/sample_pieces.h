// The point file read in large blocks and cut into exactly the pieces that
// fgets with the reader's line buffer gives, without a library call per piece.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "scatgrd/sample_scan.h"
#include "scatgrd/samples.h"

namespace scatgrd {

// A piece ends after a line end, after 127 bytes (kLineBuffer - 1) or at the
// end of the file, as fgets cuts it; a NUL byte is a byte like any other
// (fgets copies it, and a scan of the piece stops at it). The pieces are cut
// from a buffer that holds one block of the file at a time: a piece never
// straddles two blocks, because the unread rest of a block (shorter than a
// piece) moves to the buffer's start before the next block is read behind
// it.
struct PieceReader {
  std::FILE* file = nullptr;
  std::size_t block = 0;            // bytes asked of the file at a time
  std::unique_ptr<char[]> buffer;   // the scans' lead, block bytes, a NUL, their padding
  std::size_t begin = 0;            // the next piece starts here
  std::size_t end = 0;              // the bytes read so far end here; a NUL stands there
  bool drained = false;             // the file has given its last byte
};

// A reader of `file` from where the file stands. Its buffer is null when
// the memory is not there; `block` of at least kLineBuffer bytes (the tests
// take small blocks so that many pieces cross from one block to the next).
PieceReader piece_reader(std::FILE* file, std::size_t block = kReadBlock);

// Moves the unread rest of the buffer to its start and reads behind it
// until the buffer holds a block or the file has no more.
void refill(PieceReader& r);

// The bytes of the buffer: after the scans' lead.
inline char* buffer_bytes(PieceReader& r) { return r.buffer.get() + kScanLead; }

// Returns the first byte of the next piece, or null at the end of the file.
// At least 127 bytes of the file follow it in the buffer, or all that is
// left of the file and the NUL after it; the buffer is readable kScanLead
// bytes before the piece and kScanPadding bytes beyond those. (Inline, as
// the two below: they run for every piece.)
inline char* next_piece(PieceReader& r) {
  if (r.end - r.begin < static_cast<std::size_t>(kLineBuffer) && !r.drained) refill(r);
  if (r.begin == r.end) return nullptr;
  return buffer_bytes(r) + r.begin;
}

// The furthest end the open piece can have: 127 bytes on, or the end of the
// file, where the NUL stands.
inline char* piece_limit(PieceReader& r) {
  constexpr std::size_t kLongestPiece = kLineBuffer - 1;
  return buffer_bytes(r) + r.begin + std::min(kLongestPiece, r.end - r.begin);
}

// Closes the open piece, whose scan stopped at `stop` (a byte of the piece,
// or its limit, with no line end before it), and returns its length, NULs
// included. The piece's bytes stay in place until next_piece.
inline std::size_t end_piece(PieceReader& r, const char* stop) {
  const char* piece = buffer_bytes(r) + r.begin;
  const char* limit = piece_limit(r);
  std::size_t length;
  if (stop < limit && *stop == '\n') {
    length = static_cast<std::size_t>(stop - piece) + 1;
  } else {  // the scan stopped short of the line end, or there is none before the limit
    const void* line_end = std::memchr(stop, '\n', static_cast<std::size_t>(limit - stop));
    length = line_end != nullptr
                 ? static_cast<std::size_t>(static_cast<const char*>(line_end) - piece) + 1
                 : static_cast<std::size_t>(limit - piece);
  }
  r.begin += length;
  return length;
}

}  // namespace scatgrd
