/*
 * Reads files line by line through getline and scans numbers out of the lines. open_text comes
 * first; next_line and next_console_line then share read_line and differ only in what they strip
 * from the end. scan_row works on the line read last and takes its messages' path and line number
 * from the same TextFile.
 */
#include "riverplume/suite_files/text_input.h"

#include <sys/types.h>

#include <charconv>
#include <cmath>

namespace riverplume {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::size_t skip_separators(std::string_view text, std::size_t at) {
  while (at < text.size() && is_separator(text[at])) ++at;
  return at;
}

// The next line with its line end into in.text.
Expected<bool> read_line(TextFile& in) {
  // getline may move the block, so ownership is given up for the call and the pointer it leaves is
  // taken back even on failure; a stale pointer would be freed twice.
  char* buffer = in.buffer.release();
  const ssize_t length = getline(&buffer, &in.capacity, in.file.get());
  in.buffer.reset(buffer);
  if (length < 0) {
    // getline returns -1 both at the end and on an error; the failing line was not counted, hence
    // line + 1.
    if (std::ferror(in.file.get()))
      return failure_at(Status::kCannotOpen, in.path, in.line + 1, "read error");
    return false;
  }
  in.text.assign(buffer, static_cast<std::size_t>(length));
  ++in.line;
  return true;
}

}  // namespace

Expected<TextFile> open_text(const std::string& path) {
  TextFile in;
  in.path = path;
  in.file.reset(std::fopen(path.c_str(), "rb"));
  if (in.file == nullptr) return failure_at(Status::kCannotOpen, path, 0, "can't open file");
  return in;
}

Expected<bool> next_line(TextFile& in) {
  const Expected<bool> read = read_line(in);
  if (read && *read)
    while (!in.text.empty() && (in.text.back() == '\n' || in.text.back() == '\r'))
      in.text.pop_back();
  return read;
}

Expected<bool> next_console_line(TextFile& in) {
  const Expected<bool> read = read_line(in);
  if (read && *read && !in.text.empty() && in.text.back() == '\n') in.text.pop_back();
  return read;
}

void rewind_text(TextFile& in) {
  // This also clears the end-of-file and error flags, so a file read to its end can be read again.
  std::rewind(in.file.get());
  in.line = 0;
  in.text.clear();
}

int scan_numbers(std::string_view text, double* values, int max) {
  int count = 0;
  std::size_t at = skip_separators(text, 0);
  while (count < max && at < text.size()) {
    // from_chars reads no leading '+', which printf never writes but a hand-made file may hold.
    if (text[at] == '+') ++at;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // An out-of-range value such as 1e999 ends the scan here, while "inf" and "nan" are read as
    // numbers and left to scan_row.
    if (error != std::errc()) break;
    const std::size_t next = static_cast<std::size_t>(end - text.data());
    if (next < text.size() && !is_separator(text[next])) break;  // "12abc" is no number
    values[count++] = value;
    at = skip_separators(text, next);
  }
  return count;
}

bool scan_count(std::string_view text, long& count, std::string_view& rest) {
  std::size_t at = skip_separators(text, 0);
  if (at < text.size() && text[at] == '+') ++at;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), count);
  if (error != std::errc()) return false;
  const std::size_t next = static_cast<std::size_t>(end - text.data());
  // No blank is needed after the integer: "20 Nx" and "20Nx" both give 20 and "Nx".
  rest = text.substr(skip_separators(text, next));
  return true;
}

Outcome scan_row(const TextFile& in, double* values, int needed, const char* what) {
  const int found = scan_numbers(in.text, values, needed);
  // This goes before the count check: "1 nan" with three needed reports value 2, not a short row.
  for (int n = 0; n < found; ++n)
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
