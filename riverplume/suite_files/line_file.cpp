/*
 * Steps through a text file one line at a time and turns its words into numbers. A LineFile
 * carries the handle, the line count and getline's buffer from call to call; read_raw_line does
 * the reading, and the other two line readers only trim its result. The parsing half needs no open
 * file: scan_numbers cuts words with split_words and tests them with whole_number, and scan_row,
 * called after a successful read, turns a shortfall into a failure.
 */
#include "riverplume/suite_files/line_file.h"

#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace riverplume {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A number or a count as the suite's files may hold it: from_chars reads
// no leading '+', which printf writes only when asked to but a file made by
// hand may hold.
std::string_view without_plus(std::string_view word) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  return word;
}

}  // namespace

Expected<LineFile> open_line_file(const std::string& path) {
  LineFile in;
  in.path = path;
  in.file.reset(std::fopen(path.c_str(), "rb"));
  if (in.file == nullptr)
    return failure_at(Status::kCannotOpen, path, 0, "can't open file: %s", std::strerror(errno));
  return in;
}

Expected<bool> read_raw_line(LineFile& in) {
  // getline may move the buffer with realloc, so ownership is given up for the call and taken back
  // before the length is looked at, as a failed call can have allocated too. buffer and capacity
  // describe one block and must change together.
  char* buffer = in.buffer.release();
  errno = 0;
  const ssize_t length = getline(&buffer, &in.capacity, in.file.get());
  const int error = errno;
  in.buffer.reset(buffer);
  if (length < 0) {
    // A negative length stands for both the end of the file and an error; ferror tells them apart.
    if (std::ferror(in.file.get()))
      return failure_at(Status::kCannotOpen, in.path, in.line + 1, "can't read file: %s",
                        std::strerror(error != 0 ? error : EIO));
    return false;
  }
  in.text.assign(buffer, static_cast<std::size_t>(length));
  ++in.line;
  return true;
}

Expected<bool> read_line(LineFile& in) {
  const Expected<bool> read = read_raw_line(in);
  if (read && *read)
    while (!in.text.empty() && (in.text.back() == '\n' || in.text.back() == '\r'))
      in.text.pop_back();
  return read;
}

Expected<bool> read_console_line(LineFile& in) {
  const Expected<bool> read = read_raw_line(in);
  if (read && *read && !in.text.empty() && in.text.back() == '\n') in.text.pop_back();
  return read;
}

Outcome rewind_line_file(LineFile& in) {
  if (std::fseek(in.file.get(), 0L, SEEK_SET) != 0)
    return failure_at(Status::kCannotOpen, in.path, 0,
                      "can't rewind the file: it must be read twice (a pipe, for example)");
  std::clearerr(in.file.get());
  in.line = 0;
  in.text.clear();
  return Done{};
}

std::size_t split_words(std::string_view text, std::string_view* words, std::size_t max) {
  std::size_t count = 0, at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at == text.size()) break;
    std::size_t end = at;
    while (end < text.size() && !is_blank(text[end])) ++end;
    // With max 1, "7 8 9" gives 2 and words[0] is still "7"; scan_numbers relies on this.
    if (count == max) return max + 1;  // more words than the caller has room for
    words[count++] = text.substr(at, end - at);
    at = end;
  }
  return count;
}

bool whole_number(std::string_view word, double& value) {
  word = without_plus(word);
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Text left over refuses the word: "1.5x" fails, though value then already holds 1.5, so callers
  // must look at the result first.
  return error == std::errc() && end == word.data() + word.size();
}

bool whole_count(std::string_view word, long& value) {
  word = without_plus(word);
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

int scan_numbers(std::string_view text, double* values, int max) {
  int count = 0;
  std::size_t at = 0;
  while (count < max) {
    std::string_view word;
    const std::size_t found = split_words(text.substr(at), &word, 1);
    if (found == 0 || !whole_number(word, values[count])) break;
    ++count;
    // word is a view into text, so its end is the next start: in "1 2.5 x", at goes 0, 1, 5, then
    // x ends the scan with 2 numbers.
    at = static_cast<std::size_t>(word.data() + word.size() - text.data());
  }
  return count;
}

Outcome scan_row(const LineFile& in, double* values, int needed, const char* what, bool finite) {
  const int found = scan_numbers(in.text, values, needed);
  // Looked at before the number of values, so "nan 1" with 4 needed gives kNotFinite, not
  // kBadLine.
  for (int n = 0; finite && n < found; ++n)
    if (!std::isfinite(values[n]))
      return failure_at(Status::kNotFinite, in.path, in.line, "value %d is not a finite number: %s",
                        n + 1, in.text.c_str());
  if (found < needed)
    return failure_at(Status::kBadLine, in.path, in.line,
                      "expected %d numbers (%s), found %d: \"%s\"", needed, what, found,
                      in.text.c_str());
  return Done{};
}

}  // namespace riverplume
