// The readers of the suite's files as a library: each gives its struct or
// a Failure with the exact message and status, the same at every call, and
// leaves no file open whether it finishes or gives up half-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "riverplume/expected.h"
#include "riverplume/suite_files/grid_file.h"
#include "riverplume/suite_files/path_files.h"
#include "riverplume/suite_files/seed_files.h"
#include "riverplume/suite_files/seed_count.h"
#include "riverplume/suite_files/line_file.h"
#include "tests/support/blackbox.h"

namespace {

using namespace riverplume;
using blackbox::TempDir;
using blackbox::write_file;

// The descriptors the process has open.
int open_descriptors() {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)e;
    ++count;
  }
  return count;
}

// What one call of a reader gave: "" for success, else the status and message.
using Reading = std::function<std::string(const std::string& path)>;

template <typename T>
std::string outcome(const Expected<T>& result) {
  if (result) return "";
  return std::to_string(static_cast<int>(result.error().status)) + " " + result.error().message;
}

struct ReaderCase {
  const char* name;
  Reading read;
  std::string content;
  std::string expected;  // "" for success, else "STATUS MESSAGE"
};

std::string ambient_rows(int count) {
  std::string rows;
  for (int k = 1; k <= count; ++k) rows += "0.5 " + std::to_string(2 * k) + " 1 0\n";
  return rows;
}

TEST(Readers, GiveTheSameFailureAtEveryCallAndLeaveNoFileOpen) {
  TempDir dir;
  const std::string bou = dir.file("b"), vel = dir.file("v"), dif = dir.file("d");
  write_file(bou, "1 2 1 1.5 1 1\n");
  write_file(vel, ambient_rows(10));
  write_file(dif, "0 2\n1 3\n");
  // Each path reading replaces one of the three files with the case's content.
  auto path_files_with = [&](int which) {
    return [&, which](const std::string& path) {
      return outcome(read_path_files(which == 0 ? path : bou, which == 1 ? path : vel,
                                     which == 2 ? path : dif));
    };
  };
  const Reading grid = [](const std::string& path) {
    return outcome(read_grid_table(path, kGridForPicture));
  };
  const Reading exported_grid = [](const std::string& path) {
    return outcome(read_grid_table(path, kGridForExport));
  };
  const Reading boundary = [](const std::string& path) { return outcome(read_boundary(path, false)); };
  const Reading outline = [](const std::string& path) { return outcome(read_outline(path)); };
  const Reading seeds = [](const std::string& path) { return outcome(read_seed_choice(path, 2)); };
  const Reading stream = [](const std::string& path) {
    Expected<SeedStream> opened = open_seed_stream(path);
    if (!opened) return outcome(opened);
    SeedRow row;
    for (;;) {
      const Expected<bool> more = next_seed(*opened, row);
      if (!more || !*more) return outcome(more);
    }
  };
  const std::string tb2 = "2 Nx\n0\n1\n2 Ny\n0\n1\n4 Nx*Ny\n1\n2\n3\n4\n";
  const ReaderCase cases[] = {
      {"boundary", path_files_with(0), "1 2 1 1.5 1 1\n", ""},
      {"boundary short row", path_files_with(0), "1 2\n\n1 2 3\n", "4 F:1: expected 6 numbers "
       "(left edge x y, centre line x y, right edge x y), found 2: \"1 2\""},
      {"velocity cut", path_files_with(1), ambient_rows(10) + "1 2 3 4\n", "6 F:11: file ends "
       "inside a cross-section: 1 of its 9 rows"},
      {"velocity at the bed", path_files_with(1), ambient_rows(9) + "0.5 0 1 0\n",
       "4 F:10: the last ambient row should stand at the water surface, above the bed (y > 0)"},
      {"pipe of one row", path_files_with(2), "0 2\n",
       "6 F:1: a pipe outline needs at least 2 rows"},
      {"grid", grid, tb2, ""},
      {"grid cut", grid, tb2.substr(0, tb2.size() - 2), "6 F:10: file ends where a node value "
       "should follow"},
      {"grid with text", grid, "2 Nx\n0\nx\n", "4 F:3: expected a number (X): \"x\""},
      {"grid decreasing", grid, "2 Nx\n1\n0\n", "4 F:3: X nodes must not decrease: 0"},
      {"grid of equal X", grid, "3 Nx\n2\n2\n2\n", "4 F:4: all 3 X nodes are equal (2): the grid "
       "has no extent along X"},
      {"grid equal neighbours", grid, "3 Nx\n0\n0\n1\n2 Ny\n0\n1\n6 Nx*Ny\n1\n2\n3\n4\n5\n6\n", ""},
      {"outline", outline, "title\n0 0\n1 0\n1 1\n", ""},
      {"outline of two", outline, "0 0\n1,1\n1 1\n", "7 F:3: 2 vertex lines (x y), an outline "
       "needs 3"},
      {"seeds", seeds, "* header\n1 2 3 4 0\n5 6 7 8 0\n9 10 11 12 0\n", ""},
      {"seed not finite", seeds, "1 2 3 4 0\n5 6 nan 8 0\n", "5 F:2: value 3 is not a finite "
       "number: 5 6 nan 8 0"},
      {"seeds none", seeds, "* header\n\n", "3 F:2: no seed lines (x y z mass time)"},
      {"missing", grid, "<missing>", "2 F: can't open file: No such file or directory"},
      {"export grid", exported_grid, "2 Nx\n0\n0\n2 Ny\n0\n1\n4 Nx*Ny\nnan\n2\n3\n4\n", ""},
      {"export grid cut", exported_grid, tb2.substr(0, tb2.size() - 2), "6 F:10: file ends where a node "
       "value should follow"},
      {"boundary of nan", boundary, "1 2 nan nan 1 1\n", ""},
      {"boundary short", boundary, "1 2 nan\n", "4 F:1: expected 6 numbers (left edge x y, centre line "
       "x y, right edge x y), found 3: \"1 2 nan\""},
      {"stream", stream, "* header\n1 2 3 4 0\n\r* a note\n5 6 7 8\n", ""},
      {"stream short", stream, "1 2 3 4 0\n1 2 3\n", "4 F:2: expected a seed line (x y z mass time): "
       "\"1 2 3\""},
      {"stream nan mass", stream, "1 2 3 nan 0\n", "5 F:1: value 4 is not a finite number: 1 2 3 nan 0"},
      {"missing seeds", stream, "<missing>", "2 F: can't open file: No such file or directory"},
  };
  const int descriptors = open_descriptors();
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("F");
    std::filesystem::remove(file);
    if (c.content != "<missing>") write_file(file, c.content);
    // Messages name the file as given: the F after the status is dir/F.
    std::string expected = c.expected;
    if (!expected.empty()) expected.replace(expected.find(' ') + 1, 1, file);
    for (int call = 0; call < 200; ++call) ASSERT_EQ(c.read(file), expected) << "call " << call;
  }
  EXPECT_EQ(open_descriptors(), descriptors);
}

// The grid's values as read, in the order of the file, and the node
// coordinates; a TB3 table has its Z.
TEST(Readers, GridTableHoldsTheFileInOrder) {
  TempDir dir;
  write_file(dir.file("t.tb3"), "*c\n2 Nx\n0\n10\n2 Ny\n-1\n1\n2 Nz\n3\n4\n8 Nx*Ny*Nz\n" +
                                    std::string("1\n2\n3\n4\n5\n6\n7\n8.5\n"));
  const Expected<GridTable> grid = read_grid_table(dir.file("t.tb3"), kGridForPicture);
  ASSERT_TRUE(grid) << grid.error().message;
  EXPECT_EQ(grid->dimension, 3);
  EXPECT_EQ(grid->X, (std::vector<double>{0, 10}));
  EXPECT_EQ(grid->Y, (std::vector<double>{-1, 1}));
  EXPECT_EQ(grid->Z, (std::vector<double>{3, 4}));
  EXPECT_EQ(value_at(*grid, 1, 1, 1), 8.5);
  EXPECT_EQ(value_at(*grid, 1, 0, 1), 6);
}

// One reader of the grid table, read for a picture or for an export: each
// case with the picture's outcome and the export's ("" for a table read).
TEST(Readers, GridTableForThePictureAndForTheExport) {
  const std::string y = "2 Ny\n0\n1\n";
  const auto nodes = [](int count) {
    std::string lines;
    for (int n = 0; n < count; ++n) lines += std::to_string(n) + "\n";
    return lines;
  };
  struct Case {
    const char* name;
    std::string content;
    std::string picture, exported;
  };
  const Case cases[] = {
      {"nan value", "2 Nx\n0\n1\n" + y + "4 Nx*Ny\n1\nnan\n3\n4\n",
       "5 F:9: a node value is not a finite number: nan", ""},
      {"equal X", "2 Nx\n5\n5\n" + y + "4 Nx*Ny\n1\n2\n3\n4\n",
       "4 F:3: all 2 X nodes are equal (5): the grid has no extent along X", ""},
      {"nan node", "2 Nx\n0\nnan\n", "5 F:3: X node is not a finite number: nan",
       "5 F:3: X node is not a finite number: nan"},
      {"text after the numbers", "2 Nx grid\n0 ft\n1\n" + y + "4 Nx*Ny\n1\n2 x\n3\n4\n", "", ""},
      {"plus", "+2 Nx\n0\n1\n" + y + "+4\n1\n2\n3\n4\n", "", ""},
      {"count glued to its label", "2Nx\n", "4 F:1: expected the count Nx: \"2Nx\"",
       "4 F:1: expected the count Nx: \"2Nx\""},
      {"count with decimals", "2.5 Nx\n", "4 F:1: expected the count Nx: \"2.5 Nx\"",
       "4 F:1: expected the count Nx: \"2.5 Nx\""},
      {"no count after Y", "2 Nx\n0\n1\n" + y + "Nz\n", "4 F:7: expected the count Nz or Nx*Ny: \"Nz\"",
       "4 F:7: expected the count Nz or Nx*Ny: \"Nz\""},
      {"value text", "2 Nx\n0\n1\n" + y + "4 Nx*Ny\n1\n1,5\n",
       "4 F:9: expected a number (a node value): \"1,5\"", "4 F:9: expected a number (a node value): \"1,5\""},
      {"picture's limit", "50000001 Nx\n", "7 F:1: Nx = 50000001, should be 2 to 50000000",
       "6 F:1: file ends where X should follow"},
      {"export's limit", "2147483648 Nx\n", "7 F:1: Nx = 2147483648, should be 2 to 50000000",
       "7 F:1: Nx = 2147483648, should be 2 to 2147483647"},
      {"too many nodes", "10000 Nx\n" + nodes(10000) + "10000 Ny\n" + nodes(10000) + "100000000 Nx*Ny\n",
       "7 F:20003: more than the 50000000 nodes a picture can show",
       "6 F:20003: file ends where a node value should follow"},
  };
  TempDir dir;
  const std::string file = dir.file("F.tb2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file, c.content);
    for (const auto& [rules, wanted] :
         {std::pair{kGridForPicture, c.picture}, std::pair{kGridForExport, c.exported}}) {
      std::string expected = wanted;
      if (!expected.empty()) expected.replace(expected.find(' ') + 1, 1, file);
      EXPECT_EQ(outcome(read_grid_table(file, rules)), expected) << rules.limit;
    }
  }
}

// sowgen's prefix as typed, else with its file name upper-cased; the
// export asks for both files, the picture for one.
TEST(Readers, SeedPrefixAsTypedThenUpperCased) {
  TempDir dir;
  write_file(dir.file("PLUME.sed"), "1 2 3 4 0\n");
  write_file(dir.file("PLUME.p2d"), "0 0\n1 0\n1 1\n");
  write_file(dir.file("half.sed"), "1 2 3 4 0\n");
  write_file(dir.file("HALF.sed"), "1 2 3 4 0\n");
  write_file(dir.file("HALF.p2d"), "0 0\n1 0\n1 1\n");
  struct Case {
    std::string typed;
    bool both;
    std::string found;  // "-" for none
  };
  const Case cases[] = {
      {"plume", true, "PLUME"}, {"plume", false, "PLUME"}, {"PLUME", true, "PLUME"},
      {"half", false, "half"},  // its seed file is enough
      {"half", true, "HALF"},   // both files only upper-cased
      {"none", true, "-"},      {"none", false, "-"},
  };
  for (const Case& c : cases) {
    const Expected<std::optional<std::string>> found = find_seed_prefix(dir.file(c.typed), c.both);
    ASSERT_TRUE(found) << c.typed;
    EXPECT_EQ(found->has_value() ? **found : "-", c.found == "-" ? "-" : dir.file(c.found))
        << c.typed << (c.both ? " both" : " either");
  }
  const Expected<std::optional<std::string>> too_long = find_seed_prefix(std::string(300, 'x'), true);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().message, std::string(300, 'x') + ".sed: can't open file: File name too long");
}

// Line ends: a data line loses its line feed and every carriage return
// before it; a console line only its line feed, so that the report can
// find the last version of a line overwritten with carriage returns.
TEST(LineFile, DataAndConsoleLinesEndDifferently) {
  TempDir dir;
  write_file(dir.file("t"), "a\r\r\nmass 50%\rseeds\r\nlast");
  Expected<LineFile> in = open_line_file(dir.file("t"));
  ASSERT_TRUE(in);
  std::vector<std::string> data, console;
  while (*read_line(*in)) data.push_back(in->text);
  ASSERT_TRUE(rewind_line_file(*in));
  while (*read_console_line(*in)) console.push_back(in->text);
  EXPECT_EQ(data, (std::vector<std::string>{"a", "mass 50%\rseeds", "last"}));
  EXPECT_EQ(console, (std::vector<std::string>{"a\r\r", "mass 50%\rseeds\r", "last"}));
  EXPECT_EQ(in->line, 3);
}

// A file that cannot be opened names the system's reason.
TEST(LineFile, AFileThatCannotBeOpenedNamesTheReason) {
  TempDir dir;
  const Expected<LineFile> missing = open_line_file(dir.file("none"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().status, Status::kCannotOpen);
  EXPECT_EQ(missing.error().message, dir.file("none") + ": can't open file: No such file or directory");
  write_file(dir.file("raw"), "a\r\r\nb");
  Expected<LineFile> raw = open_line_file(dir.file("raw"));
  ASSERT_TRUE(raw);
  ASSERT_TRUE(*read_raw_line(*raw));
  EXPECT_EQ(raw->text, "a\r\r\n");  // the bytes as they stand, for check
  ASSERT_TRUE(*read_raw_line(*raw));
  EXPECT_EQ(raw->text, "b");
  EXPECT_FALSE(*read_raw_line(*raw));
}

// A folder opens as a file on Linux and fails at its first read.
TEST(LineFile, AReadErrorIsCannotOpenAtTheLineItHappened) {
  TempDir dir;
  Expected<LineFile> in = open_line_file(dir.path);
  ASSERT_TRUE(in);
  const Expected<bool> line = read_line(*in);
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error().status, Status::kCannotOpen);
  EXPECT_EQ(line.error().message, dir.path + ":1: can't read file: Is a directory");
}

}  // namespace
