#include "riverplume/suite_files/line_file.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace riverplume {

Expected<LineFile> open_line_file(const std::string& path) {
  LineFile in;
  in.path = path;
  in.file.reset(std::fopen(path.c_str(), "rb"));
  if (!in.file) return failure_at(Status::kCannotOpen, path, 0, "can't open file: %s", std::strerror(errno));
  return in;
}

Expected<bool> read_raw_line(LineFile& in) {
  char* buffer = nullptr;
  std::size_t capacity = 0;
  const ssize_t length = getline(&buffer, &capacity, in.file.get());
  if (length < 0) {
    std::free(buffer);
    if (std::ferror(in.file.get()))
      return failure_at(Status::kCannotOpen, in.path, in.line + 1, "read error");
    return false;
  }
  in.text.assign(buffer, static_cast<std::size_t>(length));
  std::free(buffer);
  ++in.line;
  return true;
}

Expected<bool> read_line(LineFile& in) {
  const Expected<bool> read = read_raw_line(in);
  if (!read || !*read) return read;
  if (!in.text.empty() && in.text.back() == '\n') in.text.pop_back();
  if (!in.text.empty() && in.text.back() == '\r') in.text.pop_back();
  return true;
}

std::size_t split_words(std::string_view text, std::string_view* words, std::size_t max) {
  std::size_t count = 0, at = 0;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (at < text.size()) {
    while (at < text.size() && blank(text[at])) ++at;
    if (at == text.size()) break;
    std::size_t end = at;
    while (end < text.size() && !blank(text[end])) ++end;
    if (count == max) return max + 1;  // more words than the caller has room for
    words[count++] = text.substr(at, end - at);
    at = end;
  }
  return count;
}

bool whole_number(std::string_view word, double& value) {
  // from_chars reads no leading '+', which printf writes only when asked to.
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

}  // namespace riverplume
