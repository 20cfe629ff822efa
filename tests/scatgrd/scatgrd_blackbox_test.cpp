// Runs the built scatgrd in a scratch directory and checks what it prints,
// its exit status and the files it leaves, byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

using blackbox::file_exists;
using blackbox::read_file;
using blackbox::split_lines;
using blackbox::TempDir;
using blackbox::write_file;

// Opens the error stream of a run, except when --help or --version is the sole argument.
const char kBanner[] = "2D/3D Inverse Distance Interpolation\n";
// Ends a run whose count of size arguments does not match the dimension of the data. It carries no
// error number, yet the exit status is still 1.
const char kSizeUsage[] =
    "If you supply Nx,Ny for 2D or Nx,Ny,Nz for 3D\nyou must supply exactly 2 or 3 "
    "numbers\ncorresponding to the dimension of the data.\n";

// Six 2D samples spanning X 0..100 and Y 0..40 under a header line, with
// mixed separators and trailing text.
const char kSamples2D[] =
    "X Y C\n"
    "0 0 1\n"
    "100,0,2\n"
    "0, 40, 3\n"
    "100\t40\t4\n"
    "50 ,20,\t5\n"
    "20\t ,30 6 ppm\n";

// What a run on kSamples2D prints up to the data ranges. The seven lines are the header and six
// samples; the last sample counts although "ppm" follows its three numbers.
const char kData2DHead[] =
    "2D/3D Inverse Distance Interpolation\n"
    "reading data: samples.xyz\n"
    "7 lines read\n"
    "data is 2D (X,Y,C)\n"
    "6 points found\n"
    "skipped 1 of 7 lines (not X,Y,C); the first is line 1\n"
    "0<X<100\n"
    "0<Y<40\n"
    "1<C<6\n";

// The program runs inside the scratch directory, so data files are given by bare name and the
// output files land there too.
blackbox::RunResult run_scatgrd(const TempDir& dir, const std::vector<std::string>& args) {
  return blackbox::run_program(SCATGRD_EXE, args, dir.path);
}

std::string format(const char* f, double v) {
  char text[64];
  snprintf(text, sizeof text, f, v);
  return text;
}

// printf of many values, one after another
std::string lines_of(const char* f, const std::vector<double>& values) {
  std::string text;
  for (double v : values) text += format(f, v);
  return text;
}

// Nodes of a widened axis: lo + ((hi - lo) * i) / (N - 1)
std::vector<double> nodes(double lo, double hi, int N) {
  std::vector<double> v;
  // N must be at least 2, or the division is by zero. With lo equal to hi the second term is 0 and
  // the nodes all equal lo, as the tests of flat axes expect.
  for (int i = 0; i < N; ++i) v.push_back(lo + ((hi - lo) * i) / (N - 1));
  return v;
}

// For runs that must stop before the first output file is opened; an empty or partial file would
// count as a failure too.
void expect_no_output_files(const TempDir& dir) {
  EXPECT_FALSE(file_exists(dir.file("scatgrd.dat")));
  EXPECT_FALSE(file_exists(dir.file("scatgrd.tb2")));
  EXPECT_FALSE(file_exists(dir.file("scatgrd.tb3")));
}

// The two samples a node of the worked example takes (picked by hand: every
// node lies outside the data, so only two octants face the samples), with
// their C and squared distance, in octant order.
struct Chosen {
  double c1, d2_1, c2, d2_2;
};

// The mean with weights 1 / d^2.5, taken from squared distances, neither of which may be 0. For C
// = 4 at 1687.25 and C = 2 at 7.25 the divisors are about 10814 and 11.9, so the near sample
// dominates and the result is about 2.002.
double weighted(const Chosen& n) {
  const double k1 = pow(sqrt(n.d2_1), 2.5);
  const double k2 = pow(sqrt(n.d2_2), 2.5);
  return (n.c1 / k1 + n.c2 / k2) / (1 / k1 + 1 / k2);
}

TEST(ScatgrdRun, Tb2WorkedExample) {
  TempDir dir;
  write_file(dir.file("samples.xyz"), kSamples2D);
  const auto r = run_scatgrd(dir, {"samples.xyz", "2", "2"});
  // Stops here if the run failed, with its console text as the message, since comparing its files
  // would tell nothing more.
  ASSERT_EQ(r.status, 0) << r.err;
  // Widened ranges -2.5..102.5 and -1..41. Distances squared: 2.5^2 + 1^2 = 7.25
  // to the nearest corner, 2.5^2 + 41^2 = 1687.25 along the far Y side, and
  // from node (0, 0) to (20, 30) 22.5^2 + 31^2 = 1467.25.
  const Chosen n00{6, 1467.25, 1, 7.25};  // octant 0: (20,30); octant 4: (0,0)
  const Chosen n10{4, 1687.25, 2, 7.25};  // octant 1: (100,40); octant 5: (100,0)
  const Chosen n01{1, 1687.25, 3, 7.25};  // octant 2: (0,0); octant 6: (0,40)
  const Chosen n11{2, 1687.25, 4, 7.25};  // octant 3: (100,0); octant 7: (100,40)
  // The values follow the nodes with X running fastest: (0,0), (1,0), (0,1), (1,1).
  const std::string expected = std::string("*this file can be read by GRQ\n") + "2 Nx\n" +
                               "-2.500000000\n" + "102.500000000\n" + "2 Ny\n" +
                               "-1.000000000\n" + "41.000000000\n" + "4 Nx*Ny\n" +
                               lines_of("%.9lf\n", {weighted(n00), weighted(n10),
                                                    weighted(n01), weighted(n11)});
  EXPECT_EQ(read_file(dir.file("scatgrd.tb2")), expected);
  // One comment line, three lines with counts, two nodes on each of the two axes and four values
  // make 12.
  EXPECT_EQ(split_lines(expected).size(), 12u);

  // The Tecplot file repeats the coordinates on every node line and gives C four significant
  // digits, where the table gives nine decimals.
  const std::string tecplot = std::string("# this file can be read by Tecplot\n") +
                              "VARIABLES=\"X\", \"Y\", \"log(C)\"\n" + "ZONE I=2, J=2\n" +
                              "-2.5 -1 " + format("%0.4lG\n", weighted(n00)) + "102.5 -1 " +
                              format("%0.4lG\n", weighted(n10)) + "-2.5 41 " +
                              format("%0.4lG\n", weighted(n01)) + "102.5 41 " +
                              format("%0.4lG\n", weighted(n11));
  EXPECT_EQ(read_file(dir.file("scatgrd.dat")), tecplot);
  EXPECT_FALSE(file_exists(dir.file("scatgrd.tb3")));
  EXPECT_EQ(r.out, "");
}

TEST(ScatgrdRun, ConsoleOfAWhole2DRun) {
  TempDir dir;
  write_file(dir.file("samples.xyz"), kSamples2D);
  const auto r = run_scatgrd(dir, {"samples.xyz", "2", "3"});
  EXPECT_EQ(r.status, 0);
  // In 2D the progress advances once per row of Y, so Ny = 3 gives 33, 67 and 100 percent. Each
  // step starts with a carriage return to overwrite the one before, and so does the closing
  // "done".
  EXPECT_EQ(r.err, std::string(kData2DHead) +
                       "begin interpolation\n"
                       "using octants\n"
                       "Nx=2, Ny=3\n"
                       "expanding domain by 5%\n"
                       "-2.5<X<102.5\n"
                       "-1<Y<41\n"
                       "\r33%\r67%\r100%\rdone\n"
                       "output file: scatgrd.dat\n"
                       "output file: scatgrd.tb2\n");
  EXPECT_EQ(r.out, "");
}

// By the 30 * range / D rule, Ny would be 30 * 100 / 316.23 = 9.49, but an axis gets at least 10
// nodes. All samples share one C, so the weighted mean is that value at every node whichever
// samples are chosen.
TEST(ScatgrdRun, ThreeDimensionalRunWithChosenSizes) {
  // Nine samples over X 0..300, Y 0..100, Z -10..0, all with C = -2.25.
  // Default sizes: D = sqrt(300^2 + 100^2) = 316.23, Nx = 28, Ny = 10, Nz = 19.
  TempDir dir;
  write_file(dir.file("plume.xyz"),
             "x y z logc\n0 0 0 -2.25\n300 0 -10 -2.25\n0 100 -5 -2.25\n300 100 0 -2.25\n"
             "150 50 -10 -2.25\n75 25 -2 -2.25\n225 75 -8 -2.25\n30 90 -1 -2.25\n"
             "280 10 -9 -2.25\n");
  // Put there before the run to show at the end that a 3D run neither rewrites nor removes the 2D
  // table.
  write_file(dir.file("scatgrd.tb2"), "an old table\n");
  const auto r = run_scatgrd(dir, {"plume.xyz"});
  ASSERT_EQ(r.status, 0) << r.err;
  const int Nx = 28, Ny = 10, Nz = 19, N = Nx * Ny * Nz;

  std::string progress;
  // In 3D the progress advances once per layer of Z: the first of 19 layers gives 100 / 19 = 5.26,
  // printed as 5%.
  for (int k = 1; k <= Nz; ++k) progress += "\r" + std::to_string(std::lround(100.0 * k / Nz)) + "%";
  // The 5% is the total growth of an axis, half of it at each end: X spans 300, so 7.5 is added on
  // both sides, and Z spans 10, which gives 0.25.
  EXPECT_EQ(r.err, std::string(kBanner) +
                       "reading data: plume.xyz\n10 lines read\ndata is 3D (X,Y,Z,C)\n"
                       "9 points found\nskipped 1 of 10 lines (not X,Y,Z,C); the first is line 1\n"
                       "0<X<300\n0<Y<100\n-10<Z<0\n-2.25<C<-2.25\n"
                       "begin interpolation\nusing octants\nNx=28, Ny=10, Nz=19\n"
                       "expanding domain by 5%\n-7.5<X<307.5\n-2.5<Y<102.5\n-10.25<Z<0.25\n" +
                       progress + "\rdone\noutput file: scatgrd.dat\noutput file: scatgrd.tb3\n");

  const std::vector<double> X = nodes(-7.5, 307.5, Nx), Y = nodes(-2.5, 102.5, Ny),
                            Z = nodes(-10.25, 0.25, Nz);
  const std::string tb3 = read_file(dir.file("scatgrd.tb3"));
  std::string head = "*this file can be read by GRQ\n28 Nx\n" + lines_of("%.9lf\n", X) +
                     "10 Ny\n" + lines_of("%.9lf\n", Y) + "19 Nz\n" + lines_of("%.9lf\n", Z) +
                     "5320 Nx*Ny*Nz\n";
  std::string values;
  for (int n = 0; n < N; ++n) values += "-2.250000000\n";
  EXPECT_EQ(tb3, head + values);
  // Five lines stand outside the axes and values: the comment, the three axis counts and the node
  // count, so the file has 5 + 28 + 10 + 19 + 5320 = 5382 lines.
  EXPECT_EQ(split_lines(tb3).size(), static_cast<size_t>(5 + Nx + Ny + Nz + N));

  const std::vector<std::string> dat = split_lines(read_file(dir.file("scatgrd.dat")));
  ASSERT_EQ(dat.size(), static_cast<size_t>(3 + N));
  EXPECT_EQ(dat[0], "# this file can be read by Tecplot");
  EXPECT_EQ(dat[1], "VARIABLES=\"X\", \"Y\", \"Z\", \"log(C)\"");
  EXPECT_EQ(dat[2], "ZONE I=28, J=10, K=19");
  int n = 0;  // i fastest, then j, then k
  for (int k = 0; k < Nz; ++k) {
    for (int j = 0; j < Ny; ++j) {
      for (int i = 0; i < Nx; ++i, ++n) {
        char line[128];
        // Nine significant digits here against nine decimals in the table: the second X node is
        // -7.5 + 315 / 27, written as 4.16666667 here and as 4.166666667 there.
        snprintf(line, sizeof line, "%0.9lG %0.9lG %0.9lG -2.25", X[i], Y[j], Z[k]);
        // Stops at the first wrong node; otherwise one mistake in the format could report 5320
        // failures.
        ASSERT_EQ(dat[3 + n], line) << "node " << i << " " << j << " " << k;
      }
    }
  }
  EXPECT_EQ(read_file(dir.file("scatgrd.tb2")), "an old table\n");  // no TB2 for 3D data
}

TEST(ScatgrdRun, NoTb3For2DDataAnOldOneStaysUntouched) {
  TempDir dir;
  write_file(dir.file("samples.xyz"), kSamples2D);
  // The carriage return, the bytes 0x01 and 0xff and the absent line end would show a rewrite in
  // text form, not just a replaced file.
  const std::string old = "*old grid\r\n3 Nx\n\x01\xff no line end";
  write_file(dir.file("scatgrd.tb3"), old);
  const auto r = run_scatgrd(dir, {"samples.xyz"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("scatgrd.tb3")), old);
  // default sizes: D = sqrt(100^2 + 40^2) = 107.70, 30 * 100 / D = 27.85, 30 * 40 / D = 11.14
  EXPECT_NE(r.err.find("\nNx=28, Ny=11\n"), std::string::npos) << r.err;
  // Four lines stand outside the axes and values in 2D, one fewer than in 3D because there is no
  // Nz line: 4 + 28 + 11 + 308 = 351.
  EXPECT_EQ(split_lines(read_file(dir.file("scatgrd.tb2"))).size(), 4u + 28 + 11 + 28 * 11);
  EXPECT_EQ(split_lines(read_file(dir.file("scatgrd.dat"))).size(), 3u + 28 * 11);
}

// An axis whose data range is zero: its nodes are all equal (neighbouring
// nodes never decrease and may be equal), written like any other axis, and
// every node still takes a finite weighted mean of the samples.
struct FlatAxisCase {
  const char* what;
  std::string data;
  const char* table;  // scatgrd.tb2 or scatgrd.tb3
  // Nz = 1 marks a 2D case; the test derives the table layout from it.
  int Nx, Ny, Nz;
  double Xlo, Xhi, Ylo, Yhi;  // the widened ranges
  const char* ranges;         // the console's widened ranges
};

TEST(ScatgrdRun, AnAxisOfEqualNodesWhenTheDataRangeIsZero) {
  std::string one_y_2d, one_y_3d, one_place;
  // Twelve samples are enough for either dimension, which needs at least 6 in 2D and 9 in 3D. C
  // runs from 0 to 0.25 * 11 = 2.75, and the 3D data gets Z values 0 to 3 from m % 4.
  for (int m = 0; m < 12; ++m) {
    const std::string x = std::to_string(10 * m), c = std::to_string(0.25 * m);
    one_y_2d += x + " 5 " + c + "\n";
    one_y_3d += x + ",5," + std::to_string(m % 4) + "," + c + "\n";
    // With all samples at one place, each node falls exactly on all twelve, so the distances are
    // zero and the value must still come out finite.
    one_place += "3 -7 " + c + "\n";
  }
  // X 0..110 widens to -2.75..112.75; a zero range stays where it is
  const FlatAxisCase cases[] = {
      {"2D, all samples at Y 5", one_y_2d, "scatgrd.tb2", 30, 10, 1, -2.75, 112.75, 5, 5,
       "-2.75<X<112.75\n5<Y<5\n"},
      {"3D, all samples at Y 5", one_y_3d, "scatgrd.tb3", 30, 10, 20, -2.75, 112.75, 5, 5,
       "-2.75<X<112.75\n5<Y<5\n-0.075<Z<3.075\n"},
      {"2D, all samples at one place", one_place, "scatgrd.tb2", 10, 10, 1, 3, 3, -7, -7,
       "3<X<3\n-7<Y<-7\n"},
  };
  for (const FlatAxisCase& c : cases) {
    TempDir dir;
    write_file(dir.file("d.xyz"), c.data);
    const auto r = run_scatgrd(dir, {"d.xyz"});
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("expanding domain by 5%\n" + std::string(c.ranges)), std::string::npos)
        << c.what << "\n" << r.err;
    const std::vector<std::string> table = split_lines(read_file(dir.file(c.table)));
    const bool three_d = c.Nz > 1;
    const size_t N = static_cast<size_t>(c.Nx) * c.Ny * c.Nz;
    // For the 2D case with 30 by 10 nodes this is 4 + 30 + 10 + 300 = 344 lines, and for the 3D
    // case 5 + 20 + 30 + 10 + 6000 = 6065. The indexing below relies on it.
    ASSERT_EQ(table.size(), (three_d ? 5u + c.Nz : 4u) + c.Nx + c.Ny + N) << c.what;
    std::string axes;
    for (size_t n = 1; n < 3u + c.Nx + c.Ny; ++n) axes += table[n] + "\n";
    EXPECT_EQ(axes, std::to_string(c.Nx) + " Nx\n" + lines_of("%.9lf\n", nodes(c.Xlo, c.Xhi, c.Nx)) +
                        std::to_string(c.Ny) + " Ny\n" +
                        lines_of("%.9lf\n", nodes(c.Ylo, c.Yhi, c.Ny)))
        << c.what;
    // every value a weighted mean of C = 0 .. 2.75
    for (size_t n = table.size() - N; n < table.size(); ++n) {
      const double v = std::strtod(table[n].c_str(), nullptr);
      // Positive weights cannot carry a mean outside the range of its samples, so a value beyond 0
      // to 2.75 is as wrong as one that is not finite.
      ASSERT_TRUE(std::isfinite(v) && v >= 0 && v <= 2.75) << c.what << ": " << table[n];
    }
    const std::vector<std::string> dat = split_lines(read_file(dir.file("scatgrd.dat")));
    ASSERT_EQ(dat.size(), 3 + N) << c.what;
    for (size_t n = 3; n < dat.size(); ++n) {
      // Both spellings are looked for because the upper-case G format prints NAN where lower-case
      // formats print nan.
      ASSERT_EQ(dat[n].find("nan"), std::string::npos) << c.what << ": " << dat[n];
      ASSERT_EQ(dat[n].find("NAN"), std::string::npos) << c.what << ": " << dat[n];
    }
  }
}

struct FormatCase {
  const char* c;        // C of every sample
  const char* table;    // "%.9lf"
  const char* tecplot;  // "%0.4lG"
};

// The six samples share one C, so the interpolated value is C itself and only its formatting is
// tested. 4e-10 vanishes in the nine decimals of the table but survives in the Tecplot file, and
// -4e-10 keeps its minus sign even when rounded to zero.
TEST(ScatgrdRun, NumberFormatsOfTheValues) {
  const FormatCase cases[] = {
      {"-2.25", "-2.250000000", "-2.25"},     {"4e-10", "0.000000000", "4E-10"},
      {"-4e-10", "-0.000000000", "-4E-10"},   {"6e-10", "0.000000001", "6E-10"},
      {"123456.789", "123456.789000000", "1.235E+05"}, {"0.00012345", "0.000123450", "0.0001234"},
  };
  for (const FormatCase& c : cases) {
    TempDir dir;
    std::string data;
    for (const char* xy : {"0 0", "10 0", "0 10", "10 10", "5 5", "2 7"})
      data += std::string(xy) + " " + c.c + "\n";
    write_file(dir.file("d.xyz"), data);
    const auto r = run_scatgrd(dir, {"d.xyz", "2", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto tb2 = split_lines(read_file(dir.file("scatgrd.tb2")));
    ASSERT_EQ(tb2.size(), 12u);
    for (int n = 8; n < 12; ++n) EXPECT_EQ(tb2[n], c.table) << c.c;
    const auto dat = split_lines(read_file(dir.file("scatgrd.dat")));
    ASSERT_EQ(dat.size(), 7u);
    // The first and the last node: X and Y span 0 to 10, and 2.5% of that on each side gives -0.25
    // and 10.25.
    EXPECT_EQ(dat[3], std::string("-0.25 -0.25 ") + c.tecplot) << c.c;
    EXPECT_EQ(dat[6], std::string("10.25 10.25 ") + c.tecplot) << c.c;
  }
}

TEST(ScatgrdRead, LongLinesAreReadInPiecesAndHeadersAreSkipped) {
  // One line of 200 characters: a blank-padded piece of 127 with three values,
  // then a piece with three more. Read whole, it would give one sample only.
  std::string longline = "5 5 5";
  // The padding puts the cut exactly between the two triples, which leaves 73 characters for the
  // second piece.
  longline.resize(127, ' ');
  longline += "7 8 9";
  longline.resize(200, ' ');
  TempDir dir;
  write_file(dir.file("d.xyz"), "Easting Northing logC\nsurvey of 12 May\n" + longline +
                                    "\n1 1 1\n2 3 2\n4 1 3\n6 2 4\n");
  const auto r = run_scatgrd(dir, {"d.xyz", "2", "2"});
  EXPECT_EQ(r.status, 0);
  // The maxima 7, 8 and 9 occur in the second piece alone, so the ranges prove that it was stored
  // as a sample. The eight lines are two of text, two pieces and four short ones.
  EXPECT_EQ(r.err.substr(0, r.err.find("begin")),
            std::string(kBanner) +
                "reading data: d.xyz\n8 lines read\ndata is 2D (X,Y,C)\n6 points found\n"
                "skipped 2 of 8 lines (not X,Y,C); the first is line 1\n"
                "1 lines were longer than 127 characters and were read in pieces; the first is "
                "line 3\n"
                "1<X<7\n1<Y<8\n1<C<9\n");
}

TEST(ScatgrdRead, RangesComeFromTheStoredSamplesOnly) {
  // Ten lines of X, Y, C and three of X, Y, Z, C: 2D, the four-value lines are skipped.
  TempDir dir;
  std::string data;
  for (int m = 0; m < 10; ++m) data += std::to_string(m) + " " + std::to_string(2 * m) + " 1\n";
  // Three lines of the other kind against ten are still taken as 2D data; four against ten are
  // refused with error 79 in the table of fatal errors. The values -50 and 90 would show in the
  // ranges if a skipped line were counted in.
  data += "-50 -50 -50 -50\n90 90 90 90\n1 2 3 4\n";
  write_file(dir.file("d.xyz"), data);
  const auto r = run_scatgrd(dir, {"d.xyz", "3", "2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.substr(0, r.err.find("begin")),
            std::string(kBanner) +
                "reading data: d.xyz\n13 lines read\ndata is 2D (X,Y,C)\n10 points found\n"
                "skipped 3 of 13 lines (not X,Y,C); the first is line 11\n"
                "0<X<9\n0<Y<18\n1<C<1\n");
}

TEST(ScatgrdRead, ValuesThatAreNotFiniteDoNoHarm) {
  struct Case {
    const char* data;
    const char* ranges;
  };
  const Case cases[] = {
      // a nan never replaces a minimum or a maximum
      {"0 0 1\n10 0 2\n0 10 3\n10 10 4\n5 5 5\n1 2 nan\nnan 3 4\n", "0<X<10\n0<Y<10\n1<C<5\n"},
      // no X at all: the range stays at its start values and widens to inf..-inf
      {"nan 0 1\nnan 10 2\nnan 0 3\nnan 10 4\nnan 5 5\nnan 2 6\n",
       "1.79769E+308<X<-1.79769E+308\n0<Y<10\n1<C<6\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("d.xyz"), c.data);
    const auto r = run_scatgrd(dir, {"d.xyz"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The ranges must follow the point count directly. A notice about skipped lines would stand
    // between them, so this also shows that lines with nan count as samples.
    EXPECT_NE(r.err.find(std::string("points found\n") + c.ranges), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\rdone\n"), std::string::npos) << r.err;
    const auto tb2 = split_lines(read_file(dir.file("scatgrd.tb2")));
    ASSERT_GE(tb2.size(), 2u);
    // The second line of the table reads like "10 Nx", and stoi takes the number in front.
    const int Nx = std::stoi(tb2[1]);
    EXPECT_GE(Nx, 10);
  }
  TempDir dir;
  write_file(dir.file("d.xyz"), cases[1].data);
  // Runs the data without a usable X again to check the sizes. The width, -DBL_MAX - DBL_MAX,
  // overflows to minus infinity, so widening turns the ends into INF and -INF, while Y still
  // widens from 0..10 as usual.
  const auto r = run_scatgrd(dir, {"d.xyz"});
  EXPECT_NE(r.err.find("Nx=10, Ny=10\nexpanding domain by 5%\nINF<X<-INF\n-0.25<Y<10.25\n"),
            std::string::npos)
      << r.err;
}

struct SizeArgsCase {
  std::vector<std::string> sizes;
  const char* from_size_line;  // the console text from the size line to the end or the error
};

// One size of 0 is enough to have both chosen by the rule, while 1 and negative sizes are kept and
// refused. 46341 * 46341 = 2147488281 is just above the largest int, and 99999999999 is first held
// at 2147483647 and then fails the same limit.
TEST(ScatgrdSizes, HowTheSizeArgumentsAreRead) {
  const SizeArgsCase cases[] = {
      {{"abc", "12"}, "Nx=28, Ny=11\n"},  // a word reads as 0: all sizes by the rule
      {{"0", "5"}, "Nx=28, Ny=11\n"},
      {{" +3x", "4.7"}, "Nx=3, Ny=4\n"},
      {{"1", "3"}, "Nx=1, Ny=3\n\nerror 159: grid sizes must be at least 2\n"},
      {{"-2", "4"}, "Nx=-2, Ny=4\n\nerror 159: grid sizes must be at least 2\n"},
      {{"46341", "46341"},
       "Nx=46341, Ny=46341\n\nerror 160: grid of 46341 x 46341 nodes is too large (at most "
       "2147483647 values)\n"},
      {{"99999999999", "3"},
       "Nx=2147483647, Ny=3\n\nerror 160: grid of 2147483647 x 3 nodes is too large (at most "
       "2147483647 values)\n"},
  };
  for (const SizeArgsCase& c : cases) {
    TempDir dir;
    write_file(dir.file("samples.xyz"), kSamples2D);
    std::vector<std::string> args{"samples.xyz"};
    args.insert(args.end(), c.sizes.begin(), c.sizes.end());
    const auto r = run_scatgrd(dir, args);
    const std::string head = std::string(kData2DHead) + "begin interpolation\nusing octants\n";
    // The remainder is cut off by length, so a different head would make the comparisons below
    // meaningless.
    ASSERT_EQ(r.err.substr(0, head.size()), head);
    const std::string rest = r.err.substr(head.size());
    // The expected text itself decides which outcome is checked: with "error" in it the whole
    // remainder must match, otherwise just the line with the sizes.
    const bool refused = std::string(c.from_size_line).find("error") != std::string::npos;
    if (refused) {
      EXPECT_EQ(rest, c.from_size_line) << c.sizes[0];
      EXPECT_EQ(r.status, 1);
      // Sizes are judged before an output file is opened, so a refused grid leaves nothing behind.
      expect_no_output_files(dir);
    } else {
      EXPECT_EQ(rest.substr(0, rest.find("expanding")), c.from_size_line) << c.sizes[0];
      EXPECT_EQ(r.status, 0);
    }
  }
}

TEST(ScatgrdSizes, ThreeDimensionalSizeOfOneIsRefused) {
  TempDir dir;
  std::string data;
  // Nine lines are the fewest accepted as 3D data, so the run gets as far as the sizes, where Nz =
  // 1 alone is at fault.
  for (int m = 0; m < 9; ++m) data += std::to_string(m) + " " + std::to_string(m % 3) + " 1 2\n";
  write_file(dir.file("d.xyz"), data);
  const auto r = run_scatgrd(dir, {"d.xyz", "2", "2", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\nNx=2, Ny=2, Nz=1\n\nerror 159: grid sizes must be at least 2\n"),
            std::string::npos)
      << r.err;
  expect_no_output_files(dir);
}

struct ErrorCase {
  const char* what;
  // Tells a file that does not exist from one that is empty; data is "" in both cases.
  bool has_file;
  std::string data;  // contents of "d.xyz"
  std::vector<std::string> args;
  std::string err;
};

std::string lines_2d(int n) {
  std::string s;
  // X runs from 0 to n - 1 and Y over its squares, so six lines give the ranges 0<X<5 and 0<Y<25
  // that the expected texts spell out.
  for (int m = 0; m < n; ++m) s += std::to_string(m) + "," + std::to_string(m * m) + ",0.5\n";
  return s;
}

std::string lines_3d(int n) {
  std::string s;
  // Y and C are constant and Z falls from 0, so nine lines give 1<Y<1, -8<Z<0 and 2<C<2.
  for (int m = 0; m < n; ++m) s += std::to_string(m) + " 1 " + std::to_string(-m) + " 2\n";
  return s;
}

TEST(ScatgrdErrors, UsageAndFatalErrorsEndWithStatusOne) {
  const std::string read = std::string(kBanner) + "reading data: d.xyz\n";
  const std::string mixed = "\nerror 79: data is not consistently 2D (X,Y,C) or 3D (X,Y,Z,C)\n";
  // Follows error 79 when not a single line holds a sample, and goes on with what was found
  // instead. A mixture of 3-value and 4-value lines gets the error without this hint.
  const std::string none = "no line holds 3 or 4 numbers separated by commas, blanks or tabs; ";
  // Five and eight samples are one short of the minimum for their dimension. The count of size
  // arguments is judged after the data has been read, because the dimension is not known earlier,
  // so those cases print the ranges first.
  const ErrorCase cases[] = {
      {"no argument", false, "", {}, std::string(kBanner) + "no data file ... try\nscatgrd data.xyz 20 20 20\n"},
      {"missing file", false, "", {"d.xyz"}, read + "\nerror 54: can't open file\n"},
      {"empty file", true, "", {"d.xyz"}, read + "0 lines read\n" + mixed + none + "the file is empty\n"},
      {"only text", true, "no numbers\nhere at all\n", {"d.xyz"},
       read + "2 lines read\n" + mixed + none + "the first non-blank line is line 1: \"no numbers\"\n"},
      {"ten 3-value and four 4-value lines", true, lines_2d(10) + lines_3d(4), {"d.xyz"},
       read + "14 lines read\n" + mixed},
      {"five 2D samples", true, lines_2d(5), {"d.xyz"},
       read + "5 lines read\ndata is 2D (X,Y,C)\n5 points found\n\nerror 82: less than 6 points\n"},
      {"eight 3D samples", true, lines_3d(8), {"d.xyz"},
       read + "8 lines read\ndata is 3D (X,Y,Z,C)\n8 points found\n\nerror 82: less than 9 points\n"},
      {"3D data with two sizes", true, lines_3d(9), {"d.xyz", "5", "5"},
       read + "9 lines read\ndata is 3D (X,Y,Z,C)\n9 points found\n0<X<8\n1<Y<1\n-8<Z<0\n2<C<2\n" +
           kSizeUsage},
      {"2D data with three sizes", true, lines_2d(6), {"d.xyz", "5", "5", "5"},
       read + "6 lines read\ndata is 2D (X,Y,C)\n6 points found\n0<X<5\n0<Y<25\n0.5<C<0.5\n" +
           kSizeUsage},
      {"2D data with one size", true, lines_2d(6), {"d.xyz", "5"},
       read + "6 lines read\ndata is 2D (X,Y,C)\n6 points found\n0<X<5\n0<Y<25\n0.5<C<0.5\n" +
           kSizeUsage},
  };
  for (const ErrorCase& c : cases) {
    TempDir dir;
    if (c.has_file) write_file(dir.file("d.xyz"), c.data);
    const auto r = run_scatgrd(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    expect_no_output_files(dir);
  }
}

TEST(ScatgrdRun, HelpAndVersionOnStandardOutputAsTheOnlyArgument) {
  TempDir dir;
  const auto help = run_scatgrd(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");  // no banner
  // Searching backwards from position 0 can match at the start alone, so this is a test for a
  // prefix.
  EXPECT_EQ(help.out.rfind("usage: scatgrd DATAFILE [Nx Ny]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("scatgrd --help | --version\n"), std::string::npos) << help.out;
  const auto version = run_scatgrd(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "scatgrd (riverplume) " RIVERPLUME_VERSION "\n");
  EXPECT_EQ(version.err, "");
  expect_no_output_files(dir);
  // with other arguments, or in another spelling, they are the names of data files
  const std::string missing = "\nerror 54: can't open file\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help", "2", "2"}, {"--version", "3", "3", "3"}, {"-h"},
        {"--Help"}}) {
    const auto r = run_scatgrd(dir, args);
    EXPECT_EQ(r.status, 1) << args[0];
    // No such file exists in the scratch directory, so the name appears in the "reading data" line
    // and the run ends with the usual open error instead of an answer.
    EXPECT_EQ(r.err, std::string(kBanner) + "reading data: " + args[0] + "\n" + missing);
    EXPECT_EQ(r.out, "");
  }
  // after a data file they are sizes, which read as 0
  write_file(dir.file("samples.xyz"), kSamples2D);
  const auto sized = run_scatgrd(dir, {"samples.xyz", "--help", "--version"});
  EXPECT_EQ(sized.status, 0) << sized.err;
  EXPECT_NE(sized.err.find("\nNx=28, Ny=11\n"), std::string::npos) << sized.err;
}

TEST(ScatgrdRun, AnAnswerThatCannotBeWrittenIsNoSuccess) {
  TempDir dir;
  for (const char* question : {"--help", "--version"}) {
    // Goes through the shell for the redirection. /dev/full accepts the open and fails the writes,
    // so a program that ignores the result of its output would still exit with 0. A timeout ends
    // with status 124 and is not mistaken for the expected 1.
    const std::string command = "timeout 20 " + std::string(SCATGRD_EXE) + " " + question + " >/dev/full";
    const int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << question;
    EXPECT_EQ(WEXITSTATUS(status), 1) << question;
  }
}

// A directory under the output name makes creating the file fail, even for a user whom file
// permissions would not stop; the link to /dev/full lets the file open and fails when data reaches
// it. The two carry different error numbers for each output.
struct OutputFailureCase {
  const char* what;
  bool three_d;
  const char* blocked;  // the output name that cannot be created or written
  bool as_directory;    // a directory of that name; otherwise a link to /dev/full
  std::string tail;     // console text from the first "output file" line on
};

TEST(ScatgrdErrors, OutputFilesThatCannotBeCreatedOrWritten) {
  const OutputFailureCase cases[] = {
      {"Tecplot file not created", false, "scatgrd.dat", true,
       "output file: scatgrd.dat\n\nerror 300: can't create output file\n"},
      {"TB2 file not created", false, "scatgrd.tb2", true,
       "output file: scatgrd.dat\noutput file: scatgrd.tb2\n\nerror 328: can't create output file\n"},
      {"TB3 file not created", true, "scatgrd.tb3", true,
       "output file: scatgrd.dat\noutput file: scatgrd.tb3\n\nerror 349: can't create output file\n"},
      {"Tecplot file on a full disk", false, "scatgrd.dat", false,
       "output file: scatgrd.dat\n\nerror 301: can't write output file\n"},
      {"TB2 file on a full disk", false, "scatgrd.tb2", false,
       "output file: scatgrd.dat\noutput file: scatgrd.tb2\n\nerror 329: can't write output file\n"},
      {"TB3 file on a full disk", true, "scatgrd.tb3", false,
       "output file: scatgrd.dat\noutput file: scatgrd.tb3\n\nerror 350: can't write output file\n"},
  };
  for (const OutputFailureCase& c : cases) {
    TempDir dir;
    // The smallest data sets accepted in each dimension, so that the run reaches its output stage.
    write_file(dir.file("d.xyz"), c.three_d ? lines_3d(9) : lines_2d(6));
    if (c.as_directory) {
      ASSERT_EQ(mkdir(dir.file(c.blocked).c_str(), 0755), 0);
    } else {
      ASSERT_EQ(symlink("/dev/full", dir.file(c.blocked).c_str()), 0);
    }
    // 4 x 4 (x 4) nodes: small enough that the text sits in the buffer until the close
    const auto r = run_scatgrd(dir, c.three_d ? std::vector<std::string>{"d.xyz", "4", "4", "4"}
                                              : std::vector<std::string>{"d.xyz", "4", "4"});
    EXPECT_EQ(r.status, 1) << c.what;
    const size_t at = r.err.find("output file: ");
    ASSERT_NE(at, std::string::npos) << c.what;
    // Compares to the end of the console text: the file name is announced before it is opened, and
    // nothing may follow the error.
    EXPECT_EQ(r.err.substr(at), c.tail) << c.what;
    if (std::string(c.blocked) != "scatgrd.dat") {
      // the Tecplot file written before stays complete
      const size_t lines = 3 + (c.three_d ? 64 : 16);
      EXPECT_EQ(split_lines(read_file(dir.file("scatgrd.dat"))).size(), lines) << c.what;
    } else {
      // The Tecplot file comes first, so its failure must end the run before the table is begun.
      EXPECT_FALSE(file_exists(dir.file("scatgrd.tb2"))) << c.what;
    }
  }
}

TEST(ScatgrdErrors, ALargeGridOnAFullDiskFailsWhileWriting) {
  TempDir dir;
  write_file(dir.file("d.xyz"), lines_2d(6));
  ASSERT_EQ(symlink("/dev/full", dir.file("scatgrd.dat").c_str()), 0);
  // 10000 node lines overflow the stream buffer, so writes fail long before the close. The message
  // must be the same as for the small grid, whose text is not written out until then.
  const auto r = run_scatgrd(dir, {"d.xyz", "100", "100"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("output file: scatgrd.dat\n\nerror 301: can't write output file\n"),
            std::string::npos)
      << r.err;
}

TEST(ScatgrdErrors, APipeIsRefusedAsAFileThatCannotBeReadTwice) {
  // A named pipe gives its lines once and cannot be rewound for the second
  // pass; that is what the message says, not that the data changed.
  TempDir dir;
  const std::string pipe = dir.file("d.xyz");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing blocks until a reader opens it, so the writer has to be a process
  // of its own beside the run.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    alarm(20);  // never outlive a run that does not open the pipe
    const int fd = open(pipe.c_str(), O_WRONLY);
    const std::string data = lines_2d(7);
    // Seven short lines fit into the pipe's buffer, so a single write delivers them whole and the
    // writer can exit before they are read.
    const bool ok = fd >= 0 && write(fd, data.data(), data.size()) ==
                                   static_cast<ssize_t>(data.size());
    // Ends the child without the exit handlers and stream buffers it inherited from the test
    // process; its status tells the parent whether the data was delivered.
    _exit(ok ? 0 : 1);
  }
  const auto r = run_scatgrd(dir, {"d.xyz"});
  int wstatus = 0;
  // Collects the child and confirms that the data went through, so a failure below cannot be
  // blamed on the writer.
  waitpid(writer, &wstatus, 0);
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  EXPECT_EQ(r.status, 1);
  // The first pass succeeds, with 7 lines and 7 points; the error comes at the rewind, before any
  // ranges are printed.
  EXPECT_EQ(r.err, std::string(kBanner) +
                       "reading data: d.xyz\n7 lines read\ndata is 2D (X,Y,C)\n7 points found\n"
                       "\nerror 90: can't rewind data file: it must be read twice\n");
  EXPECT_FALSE(file_exists(dir.file("scatgrd.dat")));
}

}  // namespace
