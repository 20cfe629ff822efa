// Every early stop of jetpath: its message on standard output, its exit
// status and the files it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"

namespace {

using blackbox::RunResult;
using blackbox::TempDir;

// The two lines that open the output of each run tested here, even one stopped for a missing
// argument. The comparisons are exact, so changed wording or a changed line break in the program
// must be matched here.
const std::string kBanner =
    "JETPATH: two-dimensional plume model\n"
    "by plume-suite@example.org\n";
// The program echoes its argument as given, so this text is tied to the file name that run_deck
// passes.
const std::string kInput = "input file: deck.dck\n";

// A valid round-jet deck, line by line.
const std::string kTitle = "river test\n";
// Depth, cross-sectional area and flow. The flow gives the river velocity only when the deck has
// no velocity rows: 4000 / 2000 = 2.00.
const std::string kRiver = "20 2000 4000\n";
// In order: Tdis, Sdis, Qdis, Ldif, Ddif, d0, Ydif, angle and alpha_in. The zero in fourth place
// is the slot length, and it is what makes this a round jet.
const std::string kDischarge = "80 0 10 0 2 1 3 45 0\n";
// The numbers of temperatures, velocities and salinities (ntr, nur, nsr) among the rows that
// follow.
const std::string kCounts = "2 2 2\n";
// Each row holds yr, tr, ur and sr. Elevations must fall strictly from row to row, so this one at
// 15 ft has to stand before the one at 5 ft.
const std::string kRow1 = "15 62 2.0 0.0002\n";
const std::string kRow2 = "5 60 1.0 0.0003\n";

// What the deck's first four lines echo.
const std::string kEchoTitle = "TITLE: river test\n";
const std::string kEchoRound = "plume geometry: round jet\n";
// Belongs to kCounts alone; a case with other counts has to spell out its own three lines.
const std::string kEchoCounts = "2 ambient temperatures\n2 ambient velocities\n2 ambient salinities\n";

// The program runs inside the directory and gets a relative deck name, so its result files land
// there too. The caller owns the directory and can look at those files after the run.
RunResult run_deck(const TempDir& dir, const std::string& deck) {
  blackbox::write_file(dir.file("deck.dck"), deck);
  return blackbox::run_program(JETPATH_EXE, {"deck.dck"}, dir.path);
}

// One faulty deck and the complete output it must give. Since the whole text is compared, an extra
// or missing echo line fails the case as surely as a wrong message.
struct StopCase {
  const char* name;
  std::string deck;
  std::string echo;  // standard output after the banner and the input line
  int status;        // as the program ends; a shell sees the low eight bits
};

// The cases follow the order in which a deck is read, and each deck is valid up to its fault, so
// the expected echo also shows how far the reader got. An end of file names the number of lines
// already read (0 for an empty deck), while a scan error names the line that was just read.
TEST(JetpathStops, DeckFaultsStopWithTheirMessageAndStatus) {
  // What is echoed once the title, river and discharge lines have been accepted; the river line
  // itself echoes nothing.
  const std::string head = kEchoTitle + kEchoRound;
  const std::vector<StopCase> cases = {
      {"empty deck", "", "unexpected end of file at line 0\n", 380},
      {"title only", kTitle, kEchoTitle + "unexpected end of file at line 1\n", 390},
      {"short river line", kTitle + "20 2000\n",
       kEchoTitle + "scan error at line 2 on depth, area, flow\n", 396},
      {"text before a number", kTitle + "depth 20 2000 4000\n",
       kEchoTitle + "scan error at line 2 on depth, area, flow\n", 396},
      {"no discharge line", kTitle + kRiver, kEchoTitle + "unexpected end of file at line 2\n", 405},
      {"short discharge line", kTitle + kRiver + "80 0 10 0 2 1 3 45\n",
       kEchoTitle + "scan error at line 3 on Tdis, Sdis, Qdis,...\n", 411},
      {"no count line", kTitle + kRiver + kDischarge,
       head + "unexpected end of file at line 3\n", 428},
      {"two counts", kTitle + kRiver + kDischarge + "2 2\n",
       head + "scan error at line 4 on ntr, nur, nsr\nline: 2 2\n", 435},
      {"no rows", kTitle + kRiver + kDischarge + "0 0 0\n",
       head + "0 ambient temperatures\n0 ambient velocities\n0 ambient salinities\n"
              "<1 ambient conditions specifed\n",
       445},
      {"51 rows", kTitle + kRiver + kDischarge + "51 0 0\n",
       head + "51 ambient temperatures\n0 ambient velocities\n0 ambient salinities\n"
              "more than 50 ambient conditions specified\n",
       451},
      {"velocity count", kTitle + kRiver + kDischarge + "2 1 2\n",
       head + "2 ambient temperatures\n1 ambient velocities\n2 ambient salinities\n"
              "number of ambient velocities and temperatures don't match\n",
       457},
      {"salinity count", kTitle + kRiver + kDischarge + "2 0 3\n",
       head + "2 ambient temperatures\n0 ambient velocities\n3 ambient salinities\n"
              "inconsistent number of ambient salinities/temps\n",
       463},
      {"rows missing", kTitle + kRiver + kDischarge + "3 3 3\n" + kRow1 + kRow2,
       head + "3 ambient temperatures\n3 ambient velocities\n3 ambient salinities\n"
              "unexpected end of file at line 6\n",
       474},
      {"row of three numbers", kTitle + kRiver + kDischarge + "3 3 3\n" + kRow1 + kRow2 + "1 59 0.5\n",
       head + "3 ambient temperatures\n3 ambient velocities\n3 ambient salinities\n"
              "scan error at line 7 on yr, tr, ur, sr\nline: 1 59 0.5\n",
       481},
      {"unused columns still read", kTitle + kRiver + kDischarge + "2 0 0\n" + kRow1 + "5 60\n",
       head + "2 ambient temperatures\n0 ambient velocities\n0 ambient salinities\n"
              "scan error at line 6 on yr, tr, ur, sr\nline: 5 60\n",
       481},
      {"equal elevations", kTitle + kRiver + kDischarge + kCounts + kRow1 + "15 60 1.0 0.0003\n",
       head + kEchoCounts + "elevation out of order on line 6\n", 489},
      {"rows from the bottom up", kTitle + kRiver + kDischarge + kCounts + kRow2 + kRow1,
       head + kEchoCounts + "elevation out of order on line 6\n", 489},
  };
  for (const StopCase& c : cases) {
    // A fresh directory for each case, so that files left by one run cannot meet the file checks
    // of the next.
    TempDir dir;
    const RunResult r = run_deck(dir, c.deck);
    EXPECT_EQ(r.out, kBanner + kInput + c.echo) << c.name;
    // Only the low eight bits of an exit status reach the parent process: 380 arrives as 380 - 256
    // = 124. Two statuses that differ by 256 would look the same here.
    EXPECT_EQ(r.status, c.status & 0xFF) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    // The two result files exist, empty; the plot files are never made.
    EXPECT_TRUE(blackbox::file_exists(dir.file("jetpath.bou"))) << c.name;
    // The file is already there for an empty deck, so it is created before the first deck line is
    // read, and a stop in the deck leaves it without rows.
    EXPECT_EQ(blackbox::read_file(dir.file("jetpath.bou")), "") << c.name;
    EXPECT_EQ(blackbox::read_file(dir.file("jetpath.vel")), "") << c.name;
    EXPECT_FALSE(blackbox::file_exists(dir.file("jetpath.grq"))) << c.name;
  }
}

// A discharge of zero passes the deck reader and is refused only after the whole report and the
// ambient table have been printed. The river flow in that report is the 2750 worked out from the
// velocity rows, not the 4000 on the deck's second line.
TEST(JetpathStops, ReportIsPrintedBeforeTheDischargeIsChecked) {
  TempDir dir;
  const RunResult r = run_deck(dir, kTitle + kRiver + "80 0 0 0 2 1 3 45 0\n" + kCounts + kRow1 + kRow2);
  // Averages by hand: U (2 x 5 + 1/2 x 5 x 1 + 1/2 x 10 x 3) / 20 = 1.375, flow 2000 x 1.375,
  // T (62 x 5 + 150 + 610) / 20 = 53.5, S (0.001 + 0.00075 + 0.0025) / 20 = 0.0002125.
  EXPECT_EQ(r.out, kBanner + kInput + kEchoTitle + kEchoRound + kEchoCounts +
                       "surface elevation...................    20.0 [ft]\n"
                       "river cross-sectional area..........    2000 [sq.ft]\n"
                       "river flow..........................    2750 [cfs]\n"
                       "average river velocity..............    1.38 [fps]\n"
                       "average river temperature...........    53.5 [F]\n"
                       "average river salinity..............  0.0002 [by mass]\n"
                       "discharge temperature...............    80.0 [F]\n"
                       "discharge salinity..................  0.0000 [by mass]\n"
                       "discharge flow......................       0 [cfs]\n"
                       "diffuser diameter...................    2.00 [ft]\n"
                       "initial jet diameter................    1.00 [ft]\n"
                       "diffuser elevation (from bottom)....   3.000 [ft]\n"
                       "initial angle of inclination........      45 [deg]\n"
                       "  ambient conditions\n"
                       "  Y     T     U     S\n"
                       " ft   degF   fps  mass\n"
                       "15.0  62.0  2.00 0.0002\n"
                       " 5.0  60.0  1.00 0.0003\n"
                       "ERROR: diffuser discharge<=0\n");
  // 605 - 512 = 93 is what the shell sees.
  EXPECT_EQ(r.status, 605 & 0xFF);
  // The discharge check comes before either plot file is opened.
  EXPECT_FALSE(blackbox::file_exists(dir.file("jetpath.grq")));
  EXPECT_FALSE(blackbox::file_exists(dir.file("jetpath.dif")));
}

// Where a deck breaks two rules, the message shows which check comes first. A slot of length -5
// and width 1 has a negative area and stops there; with width -1 the product is positive again, so
// the length check catches it. A round jet's area does not change with the sign of d0, so diameter
// -1 gets past the area check while diameter 0 does not, although the message says <0.
TEST(JetpathStops, DischargeChecksInTheirOrder) {
  struct Case {
    const char* name;
    std::string discharge;  // deck line 3
    std::string area;       // deck line 2
    std::string message;
    int status;
  };
  const std::vector<Case> cases = {
      {"negative slot length", "80 0 10 -5 2 1 3 45 0\n", kRiver, "ERROR: port area<0\n", 581},
      {"negative length and width", "80 0 10 -5 2 -1 3 45 0\n", kRiver,
       "ERROR: diffuser length<0\n", 587},
      {"round jet of zero diameter", "80 0 10 0 2 0 3 45 0\n", kRiver, "ERROR: port area<0\n", 581},
      {"negative pipe diameter", "80 0 10 0 -2 1 3 45 0\n", kRiver,
       "ERROR: diffuser diameter<0\n", 593},
      {"round jet of negative diameter", "80 0 10 0 2 -1 3 45 0\n", kRiver,
       "ERROR: slot width/diameter<=0\n", 599},
      {"negative discharge", "80 0 -1 0 2 1 3 45 0\n", kRiver, "ERROR: diffuser discharge<=0\n",
       605},
      {"zero river area", kDischarge, "20 0 4000\n", "ERROR: river cross-sectional area<=0\n", 611},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult r = run_deck(dir, kTitle + c.area + c.discharge + "2 0 2\n" + kRow1 + kRow2);
    // The last ambient row must come directly before the message, which proves that the report was
    // complete. With no area, 4000 / 0 prints as inf in the same five columns that otherwise hold
    // 2.00.
    const std::string tail = " 5.0  60.0 " + std::string(c.status == 611 ? "  inf" : " 2.00") +
                             " 0.0003\n" + c.message;
    // Must stop the test here: with a shorter output the unsigned subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(r.out.size(), tail.size()) << c.name;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << c.name;
    EXPECT_EQ(r.status, c.status & 0xFF) << c.name;
  }
}

// The three runs share one directory, so the single file check at the end covers them all.
TEST(JetpathStops, CommandLineAndDeckFile) {
  TempDir dir;
  RunResult r = blackbox::run_program(JETPATH_EXE, {}, dir.path);
  EXPECT_EQ(r.out, kBanner + "no input file specified\n");
  EXPECT_EQ(r.status, 345 & 0xFF);
  // The argument count is checked before any name is echoed, so no input line appears, and neither
  // deck needs to exist.
  r = blackbox::run_program(JETPATH_EXE, {"a.dck", "b.dck"}, dir.path);
  EXPECT_EQ(r.out, kBanner + "too many input parameters\n");
  EXPECT_EQ(r.status, 350 & 0xFF);
  // The name is echoed before the file is opened, so the user sees which path failed.
  r = blackbox::run_program(JETPATH_EXE, {"missing.dck"}, dir.path);
  EXPECT_EQ(r.out, kBanner + "input file: missing.dck\ncan't open input file\n");
  EXPECT_EQ(r.status, 356 & 0xFF);
  // The deck is opened before the result files are created, so a mistyped name leaves nothing
  // behind.
  EXPECT_FALSE(blackbox::file_exists(dir.file("jetpath.bou")));
}

// A directory where an output file should go makes its creation fail.
TEST(JetpathStops, OutputFilesThatCannotBeCreated) {
  // A complete, valid deck, so that only the blocked file can stop the run.
  const std::string deck = kTitle + kRiver + kDischarge + kCounts + kRow1 + kRow2;
  struct Case {
    const char* blocked;
    std::string message;
    int status;
  };
  const Case cases[] = {
      {"jetpath.bou", "can't create boundary output file\n", 363},
      {"jetpath.vel", "can't create velocity output file\n", 370},
      {"jetpath.grq", "can't create plot command file\n", 619},
      {"jetpath.dif", "can't create diffuser geometry file\n", 662},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // A directory cannot be opened for writing even by root, whom file permissions would not hold
    // back.
    std::filesystem::create_directory(dir.file(c.blocked));
    const RunResult r = run_deck(dir, deck);
    ASSERT_GE(r.out.size(), c.message.size()) << c.blocked;
    EXPECT_EQ(r.out.substr(r.out.size() - c.message.size()), c.message) << c.blocked;
    EXPECT_EQ(r.status, c.status & 0xFF) << c.blocked;
    // The boundary file is created before the deck is read, so not even the title is echoed.
    if (c.status == 363) {
      EXPECT_EQ(r.out, kBanner + kInput + c.message);
    }
    if (c.status == 662) {
      // The command file was finished before the geometry file failed.
      EXPECT_EQ(blackbox::split_lines(blackbox::read_file(dir.file("jetpath.grq"))).size(), 34u);
      // The plot files come before the march, so no velocity row has been written yet.
      EXPECT_EQ(blackbox::read_file(dir.file("jetpath.vel")), "");
    }
  }
}

// A full disk: the run must not end as if it had succeeded.
TEST(JetpathStops, WriteFailuresAreReported) {
  const std::string deck = kTitle + kRiver + kDischarge + kCounts + kRow1 + kRow2;
  // The run has to notice a failed write on each of its four output files, not only on the last
  // one it closes.
  for (const char* name : {"jetpath.grq", "jetpath.dif", "jetpath.vel", "jetpath.bou"}) {
    TempDir dir;
    // On Linux /dev/full can be opened but refuses every write for lack of space. Small outputs
    // sit in the stdio buffer, so the failure may show only when the file is flushed or closed.
    std::filesystem::create_symlink("/dev/full", dir.file(name));
    const RunResult r = run_deck(dir, deck);
    const std::string message = std::string("can't write output file ") + name + "\n";
    ASSERT_GE(r.out.size(), message.size()) << name;
    EXPECT_EQ(r.out.substr(r.out.size() - message.size()), message) << name;
    // All four files share this status (188 to a shell), so only the name in the message tells
    // them apart.
    EXPECT_EQ(r.status, 700 & 0xFF) << name;
  }
}

}  // namespace
