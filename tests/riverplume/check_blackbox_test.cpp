// riverplume check run on files as they arrive from spreadsheets and
// loggers, on the example study's inputs and on a grid scatgrd wrote: the
// exact output and status; and, where the programs are built, what check
// says the program will do against what the program does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

using blackbox::read_file;
using blackbox::RunResult;
using blackbox::TempDir;
using blackbox::write_file;

// Runs the built program with `dir` as its directory. The tests pass bare file names, so the
// reports they compare start with the name alone and hold no temporary path.
RunResult riverplume(const std::vector<std::string>& args, const std::string& dir) {
  return blackbox::run_program(RIVERPLUME_EXE, args, dir);
}

// Exit status of check when it has read the file and found something wrong. It differs from 1, for
// a command line it cannot use, and 2, for a file it cannot open, as the cases of TheCommandLine
// show.
constexpr int kProblemsFound = 12;

// Twelve samples of a survey, X, Y, Z, C, as each flavour writes them.
struct Sample {
  const char* x;
  const char* y;
  const char* z;
  const char* c;
};
// The numbers are text, so the files and the expected reports hold the same digits. Every x has
// two digits, a point and a 5: semicolon_report and tab_comma_report cut x after two characters
// and write "and 5", so a sample with another shape of x would break both.
const Sample kSamples[12] = {
    {"10.5", "-5.25", "1.5", "0.125"}, {"20.5", "-5.25", "2.5", "0.25"},
    {"30.5", "-5.25", "3.5", "0.375"}, {"40.5", "-5.25", "4.5", "0.5"},
    {"10.5", "5.25", "1.5", "0.625"},  {"20.5", "5.25", "2.5", "0.75"},
    {"30.5", "5.25", "3.5", "0.875"},  {"40.5", "5.25", "4.5", "1.125"},
    {"10.5", "15.75", "1.5", "1.25"},  {"20.5", "15.75", "2.5", "1.375"},
    {"30.5", "15.75", "3.5", "1.5"},   {"40.5", "15.75", "4.5", "1.625"},
};

// Works on its own copy, so the samples keep their points and can be written both ways in one
// report.
std::string comma(std::string number) {
  for (char& c : number) c = c == '.' ? ',' : c;
  return number;
}

// The survey with `separator` between the fields; `decimal_comma` writes
// 1,5 for 1.5, `quote` puts every field in double quotes.
std::string survey(const std::string& header, const char* separator, bool decimal_comma = false,
                   bool quote = false) {
  // The header goes in as given, with its own separators and line end. An empty header gives a
  // file of twelve samples and no header line, which moves every sample up by one line.
  std::string text = header;
  for (const Sample& s : kSamples) {
    std::vector<std::string> fields = {s.x, s.y, s.z, s.c};
    for (std::size_t n = 0; n < fields.size(); ++n) {
      std::string field = decimal_comma ? comma(fields[n]) : fields[n];
      if (quote) field = "\"" + field + "\"";
      // The separator goes before each field but the first, so no line starts or ends with one.
      text += (n > 0 ? separator : "") + field;
    }
    text += "\n";
  }
  return text;
}

// The same text in UTF-16, little-endian, with its mark.
std::string utf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  // The NUL is added as a char, since a "\0" literal would append nothing. Bytes are widened one
  // for one, which is right for ASCII text only. The last line feed is followed by its own NUL,
  // and that byte counts as one more line: the 13 lines of the survey become 14.
  for (char c : text) out += std::string(1, c) + '\0';
  return out;
}

// Each line of a file's findings as check lists them, with a common tail.
std::string each_line(const std::string& file, int from, int to, const std::string& text) {
  std::string out;
  // Both ends are included: 2 to 13 gives twelve findings, one for each sample under a header
  // line.
  for (int n = from; n <= to; ++n) out += file + ":" + std::to_string(n) + ": " + text + "\n";
  return out;
}

// Semicolon lines read 10, 5 or 20, 5 ... by their first field: the
// finding names the first decimal comma of each line.
std::string semicolon_report() {
  std::string out = "semicolons.csv:1: note: header line: scatgrd skips it\n";
  // Sample n stands on line n + 2, as lines count from 1 and the header is the first. In
  // 10,5;-5,25 the scan takes 10 and 5 and ends at the semicolon, hence 2 values on each line.
  for (int n = 0; n < 12; ++n)
    out += "semicolons.csv:" + std::to_string(n + 2) +
           ": semicolons between the numbers, where the scan stops at the first; a decimal comma "
           "in " +
           comma(kSamples[n].x) + ", read as " + std::string(kSamples[n].x).substr(0, 2) +
           " and 5: scatgrd skips it (2 values)\n";
  // The 13 problems are the twelve skipped lines and the failure of the whole file. The header is
  // a note and does not count.
  return out +
         "semicolons.csv: 13 lines, 13 problems: scatgrd stops with error 79: data is not "
         "consistently 2D (X,Y,C) or 3D (X,Y,Z,C) (0 lines of 3 values, 0 of 4)\n";
}

// Tab-separated decimal commas: every sample kept, every one misread.
std::string tab_comma_report() {
  // With tabs the scan does not stop, so a line gives four numbers too early: 10,5 and -5,25 are
  // read as X 10, Y 5, Z -5, C 25, and the real Z and C are never reached.
  std::string out = "tabs.txt:1: note: header line: scatgrd skips it\n";
  for (int n = 0; n < 12; ++n) {
    const std::string x = kSamples[n].x;
    const std::string y = kSamples[n].y;
    out += "tabs.txt:" + std::to_string(n + 2) + ": a decimal comma in " + comma(x) + ", read as " +
           x.substr(0, 2) + " and 5: scatgrd keeps it as X, Y, Z, C = " + x.substr(0, 2) + ", 5, " +
           y.substr(0, y.find('.')) + ", " + y.substr(y.find('.') + 1) + "\n";
  }
  // Twelve problems and no thirteenth, since scatgrd finds four values on each line and the run
  // succeeds. The report of the lines is the one sign that the data is wrong.
  return out +
         "tabs.txt: 13 lines, 12 problems: scatgrd reads 3D data (X,Y,Z,C): 12 samples, 1 line "
         "skipped\n";
}

// A file to write and what check must say of it. `out` is the whole of standard output, compared
// byte for byte. The comparison with scatgrd reads `name` and `bytes` alone, so more_sample_files
// leaves the other two blank.
struct ZooFile {
  const char* name;
  std::string bytes;
  std::string out;
  int status;
};

std::vector<ZooFile> spreadsheet_zoo() {
  std::string na = survey("X,Y,Z,C\n", ",");
  na.replace(na.find("0.375"), 5, "NA");
  std::string empty = survey("X,Y,Z,C\n", ",");
  empty.replace(empty.find(",2.5,0.75"), 4, ",");
  const std::string error79 =
      "scatgrd stops with error 79: data is not consistently 2D (X,Y,C) or 3D (X,Y,Z,C) (0 "
      "lines of 3 values, 0 of 4)\n";
  return {
      {"clean.csv", survey("X,Y,Z,C\n", ","),
       "clean.csv:1: note: header line: scatgrd skips it\n"
       "clean.csv: 13 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 12 samples, 1 line "
       "skipped\n",
       0},
      {"blanks.xyz", survey("", " "),
       "blanks.xyz: 12 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 12 samples, 0 lines "
       "skipped\n",
       0},
      {"bom.csv", "\xEF\xBB\xBF" + survey("X,Y,Z,C\n", ","),
       "bom.csv:1: note: header line after a UTF-8 byte-order mark: scatgrd skips it\n"
       "bom.csv: 13 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 12 samples, 1 line "
       "skipped\n",
       0},
      {"quoted.csv", survey("\"X\",\"Y\",\"Z\",\"C\"\n", ",", false, true),
       "quoted.csv:1: note: quoted header line: scatgrd skips it\n" +
           each_line("quoted.csv", 2, 13,
                     "quoted fields, where the scan stops at the quote: scatgrd skips it (0 "
                     "values)") +
           "quoted.csv: 13 lines, 13 problems: " + error79,
       kProblemsFound},
      {"semicolons.csv", survey("X;Y;Z;C\n", ";", true), semicolon_report(), kProblemsFound},
      {"tabs.txt", survey("X\tY\tZ\tC\n", "\t", true), tab_comma_report(), kProblemsFound},
      {"na.csv", na,
       "na.csv:1: note: header line: scatgrd skips it\n"
       "na.csv:4: field 4 is 'NA', where the scan stops: scatgrd skips it (3 values)\n"
       "na.csv: 13 lines, 1 problem: scatgrd reads 3D data (X,Y,Z,C): 11 samples, 2 lines "
       "skipped\n",
       kProblemsFound},
      {"empty.csv", empty,
       "empty.csv:1: note: header line: scatgrd skips it\n"
       "empty.csv:7: empty field 3: the commas run together, so the numbers after it move one "
       "place left: scatgrd skips it (3 values)\n"
       "empty.csv: 13 lines, 1 problem: scatgrd reads 3D data (X,Y,Z,C): 11 samples, 2 lines "
       "skipped\n",
       kProblemsFound},
      {"utf16.csv", utf16(survey("X,Y,Z,C\n", ",")),
       "utf16.csv:1: UTF-16 text (little-endian): the scan of each line ends at the NUL byte "
       "beside a character, so no line gives a sample; save the file as plain text (ASCII or "
       "UTF-8)\n"
       "utf16.csv: 14 lines, 2 problems: " +
           error79,
       kProblemsFound},
  };
}

TEST(CheckRuns, TheSpreadsheetZoo) {
  TempDir dir;
  // The files share one directory, so their names must differ. Each failure names its file, since
  // the expectations do not end the loop.
  for (const ZooFile& z : spreadsheet_zoo()) {
    write_file(dir.file(z.name), z.bytes);
    const RunResult r = riverplume({"check", z.name}, dir.path);
    EXPECT_EQ(r.out, z.out) << z.name;
    EXPECT_EQ(r.err, "") << z.name;
    EXPECT_EQ(r.status, z.status) << z.name;
  }
}

// The study's inputs read cleanly: its header line is the one finding.
TEST(CheckRuns, TheExampleStudyReadsCleanly) {
  // The examples are copied so that the grid scatgrd writes lands in the temporary directory and
  // not among the sources.
  TempDir dir;
  for (const char* name : {"warm_round.dck", "brine_slot.dck", "survey.xyzc"})
    std::filesystem::copy_file(std::string(EXAMPLES_DIR) + "/" + name, dir.file(name));
  const struct {
    const char* name;
    std::string out;
  } cases[] = {
      {"warm_round.dck",
       "warm_round.dck: 10 lines, 0 problems: jetpath reads a round jet and 6 ambient rows, and "
       "runs\n"},
      {"brine_slot.dck",
       "brine_slot.dck: 9 lines, 0 problems: jetpath reads a slot jet and 5 ambient rows, and "
       "runs\n"},
      {"survey.xyzc",
       "survey.xyzc:1: note: header line: scatgrd skips it\n"
       "survey.xyzc: 2626 lines, 0 problems: scatgrd reads 3D data (X,Y,Z,C): 2625 samples, 1 "
       "line skipped\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = riverplume({"check", c.name}, dir.path);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
  }
  // The grid scatgrd makes of the survey.
  const RunResult gridded = blackbox::run_program(SCATGRD_EXE, {"survey.xyzc"}, dir.path);
  // An assertion, not an expectation: without the grid the check that follows would have no file
  // to read.
  ASSERT_EQ(gridded.status, 0) << gridded.err;
  const RunResult r = riverplume({"check", "scatgrd.tb3"}, dir.path);
  // The 6785 lines follow from the grid: 6720 values, 28 + 12 + 20 = 60 node positions, four count
  // lines and one comment line, which is the line skipped.
  EXPECT_EQ(r.out,
            "scatgrd.tb3: 6785 lines, 0 problems: sowgen reads the grid field: 28x12x20=6720; 1 "
            "line skipped\n");
  EXPECT_EQ(r.status, 0);
}

TEST(CheckRuns, TheCommandLine) {
  TempDir dir;
  // A complete deck with one ambient row. It is read again below as a sample file, so its numbers
  // also fix that expected report.
  write_file(dir.file("deck.dck"), "river\n20 2000 4000\n80 0 10 0 2 1 3 45 0\n1 0 0\n10 60 1 0\n");
  // Neither the name nor the text tells its kind, so check must refuse it unless --as decides.
  write_file(dir.file("notes"), "hello\n");
  struct Case {
    std::vector<std::string> args;
    std::string err_start;  // standard error up to the usage text
    int status;
  };
  const std::vector<Case> cases = {
      {{"check"}, "riverplume: check needs a file\nusage: riverplume check FILE", 1},
      {{"check", "a", "b"}, "riverplume: too many arguments for check\nusage:", 1},
      {{"check", "--as"}, "riverplume: --as needs a kind: deck, samples or grid\nusage:", 1},
      {{"check", "--as", "tb3", "deck.dck"},
       "riverplume: --as tb3: the kind is deck, samples or grid\nusage:",
       1},
      {{"check", "-x", "deck.dck"}, "riverplume: unknown option -x\nusage:", 1},
      {{"check", "missing.dck"},
       "riverplume: missing.dck: can't open file: No such file or directory\n",
       2},
      {{"check", "notes"},
       "riverplume: notes: cannot tell a deck, a sample file or a grid from its name or its "
       "first lines; name the kind with --as deck, --as samples or --as grid\n",
       1},
  };
  for (const Case& c : cases) {
    const RunResult r = riverplume(c.args, dir.path);
    // Only the start is compared, so the cases do not depend on the whole usage text. A failure to
    // open the file or to tell its kind is pinned up to the end of its own line.
    EXPECT_TRUE(r.err.starts_with(c.err_start)) << c.args[0] << " " << r.err;
    // Errors go to standard error alone, so a script that reads the report never takes one for a
    // finding.
    EXPECT_EQ(r.out, "") << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
  }
  // Help, alone or after the command.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"help", "check"},
                                               {"check", "--help"},
                                               {"check", "deck.dck", "-h"}}) {
    const RunResult r = riverplume(args, dir.path);
    // Asking for help succeeds and prints on standard output, even with a file named before -h.
    // The same usage after a mistake goes to standard error with status 1.
    EXPECT_TRUE(r.out.starts_with("usage: riverplume check FILE [--as deck|samples|grid]\n"))
        << r.out;
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_NE(riverplume({"--help"}, dir.path).out.find("  check FILE [--as KIND]"),
            std::string::npos);
  // --as reads a file as the kind named, whatever its name.
  const RunResult forced = riverplume({"check", "--as", "samples", "deck.dck"}, dir.path);
  EXPECT_TRUE(forced.out.ends_with(
      "deck.dck: 5 lines, 2 problems: scatgrd stops with error 79: data is not consistently 2D "
      "(X,Y,C) or 3D (X,Y,Z,C) (2 lines of 3 values, 2 of 4)\n"))
      << forced.out;
  // The option may also follow the file. One line of text is a whole title and nothing more, so
  // jetpath runs out of deck where the river line should be and stops with status 390.
  const RunResult named = riverplume({"check", "notes", "--as", "deck"}, dir.path);
  EXPECT_EQ(named.status, kProblemsFound);
  EXPECT_TRUE(
      named.out.ends_with("notes: 1 line, 1 problem: jetpath stops at line 1 with status 390\n"))
      << named.out;
}

// check reads the file and nothing else: the file stays as it was, and no
// file is made beside it.
TEST(CheckRuns, TheFileIsNeverChanged) {
  TempDir dir;
  // A file with a problem, so check goes through its reporting and not just the plain path for
  // good files.
  const std::string text = "1;2;3;4\n";
  write_file(dir.file("s.csv"), text);
  // Read-only, so check must manage without write access. The mode is set before the first stat;
  // it leaves the modification time alone in any case.
  chmod(dir.file("s.csv").c_str(), 0444);
  struct stat before {};
  stat(dir.file("s.csv").c_str(), &before);
  const RunResult r = riverplume({"check", "s.csv"}, dir.path);
  EXPECT_EQ(r.status, kProblemsFound);
  struct stat after {};
  stat(dir.file("s.csv").c_str(), &after);
  EXPECT_EQ(read_file(dir.file("s.csv")), text);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  // The nanoseconds matter: a rewrite within the same second would leave tv_sec equal.
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++files;
  // A temporary or backup file left beside the input would make this 2.
  EXPECT_EQ(files, 1u);
}

// The summary line of check's output, after "FILE: N lines, M problems: ".
std::string outcome_of(const std::string& out) {
  const std::vector<std::string> lines = blackbox::split_lines(out);
  if (lines.empty()) return "";
  const std::string& summary = lines.back();
  // The file name is followed by ": " too, so the search starts at "problem", which also matches
  // "problems". From "na.csv: 13 lines, 1 problem: scatgrd reads" this gives "scatgrd reads".
  // Without the word, `colon` is npos, the second search fails as well and the result is empty.
  const std::size_t colon = summary.find("problem");
  const std::size_t start = summary.find(": ", colon);
  return start == std::string::npos ? "" : summary.substr(start + 2);
}

// The number after `key` in `text`, or -1.
long number_after(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  // Callers test for a result above 0, so a missing key and a count of 0 take the same branch.
  // strtol skips blanks and stops at the first character that is no digit: "stops with error 79:
  // data" gives 79.
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// More sample files: long lines, lines of the other kind, 2D data, too few
// samples.
std::vector<ZooFile> more_sample_files() {
  // The text is built here and the expected reports are left blank, because these files are judged
  // by what scatgrd itself prints.
  std::string two_d, long_lines = survey("", ", ");
  for (int n = 1; n <= 8; ++n) two_d += std::to_string(n) + " " + std::to_string(n % 3) + " 0.5\n";
  // One line of four values among nine of three, so the file is 2D by a clear majority and still
  // has an odd line to account for.
  two_d += "1 2 3 4\n9 1 0.25\n";
  // 10 characters, 130 blanks, 10 characters and the line end make 151. A read of 127 ends among
  // the blanks, so the rest of the line, 24 characters, holds four numbers of its own.
  long_lines.insert(0, "1, 2, 3, 4" + std::string(130, ' ') + "5, 6, 7, 8\n");
  return {
      {"two_d.xyc", two_d, "", 0},
      {"long.xyz", long_lines, "", 0},
      // 128 bytes: the line feed alone is scatgrd's second piece.
      {"edge.xyz", "1,2,3,4" + std::string(120, ' ') + "\n" + survey("", " "), "", 0},
      {"few.xyz", "1 2 3 4\n2 3 4 5\n", "", 0},
      {"mixed.xyz", "1 2 3\n2 3 4\n1 2 3 4\n2 3 4 5\n", "", 0},
  };
}

// The findings of check's output that hold every one of `parts`.
long findings_with(const std::string& out, const std::vector<std::string>& parts) {
  long count = 0;
  for (const std::string& line : blackbox::split_lines(out)) {
    // A line counts once however often a part occurs in it, and the parts may stand in any order.
    bool all = true;
    for (const std::string& part : parts) all = all && contains(line, part);
    count += all ? 1 : 0;
  }
  return count;
}

// scatgrd on each file: the dimension, the samples, the lines it counts and
// skips, the long lines and the decimal commas it announces, or the error,
// are what check said.
TEST(CheckAgainstThePrograms, Scatgrd) {
  std::vector<ZooFile> files = spreadsheet_zoo();
  for (ZooFile& f : more_sample_files()) files.push_back(f);
  for (const ZooFile& f : files) {
    // A new directory for each file, as scatgrd leaves its grid in the one it runs in and a grid
    // from the file before must not be found there.
    TempDir dir;
    write_file(dir.file(f.name), f.bytes);
    const std::string out = riverplume({"check", f.name}, dir.path).out;
    const std::string said = outcome_of(out);
    const RunResult run = blackbox::run_program(SCATGRD_EXE, {f.name}, dir.path);
    const std::string& err = run.err;
    const long error = number_after(said, "stops with error ");
    // number_after gives -1 when check foresees no error, so the rest of the loop then compares
    // the counts of a run that succeeds.
    if (error > 0) {
      EXPECT_EQ(run.status, 1) << f.name;
      EXPECT_TRUE(contains(err, "\nerror " + std::to_string(error) + ": ")) << f.name << "\n"
                                                                            << err;
      // After an error there are no counts to compare.
      continue;
    }
    ASSERT_EQ(run.status, 0) << f.name << "\n" << said << "\n" << err;
    const bool three_d = contains(said, "reads 3D data");
    EXPECT_TRUE(contains(err, three_d ? "data is 3D (X,Y,Z,C)\n" : "data is 2D (X,Y,C)\n"))
        << f.name << "\n"
        << said;
    // The first "): " closes the list of columns, so in "3D data (X,Y,Z,C): 12 samples" the number
    // after it is 12.
    const long samples = number_after(said, "): ");
    EXPECT_TRUE(contains(err, "\n" + std::to_string(samples) + " points found\n")) << f.name;
    const long counted = number_after(said, "scatgrd counts ");
    // Check names scatgrd's own count where it differs from the lines of the file. Otherwise the
    // count comes from the summary: findings write "clean.csv:1:" with no blank after the first
    // colon, so the name with ": " is first met there.
    const long lines = counted > 0 ? counted : number_after(out, f.name + std::string(": "));
    EXPECT_TRUE(contains(err, "\n" + std::to_string(lines) + " lines read\n")) << f.name << err;
    const long skipped = number_after(said, "samples, ");
    if (skipped > 0)
      EXPECT_TRUE(contains(err, "\nskipped " + std::to_string(skipped) + " of " +
                                    std::to_string(lines) + " lines (not " +
                                    (three_d ? "X,Y,Z,C" : "X,Y,C") + ")"))
          << f.name << "\n"
          << err;
    else
      EXPECT_FALSE(contains(err, "\nskipped ")) << f.name << "\n" << err;
    const long long_lines = findings_with(out, {"more than the 127 that scatgrd reads at once"});
    // Equality works in both directions: the announcement must be there when check found long
    // lines and absent when it found none.
    EXPECT_EQ(contains(err, "\n" + std::to_string(long_lines) + " lines were longer than 127"),
              long_lines > 0)
        << f.name << "\n"
        << err;
    // Both parts are needed. A decimal comma on a line that scatgrd skips is a finding too, but
    // not one of the lines scatgrd is expected to announce here.
    const long commas = findings_with(out, {"a decimal comma in ", "scatgrd keeps it"});
    EXPECT_EQ(
        contains(err, "\n" + std::to_string(commas) + " lines mix tabs or blanks with commas"),
        commas > 0)
        << f.name << "\n"
        << err;
  }
}

// Also used for the grids, which need no more than a name and a text.
struct Deck {
  const char* name;
  std::string text;
};

// A river 20 ft deep with two ambient rows, line by line.
const std::string kTitle = "river test\n", kRiver = "20 2000 4000\n";
// Tdis, Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle and alpha_in, in that order. Ldif 0 makes it a
// round jet.
const std::string kDischarge = "80 0 10 0 2 1 3 45 0\n";
// The counts line and its two rows in one string, highest row first. A deck that changes the
// counts has to bring its own rows.
const std::string kRows = "2 0 2\n15 62 2.0 0.0002\n5 60 1.0 0.0003\n";

// Decks that jetpath stops at as it reads them or checks the discharge.
std::vector<Deck> decks() {
  // Two decks turn on how counts are scanned: 010 is octal for 8, so jetpath runs out of rows
  // after the second, and 08 is cut into 0 and 8, which leaves no rows at all. The long river line
  // has 12 + 1100 + 1 = 1113 bytes and is read in two pieces.
  return {
      {"clean.dck", kTitle + kRiver + kDischarge + kRows},
      {"crlf_bom.dck",
       "\xEF\xBB\xBFriver test\r\n20 2000 4000\r\n80 0 10 0 2 1 3 45 0\r\n2 0 "
       "2\r\n15 62 2.0 0.0002\r\n5 60 1.0 0.0003\r\n"},
      {"decimal_comma.dck", kTitle + kRiver + "80 0,035 10 0 2 1 3 45 0\n" + kRows},
      {"semicolons.dck", kTitle + "20;2000;4000\n" + kDischarge + kRows},
      {"octal.dck", kTitle + kRiver + kDischarge + "010 0 0\n15 62 2.0 0.0002\n5 60 1.0 0.0003\n"},
      {"cut_octal.dck", kTitle + kRiver + kDischarge + "08 0 0\n15 62 2.0 0.0002\n"},
      {"counts.dck", kTitle + kRiver + kDischarge + "2 1 2\n15 62 2.0 0.0002\n5 60 1.0 0.0003\n"},
      {"order.dck", kTitle + kRiver + kDischarge + "2 0 2\n5 62 2.0 0.0002\n15 60 1.0 0.0003\n"},
      {"short.dck", kTitle + kRiver + kDischarge + "3 0 3\n15 62 2.0 0.0002\n5 60 1.0 0.0003\n"},
      {"port.dck", kTitle + kRiver + "80 0 10 0 2 0 3 45 0\n" + kRows},
      {"slot.dck", kTitle + kRiver + "80 0 10 -5 2 1 3 45 0\n" + kRows},
      {"long.dck", kTitle + "20 2000 4000" + std::string(1100, ' ') + "\n" + kDischarge + kRows},
      // 1024 bytes: the line feed alone is jetpath's line 3.
      {"edge.dck", kTitle + "20 2000 4000" + std::string(1011, ' ') + "\n" + kDischarge + kRows},
      {"utf16.dck", utf16(kTitle + kRiver + kDischarge + kRows)},
      {"empty.dck", ""},
  };
}

// Decks that jetpath refuses or warns about: values outside the kRiver and
// the water its density law describes.
std::vector<Deck> refused_decks() {
  // Not all of these stop. The unused salinity of 35 passes because the counts 2 0 0 announce
  // none, and the last deck runs with three warnings: d0 3 above Ddif 2, angle 95 and alpha_in
  // 0.6.
  return {
      {"depth.dck", kTitle + "-20 2000 4000\n" + kDischarge + kRows},
      {"metric.dck", kTitle + kRiver + "20 35 10 0 2 1 3 45 0\n" + kRows},
      {"ppt.dck", kTitle + kRiver + "80 35 10 0 2 1 3 45 0\n" + kRows},
      {"port_above.dck", kTitle + kRiver + "80 0 10 0 2 1 25 45 0\n" + kRows},
      {"row_above.dck",
       kTitle + kRiver + kDischarge + "2 0 2\n22 62 2.0 0.0002\n5 60 1.0 0.0003\n"},
      {"row_degc.dck", kTitle + kRiver + kDischarge + "2 0 2\n15 20 2.0 0.0002\n5 60 1.0 0.0003\n"},
      {"row_ppt.dck", kTitle + kRiver + kDischarge + "2 0 2\n15 62 2.0 0.0002\n5 60 1.0 35\n"},
      // Without salinities only the first row's is used, and so checked.
      {"unused_ppt.dck", kTitle + kRiver + kDischarge + "2 0 0\n15 62 2.0 0.0002\n5 60 1.0 35\n"},
      {"first_row_ppt.dck", kTitle + kRiver + kDischarge + "2 0 0\n15 62 2.0 35\n5 60 1.0 0\n"},
      {"warnings.dck", kTitle + kRiver + "80 0 10 0 2 3 3 95 0.6\n" + kRows},
  };
}

// jetpath on a deck: its status (low eight bits), the stop message check
// quoted, the warnings it counted.
void expect_jetpath_agrees(const Deck& deck) {
  TempDir dir;
  write_file(dir.file(deck.name), deck.text);
  const RunResult checked = riverplume({"check", deck.name}, dir.path);
  const std::string said = outcome_of(checked.out);
  const RunResult run = blackbox::run_program(JETPATH_EXE, {deck.name}, dir.path);
  const long status = number_after(said, "with status ");
  // The system hands back the low eight bits of an exit status, so 396 arrives as 140. Where check
  // foresees no stop the run must end with 0.
  EXPECT_EQ(run.status, status > 0 ? status & 0xFF : 0) << deck.name << "\n"
                                                        << said << "\n"
                                                        << run.out;
  const long warnings = number_after(said, "runs with ");
  long printed = 0;
  for (const std::string& line : blackbox::split_lines(run.out))
    printed += line.starts_with("WARNING: ") ? 1 : 0;
  // A deck that stops, or runs without complaint, has no "runs with" in its outcome, and then no
  // warning may be printed.
  EXPECT_EQ(printed, warnings > 0 ? warnings : 0) << deck.name;
  // The message of the first stop, where check quotes jetpath's.
  for (const std::string& line : blackbox::split_lines(checked.out)) {
    // Later stops are worded "jetpath would stop here" and do not match, so this finds the stop
    // that really ends the run.
    const std::size_t at = line.find("jetpath stops ");
    if (at == std::string::npos) continue;
    // The search starts at the stop itself, since the finding may hold brackets earlier, as in "(0
    // to 20 ft)". A stop without a quoted message is compared by its status alone.
    const std::size_t open = line.find(" (", at);
    if (open != std::string::npos) {
      // Three characters go: the blank and bracket in front and the bracket at the end. What is
      // left must be a whole end of line in jetpath's output.
      EXPECT_TRUE(contains(run.out, line.substr(open + 2, line.size() - open - 3) + "\n"))
          << deck.name << "\n"
          << line << "\n"
          << run.out;
    }
    // jetpath ends at its first stop, so the messages of later ones could not be in its output.
    break;
  }
}

TEST(CheckAgainstThePrograms, Jetpath) {
  for (const Deck& deck : decks()) expect_jetpath_agrees(deck);
  for (const Deck& deck : refused_decks()) expect_jetpath_agrees(deck);
}

// Grids as TB3 tables, each read by sowgen with a square outline around it.
std::vector<Deck> grids() {
  // One comment line, then for each axis its count and its two nodes, ten lines in all. Two nodes
  // on three axes make the 8 of the values' own count line, where count.tb3 says 9.
  const std::string head = "*this file can be read by GRQ\n2 Nx\n0\n1\n2 Ny\n0\n1\n2 Nz\n0\n1\n";
  const std::string values = "8 Nx*Ny*Nz\n0\n0.5\n1\n1.5\n2\n2.5\n3\n3.5\n";
  std::string tab = head + values;
  tab.replace(tab.find("\n1.5\n"), 6, "\n\t1.5\n");
  std::string blank = head + values;
  blank.replace(blank.find("\n1.5\n"), 6, "\n   \n1.5\n");
  std::string na = head + values;
  na.replace(na.find("\n1.5\n"), 6, "\nNA\n");
  std::string descending = head + values;
  descending.replace(descending.find("2 Ny\n0\n1\n"), 10, "2 Ny\n1\n0\n");
  std::string equal = head + values;
  equal.replace(equal.find("2 Nz\n0\n1\n"), 10, "2 Nz\n1\n1\n");
  return {
      {"clean.tb3", head + values},
      {"bom.tb3", "\xEF\xBB\xBF" + head + values},
      {"bom_count.tb3", "\xEF\xBB\xBF" + (head + values).substr(head.find('\n') + 1)},
      {"tab.tb3", tab},
      {"blank.tb3", blank},
      {"na.tb3", na},
      {"descending.tb3", descending},
      {"equal.tb3", equal},
      {"count.tb3", head + "9 Nx*Ny*Nz\n0\n0.5\n1\n1.5\n2\n2.5\n3\n3.5\n"},
      {"short.tb3", head + "8 Nx*Ny*Nz\n0\n0.5\n1\n"},
      {"one_node.tb3", "*c\n1 Nx\n0\n"},
      {"label_first.tb3", "Nx 2\n0\n1\n"},
      // 255 bytes a read: the x is sowgen's line 13, where a value should stand.
      {"edge.tb3",
       head + "8 Nx*Ny*Nz\n0" + std::string(254, ' ') + "x\n0.5\n1\n1.5\n2\n2.5\n3\n3.5\n"},
      {"crlf.tb3",
       "*c\r\n2 Nx\r\n0\r\n1\r\n\r\n2 Ny\r\n0\r\n1\r\n2 Nz\r\n0\r\n1\r\n8 "
       "Nx*Ny*Nz\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"},
      {"utf16.tb3", utf16(head + values)},
      {"empty.tb3", ""},
  };
}

TEST(CheckAgainstThePrograms, Sowgen) {
  for (const Deck& grid : grids()) {
    TempDir dir;
    write_file(dir.file(grid.name), grid.text);
    // The same text under two names: check reads it by the name of the case, sowgen finds it as
    // GRD.tb3 through its argument grd.
    write_file(dir.file("GRD.tb3"), grid.text);
    // The outline runs from -1 to 2 both ways, so the nodes at 0 and 1 lie inside it.
    write_file(dir.file("GRD.p2d"), "-1 -1\n2 -1\n2 2\n-1 2\n");
    const std::string said = outcome_of(riverplume({"check", grid.name}, dir.path).out);
    const RunResult run = blackbox::run_program(SOWGEN_EXE, {"grd", "10", "-100"}, dir.path);
    const long code = number_after(said, "Fatal Error Code ");
    if (code > 0) {
      const std::size_t open = said.find(" (", said.find("Fatal Error Code"));
      // check puts the code and the message on one line with the message in brackets, while sowgen
      // prints them on two. Cutting the brackets off lets the two be joined again with a line
      // feed.
      const std::string message = said.substr(open + 2, said.size() - open - 3);
      EXPECT_EQ(run.status, 1) << grid.name;
      EXPECT_TRUE(
          contains(run.err, "Fatal Error Code " + std::to_string(code) + "\n" + message + "\n"))
          << grid.name << "\n"
          << said << "\n"
          << run.err;
      continue;
    }
    const std::size_t field = said.find("field: ");
    ASSERT_NE(field, std::string::npos) << grid.name << "\n" << said;
    // Gives "field: 28x12x20=6720" from an outcome that goes on after a semicolon. Without one,
    // the count passed to substr is larger than the text and the rest is taken to its end.
    const std::string size = said.substr(field, said.find(';') - field);
    EXPECT_TRUE(contains(run.err, "\n" + size + "\n")) << grid.name << "\n" << run.err;
    // The size is known once the grid is read; this second line shows that sowgen went on to use
    // it.
    EXPECT_TRUE(contains(run.err, "concentration: ")) << grid.name << "\n" << run.err;
  }
}

}  // namespace
