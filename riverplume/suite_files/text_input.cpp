#include "riverplume/suite_files/text_input.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "riverplume/errors.h"

namespace riverplume {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::size_t skip_separators(std::string_view text, std::size_t at) {
  while (at < text.size() && is_separator(text[at])) ++at;
  return at;
}

}  // namespace

TextFile open_text(const std::string& path) {
  TextFile in;
  in.path = path;
  in.file = std::fopen(path.c_str(), "rb");
  if (in.file == nullptr) fail_at(Status::kCannotOpen, path, 0, "can't open file");
  return in;
}

bool next_line(TextFile& in) {
  char* buffer = nullptr;
  std::size_t capacity = 0;
  const ssize_t length = getline(&buffer, &capacity, in.file);
  if (length < 0) {
    std::free(buffer);
    if (std::ferror(in.file)) fail_at(Status::kCannotOpen, in.path, in.line + 1, "read error");
    return false;
  }
  in.text.assign(buffer, static_cast<std::size_t>(length));
  std::free(buffer);
  while (!in.text.empty() && (in.text.back() == '\n' || in.text.back() == '\r'))
    in.text.pop_back();
  ++in.line;
  return true;
}

void rewind_text(TextFile& in) {
  std::rewind(in.file);
  in.line = 0;
  in.text.clear();
}

void close_text(TextFile& in) {
  if (in.file != nullptr) std::fclose(in.file);
  in.file = nullptr;
}

int scan_numbers(std::string_view text, double* values, int max) {
  int count = 0;
  std::size_t at = skip_separators(text, 0);
  while (count < max && at < text.size()) {
    // from_chars reads no leading '+', which printf never writes but a hand-made file may hold.
    if (text[at] == '+') ++at;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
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
  rest = text.substr(skip_separators(text, next));
  return true;
}

void scan_row(const TextFile& in, double* values, int needed, const char* what) {
  const int found = scan_numbers(in.text, values, needed);
  for (int n = 0; n < found; ++n)
    if (!std::isfinite(values[n]))
      fail_at(Status::kNotFinite, in.path, in.line, "value %d is not a finite number: %s", n + 1,
              in.text.c_str());
  if (found < needed)
    fail_at(Status::kBadLine, in.path, in.line, "expected %d numbers (%s), found %d: \"%s\"",
            needed, what, found, in.text.c_str());
}

}  // namespace riverplume
