// Reading a text file line by line, with the number of each line kept for
// messages, and the locale-independent reading of the numbers on a line:
// the one line reader of every reader of the suite's files and of check.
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
struct LineFile {
  std::string path;
  OwnedFile file;
  long line = 0;
  std::string text;  // the last line read (without its line end, but for read_raw_line)
  std::unique_ptr<char, BufferFree> buffer;  // getline's buffer, kept from line to line
  std::size_t capacity = 0;
};

// Opens `path` for reading: kCannotOpen with the system's reason when it
// cannot be ("FILE: can't open file: No such file or directory").
Expected<LineFile> open_line_file(const std::string& path);

// Reads the next line into `in.text` without its line feed and the carriage
// returns before it (LF and CR LF line ends): true for a line, false at the
// end of the file; a read error is kCannotOpen ("FILE:LINE: can't read file:
// Is a directory").
Expected<bool> read_line(LineFile& in);

// As read_line, but only the line feed is taken off: a console line keeps
// the carriage returns it was overwritten with.
Expected<bool> read_console_line(LineFile& in);

// As read_line, with the line's bytes as they stand in the file, its line
// feed included when it has one.
Expected<bool> read_raw_line(LineFile& in);

// Back to the first line, for a second pass; a file that cannot be read
// twice (a pipe) is kCannotOpen.
Outcome rewind_line_file(LineFile& in);

// The blank-separated words of `text` (blanks, tabs, carriage returns) into
// `words`; max + 1 when there are more than `max`.
std::size_t split_words(std::string_view text, std::string_view* words, std::size_t max);

// Whether the whole of `word` is one number as printf writes it ("12.50",
// "-0.00", "1E-05", "nan", "-nan", "inf"; a leading '+' is taken too); the
// number goes to `value`. Numbers are read as in the "C" locale.
bool whole_number(std::string_view word, double& value);

// Whether the whole of `word` is one integer ("20", "+20"), into `value`.
bool whole_count(std::string_view word, long& value);

// The leading numbers of `text`, up to `max` of them: the words from the
// first on that are whole numbers (the suite writes no commas between the
// numbers of its files); returns how many were read.
int scan_numbers(std::string_view text, double* values, int max);

// Scans the `needed` leading numbers of the line just read, as
// scan_numbers; fewer give kBadLine, and with `finite` one that is not
// finite kNotFinite, each naming the file and the line. `what` names the
// fields in the message ("expected 4 numbers (x y u v), found 2: \"1 2\"").
Outcome scan_row(const LineFile& in, double* values, int needed, const char* what,
                 bool finite = true);

}  // namespace riverplume
