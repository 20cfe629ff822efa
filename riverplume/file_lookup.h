// Looking at folders and files without exceptions: a name too long, a
// folder the user may not read or search, or a file gone in between give
// kCannotOpen with the path instead of ending the process.
#pragma once

#include <filesystem>
#include <vector>

#include "riverplume/expected.h"

namespace riverplume {

// Whether `path` names something, following symbolic links (a dangling one
// names nothing).
Expected<bool> path_exists(const std::filesystem::path& path);

// Whether `path` names a folder (following symbolic links); false when it
// names nothing or something else.
Expected<bool> is_folder(const std::filesystem::path& path);

// `path` made absolute against the current folder.
Expected<std::filesystem::path> absolute_path(const std::filesystem::path& path);

// `path` relative to the folder `base`, both resolved as the file system
// has them (symbolic links followed).
Expected<std::filesystem::path> relative_path(const std::filesystem::path& path,
                                              const std::filesystem::path& base);

// The size of the file at `path`.
Expected<std::uintmax_t> file_bytes(const std::filesystem::path& path);

enum class EntryKind { kFolder, kFile };

// The sub-folders or the regular files of `folder` (symbolic links
// followed), sorted by name.
Expected<std::vector<std::filesystem::path>> folder_entries(const std::filesystem::path& folder,
                                                            EntryKind kind);

// Every regular file in `folder` and, to any depth, in its sub-folders
// (symbolic links to folders are not entered), sorted.
Expected<std::vector<std::filesystem::path>> files_below(const std::filesystem::path& folder);

}  // namespace riverplume
