// Seed lines gathered in one large buffer and handed to the seed file in
// big writes: the seed pass formats its numbers without printf and without
// holding any seed beyond the buffer. Its bytes are those of the plain
// fprintf line of seed_writer.h, the reference it is tested against.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "sowgen/g_format.h"

namespace sowgen {

// Bytes gathered before they go to the file.
constexpr std::size_t kSeedBufferSize = std::size_t{1} << 18;

// The tail of a cell's seed lines, " %lG 0\n" with the seed mass: every seed
// of a cell carries the same mass, so it is formatted once per cell.
struct SeedMassText {
  char text[kGTextRoom + 8] = {};
  std::size_t length = 0;
};

struct SeedBuffer {
  std::FILE* file = nullptr;
  std::vector<char> bytes;  // allocated once, kSeedBufferSize plus room for one line
  std::size_t used = 0;
};

// A buffer in front of the open seed file.
SeedBuffer seed_buffer_for(std::FILE* file);

SeedMassText seed_mass_text(double s);

// Appends "%lG %lG %lG %lG 0\n" with x, y, z and the cell's seed mass.
void append_seed_line(SeedBuffer& buffer, double x, double y, double z, const SeedMassText& mass);

// Hands the gathered bytes to the file with fwrite; a failed write shows in
// the file's error flag, which the close of the seed file reports.
void flush_seed_buffer(SeedBuffer& buffer);

}  // namespace sowgen
