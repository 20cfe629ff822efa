#include "riverplume/cases/case_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "riverplume/formats/output_file.h"

namespace riverplume {

Expected<std::string> read_whole_file(const std::string& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return failure_at(Status::kCannotOpen, path, 0, "can't open %s", what);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return failure_at(Status::kCannotOpen, path, 0, "can't read %s", what);
  return text.str();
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
  Expected<PendingFile> file = begin_file(path, true);
  if (!file) return file.error();
  std::fwrite(bytes.data(), 1, bytes.size(), file->stream);
  return commit_file(*file);
}

}  // namespace riverplume
