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
  const Reading outline = [](const std::string& path) { return outcome(read_outline(path)); };
  const Reading seeds = [](const std::string& path) { return outcome(read_seed_choice(path, 2)); };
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

// Line ends: a data line loses its line feed and every carriage return
// before it; a console line only its line feed, so that the report can
// find the last version of a line overwritten with carriage returns.
TEST(TextInput, DataAndConsoleLinesEndDifferently) {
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

// A folder opens as a file on Linux and fails at its first read.
TEST(TextInput, AReadErrorIsCannotOpenAtTheLineItHappened) {
  TempDir dir;
  Expected<LineFile> in = open_line_file(dir.path);
  ASSERT_TRUE(in);
  const Expected<bool> line = read_line(*in);
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error().status, Status::kCannotOpen);
  EXPECT_EQ(line.error().message, dir.path + ":1: can't read file: Is a directory");
}

}  // namespace
