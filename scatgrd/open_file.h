// A C stream that closes itself: a step that gives up half-way leaves no file open.
#pragma once

#include <cstdio>
#include <memory>

namespace scatgrd {

struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using OpenFile = std::unique_ptr<FILE, FileCloser>;

}  // namespace scatgrd
