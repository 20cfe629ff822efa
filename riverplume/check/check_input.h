// A checked file's bytes as the suite's programs meet them: whole lines as
// their fgets loops read them, the pieces a fixed line buffer cuts a line
// into, what a scan of a piece sees, and the file's text encoding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/suite_files/line_file.h"

namespace riverplume {

// How the bytes encode the text, as far as the programs' readers care: they
// read single bytes, so a byte-order mark is three bytes of text to them and
// UTF-16 puts a NUL byte beside every character.
enum class TextEncoding { kPlain, kUtf8Bom, kUtf16Le, kUtf16Be };

// A file opened for checking: read only, never written. Its lines are read
// with their bytes as they stand, the line feed included when there is one.
struct CheckedFile {
  LineFile lines;  // lines.line: the number of the last line read; lines.text: its bytes
  TextEncoding encoding = TextEncoding::kPlain;
  std::string head;  // the first bytes of the file, for telling its kind
};

// The first bytes of a file that tell its encoding and kind.
constexpr std::size_t kHeadBytes = 65536;

// Opens `path` for reading and reads its head (kCannotOpen when it cannot be read).
Expected<CheckedFile> open_checked(const std::string& path);

// Back to the first line, for a second pass.
Outcome rewind_checked(CheckedFile& in);

// The encoding of a file that starts with `head`: a byte-order mark, or
// NUL bytes in every other place (UTF-16 without a mark).
TextEncoding encoding_of(std::string_view head);

// The pieces that fgets with a buffer of `buffer_size` bytes reads `line`
// in: at most buffer_size - 1 bytes each, the line feed counted, so that a
// line is one piece when its bytes, line feed included, fit.
std::vector<std::string_view> buffer_pieces(std::string_view line, std::size_t buffer_size);

// What a scan of a piece sees: its bytes up to the first NUL.
std::string scanned_text(std::string_view piece);

// The line as its author typed it: without its line end (LF, CR LF), without
// a byte-order mark (the first line of a kUtf8Bom file) and without NUL bytes.
std::string written_text(std::string_view line, bool strip_byte_order_mark);

// Whether `line` ends in CR LF or holds a carriage return elsewhere (a file
// with the old Mac line ends is one line to the programs).
bool has_inner_carriage_return(std::string_view line);

// The 1-based column of the first NUL byte of `line`, or 0.
std::size_t nul_column(std::string_view line);

bool is_utf16(TextEncoding encoding);

// The start of the finding on a UTF-16 file: "UTF-16 text (little-endian)".
std::string utf16_text(TextEncoding encoding);

// The start of the finding on a line longer than `program`'s buffer of
// `buffer_size` bytes: "130 characters with its line end, more than the 127
// that scatgrd reads at once".
std::string longer_than_buffer(std::string_view line, std::size_t buffer_size, const char* program);

// The head as text for telling its kind: UTF-16 folded to single bytes.
std::string head_text(const CheckedFile& in);

}  // namespace riverplume
