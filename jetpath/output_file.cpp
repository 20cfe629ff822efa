/*
 * Opens result files into owning handles and closes them with a check, handing any failure back as
 * a Stop.
 */
#include "jetpath/output_file.h"

namespace jetpath {

Outcome create_output(File& file, const char* name, StopStatus status, const char* message) {
  file.reset(std::fopen(name, "w"));
  if (file == nullptr) return make_stop(status, "%s", message);
  return std::nullopt;
}

Outcome close_output(File& file, const char* name) {
  // Released first so that the handle's deleter cannot close the stream a second time.
  std::FILE* const open = file.release();
  const bool flushed = std::fflush(open) == 0 && std::ferror(open) == 0;
  const bool closed = std::fclose(open) == 0;
  if (!flushed || !closed)
    return make_stop(kCannotWriteOutput, "can't write output file %s\n", name);
  return std::nullopt;
}

}  // namespace jetpath
