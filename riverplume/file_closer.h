// A FILE* owned by a std::unique_ptr: closed when its owner goes, whatever
// path the reader or writer leaves by.
#pragma once

#include <cstdio>
#include <memory>

namespace riverplume {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace riverplume
