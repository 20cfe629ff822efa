#include "jetpath/stop.h"

#include <cstdarg>
#include <cstdio>

namespace jetpath {

Stop make_stop(StopStatus status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The string's own terminator slot takes vsnprintf's closing zero.
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, again);
  va_end(again);
  return Stop{status, message};
}

}  // namespace jetpath
