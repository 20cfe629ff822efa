#include "riverplume/file_lookup.h"

#include <algorithm>
#include <system_error>

namespace riverplume {

namespace fs = std::filesystem;

namespace {

// With the system's reason, as the readers give it ("can't open folder:
// Permission denied").
Failure cannot_open(const fs::path& path, const char* what, const std::error_code& error) {
  return failure_at(Status::kCannotOpen, path.string(), 0, "can't open %s: %s", what,
                    error.message().c_str());
}

// The type of `path`; not_found is an answer, an unknown type (the lookup
// itself failed) is a failure.
Expected<fs::file_type> type_of(const fs::path& path, const char* what) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::none) return cannot_open(path, what, error);
  return status.type();
}

// The names in `folder`, sorted, so that the first entry whose type cannot
// be had is the same at every run.
Expected<std::vector<fs::path>> sorted_names(const fs::path& folder) {
  std::vector<fs::path> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    names.push_back(entry->path());
  if (error) return cannot_open(folder, "folder", error);
  std::sort(names.begin(), names.end());
  return names;
}

// The type of `path` without following a symbolic link.
Expected<fs::file_type> own_type_of(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::none) return cannot_open(path, "file", error);
  return status.type();
}

// The files of `folder` and of its sub-folders, into `files`.
Outcome collect_files(const fs::path& folder, std::vector<fs::path>& files) {
  const Expected<std::vector<fs::path>> names = sorted_names(folder);
  if (!names) return names.error();
  for (const fs::path& name : *names) {
    const Expected<fs::file_type> type = type_of(name, "file");
    if (!type) return type.error();
    const Expected<fs::file_type> own = own_type_of(name);
    if (!own) return own.error();
    if (*type == fs::file_type::regular) {
      files.push_back(name);
    } else if (*own == fs::file_type::directory) {
      if (const Outcome below = collect_files(name, files); !below) return below;
    }
  }
  return Done{};
}

}  // namespace

Expected<bool> path_exists(const fs::path& path) {
  const Expected<fs::file_type> type = type_of(path, "file");
  if (!type) return type.error();
  return *type != fs::file_type::not_found;
}

Expected<bool> is_folder(const fs::path& path) {
  const Expected<fs::file_type> type = type_of(path, "folder");
  if (!type) return type.error();
  return *type == fs::file_type::directory;
}

Expected<fs::path> absolute_path(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return cannot_open(path, "folder", error);
  return absolute;
}

Expected<fs::path> relative_path(const fs::path& path, const fs::path& base) {
  std::error_code error;
  fs::path relative = fs::relative(path, base, error);
  if (error) return cannot_open(path, "file", error);
  return relative;
}

Expected<std::uintmax_t> file_bytes(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t bytes = fs::file_size(path, error);
  if (error) return cannot_open(path, "file", error);
  return bytes;
}

Expected<std::vector<fs::path>> folder_entries(const fs::path& folder, EntryKind kind) {
  const Expected<std::vector<fs::path>> names = sorted_names(folder);
  if (!names) return names.error();
  const fs::file_type wanted =
      kind == EntryKind::kFolder ? fs::file_type::directory : fs::file_type::regular;
  std::vector<fs::path> entries;
  for (const fs::path& name : *names) {
    const Expected<fs::file_type> type = type_of(name, "file");
    if (!type) return type.error();
    if (*type == wanted) entries.push_back(name);
  }
  return entries;
}

Expected<std::vector<fs::path>> files_below(const fs::path& folder) {
  std::vector<fs::path> files;
  if (const Outcome collected = collect_files(folder, files); !collected) return collected.error();
  std::sort(files.begin(), files.end());  // a folder's files and its sub-folders' interleave
  return files;
}

}  // namespace riverplume
