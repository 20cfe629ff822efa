/*
 * Replays jetpath's reading of a deck and records where the run would stop, what it would warn of
 * and what it would ignore. check_deck cuts each file line into the pieces jetpath's buffer takes
 * and gives them in order to one DeckChecker, whose current part decides how a piece is read and
 * which part comes next. The first stop fixes the outcome, but checking goes on so that later
 * trouble is reported too. The end-of-file check and then the discharge checks must follow the
 * last line, because they rely on the values and the stop gathered by then.
 */
#include "riverplume/check/deck_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "riverplume/check/cells.h"
#include "riverplume/check/deck_limits.h"
#include "riverplume/check/line_reasons.h"
#include "riverplume/text.h"

namespace riverplume {

namespace {

constexpr double kPi = 3.141592653589793;

const char* const kTemperatureHint = "temperatures are in degF: 20 degC is 68 degF";
const char* const kSalinityHint = "salinity is a mass fraction: 35 ppt is 0.035";
const char* const kUnitsHint =
    "jetpath reads lengths and elevations in ft, areas in sq ft, flows in cfs, velocities in "
    "fps, temperatures in degF and salinity as a mass fraction";

// Words of a comment that name units jetpath does not read.
constexpr std::array<std::string_view, 28> kForeignUnits = {
    "m",    "meter", "meters", "metre", "metres", "km",    "cm",      "mm",
    "m2",   "m^2",   "sq.m",   "sqm",   "m3/s",   "m^3/s", "cms",     "cumecs",
    "l/s",  "m/s",   "mps",    "degc",  "deg.c",  "\xC2\xB0" "c" /* degree sign, c */,
    "celsius", "ppt", "\xE2\x80\xB0" /* per mille */, "psu", "g/kg", "kg/m3"};

// The numbers of one kind of deck line, the scan jetpath gives it and its
// stop on a scan error.
struct NumberLine {
  const char* names;  // "depth, area, flow"
  int needed;
  DeckStatus scan_status;
  const char* scan_message;  // jetpath's message, with the deck line's number for %ld
};

constexpr NumberLine kRiverLine = {"depth, area, flow", 3, kDeckScanLine2,
                                   "scan error at line %ld on depth, area, flow"};
constexpr NumberLine kDischargeLine = {"Tdis, Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle, alpha_in", 9,
                                       kDeckScanLine3,
                                       "scan error at line %ld on Tdis, Sdis, Qdis,..."};
constexpr NumberLine kRowLine = {"yr, tr, ur, sr", 4, kDeckScanRow,
                                 "scan error at line %ld on yr, tr, ur, sr"};
// The counts are scanned with "%i %i %i"; only their names and number serve here.
constexpr NumberLine kCountLine = {"ntr, nur, nsr", 3, kDeckScanLine4,
                                   "scan error at line %ld on ntr, nur, nsr"};
constexpr int kMostNumbers = 9;

// What "%lf %lf ..." gives for a line: the numbers, how many, and where the
// scan ended when it read them all.
struct NumberScan {
  int found = 0;
  double values[kMostNumbers] = {};
  std::size_t used = 0;
};

// Scans with the same kind of format as jetpath, so that the count and the end position come from
// sscanf itself. Only 3, 4 and 9 are meant for needed: any value but 3 or 4 takes the nine-number
// format.
NumberScan scan_numbers(const std::string& text, int needed) {
  NumberScan s;
  // %n is stored only when every number before it was read, and it is not part of sscanf's count.
  // After a short scan this stays 0.
  int used = 0;
  double* v = s.values;
  int found = 0;
  if (needed == 3)
    found = std::sscanf(text.c_str(), "%lf %lf %lf%n", &v[0], &v[1], &v[2], &used);
  else if (needed == 4)
    found = std::sscanf(text.c_str(), "%lf %lf %lf %lf%n", &v[0], &v[1], &v[2], &v[3], &used);
  else
    found = std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf%n", &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &used);
  // sscanf returns EOF, a negative value, when the text ends before the first number; that counts
  // as none found.
  s.found = std::max(found, 0);
  s.used = static_cast<std::size_t>(used);
  return s;
}

// The six characters that scanf skips as white space in the C locale, so words split here where
// the scan would split them.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_blank(text[at])) ++at;
    if (at > start) words.emplace_back(text.substr(start, at - start));
  }
  return words;
}

// The leading numbers of a line's rest after the numbers jetpath reads.
int extra_numbers(std::string_view rest) {
  int count = 0;
  double value = 0;
  for (const std::string& word : words_of(rest)) {
    // Counting ends at the first word that is no number, so "4 5 ft 6" gives 2 and figures inside
    // a comment do not count.
    if (!whole_number(word, value)) break;
    ++count;
  }
  return count;
}

// The first word of a comment that names a unit jetpath does not read, or "".
std::string foreign_unit(std::string_view comment) {
  for (std::string word : words_of(comment)) {
    // Brackets and punctuation are dropped wherever they stand in the word, so "[m3/s]," is
    // compared as "m3/s".
    std::erase_if(
        word, [](char c) { return std::string_view("[](),;:").find(c) != std::string_view::npos; });
    // The table is in lower case, so a lowered copy is compared while the word itself keeps its
    // case for the message: "(degC)" is reported as "degC".
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view unit : kForeignUnits)
      if (lower == unit) return word;
  }
  return "";
}

// Written as a negated range because comparisons with NaN are false: a NaN temperature counts as
// outside. The salinity test below does the same.
bool outside_temperature(double T) {
  return !(kDeckMinTemperature <= T && T <= kDeckMaxTemperature);
}
bool outside_salinity(double S) { return !(0 <= S && S <= kDeckMaxSalinity); }

// The place in the deck that the next line fills, in file order. kUnread takes the lines after the
// last announced row. kUnknown follows a count line that gives no usable number of rows, after
// which no line can be placed.
enum class DeckPart { kTitle, kRiver, kDischarge, kCounts, kRows, kUnread, kUnknown };

// One deck line as jetpath reads it: a piece of a line of the file.
struct DeckLine {
  long number = 0;     // the file's line
  long deck_line = 0;  // jetpath's count, pieces included
  // A view into the line buffer of the file, good only until the next line is read; the text below
  // is a copy cut at the first NUL.
  std::string_view bytes;
  std::string text;       // what the scan sees
  std::size_t piece = 0;  // of a line longer than the buffer: which piece
  std::size_t pieces = 1;
};

struct DeckChecker {
  // Keeps a reference to the caller's findings, which must outlive the checker.
  DeckChecker(Findings& to, bool utf16) : findings(to), quiet(utf16) {}

  Findings& findings;
  bool quiet = false;  // UTF-16: one finding says it all, the stops still count

  DeckPart part = DeckPart::kTitle;
  long deck_line = 0;
  long last_line = 0;  // the file's line of the last deck line read

  // Empty until the river line has been scanned in full, so that checks against the surface or the
  // area are skipped rather than made against a made-up 0.
  std::optional<double> depth, area;
  // Guards the zeros below: without it, an unread discharge line would look like a round jet with
  // no port area and bring false stops.
  bool discharge_read = false;
  double Tdis = 0, Sdis = 0, Qdis = 0, Ldif = 0, Ddif = 0, d0 = 0, Ydif = 0, angle = 0, alpha = 0;
  long river_line = 0, discharge_line = 0;
  // row counts the ambient rows met so far, those with a scan error included.
  int ntr = 0, nur = 0, nsr = 0, row = 0;
  // Empty before the first row and after a row that could not be scanned, when there is nothing to
  // compare with.
  std::optional<double> previous_yr;
  int warnings = 0;
  long unread = 0;

  // The first stop: jetpath ends there.
  int stop_status = 0;
  long stop_line = 0;
  // Set when the first stop comes from the discharge checks, which jetpath makes only once it has
  // printed the conditions.
  bool stop_after_report = false;

  // Said of every finding on a piece of a long line: which piece it is.
  std::string piece_prefix;

  void problem(long line, std::string text) {
    if (!quiet) add_problem(findings, line, piece_prefix + text);
  }
  void note(long line, std::string text) {
    if (!quiet) add_note(findings, line, piece_prefix + text);
  }

  // A stop of jetpath at `line`; only the first one ends its run, the later
  // ones are where it would stop once the earlier are mended.
  void stop(long line, int status, const std::string& reason, const std::string& message = "") {
    std::string text =
        text_printf("%s: jetpath %s%s with status %d", reason.c_str(),
                    stop_status == 0 ? "stops" : "would stop", line > 0 ? " here" : "", status);
    if (!message.empty()) text += " (" + message + ")";
    if (stop_status == 0) {
      stop_status = status;
      stop_line = line;
      // In a UTF-16 file problem() says nothing, so the stop is handed to the findings separately.
      if (quiet) add_stop(findings);
    }
    problem(line, text);
  }

  void read(const DeckLine& line) {
    deck_line = line.deck_line;
    last_line = line.number;
    // Set anew for each piece, and empty for a line that fits the buffer, so a finding never
    // carries the prefix of an earlier line.
    piece_prefix = line.pieces > 1
                       ? text_printf("piece %zu of %zu (deck line %ld): ", line.piece + 1,
                                     line.pieces, line.deck_line)
                       : "";
    switch (part) {
      case DeckPart::kTitle:
        if (line.number == 1 && line.bytes.starts_with("\xEF\xBB\xBF"))
          note(line.number,
               "a UTF-8 byte-order mark on the title line: jetpath echoes it with "
               "the title");
        // Any first piece is accepted as the title, even a blank one. When the title line is too
        // long for the buffer, its second piece is therefore read as the river line.
        part = DeckPart::kRiver;
        break;
      case DeckPart::kRiver:
        if (blank(line, kRiverLine)) break;
        read_river(line);
        // The part moves on even when the scan failed, so that one bad line does not shift the
        // checks of the lines after it.
        part = DeckPart::kDischarge;
        break;
      case DeckPart::kDischarge:
        if (blank(line, kDischargeLine)) break;
        read_discharge(line);
        part = DeckPart::kCounts;
        break;
      case DeckPart::kCounts:
        // read_counts chooses the next part itself, because that depends on the counts it finds;
        // read_row does so too, once the last row is reached.
        if (!blank(line, kCountLine)) read_counts(line);
        break;
      case DeckPart::kRows:
        if (!blank(line, kRowLine)) read_row(line);
        break;
      case DeckPart::kUnread:
        read_unread(line);
        break;
      case DeckPart::kUnknown:
        break;
    }
  }

  // A blank line where numbers should stand: jetpath's scan error. It
  // holds no place of the deck here, so that the lines after it are
  // checked in the places they would have without it.
  bool blank(const DeckLine& line, const NumberLine& kind) {
    // Tests the text the scan sees, so a piece with only blanks before its first NUL is blank here
    // as well.
    if (!words_of(line.text).empty()) return false;
    stop(line.number, kind.scan_status,
         text_printf("%s, which jetpath reads as the line of %s",
                     line.piece > 0 ? "only blanks" : "a blank line", kind.names),
         text_printf(kind.scan_message, line.deck_line));
    return true;
  }

  // The scan of a number line; on a scan error the stop and nothing more.
  std::optional<NumberScan> scan(const DeckLine& line, const NumberLine& kind) {
    // sscanf decides whether the line fails; the reasons gathered below only explain it. They come
    // from the line's cells as written, since the scan alone tells how many numbers it got and not
    // what stopped it.
    const NumberScan s = scan_numbers(line.text, kind.needed);
    if (s.found < kind.needed) {
      std::vector<std::string> reasons = byte_reasons(line);
      for (std::string& r : field_reasons(read_cells(written_text(line.bytes, false)),
                                          ScanRules{false, static_cast<std::size_t>(kind.needed)}))
        reasons.push_back(std::move(r));
      // A fallback for when neither the bytes nor the cells explain the failure, as may happen
      // with a line that is merely too short.
      if (reasons.empty())
        reasons.push_back(text_printf("%s where jetpath needs %d (%s)",
                                      count_of(s.found, "number", "numbers").c_str(), kind.needed,
                                      kind.names));
      stop(line.number, kind.scan_status, joined(reasons, "; "),
           text_printf(kind.scan_message, line.deck_line));
      return std::nullopt;
    }
    // Reached only after a full scan, which is what makes s.used a valid end position.
    rest_of_line(line, s.used, kind);
    return s;
  }

  std::vector<std::string> byte_reasons(const DeckLine& line) {
    std::vector<std::string> reasons;
    // The column is counted within the piece, not within the whole line of the file.
    if (const std::size_t column = nul_column(line.bytes); column > 0)
      reasons.push_back(text_printf("a NUL byte at column %zu, where the scan ends", column));
    return reasons;
  }

  // What follows the numbers jetpath reads: more numbers, or a comment
  // naming units jetpath does not read. Any other comment is welcome.
  void rest_of_line(const DeckLine& line, std::size_t used, const NumberLine& kind) {
    const std::string_view rest = std::string_view(line.text).substr(used);
    // Only a comma directly before a digit is suspect; ", depth in ft" is an ordinary comment. At
    // most one of the three findings is made for a line.
    if (rest.size() > 1 && rest[0] == ',' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
      // The last number ends at the comma, and the rest passes for a comment.
      const std::string_view text = line.text;
      // Walks back to the start of the last number and then forward over digits, commas and
      // points. In "10 200 3,5 x" the scan ends at offset 8, start becomes 7 and end 10, so the
      // message quotes "3,5" and says that jetpath reads "3".
      std::size_t start = used;
      while (start > 0 && !is_blank(text[start - 1])) --start;
      std::size_t end = used + 1;
      while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                   text[end] == ',' || text[end] == '.'))
        ++end;
      const std::string number(text.substr(start, end - start));
      problem(line.number,
              text_printf("%s in %s: jetpath reads %s and takes the rest of the line for a "
                          "comment",
                          comma_words(comma_meaning(number)), number.c_str(),
                          std::string(text.substr(start, used - start)).c_str()));
    } else if (const int extra = extra_numbers(rest); extra > 0) {
      // A river line "10 200 50 4 5 ft" has two extra numbers and is reported as 5 numbers, of
      // which the first 3 are read.
      problem(line.number, text_printf("%d numbers, of which jetpath reads the first %d (%s) and "
                                       "ignores the rest",
                                       kind.needed + extra, kind.needed, kind.names));
    } else if (const std::string unit = foreign_unit(rest); !unit.empty()) {
      problem(line.number,
              text_printf("the comment names %s: %s", quoted(unit).c_str(), kUnitsHint));
    }
  }

  void not_finite(long line, const char* name, double value) {
    // sscanf's %lf accepts words such as "nan" and "inf", so a scan can succeed and still give
    // such a value.
    if (!std::isfinite(value))
      problem(line, text_printf("%s %g is not a finite number: jetpath takes it, and its results "
                                "will not be numbers",
                                name, value));
  }

  void read_river(const DeckLine& line) {
    // Noted before the scan, so that the line number is there whatever the scan gives.
    river_line = line.number;
    const std::optional<NumberScan> s = scan(line, kRiverLine);
    if (!s) return;
    depth = s->values[0];
    area = s->values[1];
    // The negated test also catches NaN. The depth stays stored after this stop, which is why
    // elevation() asks again whether it is above 0.
    if (!(*depth > 0))
      stop(line.number, kDeckDepthNotPositive,
           text_printf("depth %g ft: the surface must lie above the bottom, at an elevation "
                       "above 0",
                       *depth));
    not_finite(line.number, "area", s->values[1]);
    not_finite(line.number, "flow", s->values[2]);
  }

  void temperature(long line, int status, const char* name, double T) {
    if (outside_temperature(T))
      stop(line, status,
           text_printf("%s %g is outside %g to %g degF, where jetpath's density law holds (%s)",
                       name, T, kDeckMinTemperature, kDeckMaxTemperature, kTemperatureHint));
  }

  void salinity(long line, int status, const char* name, double S) {
    if (outside_salinity(S))
      stop(line, status,
           text_printf("%s %g is outside 0 to %g, where jetpath's density law holds (%s)", name, S,
                       kDeckMaxSalinity, kSalinityHint));
  }

  // An elevation in the river, when the river's depth is known.
  void elevation(long line, int status, const char* what, double Y) {
    // Both the bed (0) and the surface (the depth itself) are allowed. Without a usable depth
    // there is no range to test, and the river line has already had its own finding.
    if (depth && *depth > 0 && !(0 <= Y && Y <= *depth))
      stop(line, status,
           text_printf("%s %g ft lies below the bed or above the surface (0 to %g ft)", what, Y,
                       *depth));
  }

  void read_discharge(const DeckLine& line) {
    discharge_line = line.number;
    const std::optional<NumberScan> s = scan(line, kDischargeLine);
    if (!s) return;
    const double* v = s->values;
    Tdis = v[0], Sdis = v[1], Qdis = v[2], Ldif = v[3], Ddif = v[4], d0 = v[5], Ydif = v[6];
    angle = v[7], alpha = v[8];
    discharge_read = true;
    // When several of these checks fail, the first one called gives the status of the outcome, so
    // their order matters.
    temperature(line.number, kDeckDischargeTemperature, "Tdis", Tdis);
    salinity(line.number, kDeckDischargeSalinity, "Sdis", Sdis);
    elevation(line.number, kDeckDiffuserElevation, "the diffuser Ydif", Ydif);
    // Tdis and Sdis are left out because their range checks already reject NaN and infinity. The
    // names and the values below must stay in the same order.
    const char* names[] = {"Qdis", "Ldif", "Ddif", "d0", "angle", "alpha_in"};
    const double values[] = {Qdis, Ldif, Ddif, d0, angle, alpha};
    for (std::size_t n = 0; n < std::size(names); ++n) not_finite(line.number, names[n], values[n]);
    // Comparisons with NaN are false, so a NaN here brings only the finding made above and no
    // warning.
    warn(line.number, d0 > Ddif,
         text_printf("d0 %g ft is larger than the pipe diameter Ddif %g ft", d0, Ddif));
    warn(line.number, angle < -kDeckSteepestAngle || angle > kDeckSteepestAngle,
         text_printf("angle %g deg is outside -%g to %g deg: the jet points upstream", angle,
                     kDeckSteepestAngle, kDeckSteepestAngle));
    warn(line.number, alpha > kDeckLargestAlpha,
         text_printf("alpha_in %g is above %g: entrainment coefficients lie near 0.05 to 0.1, "
                     "and 0 selects the Froude-number law",
                     alpha, kDeckLargestAlpha));
  }

  void warn(long line, bool when, const std::string& what) {
    if (!when) return;
    // Counted even when findings are quiet, since the outcome names the number of warnings. A
    // warning is listed as a problem but leaves stop_status alone.
    ++warnings;
    problem(line, "jetpath warns: " + what);
  }

  // Counts written with a leading 0 or 0x, which "%i" reads as octal or
  // hexadecimal; true when one is split in two (08 is 0, then 8).
  bool count_words(const DeckLine& line, const int* read) {
    static const char* const kNames[] = {"ntr", "nur", "nsr"};
    const std::vector<std::string> words = words_of(line.text);
    std::vector<std::string> misread;
    bool split = false;
    // Each word is matched with the count scanned at the same place. That holds only until a word
    // is split, so the loop ends there: in "08 8 8" the scan gives 0, 8 and 8, and the second
    // count is the tail of the first word.
    for (std::size_t n = 0; n < words.size() && n < 3 && !split; ++n) {
      std::string_view word = words[n];
      if (word.starts_with('+') || word.starts_with('-')) word.remove_prefix(1);
      // A lone 0 and words that do not start with 0 read the same in decimal and need no check.
      if (word.size() < 2 || word[0] != '0') continue;
      const bool hex = word[1] == 'x' || word[1] == 'X';
      const bool octal = word.find_first_not_of("01234567") == std::string_view::npos;
      if (hex) {
        // For example, 0x10 is read as 16.
        misread.push_back(
            text_printf("%s %s is read as hexadecimal %d", kNames[n], words[n].c_str(), read[n]));
      } else if (octal && std::strtol(words[n].c_str(), nullptr, 10) == read[n]) {
        // The word is read again as decimal, sign included, and compared with what %i gave: 07 is
        // 7 both ways, while 010 is 10 in decimal and 8 to the scan.
        continue;  // 07 is 7 either way
      } else if (octal) {
        misread.push_back(text_printf("%s %s is read as %d: a leading 0 makes the count octal",
                                      kNames[n], words[n].c_str(), read[n]));
      } else {
        misread.push_back(
            text_printf("%s %s is read as two counts: a leading 0 makes it octal, "
                        "and 8 and 9 are no octal digits",
                        kNames[n], words[n].c_str()));
        split = true;
      }
    }
    if (!misread.empty())
      problem(line.number,
              joined(misread, "; ") +
                  text_printf(": jetpath reads ntr %d, nur %d, nsr %d", read[0], read[1], read[2]));
    return split;
  }

  void read_counts(const DeckLine& line) {
    int counts[3] = {0, 0, 0};
    int used = 0;
    // %i takes the base from the prefix of each count and ends a number at a decimal point, unlike
    // the %lf of the other lines.
    const int found =
        std::sscanf(line.text.c_str(), "%i %i %i%n", &counts[0], &counts[1], &counts[2], &used);
    // Assumed until the counts prove usable: each early return below leaves the part here, so the
    // lines that follow are not checked as rows.
    part = DeckPart::kUnknown;
    if (found < 3) {
      std::vector<std::string> reasons = byte_reasons(line);
      const WrittenCells cells = read_cells(written_text(line.bytes, false));
      for (std::string& r : field_reasons(cells, ScanRules{false, 3})) reasons.push_back(r);
      // In "12.5 12 12" the scan reads 12 and then fails at ".5", though every cell is a proper
      // number. Only the first such cell is named, since the scan gets no further.
      for (const Cell& cell : cells.cells) {
        double value = 0;
        if (cell.kind == CellKind::kNumber && whole_number(cell.text, value) &&
            cell.text.find_first_of(".eE") != std::string::npos) {
          reasons.push_back(
              text_printf("%s is not a whole number, where the scan stops", cell.text.c_str()));
          break;
        }
      }
      if (reasons.empty())
        reasons.push_back(text_printf("%s where jetpath needs 3 whole numbers (ntr, nur, nsr)",
                                      count_of(std::max(found, 0), "count", "counts").c_str()));
      stop(line.number, kDeckScanLine4, joined(reasons, "; "),
           text_printf(kCountLine.scan_message, line.deck_line));
      return;
    }
    // A split count leaves one number too many on the line, and count_words has explained it;
    // calling it an extra number as well would mislead.
    if (!count_words(line, counts)) rest_of_line(line, static_cast<std::size_t>(used), kCountLine);
    ntr = counts[0], nur = counts[1], nsr = counts[2];
    if (ntr < 1) {
      stop(line.number, kDeckTooFewRows, text_printf("ntr %d: no ambient rows", ntr),
           "<1 ambient conditions specifed");
      return;
    }
    if (ntr > kDeckMaxAmbientRows) {
      stop(line.number, kDeckTooManyRows,
           text_printf("ntr %d: more than %d ambient rows", ntr, kDeckMaxAmbientRows),
           text_printf("more than %d ambient conditions specified", kDeckMaxAmbientRows));
      return;
    }
    // A wrong nur or nsr is a stop, but ntr still tells how many rows follow, so there is no
    // return and the rows are checked.
    if (nur != 0 && nur != ntr)
      stop(line.number, kDeckVelocityCount, text_printf("nur %d is neither 0 nor ntr %d", nur, ntr),
           "number of ambient velocities and temperatures don't match");
    if (nsr != 0 && nsr != ntr)
      stop(line.number, kDeckSalinityCount, text_printf("nsr %d is neither 0 nor ntr %d", nsr, ntr),
           "inconsistent number of ambient salinities/temps");
    part = DeckPart::kRows;
  }

  void read_row(const DeckLine& line) {
    // The row is counted before its scan, so a row with a scan error still fills its place and the
    // rows after it keep theirs. this_row counts from 0.
    const int this_row = row++;
    // With ntr 3, the third call brings row to 3, and the next line is already past the rows.
    if (row == ntr) part = DeckPart::kUnread;
    const std::optional<NumberScan> s = scan(line, kRowLine);
    if (!s) {
      // The next row is then not compared with one two places above it.
      previous_yr.reset();
      return;
    }
    const double yr = s->values[0], tr = s->values[1], ur = s->values[2], sr = s->values[3];
    // Each row must be strictly lower, so a row at the same yr as the one before also stops. With
    // no previous value, any yr passes this test.
    if (previous_yr && !(*previous_yr > yr))
      stop(line.number, kDeckElevationOrder,
           text_printf("yr %g ft is not below the row before (%g ft): rows go from the highest "
                       "down",
                       yr, *previous_yr),
           text_printf("elevation out of order on line %ld", line.deck_line));
    elevation(line.number, kDeckRowElevation, "the ambient row yr", yr);
    temperature(line.number, kDeckRowTemperature, "tr", tr);
    // With nsr 0, the sr of the first row is the only one tested for its range.
    if (nsr != 0 || this_row == 0) salinity(line.number, kDeckRowSalinity, "sr", sr);
    not_finite(line.number, "ur", ur);
    // Kept even when the row was out of order, so each row is compared with its direct neighbour:
    // for 10, 12, 11 only the 12 is reported.
    previous_yr = yr;
  }

  void read_unread(const DeckLine& line) {
    // Blank lines count too, as the outcome gives the number of lines that are never read.
    ++unread;
    // Uses the bytes with their NULs taken out rather than the scanned text, so that words after a
    // NUL are seen as well.
    const std::vector<std::string> words = words_of(written_text(line.bytes, false));
    if (words.empty()) return;
    double value = 0;
    bool numbers = false;
    // One number anywhere makes the line a problem, as it may be a row that ntr leaves out; words
    // alone are only a note.
    for (const std::string& word : words) numbers = numbers || whole_number(word, value);
    const std::string after =
        text_printf("after the last of the %s that line 4 announces: jetpath never reads it",
                    count_of(ntr, "ambient row", "ambient rows").c_str());
    if (numbers)
      problem(line.number, "numbers " + after);
    else
      note(line.number, "text " + after);
  }

  // The end of the file, where jetpath may still want lines.
  void end_of_file() {
    struct Want {
      DeckPart part;
      DeckStatus status;
      const char* what;
    };
    const Want wants[] = {
        {DeckPart::kRiver, kDeckEndBeforeLine2, "the river line (depth, area, flow)"},
        {DeckPart::kDischarge, kDeckEndBeforeLine3, "the discharge line (Tdis ... alpha_in)"},
        {DeckPart::kCounts, kDeckEndBeforeLine4, "the counts (ntr, nur, nsr)"},
    };
    // Gives jetpath's own count, which runs ahead of the file's line numbers once a long line has
    // been cut into pieces.
    const std::string message = text_printf("unexpected end of file at line %ld", deck_line);
    if (part == DeckPart::kTitle) {
      stop(0, kDeckEndBeforeLine1, "empty file", message);
      return;
    }
    // At most one entry matches. kUnread needs no more lines, and kUnknown is reached only after a
    // stop has been recorded.
    for (const Want& want : wants)
      if (part == want.part)
        stop(last_line, want.status,
             text_printf("the file ends here, where %s should follow", want.what), message);
    // row counts the rows already met, so row + 1 is the one missing: after 2 of 5, it names row
    // 3.
    if (part == DeckPart::kRows)
      stop(
          last_line, kDeckEndInRows,
          text_printf("the file ends here, where ambient row %d of %d should follow", row + 1, ntr),
          message);
  }

  // The discharge checks jetpath makes after the report, in its order.
  void discharge_checks() {
    if (!discharge_read) return;
    const bool round_jet = Ldif == 0;
    // A round jet of d0 2 ft has 3.14 sq ft; a slot with Ldif 10 and d0 0.5 has 5.
    const double port_area = round_jet ? kPi * d0 * d0 * 0.25 : Ldif * d0;
    const auto check = [&](bool when, long line, DeckStatus status, const std::string& reason,
                           const char* message) {
      if (!when) return;
      // Has to come before stop(), which sets stop_status and would make this test fail.
      if (stop_status == 0) stop_after_report = true;
      stop(line, status, reason, message);
    };
    // One bad value can bring several findings: Ldif -10 with d0 0.5 gives an area of -5, so this
    // check sets the status if nothing stopped earlier, and the negative length is then reported
    // as a later stop.
    check(port_area <= 0, discharge_line, kDeckPortArea,
          text_printf("the port area is %g sq ft (%s)", port_area,
                      round_jet ? "round jet: pi d0^2/4" : "slot: Ldif d0"),
          "ERROR: port area<0");
    check(Ldif < 0, discharge_line, kDeckDiffuserLength,
          text_printf("Ldif %g ft is negative", Ldif), "ERROR: diffuser length<0");
    check(Ddif < 0, discharge_line, kDeckDiffuserDiameter,
          text_printf("Ddif %g ft is negative", Ddif), "ERROR: diffuser diameter<0");
    check(d0 <= 0, discharge_line, kDeckSlotWidth, text_printf("d0 %g ft is not above 0", d0),
          "ERROR: slot width/diameter<=0");
    check(Qdis <= 0, discharge_line, kDeckDischarge,
          text_printf("Qdis %g cfs is not above 0", Qdis), "ERROR: diffuser discharge<=0");
    // The reason is built before check() looks at its condition, so an area that was never read
    // needs the 0 here; the condition itself is then false.
    check(area && *area <= 0, river_line, kDeckRiverArea,
          text_printf("area %g sq ft is not above 0", area ? *area : 0),
          "ERROR: river cross-sectional area<=0");
  }

  std::string outcome() const {
    if (stop_status != 0 && stop_line == 0)
      return text_printf("jetpath stops with status %d", stop_status);
    if (stop_status != 0)
      return text_printf("jetpath %sstops at line %ld with status %d",
                         stop_after_report ? "prints the conditions, then " : "", stop_line,
                         stop_status);
    // With no stop recorded, the discharge line and the counts have been read in full, so Ldif and
    // ntr hold values from the deck.
    std::string text =
        text_printf("jetpath reads a %s jet and %s, and runs", Ldif == 0 ? "round" : "slot",
                    count_of(ntr, "ambient row", "ambient rows").c_str());
    if (warnings > 0) text += " with " + count_of(warnings, "warning", "warnings");
    if (unread > 0)
      text +=
          text_printf("; it never reads the last %s", count_of(unread, "line", "lines").c_str());
    return text;
  }
};

}  // namespace

Expected<CheckReport> check_deck(CheckedFile& in) {
  CheckReport report;
  // The encoding finding goes straight to the report, because the checker made below is quiet for
  // UTF-16 and would drop it.
  const bool utf16 = is_utf16(in.encoding);
  if (utf16)
    add_problem(report.findings, 1,
                utf16_text(in.encoding) +
                    ": jetpath reads single bytes, and the NUL byte beside each "
                    "character ends the scan of every line; save the deck as plain text (ASCII "
                    "or UTF-8)");
  DeckChecker deck(report.findings, utf16);
  long deck_line = 0;
  while (true) {
    // Reads on from where the file stands, which is the first line after open_checked. A read
    // error ends the check with that error and no report.
    const Expected<bool> more = read_raw_line(in.lines);
    if (!more) return more.error();
    if (!*more) break;
    // The pieces point into in.lines.text, so they must be used up before the next read.
    const std::vector<std::string_view> pieces = buffer_pieces(in.lines.text, kDeckLineBuffer);
    if (pieces.size() > 1)
      deck.problem(
          in.lines.line,
          longer_than_buffer(in.lines.text, kDeckLineBuffer, "jetpath") +
              text_printf(": jetpath reads it as %zu deck lines (%ld to %ld of its "
                          "count), and every later line moves on by %zu",
                          pieces.size(), deck_line + 1,
                          deck_line + static_cast<long>(pieces.size()), pieces.size() - 1));
    for (std::size_t n = 0; n < pieces.size(); ++n)
      deck.read(DeckLine{in.lines.line, ++deck_line, pieces[n], scanned_text(pieces[n]), n,
                         pieces.size()});
    // The findings on the next long line and on the end of the file concern no single piece and
    // must not carry the prefix.
    deck.piece_prefix.clear();
  }
  report.lines = in.lines.line;
  // Before the discharge checks, so that a deck that ends too soon has that as its first stop and
  // a bad port area only as a later one.
  deck.end_of_file();
  deck.discharge_checks();
  sort_by_line(report.findings);  // the discharge checks belong to the discharge line
  report.outcome = deck.outcome();
  return report;
}

}  // namespace riverplume
