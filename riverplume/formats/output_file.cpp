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

Failure cannot_create(const std::string& path, int error) {
  return failure_at(Status::kCannotWrite, path, 0, "can't create output file: %s",
                    std::strerror(error));
}

// A write that failed before the close leaves its reason in errno, unless a
// later call of the writer cleared it.
Failure cannot_write(const std::string& path, int error) {
  if (error == 0) return failure_at(Status::kCannotWrite, path, 0, "can't write output file");
  return failure_at(Status::kCannotWrite, path, 0, "can't write output file: %s",
                    std::strerror(error));
}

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

Expected<PendingFile> begin_file(const std::string& path, bool open_stream) {
  PendingFile file;
  file.path = path;
  std::string temporary = path + ".tmp-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return cannot_create(path, errno);
  file.temporary = temporary;
  // mkstemp makes the file private; a result is as readable as any file.
  fchmod(descriptor, 0666 & ~process_umask());
  if (!open_stream) {
    close(descriptor);
    return file;
  }
  file.stream = fdopen(descriptor, "wb");
  if (file.stream == nullptr) {
    const int error = errno;
    close(descriptor);
    return cannot_create(path, error);
  }
  std::setvbuf(file.stream, nullptr, _IOFBF, kStreamBuffer);
  return file;
}

Outcome commit_file(PendingFile& file) {
  if (file.stream != nullptr) {
    const int earlier = errno;  // the reason of a write that failed before
    errno = 0;
    const bool flushed = std::fflush(file.stream) == 0;
    int error = flushed ? earlier : errno;
    const bool written = flushed && std::ferror(file.stream) == 0;
    const bool closed = std::fclose(file.stream) == 0;
    if (written && !closed) error = errno;
    file.stream = nullptr;
    if (!written || !closed) return cannot_write(file.path, error);
  }
  if (std::rename(file.temporary.c_str(), file.path.c_str()) != 0)
    return cannot_write(file.path, errno);
  file.committed = true;
  return Done{};
}

Outcome write_file_atomically(const std::string& path, std::string_view bytes) {
  Expected<PendingFile> file = begin_file(path, true);
  if (!file) return file.error();
  errno = 0;
  std::fwrite(bytes.data(), 1, bytes.size(), file->stream);
  return commit_file(*file);
}

}  // namespace riverplume
