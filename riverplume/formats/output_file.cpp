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

Expected<PendingFile> begin_file(const std::string& path, bool open_stream) {
  PendingFile file;
  file.path = path;
  std::string temporary = path + ".tmp-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0)
    return failure_at(Status::kCannotWrite, path, 0, "can't create output file: %s", std::strerror(errno));
  file.temporary = temporary;
  // mkstemp makes the file private; an export is as readable as any result file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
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
