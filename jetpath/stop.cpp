/*
 * Builds a Stop with its message already formatted; nothing is printed and the run continues.
 */
#include "jetpath/stop.h"

#include <cstdarg>

#include "common/text_printf.h"

namespace jetpath {

Stop make_stop(StopStatus status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  Stop stop{status, common::text_vprintf(format, args)};
  va_end(args);
  return stop;
}

}  // namespace jetpath
