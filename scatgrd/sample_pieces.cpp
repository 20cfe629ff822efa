#include "scatgrd/sample_pieces.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace scatgrd {

void refill(PieceReader& r) {
  char* buffer = buffer_bytes(r);
  const std::size_t rest = r.end - r.begin;
  std::memmove(buffer, buffer + r.begin, rest);
  r.begin = 0;
  r.end = rest;
  while (!r.drained && r.end < r.block) {
    const std::size_t asked = r.block - r.end;
    const std::size_t got = std::fread(buffer + r.end, 1, asked, r.file);
    r.end += got;
    if (got < asked) r.drained = true;  // the end of the file, or a read error: fgets stops too
  }
  buffer[r.end] = '\0';
}

PieceReader piece_reader(std::FILE* file, std::size_t block) {
  PieceReader r;
  r.file = file;
  r.block = std::max(block, static_cast<std::size_t>(kLineBuffer));
  // zero-filled, so that the padding the scans may read holds defined bytes
  r.buffer.reset(new (std::nothrow) char[kScanLead + r.block + 1 + kScanPadding]());
  return r;
}

}  // namespace scatgrd
