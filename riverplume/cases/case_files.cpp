#include "riverplume/cases/case_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "riverplume/formats/output_file.h"

namespace riverplume {

namespace {

// Read in one piece where the file's size is known: a sweep reads a few
// files of every case, and one allocation and one copy each is all they need.
constexpr std::size_t kReadPiece = 1 << 16;

}  // namespace

Expected<std::string> read_whole_file(const std::string& path, const char* what) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return failure_at(Status::kCannotOpen, path, 0, "can't open %s", what);
  struct stat info {};
  std::string text;
  const bool sized = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  // A file that grows while it is read is read to its end all the same.
  text.resize(sized ? static_cast<std::size_t>(info.st_size) + 1 : kReadPiece);
  std::size_t length = 0;
  int error = 0;
  for (;;) {
    if (length == text.size()) text.resize(text.size() + kReadPiece);
    const ssize_t got = read(descriptor, text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      break;
    }
    length += static_cast<std::size_t>(got);
  }
  close(descriptor);
  // A folder opens but does not read: nothing in it, as an input stream reads one.
  if (error != 0 && error != EISDIR) return failure_at(Status::kCannotOpen, path, 0, "can't read %s", what);
  text.resize(length);
  return text;
}

Outcome write_whole_file(const std::string& path, std::string_view bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return failure_at(Status::kCannotWrite, path, 0, "can't create the file");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written)
    return failure_at(Status::kCannotWrite, path, 0, "can't write the file completely");
  return Done{};
}

Outcome replace_whole_file(const std::string& path, std::string_view bytes) {
  return write_file_atomically(path, bytes);
}

}  // namespace riverplume
