#include "riverplume/formats/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace riverplume {

namespace {

// A large buffer: the seed files' tables run to hundreds of megabytes.
constexpr std::size_t kStreamBuffer = 1 << 20;

}  // namespace

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path(std::move(other.path)),
      temporary(std::move(other.temporary)),
      stream(std::exchange(other.stream, nullptr)),
      committed(std::exchange(other.committed, true)) {}

PendingFile::~PendingFile() {
  if (stream != nullptr) std::fclose(stream);
  if (!committed && !temporary.empty()) std::remove(temporary.c_str());
}

namespace {

// The process's file mode mask, read without changing it: the sweep writes
// exports from several threads at once, and a mask set to 0 for a moment by
// one of them would be inherited by the jetpath another one starts (or kept
// at 0 when two of them swap it at once).
mode_t read_umask() {
  FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  unsigned mask = 0;
  bool found = false;
  while (status != nullptr && !found && std::fgets(line, sizeof line, status) != nullptr)
    found = std::sscanf(line, "Umask: %o", &mask) == 1;
  if (status != nullptr) std::fclose(status);
  return found ? static_cast<mode_t>(mask) : static_cast<mode_t>(022);
}

// Read once: riverplume never sets the mask, and a sweep writes two
// exports for each of its cases.
mode_t process_umask() {
  static const mode_t mask = read_umask();
  return mask;
}

}  // namespace

Expected<PendingFile> begin_file(const std::string& path, bool open_stream) {
  PendingFile file;
  file.path = path;
  std::string temporary = path + ".tmp-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0)
    return failure_at(Status::kCannotWrite, path, 0, "can't create output file: %s", std::strerror(errno));
  file.temporary = temporary;
  // mkstemp makes the file private; an export is as readable as any result file.
  fchmod(descriptor, 0666 & ~process_umask());
  if (!open_stream) {
    close(descriptor);
    return file;
  }
  file.stream = fdopen(descriptor, "wb");
  if (file.stream == nullptr) {
    close(descriptor);
    return failure_at(Status::kCannotWrite, path, 0, "can't create output file: %s", std::strerror(errno));
  }
  std::setvbuf(file.stream, nullptr, _IOFBF, kStreamBuffer);
  return file;
}

Outcome commit_file(PendingFile& file) {
  if (file.stream != nullptr) {
    const bool written = std::ferror(file.stream) == 0;
    const bool closed = std::fclose(file.stream) == 0;
    file.stream = nullptr;
    if (!written || !closed)
      return failure_at(Status::kCannotWrite, file.path, 0, "can't write output file");
  }
  if (std::rename(file.temporary.c_str(), file.path.c_str()) != 0)
    return failure_at(Status::kCannotWrite, file.path, 0, "can't write output file: %s",
                      std::strerror(errno));
  file.committed = true;
  return Done{};
}

}  // namespace riverplume
