// What the reader fuzz targets share: a scratch directory for the input
// file, a stop that unwinds instead of ending the process, and the release
// of the readers' allocations between inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace plume_fuzz {

// What the programs' error exits throw once their hook is set: the code
// or status they would have ended the process with.
struct Stop {
  int code;
};

// The hook handed to stop_run, error_exit and fatal_error.
[[noreturn]] void throw_stop(int code);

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

// Frees every block taken with calloc inside an InScratch since the last
// call. The fuzz targets are linked with -Wl,--wrap=calloc, so the calloc
// calls of the statically linked code (the readers') pass through a
// recorder; a run that stops half-way leaves its blocks reachable only there.
void free_reader_blocks();

}  // namespace plume_fuzz
