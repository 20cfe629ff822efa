// The built scatgrd, which reads with the fast scanner, grids through the
// octant tree and writes through the fast formatter, against the same run
// made in this process with sscanf on every line, the full scan and fprintf
// for every line: the console (the reader's notices included), the exit
// status and every file must be the same bytes. The samples the reader
// stores are checked against a plain fgets and sscanf reading of the same
// file.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scatgrd/grid_files.h"
#include "scatgrd/gridding.h"
#include "scatgrd/samples.h"
#include "scatgrd/scatgrd_run.h"
#include "tests/scatgrd/test_samples.h"
#include "tests/support/blackbox.h"

namespace {

using namespace scatgrd;
using blackbox::read_file;
using blackbox::TempDir;
using blackbox::write_file;
using scatgrd_test::make_samples;
using scatgrd_test::Point;
using scatgrd_test::TestSamples;

// The run of the program, in this process, with sscanf, the full scan and
// the plain writers, in `dir`:
// returns what it printed to standard error.
std::string plain_run(const TempDir& dir, const std::vector<std::string>& args, int dimension) {
  char cwd[4096];
  EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(chdir(dir.path.c_str()), 0);
  fflush(stderr);
  const int saved = dup(2);
  const int console = open("console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(console, 2);
  close(console);

  fprintf(stderr, "2D/3D Inverse Distance Interpolation\n");
  const Outcome<SampleSet> read = read_samples(args[0].c_str(), ScanPath::plain);
  EXPECT_TRUE(read.ok());
  if (read.ok()) {
    const SampleSet& s = read.value();
    EXPECT_EQ(s.dimension, dimension);
    const int Nx = args.size() > 1 ? read_size(args[1].c_str()) : 0;
    const int Ny = args.size() > 2 ? read_size(args[2].c_str()) : 0;
    const int Nz = args.size() > 3 ? read_size(args[3].c_str()) : 0;
    const Outcome<Grid> g = interpolate_grid(s, Nx, Ny, Nz, scatgrd::SearchPath::scan);
    EXPECT_TRUE(g.ok());
    if (g.ok()) {
      EXPECT_TRUE(write_tecplot_file("scatgrd.dat", g.value(), s.dimension, TextPath::plain).ok());
      EXPECT_TRUE((s.dimension == 3 ? write_tb3_file("scatgrd.tb3", g.value(), TextPath::plain)
                                    : write_tb2_file("scatgrd.tb2", g.value(), TextPath::plain))
                      .ok());
    }
  }

  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  EXPECT_EQ(chdir(cwd), 0);
  return read_file(dir.file("console"));
}

// The samples a plain fgets and sscanf reading stores, column by column.
std::vector<double> plain_samples(const std::string& path, int dimension) {
  std::vector<double> X, Y, Z, C;
  FILE* f = fopen(path.c_str(), "r");
  char line[kLineBuffer];
  double v[4];
  while (fgets(line, kLineBuffer, f) != nullptr) {
    if (scan_sample_line(line, v) != dimension + 1) continue;
    X.push_back(v[0]);
    Y.push_back(v[1]);
    if (dimension == 3) Z.push_back(v[2]);
    C.push_back(v[dimension]);
  }
  fclose(f);
  std::vector<double> block = C;
  block.insert(block.end(), X.begin(), X.end());
  block.insert(block.end(), Y.begin(), Y.end());
  block.insert(block.end(), Z.begin(), Z.end());
  return block;
}

// The notices a survey file of the maker below gives.
const std::vector<std::string> kNotices2D = {"lines (not X,Y,C)", "longer than 127 characters"};
const std::vector<std::string> kNotices3D = {"lines (not X,Y,Z,C)", "hold more than 4 numbers",
                                             "longer than 127 characters", "mix tabs or blanks"};

void expect_same_run(const std::string& what, const std::string& data,
                     const std::vector<std::string>& sizes, int dimension) {
  TempDir fast_dir, plain_dir;
  write_file(fast_dir.file("samples.xyz"), data);
  write_file(plain_dir.file("samples.xyz"), data);
  std::vector<std::string> args{"samples.xyz"};
  args.insert(args.end(), sizes.begin(), sizes.end());
  const blackbox::RunResult r = blackbox::run_program(SCATGRD_EXE, args, fast_dir.path);
  ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
  const std::string console = plain_run(plain_dir, args, dimension);
  EXPECT_EQ(r.err, console) << what;
  EXPECT_EQ(r.out, "") << what;
  // the comparison covers every notice
  for (const std::string& notice : dimension == 3 ? kNotices3D : kNotices2D) {
    EXPECT_NE(r.err.find(notice), std::string::npos) << what << ": " << notice;
  }
  for (const char* name : {"scatgrd.dat", "scatgrd.tb2", "scatgrd.tb3"}) {
    EXPECT_EQ(blackbox::file_exists(fast_dir.file(name)), blackbox::file_exists(plain_dir.file(name)))
        << what << ": " << name;
    if (!blackbox::file_exists(plain_dir.file(name))) continue;
    EXPECT_TRUE(read_file(fast_dir.file(name)) == read_file(plain_dir.file(name)))
        << what << ": " << name << " differs";
  }
  // the reader's block against the plain reading, bit for bit
  FILE* f = fopen(fast_dir.file("samples.xyz").c_str(), "r");
  const LineCounts n = count_sample_lines(f);
  const int count = static_cast<int>(dimension == 3 ? n.four_value : n.three_value);
  TestSamples stored = make_samples(dimension, std::vector<Point>(static_cast<size_t>(count)));
  rewind(f);
  EXPECT_EQ(store_samples(f, stored.set, count).matching, count);
  fclose(f);
  const std::vector<double> plain = plain_samples(fast_dir.file("samples.xyz"), dimension);
  ASSERT_EQ(plain.size(), stored.block.size()) << what;
  EXPECT_EQ(memcmp(plain.data(), stored.block.data(), stored.block.size() * sizeof(double)), 0)
      << what;
}

// Sample files as surveys write them, with the odd lines they hold.
struct SurveyMaker {
  std::mt19937_64 random{77};
  double u(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }

  std::string file(int n, int dimension, int shape) {
    std::string text = dimension == 3 ? "X, Y, Z, log(C)\n" : "X Y logC\n";
    char line[256];
    for (int m = 0; m < n; ++m) {
      double x = u(0, 1500), y = u(-300, 300);
      if (shape == 1) {  // transects: lines of samples across the river, far apart
        x = 100.0 * static_cast<int>(u(0, 15));
        y = u(-300, 300);
      }
      if (shape == 2 && m % 3 == 0) {  // repeated stations
        x = 500;
        y = 20;
      }
      const double z = u(0, 20), c = u(-1, 4);
      const int form = static_cast<int>(random() % 20);
      if (dimension == 3) {
        snprintf(line, sizeof line, form == 0 ? "%.6e,%.6e,%.3e,%.5e\n" : "%.3f %.3f\t%.3f, %.4f\n", x, y, z, c);
      } else {
        snprintf(line, sizeof line, form == 0 ? "%+.6e\t%+.6e\t%.5e\n" : "%.3f,%.3f,%.4f\n", x, y, c);
      }
      text += line;
      switch (random() % 50) {
        case 0: text += "\n"; break;
        case 1: text += "# a comment\n"; break;
        case 2: text += std::string(140, ' ') + "1 2 3 4\n"; break;  // a long line in pieces
        case 3: text += dimension == 3 ? "1 2 3 nan\n" : "nan 2 3\n"; break;
        case 4: text += dimension == 3 ? "1 2 3\n" : "1 2 3 4\n"; break;  // the other kind
        case 5: text += "7 8 9 ppm, 10\n"; break;
        // decimal commas and a fifth number: lines the notices count
        case 6: text += "1165,29\t27,78\t1,89\t2,0662\n"; break;
        case 7: text += "651\t-70\t2,47\n"; break;
        case 8: text += "10, 20, 3, 4.5, 99\n"; break;
        default: break;
      }
    }
    return text;
  }
};

TEST(ScatgrdPaths, TwoDimensionalRunsAreTheSameBytesThroughTheTree) {
  SurveyMaker maker;
  expect_same_run("2D cloud, default grid", maker.file(3000, 2, 0), {}, 2);
  expect_same_run("2D cloud, 120 x 40", maker.file(4000, 2, 0), {"120", "40"}, 2);
  expect_same_run("2D transects, 90 x 30", maker.file(3000, 2, 1), {"90", "30"}, 2);
  expect_same_run("2D repeated stations", maker.file(2000, 2, 2), {"50", "20"}, 2);
  std::string crlf;  // a file written with CRLF line ends
  for (char c : maker.file(2000, 2, 0)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  expect_same_run("2D cloud, CRLF line ends", crlf, {"40", "30"}, 2);
}

TEST(ScatgrdPaths, ThreeDimensionalRunsAreTheSameBytesThroughTheTree) {
  SurveyMaker maker;
  expect_same_run("3D cloud, default grid", maker.file(2500, 3, 0), {}, 3);
  expect_same_run("3D transects, 30 x 12 x 8", maker.file(3000, 3, 1), {"30", "12", "8"}, 3);
  expect_same_run("3D repeated stations", maker.file(2000, 3, 2), {"20", "10", "10"}, 3);
}

}  // namespace
