#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace plume_fuzz {

namespace {

std::string scratch;       // the scratch directory, once made
const char* input_name;    // the last input file written there

void remove_scratch() {
  if (scratch.empty()) return;
  if (input_name != nullptr) unlink((scratch + "/" + input_name).c_str());
  rmdir(scratch.c_str());
}

const std::string& scratch_directory() {
  if (scratch.empty()) {
    // Memory-backed /dev/shm when there is one: every input is a file
    // written and read, which on a disk is most of the time of a run.
    const char* tmp = std::getenv("TMPDIR");
    const char* base = tmp != nullptr && *tmp != '\0'       ? tmp
                       : access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm"
                                                              : "/tmp";
    std::string pattern = std::string(base) + "/plume-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    scratch = pattern;
    std::atexit(remove_scratch);
  }
  return scratch;
}

int home = -1;  // the directory the fuzzer was started in

}  // namespace

InScratch::InScratch() {
  if (home < 0) home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || chdir(scratch_directory().c_str()) != 0) {
    std::perror("scratch directory");
    std::abort();
  }
}

InScratch::~InScratch() {
  if (fchdir(home) != 0) std::abort();
}

void write_input(const char* name, const std::uint8_t* data, std::size_t size) {
  input_name = name;
  std::FILE* out = std::fopen(name, "wb");
  if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) {
    std::perror(name);
    std::abort();
  }
}

std::FILE* input_file(const char* name, const std::uint8_t* data, std::size_t size) {
  write_input(name, data, size);
  std::FILE* in = std::fopen(name, "r");
  if (in == nullptr) {
    std::perror(name);
    std::abort();
  }
  return in;
}

}  // namespace plume_fuzz

// The readers take blocks as large as the counts in the input say (up to
// 16 GB for a grid axis); refusing those above 1 GB with a null pointer, as
// a smaller machine would, keeps the fuzzer's memory limit out of the way
// and exercises the readers' "can't allocate memory" stops.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}
