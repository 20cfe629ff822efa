// What the reader fuzz targets share: a scratch directory for the input
// file, and the input written there. The readers give back their failures
// as values and own what they take, so a target simply calls its reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace plume_fuzz {

// While one of these lives, the process works in its scratch directory (made
// on first use under $TMPDIR, else /dev/shm or /tmp, removed at exit), so that any file the
// code creates lands there; the destructor goes back to the directory the
// fuzzer was started in, where its corpus and artifact paths point.
struct InScratch {
  InScratch();
  ~InScratch();
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;
};

// Writes the input to `name` in the current (scratch) directory; aborts
// when that fails.
void write_input(const char* name, const std::uint8_t* data, std::size_t size);

// Writes the input as write_input does and opens it for reading as text.
std::FILE* input_file(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace plume_fuzz
