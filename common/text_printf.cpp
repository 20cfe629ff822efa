/*
 * Formats twice, first to measure the text and then to fill a string of exactly that length.
 */
#include "common/text_printf.h"

#include <cstdio>

namespace common {

std::string text_vprintf(const char* format, va_list args) {
  va_list again;
  // Measuring uses up a va_list, so it reads a copy and leaves args for the writing pass.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The string's own terminator slot takes vsnprintf's closing zero.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string text_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = text_vprintf(format, args);
  va_end(args);
  return text;
}

}  // namespace common
