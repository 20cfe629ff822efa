/*
 * Collects seed lines in memory and writes them in blocks. A cell's mass tail is formatted once,
 * then copied behind each seed's coordinates. The last lines reach the file only through a final
 * flush_seed_buffer.
 */
#include "sowgen/seed_buffer.h"

#include <cstring>

namespace sowgen {
namespace {

// Three numbers, their blanks and the mass tail fit in this.
constexpr std::size_t kLineRoom = 3 * (kGTextRoom + 1) + sizeof(SeedMassText::text);

}  // namespace

SeedBuffer seed_buffer_for(std::FILE* file) {
  SeedBuffer buffer;
  buffer.file = file;
  buffer.bytes.resize(kSeedBufferSize + kLineRoom);
  return buffer;
}

SeedMassText seed_mass_text(double s) {
  SeedMassText mass;
  char* end = mass.text;
  *end++ = ' ';
  end = format_G(end, s);
  // Three bytes, without the terminator; length marks the end.
  memcpy(end, " 0\n", 3);
  mass.length = static_cast<std::size_t>(end + 3 - mass.text);
  return mass;
}

void append_seed_line(SeedBuffer& buffer, double x, double y, double z, const SeedMassText& mass) {
  // Tested before the line is added, so a line begun at 262,143 bytes runs into the spare 3 * 25 +
  // 32 = 107.
  if (buffer.used >= kSeedBufferSize) flush_seed_buffer(buffer);
  char* end = buffer.bytes.data() + buffer.used;
  end = format_G(end, x);
  *end++ = ' ';
  end = format_G(end, y);
  *end++ = ' ';
  end = format_G(end, z);
  memcpy(end, mass.text, sizeof mass.text);  // a fixed-size copy; the tail beyond length is scratch
  buffer.used = static_cast<std::size_t>(end - buffer.bytes.data()) + mass.length;
}

void flush_seed_buffer(SeedBuffer& buffer) {
  if (buffer.used > 0) fwrite(buffer.bytes.data(), 1, buffer.used, buffer.file);
  buffer.used = 0;
}

}  // namespace sowgen
