// Sample files as they come from spreadsheets, loggers and other programs:
// byte-order marks, quoted fields, semicolons, NA and empty cells, decimal
// commas, CRLF line ends, UTF-16, long lines. For each, the built scatgrd
// must say exactly what it skipped and what it may have misread, or refuse
// the file with its explanation; and the lines it keeps must grid exactly as
// a clean file holding only those samples does: the same console apart from
// the line count and the notices, and the same bytes in every grid file.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scatgrd/error_codes.h"
#include "scatgrd/samples.h"
#include "tests/support/blackbox.h"

namespace {

using blackbox::file_exists;
using blackbox::read_file;
using blackbox::TempDir;
using blackbox::write_file;

// One line of a file: its text, and the sample the reading rules take from
// it when it is kept ("" for a line that is skipped).
struct Row {
  std::string text;
  std::string sample;  // X Y [Z] C, as a clean file would hold them
};

std::vector<Row> survey(int dimension, int n, int from = 0) {
  std::vector<Row> rows;
  for (int m = from; m < from + n; ++m) {
    char x[32], y[32], z[32], c[32];
    snprintf(x, sizeof x, "%.1f", 50.0 + 100.0 * (m % 15));
    snprintf(y, sizeof y, "%.1f", -300.0 + 25.0 * ((m * 7) % 25));
    snprintf(z, sizeof z, "%.1f", 1.0 + 3.0 * (m % 6));
    snprintf(c, sizeof c, "%.4f", -0.5 + 0.37 * ((m * 11) % 13));
    const std::string text = dimension == 3 ? std::string(x) + ", " + y + ", " + z + ", " + c
                                            : std::string(x) + ", " + y + ", " + c;
    const std::string sample = dimension == 3 ? std::string(x) + " " + y + " " + z + " " + c
                                              : std::string(x) + " " + y + " " + c;
    rows.push_back({text, sample});
  }
  return rows;
}

std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The file's bytes, each line ended by `line_end`.
std::string file_of(const std::vector<Row>& rows, const std::string& line_end = "\n") {
  std::string text;
  for (const Row& r : rows) text += r.text + line_end;
  return text;
}

// The clean twin: only the samples of the kept lines, one a line.
std::string clean_of(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& r : rows) {
    if (!r.sample.empty()) text += r.sample + "\n";
  }
  return text;
}

// UTF-16 with its byte-order mark, little-endian, as some editors save text.
std::string utf16le(const std::string& ascii) {
  std::string bytes = "\xff\xfe";
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

std::string count_line(long long lines) { return std::to_string(lines) + " lines read\n"; }

struct ZooCase {
  const char* what;
  std::string file;     // the file as it came
  std::string clean;    // its kept samples, clean; empty for a refused file
  long long lines;      // the lines (pieces) the reader counts
  std::string notices;  // what follows "points found"; for a refused file, the error lines
};

std::vector<ZooCase> zoo() {
  const std::vector<Row> s3 = survey(3, 30), s2 = survey(2, 30);
  const std::vector<Row> more3 = survey(3, 10, 30);
  std::vector<ZooCase> cases;

  // A clean file, with LF and with CRLF line ends: not a word more than before.
  cases.push_back({"clean 3D file", file_of(s3), clean_of(s3), 30, ""});
  cases.push_back({"clean 2D file with CRLF line ends", file_of(s2, "\r\n"), clean_of(s2), 30, ""});

  // A spreadsheet's header, quoted, after a UTF-8 byte-order mark.
  {
    const std::vector<Row> rows = std::vector<Row>{{"\xef\xbb\xbf\"X\",\"Y\",\"Z\",\"log10(C)\"", ""}} + s3;
    cases.push_back({"UTF-8 byte-order mark and a quoted header", file_of(rows), clean_of(rows),
                     31, "skipped 1 of 31 lines (not X,Y,Z,C); the first is line 1\n"});
  }
  // No header: the mark hides the first sample.
  {
    std::vector<Row> rows = s3;
    rows[0] = {"\xef\xbb\xbf" + rows[0].text, ""};
    cases.push_back({"UTF-8 byte-order mark before the first sample", file_of(rows),
                     clean_of(rows), 30,
                     "skipped 1 of 30 lines (not X,Y,Z,C); the first is line 1\n"});
  }
  // Fields in quotes: none gives a number.
  {
    const std::vector<Row> rows =
        s3 + std::vector<Row>{{"\"1650.5\",\"-75.2\",\"4.0\",\"1.97\"", ""},
                              {"\"1650.5\",\"-50.2\",\"7.0\",\"1.94\"", ""}} +
        more3;
    cases.push_back({"quoted fields", file_of(rows), clean_of(rows), 42,
                     "skipped 2 of 42 lines (not X,Y,Z,C); the first is line 31\n"});
  }
  // Semicolons: a line gives its first number only.
  {
    const std::vector<Row> rows =
        std::vector<Row>{{"1650.5;-75.2;4.0;1.97", ""}} + s3 + std::vector<Row>{{"1650.5;-50.2;7.0;1.94", ""}};
    cases.push_back({"semicolons among the samples", file_of(rows), clean_of(rows), 32,
                     "skipped 2 of 32 lines (not X,Y,Z,C); the first is line 1\n"});
  }
  // NA and empty cells: "1654.57,-75.24,,1.9741," gives three numbers, the
  // empty Z's place taken by C, so in 3D data it is skipped.
  {
    const std::vector<Row> rows = s3 + std::vector<Row>{{"1654.57,-75.24,NA,1.9741", ""},
                                                        {"1654.57,-75.24,,1.9741,", ""},
                                                        {"NA,NA,NA,NA", ""}};
    cases.push_back({"NA and empty cells", file_of(rows), clean_of(rows), 33,
                     "skipped 3 of 33 lines (not X,Y,Z,C); the first is line 31\n"});
  }
  // Tab-separated decimal commas in 3D data: "1165,29<TAB>27,78<TAB>1,89<TAB>2,0662"
  // is read as X 1165, Y 29, Z 27, C 78, and holds four numbers more.
  {
    const std::vector<Row> rows =
        s3 + std::vector<Row>{{"1165,29\t27,78\t1,89\t2,0662", "1165 29 27 78"},
                              {"1265,5\t-27,5\t4,25\t1,5", "1265 5 -27 5"}} +
        more3;
    cases.push_back(
        {"tab-separated decimal commas", file_of(rows), clean_of(rows), 42,
         "2 lines hold more than 4 numbers and only the first 4 were read (decimal commas?); "
         "the first is line 31\n"
         "2 lines mix tabs or blanks with commas between digits (decimal commas?); the first is "
         "line 31\n"});
  }
  // A fifth column (a flag, a station number) without decimal commas.
  {
    std::vector<Row> rows = s3;
    for (int m = 3; m < 6; ++m) rows[m].text += ", 17";
    cases.push_back({"a fifth column on some lines", file_of(rows), clean_of(rows), 30,
                     "3 lines hold more than 4 numbers and only the first 4 were read (decimal "
                     "commas?); the first is line 4\n"});
  }
  // A 2D file with decimal commas between tabs: each line gives four values,
  // so the file reads as 3D data.
  {
    std::vector<Row> rows{{"X\tY\tC", ""}};
    for (int m = 0; m < 12; ++m) {
      const std::string x = std::to_string(600 + 10 * m), y = std::to_string(-70 + 5 * m);
      const std::string whole = std::to_string(m % 3 + 1), part = std::to_string(10 + 3 * m);
      rows.push_back({x + "\t" + y + "\t" + whole + "," + part, x + " " + y + " " + whole + " " + part});
    }
    cases.push_back({"2D decimal commas read as 3D data", file_of(rows), clean_of(rows), 13,
                     "skipped 1 of 13 lines (not X,Y,Z,C); the first is line 1\n"
                     "12 lines mix tabs or blanks with commas between digits (decimal commas?); "
                     "the first is line 2\n"});
  }
  // Long lines: the reader takes 127 characters at a time, and a tail that
  // holds four numbers becomes a sample of its own.
  {
    std::vector<Row> rows = s3;
    std::string padded = rows[2].text;
    padded.resize(127, ' ');
    const std::string tail_sample = "1450.0 300.0 19.0 3.9";
    rows[2] = {padded + "1450.0, 300.0, 19.0, 3.9  (duplicate of the last station)", ""};
    std::string header = "X, Y, Z, log10(C) " + std::string(130, '-');
    std::vector<Row> with{{header, ""}};
    for (std::size_t m = 0; m < rows.size(); ++m) {
      if (m == 2) {
        with.push_back({rows[m].text, s3[2].sample + "\n" + tail_sample});
      } else {
        with.push_back(rows[m]);
      }
    }
    // pieces: the header's 2, two samples, the long sample line's 5 and 6, 27 samples
    cases.push_back({"lines longer than 127 characters", file_of(with), clean_of(with), 33,
                     "skipped 2 of 33 lines (not X,Y,Z,C); the first is line 1\n"
                     "2 lines were longer than 127 characters and were read in pieces; the first "
                     "is line 1\n"});
  }
  // Everything at once, with CRLF line ends, as a spreadsheet exports it.
  {
    std::string padded = s3[5].text;
    padded.resize(140, ' ');
    const std::vector<Row> rows =
        std::vector<Row>{{"\xef\xbb\xbf\"X\";\"Y\";\"Z\";\"C\"", ""}} +
        std::vector<Row>(s3.begin(), s3.begin() + 5) +
        std::vector<Row>{{padded, s3[5].sample},
                         {"\"1650.5\",\"-75.2\",\"4.0\",\"1.97\"", ""},
                         {"1654.57,-75.24,,1.9741,", ""},
                         {"1,2,NA,3", ""},
                         {"1165,29\t27,78\t1,89\t2,0662", "1165 29 27 78"},
                         {"", ""}} +
        std::vector<Row>(s3.begin() + 6, s3.end());
    // pieces: the header, 5 samples, the long line's 7 and 8 (its blank tail),
    // 4 odd lines, the sample of line 12, a blank line, 24 samples
    cases.push_back({"every flavour at once, CRLF", file_of(rows, "\r\n"), clean_of(rows), 37,
                     "skipped 6 of 37 lines (not X,Y,Z,C); the first is line 1\n"
                     "1 lines hold more than 4 numbers and only the first 4 were read (decimal "
                     "commas?); the first is line 12\n"
                     "1 lines were longer than 127 characters and were read in pieces; the first "
                     "is line 7\n"
                     "1 lines mix tabs or blanks with commas between digits (decimal commas?); "
                     "the first is line 12\n"});
  }
  // 2D data with lines of the other kind.
  {
    const std::vector<Row> rows = s2 + std::vector<Row>{{"1 2 3 4", ""}, {"5,6,7,8", ""}};
    cases.push_back({"2D data with four-value lines", file_of(rows), clean_of(rows), 32,
                     "skipped 2 of 32 lines (not X,Y,C); the first is line 31\n"});
  }

  // Files in which no line gives three or four numbers: refused, and said why.
  const std::string refused =
      "\nerror 79: data is not consistently 2D (X,Y,C) or 3D (X,Y,Z,C)\n"
      "no line holds 3 or 4 numbers separated by commas, blanks or tabs; ";
  {
    std::string text = "X;Y;Z;C\n";
    for (const Row& r : s3) {
      std::string t = r.text;
      for (char& c : t) c = c == ',' ? ';' : c;
      text += t + "\n";
    }
    cases.push_back({"semicolons only", text, "", 31,
                     refused + "the first non-blank line is line 1: \"X;Y;Z;C\"\n"});
  }
  {
    std::string text = "\n\n";
    for (int m = 0; m < 9; ++m) {
      text += std::to_string(10 * m) + ",5;" + std::to_string(m) + ",25;2,5;1,75\n";
    }
    cases.push_back({"decimal commas between semicolons", text, "", 11,
                     refused + "the first non-blank line is line 3: \"0,5;0,25;2,5;1,75\"\n"});
  }
  {
    // every line ends in the byte 0x0A of its line end; the 0x00 after it
    // starts the next piece, and the last one is a piece of its own
    const std::string text = utf16le("X,Y,C\r\n" + file_of(s2, "\r\n"));
    cases.push_back({"UTF-16", text, "", 32,
                     refused +
                         "the first non-blank line is line 1: "
                         "\"\\xff\\xfeX\\x00,\\x00Y\\x00,\\x00C\\x00\\x0d\\x00\"\n"});
  }
  {
    const std::string text = "\xef\xbb\xbf" + std::string(70, 'x') + "\n";
    cases.push_back({"a long line of text", text, "", 1,
                     refused + "the first non-blank line is line 1: \"\\xef\\xbb\\xbf" +
                         std::string(57, 'x') + "\" (its first 60 characters)\n"});
  }
  cases.push_back({"blank lines only", " \n\t\n\r\n", "", 3, refused + "every line is blank\n"});
  return cases;
}

const char kBanner[] = "2D/3D Inverse Distance Interpolation\n";

blackbox::RunResult run_in(const TempDir& dir, const std::string& data) {
  write_file(dir.file("d.xyz"), data);
  return blackbox::run_program(SCATGRD_EXE, {"d.xyz"}, dir.path);
}

// What the reader prints, and the failure as the run prints it, when it
// reads d.xyz in `dir` in this process through `scan`.
std::string read_in_process(const TempDir& dir, scatgrd::ScanPath scan) {
  char cwd[4096];
  EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(chdir(dir.path.c_str()), 0);
  testing::internal::CaptureStderr();
  const scatgrd::Outcome<scatgrd::SampleSet> read = scatgrd::read_samples("d.xyz", scan);
  std::string console = testing::internal::GetCapturedStderr();
  EXPECT_EQ(chdir(cwd), 0);
  if (!read.ok()) {
    console += "\nerror " + std::to_string(read.failure.code) + ": " +
               scatgrd::error_message(read.failure) + "\n";
    const std::string explanation = scatgrd::error_explanation(read.failure);
    if (!explanation.empty()) console += explanation + "\n";
  }
  return console;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

long long lines_in(const std::string& text) {
  long long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(RealWorldFiles, EachSaysWhatWasSkippedAndMisreadAndKeepsTheGridOfItsKeptLines) {
  for (const ZooCase& c : zoo()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const blackbox::RunResult r = run_in(dir, c.file);
    EXPECT_EQ(r.out, "");
    // the reader through sscanf on every line says the same
    const std::string reading = r.err.substr(std::string(kBanner).size(),
                                             r.err.find("begin interpolation") -
                                                 std::string(kBanner).size());
    EXPECT_EQ(read_in_process(dir, scatgrd::ScanPath::plain), reading);
    EXPECT_EQ(read_in_process(dir, scatgrd::ScanPath::fast), reading);

    if (c.clean.empty()) {  // refused
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, kBanner + std::string("reading data: d.xyz\n") + count_line(c.lines) +
                           c.notices);
      for (const char* name : {"scatgrd.dat", "scatgrd.tb2", "scatgrd.tb3"}) {
        EXPECT_FALSE(file_exists(dir.file(name))) << name;
      }
      continue;
    }
    TempDir clean_dir;
    const blackbox::RunResult clean = run_in(clean_dir, c.clean);
    ASSERT_EQ(clean.status, 0) << clean.err;
    ASSERT_EQ(r.status, 0) << r.err;
    // the clean twin itself gives no notice: its X range follows its count
    const std::size_t found = clean.err.find(" points found\n");
    ASSERT_NE(found, std::string::npos);
    const std::size_t next = found + std::string(" points found\n").size();
    EXPECT_NE(clean.err.substr(next, clean.err.find('\n', next) - next).find("<X<"),
              std::string::npos)
        << clean.err;
    std::string expected = replaced(clean.err, count_line(lines_in(c.clean)), count_line(c.lines));
    expected = replaced(expected, " points found\n", " points found\n" + c.notices);
    EXPECT_EQ(r.err, expected);
    for (const char* name : {"scatgrd.dat", "scatgrd.tb2", "scatgrd.tb3"}) {
      ASSERT_EQ(file_exists(dir.file(name)), file_exists(clean_dir.file(name))) << name;
      if (!file_exists(dir.file(name))) continue;
      EXPECT_TRUE(read_file(dir.file(name)) == read_file(clean_dir.file(name))) << name << " differs";
    }
  }
}

}  // namespace
