/*
 * Replays how sowgen would read a grid table, one buffer piece at a time, and turns what it would
 * skip, misread or stop at into findings. check_grid passes the pieces in order to GridChecker, a
 * state machine whose `part` and `axis` say what the next unskipped piece must hold: a count, then
 * that many nodes, axis by axis, then the value count and the values. The first stop settles the
 * outcome, but checking goes on as long as the place in the table is known. end_of_file must run
 * after the last piece and before outcome, as a table cut short becomes a stop there.
 */
#include "riverplume/check/grid_check.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "riverplume/check/cells.h"
#include "riverplume/check/line_reasons.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr long kMinNodes = 2;
constexpr signed char kFirstPrinted = 32;  // lines that start below it are skipped
constexpr unsigned char kLastAscii = 127;

// sowgen's codes for one axis, in the order its checks are met.
struct GridAxis {
  const char* count_name;  // "Nx"
  const char* node_name;   // "X"
  int eof_before_count, count_scan, too_few, no_memory, eof_in_nodes, node_scan, not_ascending;
  int all_equal;  // the first node equals the last: no extent
};

// Indexed by GridChecker::axis, whose value 3 stands for the value count and has no row here: test
// for it before indexing.
constexpr GridAxis kAxes[3] = {
    {"Nx", "X", 215, 222, 226, 228, 234, 241, 243, 244},
    {"Ny", "Y", 246, 253, 257, 259, 265, 272, 274, 275},
    {"Nz", "Z", 277, 284, 288, 290, 296, 303, 305, 306},
};
constexpr int kEofBeforeNn = 308, kScanNn = 315, kGridTooLarge = 317, kNnMismatch = 319;
constexpr int kEofInValues = 334, kScanValue = 341;

// kCount serves the three axis counts and the value count alike, told apart by the axis. kLost
// follows a stop after which the meaning of the next line is unknown, such as a count that does
// not scan; nothing leaves it.
enum class GridPart { kCount, kNodes, kValues, kDone, kLost };

bool is_blank_only(std::string_view piece) {
  for (char c : piece)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// Whether a line holds a number after the bytes that make sowgen skip it
// (a tab, a control byte, bytes above 127 such as a byte-order mark).
bool holds_a_number(std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size() && bytes[start] != '\n' &&
         (static_cast<unsigned char>(bytes[start]) < 32 ||
          static_cast<unsigned char>(bytes[start]) > 127))
    ++start;
  return number_count(read_cells(written_text(bytes.substr(start), false))) > 0;
}

// What the first byte of a skipped line is, in words.
std::string first_byte_name(std::string_view piece, bool byte_order_mark) {
  const auto byte = static_cast<unsigned char>(piece[0]);
  if (byte_order_mark) return "a UTF-8 byte-order mark";
  if (piece[0] == '\t') return "a tab";
  if (piece[0] == '\r') return "a carriage return";
  if (byte > kLastAscii) return text_printf("byte 0x%02X, above 127", byte);
  return text_printf("control byte 0x%02X", byte);
}

// Keeps a reference to the caller's findings, which must outlive it. The dimension given is only a
// first assumption; the label after the Y nodes may change it.
struct GridChecker {
  GridChecker(Findings& to, bool utf16, int table_dimension)
      : findings(to), quiet(utf16), dimension(table_dimension) {}

  Findings& findings;
  bool quiet = false;  // UTF-16: one finding says it all, the stops still count
  int dimension = 3;

  GridPart part = GridPart::kCount;
  int axis = 0;          // 0, 1, 2 for X, Y, Z; 3 for the value count
  long sowgen_line = 0;  // sowgen's line counter, pieces included
  long last_line = 0;    // the file's line of the last piece
  long counts[3] = {0, 0, 0};
  long count_lines[3] = {0, 0, 0};
  long nodes_read = 0;
  double first_node = 0, previous_node = 0;
  bool nodes_scanned = true;                   // every node of the axis so far
  long value_count = 0, value_count_line = 0;  // Nn and its line
  long values_wanted = 0, values_read = 0;
  long skipped = 0;       // lines skipped before the last value
  long after_lines = 0;   // lines with numbers after the last value
  long after_pieces = 0;  // every piece after the last value
  bool after_y = false;   // the next count line follows the Y nodes

  int stop_code = 0;
  long stop_line = 0;
  std::string stop_message;

  void problem(long line, std::string text) {
    if (!quiet) add_problem(findings, line, std::move(text));
  }
  void note(long line, std::string text) {
    if (!quiet) add_note(findings, line, std::move(text));
  }

  // A stop of sowgen; only the first ends its run.
  void stop(long line, int code, const std::string& reason, const std::string& message) {
    // Chosen before stop_code is set below: the first stop "stops", while a later one, found where
    // sowgen would no longer be running, "would stop".
    const char* verb = stop_code == 0 ? "stops" : "would stop";
    std::string text = reason + ": ";
    const char* here = line > 0 ? " here" : "";
    if (dimension == 2)
      text += text_printf("a reader by sowgen's rules %s%s", verb, here);
    else
      text += text_printf("sowgen %s%s with Fatal Error Code %d", verb, here, code);
    text += " (" + message + ")";
    if (stop_code == 0) {
      stop_code = code;
      stop_line = line;
      stop_message = message;
      // problem() below is silent while quiet, so the stop is counted here, once; otherwise
      // problem() counts it and this must not.
      if (quiet) add_stop(findings);
    }
    problem(line, text);
  }

  void read(std::string_view piece, long line, bool byte_order_mark) {
    ++sowgen_line;
    last_line = line;
    if (part == GridPart::kDone) ++after_pieces;
    // As a signed char a byte from 0x80 up is negative (0xEF is -17), so the one comparison below
    // skips control bytes, line ends and non-ASCII bytes alike. A space is 32 and is not skipped.
    const signed char first = static_cast<signed char>(piece[0]);
    if (first == '*' || first < kFirstPrinted) {
      skipped_line(piece, line, byte_order_mark);
      return;
    }
    const std::string text = scanned_text(piece);
    switch (part) {
      case GridPart::kCount:
        read_count(piece, text, line);
        break;
      case GridPart::kNodes:
        read_node(piece, text, line);
        break;
      case GridPart::kValues:
        read_value(piece, text, line);
        break;
      case GridPart::kDone:
        if (holds_a_number(piece)) {
          ++after_lines;
          problem(line, text_printf("a number after the last of the %ld values: sowgen never "
                                    "reads it",
                                    values_wanted));
        }
        break;
      case GridPart::kLost:
        break;
    }
  }

  void skipped_line(std::string_view piece, long line, bool byte_order_mark) {
    if (part == GridPart::kDone || part == GridPart::kLost) return;
    ++skipped;
    if (piece[0] == '*') return;  // a comment, which may stand anywhere
    // Only a bare line end is blank to sowgen; a line of spaces starts with byte 32 and goes on to
    // the scan, where it fails.
    if (piece == "\n" || piece == "\r\n") {
      note(line,
           std::string(piece == "\n" ? "blank line" : "blank line (CR LF)") + ": sowgen skips it");
      return;
    }
    const std::string first = first_byte_name(piece, byte_order_mark);
    // A skipped number is a problem because the next line takes its place: if the second X node
    // starts with a tab, the third is read as the second and the axis takes its last node from the
    // Ny line.
    if (holds_a_number(piece))
      problem(line, text_printf("starts with %s: sowgen skips the line, so %s on it is not read "
                                "and the lines after it move one place on",
                                first.c_str(), sought().c_str()));
    else
      note(line, text_printf("starts with %s: sowgen skips it", first.c_str()));
  }

  // What the next data line should hold, in words.
  std::string sought() const {
    if (part == GridPart::kCount)
      return axis < 3 ? text_printf("the %s count", kAxes[axis].count_name) : "the value count";
    if (part == GridPart::kNodes) return text_printf("the %s node", kAxes[axis].node_name);
    return "the value";
  }

  // Why a count, node or value line does not scan.
  std::string scan_reasons(std::string_view piece) {
    if (is_blank_only(piece)) return "a line of blanks, which sowgen does not skip";
    std::vector<std::string> reasons =
        field_reasons(read_cells(written_text(piece, false)), ScanRules{false, 1});
    if (reasons.empty())
      reasons.push_back(text_printf("no number first, where %s should stand", sought().c_str()));
    return joined(reasons, "; ");
  }

  // What follows the number sowgen reads: more numbers or a decimal comma.
  void rest_of_line(std::string_view text, int used, long line, const char* what) {
    const std::string_view rest = text.substr(static_cast<std::size_t>(used));
    // A comma counts as decimal only with a digit right after it: in "2,5" the scan ends after the
    // 2 and sowgen reads 2. The cast keeps isdigit off negative values, which it does not allow.
    if (rest.size() > 1 && rest[0] == ',' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
      const std::string written = written_text(text, false);
      const std::string number = written.substr(0, written.find_first_of(" \t"));
      problem(line,
              text_printf("%s in %s: sowgen reads %s", comma_words(comma_meaning(number)),
                          quoted(written).c_str(),
                          std::string(text.substr(0, static_cast<std::size_t>(used))).c_str()));
    }
    else if (const std::size_t numbers = number_count(read_cells(written_text(rest, false)));
             numbers > 0)
      problem(line, text_printf("%zu numbers on the line of %s: sowgen reads only the first, "
                                "one number a line",
                                numbers + 1, what));
  }

  void read_count(std::string_view piece, const std::string& text, long line) {
    long count = 0;
    int used = 0;
    // %n adds nothing to the result, so 1 means the count scanned; on failure `used` stays 0.
    const bool scanned = std::sscanf(text.c_str(), "%li%n", &count, &used) == 1;
    // Must come before `values` and `name`, since the label can move the axis from 2 to 3 or back.
    // It runs even when the scan failed: with `used` at 0 the first word of the line is taken, so
    // a bare Nx*Ny is still recognised and the stop gets the code of the value count.
    if (after_y) label_decides_dimension(first_word(text, used));
    after_y = false;
    const bool values = axis == 3;
    const char* name = values ? "Nn" : kAxes[axis].count_name;
    if (!scanned) {
      stop(line, values ? kScanNn : kAxes[axis].count_scan, scan_reasons(piece),
           text_printf("scan error on %s at line %ld", name, sowgen_line));
      part = GridPart::kLost;
      return;
    }
    count_notation(text, count, line);
    // A label stands apart from the count: "20 Nx".
    const std::size_t end = static_cast<std::size_t>(used);
    if (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
      label_check(first_word(text, used), line, name);
    if (values) {
      read_value_count(count, line);
      return;
    }
    counts[axis] = count;
    count_lines[axis] = line;
    // Negative counts end here too. Without a usable count there is no telling where the nodes
    // end, so the rest is given up.
    if (count < kMinNodes) {
      stop(line, kAxes[axis].too_few, text_printf("%s %ld: fewer than 2 nodes", name, count),
           text_printf("%s<2", name));
      part = GridPart::kLost;
      return;
    }
    // This bound also keeps the products in read_value_count within 64 bits. Where long has 32
    // bits it is never exceeded.
    if (count > INT_MAX) {
      stop(line, kAxes[axis].no_memory,
           text_printf("%s %ld: more nodes than sowgen can hold", name, count),
           "can't allocate memory");
      part = GridPart::kLost;
      return;
    }
    part = GridPart::kNodes;
    nodes_read = 0;
    nodes_scanned = true;
  }

  // The label of the count line after the Y nodes says which table this is:
  // Nz (TB3) or Nx*Ny (TB2).
  void label_decides_dimension(const std::string& label) {
    // The table's label outranks the dimension assumed so far: with Nz, a table taken for TB2 goes
    // back to axis 2. Another word, or none, leaves both as they are.
    if (label == "Nx*Ny") {
      dimension = 2;
      axis = 3;
    } else if (label == "Nz") {
      dimension = 3;
      axis = 2;
    }
  }

  static std::string first_word(const std::string& text, int used) {
    std::size_t at = static_cast<std::size_t>(used);
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
           text[end] != '\n')
      ++end;
    return text.substr(at, end - at);
  }

  // "%li" reads 010 as octal 8, 0x10 as hexadecimal 16 and 2.5 as 2.
  void count_notation(const std::string& text, long count, long line) {
    const std::string word = first_word(text, 0);
    std::string_view digits = word;
    if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
    double value = 0;
    // The word holds something besides digits: 2.5 is reported because %li stops at 2, while 3.0
    // gives 3 either way and passes. Hexadecimal is tested apart, as there %li takes the whole
    // word.
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
      if (whole_number(word, value) && value != static_cast<double>(count))
        problem(line, text_printf("the count %s is not a whole number: sowgen reads %ld",
                                  word.c_str(), count));
      else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        problem(line, text_printf("%s is read as hexadecimal %ld", word.c_str(), count));
      return;
    }
    // 07 is 7 either way; 010 is 8, not 10.
    if (digits.size() > 1 && digits[0] == '0' && std::strtol(word.c_str(), nullptr, 10) != count)
      problem(line, text_printf("%s is read as %ld: a leading 0 makes the count octal",
                                word.c_str(), count));
  }

  // A label naming another count than the one sowgen reads here.
  void label_check(const std::string& label, long line, const char* name) {
    const char* wanted = axis < 3 ? kAxes[axis].count_name : dimension == 3 ? "Nx*Ny*Nz" : "Nx*Ny";
    static const char* const kLabels[] = {"Nx", "Ny", "Nz", "Nx*Ny*Nz", "Nx*Ny"};
    for (const char* known : kLabels)
      if (label == known && label != wanted) {
        problem(line,
                text_printf("the count line says %s where sowgen reads %s", label.c_str(), name));
        return;
      }
    double value = 0;
    if (whole_number(label, value))
      problem(line, text_printf("more than one number on the count line of %s: sowgen reads only "
                                "the first",
                                name));
  }

  void read_value_count(long count, long line) {
    value_count = count;
    value_count_line = line;
    // Both counts are at most INT_MAX, so this product stays below 2^62; the cast makes it 64-bit
    // even where long has 32 bits.
    std::int64_t nodes = counts[0] * static_cast<std::int64_t>(counts[1]);
    // The order matters: the third factor is applied only once the first product is known to fit
    // in an int, so that multiplication cannot overflow 64 bits either.
    const bool too_large = nodes > INT_MAX || (dimension == 3 && nodes * counts[2] > INT_MAX);
    if (dimension == 3) nodes *= counts[2];
    const char* product = dimension == 3 ? "Nx*Ny*Nz" : "Nx*Ny";
    if (too_large) {
      stop(line, kGridTooLarge, text_printf("%s is more than sowgen counts in 32 bits", product),
           text_printf("%s does not fit in 32 bits", product));
      part = GridPart::kLost;
      return;
    }
    if (count != nodes)
      stop(line, kNnMismatch,
           text_printf("the count line says %ld values, where %s is %lld", count, product,
                       static_cast<long long>(nodes)),
           text_printf("Nn must equal %s", product));
    // Taken from the counts, not from Nn, so that after a mismatch the values are still checked
    // against the grid. For 3x4x5 with Nn 59, 60 values are expected and the 60th is not taken for
    // a surplus.
    values_wanted = static_cast<long>(nodes);
    values_read = 0;
    part = values_wanted > 0 ? GridPart::kValues : GridPart::kDone;
  }

  // The number of a node or value line; false after a scan error.
  bool scan_number(std::string_view piece, const std::string& text, long line, int scan_code,
                   const char* name, double& value) {
    int used = 0;
    if (std::sscanf(text.c_str(), "%lf%n", &value, &used) != 1) {
      stop(line, scan_code, scan_reasons(piece),
           text_printf("scan error on %s at line %ld", name, sowgen_line));
      return false;
    }
    rest_of_line(text, used, line, name);
    // %lf accepts inf and nan, so the scan succeeds and the entry counts as read; this is a
    // problem, not a stop.
    if (!std::isfinite(value))
      problem(line, text_printf("%s %g is not a finite number", name, value));
    return true;
  }

  void read_node(std::string_view piece, const std::string& text, long line) {
    const GridAxis& a = kAxes[axis];
    double node = 0;
    const bool scanned = scan_number(piece, text, line, a.node_scan, a.node_name, node);
    // Returns before the node is counted, so the nodes after the blank line keep their places; a
    // line of unreadable text does count, as it stands where a node should.
    if (!scanned && is_blank_only(piece)) return;  // deleting it mends the table
    if (scanned) {
      // Equal neighbours pass. So does a nan, as comparisons with it are false; scan_number has
      // already reported it.
      if (nodes_read > 0 && node < previous_node)
        stop(line, a.not_ascending,
             text_printf("%s node %g is below the one before it (%g)", a.node_name, node,
                         previous_node),
             text_printf("%s not ascending at line %ld", a.node_name, sowgen_line));
      if (nodes_read == 0) first_node = node;
      previous_node = node;
    } else {
      nodes_scanned = false;
    }
    if (++nodes_read < counts[axis]) return;
    // Nodes that never decrease are all equal when the first equals the last.
    if (nodes_scanned && first_node == previous_node)
      stop(line, a.all_equal,
           text_printf("all %ld %s nodes are %g: the cells along %s have no width, so the plume "
                       "has no volume",
                       counts[axis], a.node_name, first_node, a.node_name),
           text_printf("%s nodes are all equal: the grid has no extent in %s", a.node_name,
                       a.node_name));
    after_y = axis == 1;
    ++axis;
    // A TB2 table has no Z axis, so the value count comes next; the label Nz on that line still
    // undoes this.
    if (axis == 2 && dimension == 2) axis = 3;
    part = GridPart::kCount;
  }

  void read_value(std::string_view piece, const std::string& text, long line) {
    double value = 0;
    const bool scanned = scan_number(piece, text, line, kScanValue, "C", value);
    if (!scanned && is_blank_only(piece)) return;  // deleting it mends the table
    if (++values_read == values_wanted) part = GridPart::kDone;
  }

  // kDone and kLost add no stop: the one is complete, the other has stopped already. The message
  // gives sowgen's line and the finding the file's; the two differ once a long line was cut.
  void end_of_file() {
    const std::string message = text_printf("unexpected EOF at line %ld", sowgen_line);
    if (part == GridPart::kCount) {
      const bool values = axis == 3;
      stop(last_line, values ? kEofBeforeNn : kAxes[axis].eof_before_count,
           sowgen_line == 0
               ? std::string("empty file")
               : text_printf("the file ends here, where %s should follow", sought().c_str()),
           message);
    } else if (part == GridPart::kNodes) {
      stop(last_line, kAxes[axis].eof_in_nodes,
           text_printf("the file ends here, where %ld more %s nodes of %ld should follow",
                       counts[axis] - nodes_read, kAxes[axis].node_name, counts[axis]),
           message);
    } else if (part == GridPart::kValues) {
      stop(last_line, kEofInValues,
           text_printf("the file ends here, where %ld more of the %ld values should follow",
                       values_wanted - values_read, values_wanted),
           message);
    }
    // Each surplus line has its own problem already, and this one sums them up where the count
    // stands: three such lines make four problems.
    if (part == GridPart::kDone && after_lines > 0)
      problem(value_count_line,
              text_printf("the count line says %ld values, and %s of numbers after them %s "
                          "never read",
                          value_count, count_of(after_lines, "line", "lines").c_str(),
                          after_lines == 1 ? "is" : "are"));
  }

  std::string outcome() const {
    if (stop_code != 0) {
      const std::string at = stop_line > 0 ? text_printf(" at line %ld", stop_line) : "";
      if (dimension == 2)
        return text_printf("a reader by sowgen's rules stops%s (%s)", at.c_str(),
                           stop_message.c_str());
      return text_printf("sowgen stops%s with Fatal Error Code %d (%s)", at.c_str(), stop_code,
                         stop_message.c_str());
    }
    // Without a stop value_count equals the product of the counts, as a mismatch would have been
    // one, so the equation printed holds.
    std::string text;
    if (dimension == 3)
      text = text_printf("sowgen reads the grid field: %ldx%ldx%ld=%ld", counts[0], counts[1],
                         counts[2], value_count);
    else
      text = text_printf(
          "a TB2 table of %ldx%ld=%ld values, read by sowgen's rules (sowgen "
          "itself reads TB3 tables only)",
          counts[0], counts[1], value_count);
    text += "; " + count_of(skipped, "line", "lines") + " skipped";
    if (after_pieces > 0)
      text += text_printf(", and the last %s never read",
                          count_of(after_pieces, "line", "lines").c_str());
    return text;
  }
};

}  // namespace

Expected<CheckReport> check_grid(CheckedFile& in, int dimension) {
  CheckReport report;
  const bool utf16 = is_utf16(in.encoding);
  // One finding stands for the whole file: the checker runs on with quiet set, which holds back
  // the line findings but still finds where sowgen stops.
  if (utf16)
    add_problem(report.findings, 1,
                utf16_text(in.encoding) +
                    ": sowgen reads single bytes and skips every line that starts with "
                    "a NUL byte, which all but the first do here; save the table as plain text "
                    "(ASCII or UTF-8)");
  GridChecker grid(report.findings, utf16, dimension);
  while (true) {
    const Expected<bool> more = read_raw_line(in.lines);
    if (!more) return more.error();
    if (!*more) break;
    // The pieces are views into the line just read, so they must be used up before the next
    // read_raw_line.
    const std::vector<std::string_view> pieces = buffer_pieces(in.lines.text, kGridLineBuffer);
    if (pieces.size() > 1)
      grid.problem(in.lines.line, longer_than_buffer(in.lines.text, kGridLineBuffer, "sowgen") +
                                      text_printf(": sowgen reads it as %zu lines", pieces.size()));
    // Only the first piece of the first line can start with the mark; the loop clears the flag
    // after it.
    bool first = in.lines.line == 1 && in.encoding == TextEncoding::kUtf8Bom;
    for (std::string_view piece : pieces) {
      grid.read(piece, in.lines.line, first);
      first = false;
    }
  }
  report.lines = in.lines.line;
  grid.end_of_file();
  sort_by_line(report.findings);  // the count line's word on the values after the last
  report.outcome = grid.outcome();
  return report;
}

}  // namespace riverplume
