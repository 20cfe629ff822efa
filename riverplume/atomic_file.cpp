#include "riverplume/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "riverplume/file_closer.h"

namespace riverplume {

namespace {

// Removes the temporary file on the way out unless it was renamed.
struct TemporaryFile {
  std::string name;
  bool kept = false;
  ~TemporaryFile() {
    if (!kept) std::remove(name.c_str());
  }
};

}  // namespace

Outcome write_file_atomically(const std::string& path, const std::string& bytes) {
  std::string name = path + ".tmp-XXXXXX";
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) return failure_at(Status::kCannotWrite, path, 0, "can't create output file");
  TemporaryFile temporary{name};
  OwnedFile file(fdopen(descriptor, "wb"));
  if (file == nullptr) {
    close(descriptor);
    return failure_at(Status::kCannotWrite, path, 0, "can't create output file");
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed)
    return failure_at(Status::kCannotWrite, path, 0, "can't write output file");
  // mkstemp makes the file private; a picture is as readable as any other result file.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(name.c_str(), 0666 & ~mask);
  if (std::rename(name.c_str(), path.c_str()) != 0)
    return failure_at(Status::kCannotWrite, path, 0, "can't write output file");
  temporary.kept = true;
  return Done{};
}

}  // namespace riverplume
