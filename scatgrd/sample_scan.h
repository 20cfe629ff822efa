// A fast reader of sample lines that gives exactly what the scan format
// "%lf%*[, \t]%lf%*[, \t]%lf%*[, \t]%lf" gives.
#pragma once

#include <cstddef>

#include "scatgrd/samples.h"

namespace scatgrd {

// The bytes around a piece that its scan may read, which a buffer holding
// pieces keeps readable: kScanLead before its first byte (the digits of a
// number are read from the word that ends where they end) and kScanPadding
// after its end (the classes of the piece's first 64 bytes are found 16 at
// a time, and digits are read eight at a time).
constexpr std::size_t kScanLead = 8;
constexpr std::size_t kScanPadding = 64;

// How a piece is scanned: by the classes of its first bytes, found 16 at a
// time (where the platform compares 16 bytes at once), and byte by byte
// where those do not settle it; or byte by byte alone, the way it goes on
// other platforms. Both give what sscanf gives.
enum class ScanMethod { window, bytewise };

// Returned instead of a count for a piece the plain form does not cover
// (inf, nan, hex, odd white space, values out of range, very long numbers):
// sscanf itself must scan it. Not a return value of sscanf.
constexpr int kNeedsSscanf = -2;

// What the scan of one piece found: what sscanf with the scan format returns
// (the number of values, or EOF), or kNeedsSscanf; and the byte it stopped
// at, which lies in the piece: the piece's own end (its line end or the NUL
// after it) or a byte before that end, and no line end comes before it.
struct PieceScan {
  int found = 0;
  const char* stop = nullptr;
};

// The scan of a piece in place, as the reader's buffer holds it: the piece
// runs from `piece` to its first line end or NUL, whichever comes first
// (sscanf too stops at the NUL; a line end can only be the last byte of a
// piece), or to `limit` (127 bytes on, or a NUL after the last byte of the
// file), where a scan byte by byte puts a NUL for the moment. The kScanLead
// bytes before the piece and kScanPadding bytes after its end may be read.
// Stores the values read (undefined when found is kNeedsSscanf), and the
// shape as scan_sample_line with a shape finds it.
PieceScan scan_piece_values(char* piece, char* limit, double values[4], LineShape& shape);

// The same scan without converting the values and without the shape: the
// count alone, which is all that the first pass needs.
PieceScan count_piece_values(char* piece, char* limit);

// Scans one line (a NUL-terminated piece of at most 127 characters) for up
// to four values parted by commas, blanks or tabs; returns what sscanf with
// the scan format returns (the number of values, or EOF) and stores the same
// values. A line of plain decimal numbers goes through the piece scan, on a
// copy; every other line, and a text that no piece can be (longer than 127
// characters, or with a line end before its last character), to sscanf.
int scan_sample_values(const char* line, double values[4],
                       ScanMethod method = ScanMethod::window);

// The same scan, which also tells the line's shape as scan_sample_line with
// a shape does.
int scan_sample_values(const char* line, double values[4], LineShape& shape,
                       ScanMethod method = ScanMethod::window);

// The number of values the same scan would return, without converting them.
int count_sample_values(const char* line, ScanMethod method = ScanMethod::window);

}  // namespace scatgrd
