#include "riverplume/check/check_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace riverplume {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// UTF-16 without a mark: at least this share of the head's bytes are NUL,
// nearly all of them on one side of each character (odd places: little-endian).
constexpr std::size_t kUtf16NulShare = 4;        // one byte in four
constexpr std::size_t kUtf16OtherSideShare = 8;  // at most one NUL in eight on the other side

}  // namespace

TextEncoding encoding_of(std::string_view head) {
  if (head.starts_with(kUtf8Bom)) return TextEncoding::kUtf8Bom;
  if (head.starts_with(kUtf16LeBom)) return TextEncoding::kUtf16Le;
  if (head.starts_with(kUtf16BeBom)) return TextEncoding::kUtf16Be;
  std::size_t even = 0, odd = 0;
  for (std::size_t n = 0; n < head.size(); ++n)
    if (head[n] == '\0') ++(n % 2 == 0 ? even : odd);
  // The floor of 1 matters for heads under 4 bytes, where the quarter is 0: without it an empty
  // head would pass as UTF-16 with no NUL in it.
  const std::size_t least = std::max<std::size_t>(1, head.size() / kUtf16NulShare);
  // A 100-byte head of little-endian ASCII has 50 odd NULs and no even ones: 50 is at least 25,
  // and 0 is at most 50 / 8 = 6.
  if (odd >= least && even <= odd / kUtf16OtherSideShare) return TextEncoding::kUtf16Le;
  if (even >= least && odd <= even / kUtf16OtherSideShare) return TextEncoding::kUtf16Be;
  return TextEncoding::kPlain;
}

Expected<CheckedFile> open_checked(const std::string& path) {
  Expected<LineFile> lines = open_line_file(path);
  if (!lines) return lines.error();
  CheckedFile in;
  in.lines = std::move(*lines);
  in.head.resize(kHeadBytes);
  // The second resize cuts the head to the bytes really read, so a short file leaves no padding
  // NULs to be counted as UTF-16.
  in.head.resize(std::fread(in.head.data(), 1, kHeadBytes, in.lines.file.get()));
  // A folder opens but cannot be read.
  if (std::ferror(in.lines.file.get()))
    return failure_at(Status::kCannotOpen, path, 0, "can't read file: %s", std::strerror(errno));
  in.encoding = encoding_of(in.head);
  if (Outcome back = rewind_checked(in); !back) return back.error();
  return in;
}

Outcome rewind_checked(CheckedFile& in) { return rewind_line_file(in.lines); }

std::vector<std::string_view> buffer_pieces(std::string_view line, std::size_t buffer_size) {
  std::vector<std::string_view> pieces;
  // One byte of the buffer goes to fgets' closing NUL. With a buffer of 128, a line of 130 bytes
  // gives pieces of 127 and 3. The size must be at least 2, or the loop would not advance. The
  // pieces are views into the line and last only as long as its bytes.
  const std::size_t most = buffer_size - 1;
  for (std::size_t at = 0; at < line.size(); at += most) pieces.push_back(line.substr(at, most));
  return pieces;
}

std::string scanned_text(std::string_view piece) {
  return std::string(piece.substr(0, piece.find('\0')));
}

std::string written_text(std::string_view line, bool strip_byte_order_mark) {
  // The line feed goes first, so that the carriage return of a CR LF end is then last and goes
  // too.
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (strip_byte_order_mark && line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
  std::string text(line);
  std::erase(text, '\0');
  return text;
}

bool has_inner_carriage_return(std::string_view line) {
  // A closing CR LF is taken off as a pair and does not count; a carriage return at the very end
  // without a line feed does.
  if (line.ends_with("\r\n")) line.remove_suffix(2);
  return line.find('\r') != std::string_view::npos;
}

std::size_t nul_column(std::string_view line) {
  const std::size_t at = line.find('\0');
  return at == std::string_view::npos ? 0 : at + 1;
}

bool is_utf16(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be;
}

std::string utf16_text(TextEncoding encoding) {
  return encoding == TextEncoding::kUtf16Le ? "UTF-16 text (little-endian)"
                                            : "UTF-16 text (big-endian)";
}

std::string longer_than_buffer(std::string_view line, std::size_t buffer_size,
                               const char* program) {
  return std::to_string(line.size()) + " characters" +
         (line.ends_with('\n') ? " with its line end" : "") + ", more than the " +
         std::to_string(buffer_size - 1) + " that " + program + " reads at once";
}

std::string head_text(const CheckedFile& in) {
  std::string_view head = in.head;
  if (in.encoding == TextEncoding::kUtf8Bom) head.remove_prefix(kUtf8Bom.size());
  if (in.encoding != TextEncoding::kUtf16Le && in.encoding != TextEncoding::kUtf16Be)
    return std::string(head);
  std::string text;
  for (char c : head)
    if (c != '\0') text += c;
  // The folded mark's bytes are above 127; no kind of file starts with them.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) text.erase(0, 2);
  return text;
}

}  // namespace riverplume
