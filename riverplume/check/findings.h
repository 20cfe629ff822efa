// What check finds in a file: one finding per line it has something to say
// about, problems and notes, and the words shared by the three checkers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace riverplume {

// One line's finding. A problem is something the program will skip, cut or
// misread, or a stop; a note is something it skips or ignores as meant (a
// header, a blank line, a comment), said so that nothing passes unseen.
struct Finding {
  long line = 0;  // 0 for the file as a whole
  bool note = false;
  std::string text;
};

// So many findings are listed; the rest are counted. A sample file of a
// million semicolon lines would otherwise print a million lines that say
// the same, and keep them all in memory first.
constexpr std::size_t kMaxListedFindings = 1000;

struct Findings {
  std::vector<Finding> listed;
  long problems = 0;
  long notes = 0;
  long unlisted = 0;  // findings beyond kMaxListedFindings
};

void add_problem(Findings& findings, long line, std::string text);
void add_note(Findings& findings, long line, std::string text);

// The listed findings in the order of their lines (findings on a line made
// once the whole file is read, such as the discharge checks of a deck, go
// to their place).
void sort_by_line(Findings& findings);

// What check gives back for one file: its line count, the findings, and
// what the program that reads such a file does with it.
struct CheckReport {
  long lines = 0;  // lines of the file, as an editor numbers them
  Findings findings;
  std::string outcome;  // "scatgrd reads 3D data (X,Y,Z,C): 2625 samples, 1 line skipped"
};

// A stop of the program counts as a problem of the file; the summary names it.
void add_stop(Findings& findings);

// "1 line", "2 lines".
std::string count_of(long count, const char* singular, const char* plural);

// Parts joined with `separator`.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// A field's text as a finding quotes it: at most a few dozen bytes, bytes
// outside printable ASCII as \xNN.
std::string quoted(std::string_view text);

}  // namespace riverplume
