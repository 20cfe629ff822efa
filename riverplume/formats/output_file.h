// A result file (a picture, a page, an export, a case's file) written under
// a temporary name in its folder and renamed to its own name once
// complete, so that a failure never leaves a half-written file under the
// name, and an earlier file of that name stays as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "riverplume/expected.h"

namespace riverplume {

struct PendingFile {
  std::string path;       // the name the file gets when complete
  std::string temporary;  // where it is written until then: PATH.tmp-XXXXXX
  FILE* stream = nullptr; // open on `temporary` for the writers that use stdio
  bool committed = false;

  PendingFile() = default;
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  PendingFile(const PendingFile&) = delete;
  ~PendingFile();  // closes the stream and removes the temporary file unless committed
};

// Creates the temporary file of `path`, as readable as any file the user
// creates (the process's file mode mask applied); with `open_stream` it
// stays open for writing as `stream`, else a library opens it by name.
// kCannotWrite with the system's reason ("can't create output file: ...").
Expected<PendingFile> begin_file(const std::string& path, bool open_stream);

// Closes the stream (a failed write shows there) and renames the file:
// kCannotWrite with the system's reason ("can't write output file: ...").
Outcome commit_file(PendingFile& file);

// Writes `bytes` to `path` through a pending file.
Outcome write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace riverplume
