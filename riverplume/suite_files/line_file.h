// Reading a text file line by line for the readers that give their result
// back as a value: the file closes itself, and a failure names the file and
// the line.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "riverplume/expected.h"
#include "riverplume/file_closer.h"

namespace riverplume {

// An input file opened for reading; `line` is the number of the last line read.
struct LineFile {
  std::string path;
  std::unique_ptr<FILE, FileCloser> file;
  long line = 0;
  std::string text;  // the last line read, without its line end (LF or CR LF)
};

// Opens `path` (kCannotOpen when it cannot be read).
Expected<LineFile> open_line_file(const std::string& path);

// Reads the next line into `in.text`: true for a line, false at the end of
// the file; a read error is a failure (kCannotOpen).
Expected<bool> read_line(LineFile& in);

// As read_line, with the line's bytes as they stand in the file, its line
// end included.
Expected<bool> read_raw_line(LineFile& in);

// The blank-separated words of `text` (blanks, tabs, carriage returns).
std::size_t split_words(std::string_view text, std::string_view* words, std::size_t max);

// Whether the whole of `word` is one number as printf writes it ("12.50",
// "-0.00", "1E-05", "nan", "-nan", "inf"); the number goes to `value`.
bool whole_number(std::string_view word, double& value);

}  // namespace riverplume
