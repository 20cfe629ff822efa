// printf into a std::string, for the messages that the programs and the
// front door build before they print them.
#pragma once

#include <cstdarg>
#include <string>

namespace common {

// The text printf would print for `format` and its arguments (empty when
// the format cannot be printed).
std::string text_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text_vprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace common
