// Line-by-line reading of the suite's text files, with the line number kept
// for messages, and locale-independent number scanning.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "riverplume/expected.h"
#include "riverplume/file_closer.h"

namespace riverplume {

struct BufferFree {
  void operator()(char* buffer) const { std::free(buffer); }
};

// An input file opened for reading; `line` is the number of the last line
// read. The file is closed when the object goes.
struct TextFile {
  std::string path;
  OwnedFile file;
  long line = 0;
  std::string text;  // the last line read, without its line end
  std::unique_ptr<char, BufferFree> buffer;  // getline's buffer, kept from line to line
  std::size_t capacity = 0;
};

// Opens `path`; a missing or unreadable file gives kCannotOpen.
Expected<TextFile> open_text(const std::string& path);

// Reads the next line into `in.text` without its line feed and the carriage
// returns before it: true, false at the end of the file, or the read error
// (kCannotOpen).
Expected<bool> next_line(TextFile& in);

// As next_line, but only the line feed is taken off: a console line keeps
// the carriage returns it was overwritten with.
Expected<bool> next_console_line(TextFile& in);

// Starts again at the first line.
void rewind_text(TextFile& in);

// Scans up to `max` numbers separated by blanks or tabs from the start of
// `text` (the suite writes no commas between the numbers of these files); stops at the first token that is not a number and
// returns how many were read. Numbers are read as in the "C" locale.
int scan_numbers(std::string_view text, double* values, int max);

// Scans the leading integer of `text` (a count line such as "20 Nx");
// false when the line does not start with one.
bool scan_count(std::string_view text, long& count, std::string_view& rest);

// Scans numbers as scan_numbers; fewer than `needed` give kBadLine, one of
// them not finite kNotFinite, each naming the file and line. `what` names
// the fields in the message.
Outcome scan_row(const TextFile& in, double* values, int needed, const char* what);

}  // namespace riverplume
