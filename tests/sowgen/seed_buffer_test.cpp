// Seed lines through the seed buffer against the plain fprintf line writer:
// the same bytes over many buffer flushes, and a failed write left in the
// file's error flag for the close of the seed file to report.
#include "sowgen/seed_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <algorithm>
#include <string>

#include "sowgen/seed_writer.h"

namespace {

std::string file_text(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  return text;
}

// Cells of a few seeds each, with coordinates and masses over many scales
// (and a few masses that are not finite), written both ways.
TEST(SeedBuffer, SameBytesAsFprintfOverManyFlushes) {
  std::FILE* buffered = std::tmpfile();
  std::FILE* plain = std::tmpfile();
  ASSERT_NE(buffered, nullptr);
  ASSERT_NE(plain, nullptr);
  sowgen::SeedBuffer buffer = sowgen::seed_buffer_for(buffered);
  std::mt19937_64 random(23);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_real_distribution<double> exponent(-8.0, 12.0);
  const double odd_masses[] = {std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 0.0, -0.0, 1e-320};
  long lines = 0;
  for (int cell = 0; cell < 60000; ++cell) {
    const double scale = std::pow(10.0, exponent(random));
    const double lo = (unit(random) - 0.5) * 2000.0 * scale;
    const double d = unit(random) * 60.0 * scale;
    const double s = cell % 1000 == 7 ? odd_masses[(cell / 1000) % 5] : std::pow(10.0, exponent(random));
    const sowgen::SeedMassText mass = sowgen::seed_mass_text(s);
    const int n = 1 + static_cast<int>(random() % 8);
    for (int seed = 0; seed < n; ++seed, ++lines) {
      const double x = unit(random) * d + lo;
      const double y = unit(random) * d - lo;
      const double z = unit(random) * d;
      sowgen::append_seed_line(buffer, x, y, z, mass);
      sowgen::write_seed_line(plain, x, y, z, s);
    }
  }
  sowgen::flush_seed_buffer(buffer);
  const std::string expected = file_text(plain);
  EXPECT_GT(expected.size(), 8 * sowgen::kSeedBufferSize);  // many flushes
  EXPECT_TRUE(file_text(buffered) == expected);             // not printed: megabytes
  std::printf("%ld lines, %zu bytes compared\n", lines, expected.size());
  std::fclose(buffered);
  std::fclose(plain);
}

TEST(SeedBuffer, FailedWriteShowsInTheFileErrorFlag) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  sowgen::SeedBuffer buffer = sowgen::seed_buffer_for(full);
  const sowgen::SeedMassText mass = sowgen::seed_mass_text(402.607);
  for (int seed = 0; seed < 20000; ++seed) sowgen::append_seed_line(buffer, 1, 2, 3, mass);
  sowgen::flush_seed_buffer(buffer);
  EXPECT_NE(std::ferror(full), 0);
  std::fclose(full);
}

}  // namespace
