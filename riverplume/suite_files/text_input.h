// Line-by-line reading of the suite's text files, with the line number kept
// for messages, and locale-independent number scanning.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace riverplume {

// An input file opened for reading; `line` is the number of the last line read.
struct TextFile {
  std::string path;
  FILE* file = nullptr;
  long line = 0;
  std::string text;  // the last line read, without its line end
};

// Opens `path`; a missing or unreadable file ends the run (kCannotOpen).
TextFile open_text(const std::string& path);

// Reads the next line into `in.text`; false at the end of the file.
bool next_line(TextFile& in);

// Starts again at the first line.
void rewind_text(TextFile& in);

void close_text(TextFile& in);

// Scans up to `max` numbers separated by blanks or tabs from the start of
// `text` (the suite writes no commas between the numbers of these files); stops at the first token that is not a number and
// returns how many were read. Numbers are read as in the "C" locale.
int scan_numbers(std::string_view text, double* values, int max);

// Scans the leading integer of `text` (a count line such as "20 Nx");
// false when the line does not start with one.
bool scan_count(std::string_view text, long& count, std::string_view& rest);

// Scans numbers as scan_numbers and ends the run, naming the file and line,
// when fewer than `needed` are found (kBadLine) or one of them is not
// finite (kNotFinite). `what` names the fields in the message.
void scan_row(const TextFile& in, double* values, int needed, const char* what);

}  // namespace riverplume
